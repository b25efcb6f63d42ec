// The trigger compiler: the floor-data words of every trigger kind and action, the chain copies of
// InsertSectorFloorData, and the statements that place items, cameras and alternate rooms.
#include <gtest/gtest.h>

#include <cstring>

#include "script/trscript.h"
#include "script_fixture.h"

namespace {

using TWords = std::vector<std::uint16_t>;

// One trigger block and the exact floor-data words the compiler must lay for it, from the chain's
// first word to its last.
struct TEncodingCase {
    const char* Body; // the lines between Start_Trigger and End_Trigger
    TWords Words;
};

// Runs once per game kind; every case must give the same words for each kind.
class TriggerEncoding : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(TriggerEncoding, EveryKindAndAction) {
    const TEncodingCase cases[] = {
        {"Do_with_Activate(62,0,0)\nItem(7)\nSwitch_camera(2,5,0,1)\nEnd()\n",
         {0x8004, 0x3E00, 0x0006, 0x0401, 0x8105}},
        {"Do_with_Deactivate(3,1)\nItem(1)\nEnd()\n", {0x8904, 0x8300, 0x8000}},
        {"If_Lara_on_ground_Do_with_Activate(5,10,1)\nEnd_Level()\nEnd()\n", {0x8104, 0x850A, 0x9C00}},
        {"If_Lara_on_ground_Do_with_Deactivate(2,0)\nItem(3)\nEnd()\n", {0x8604, 0x0200, 0x8002}},
        {"If_Not_Lara_on_ground_Do_with_Activate(1,2,0)\nLook_at_item(4)\nEnd()\n", {0x8804, 0x0102, 0x9803}},
        {"If_Item_is_ON_Do_with_Activate(0,0,0,5)\nUnderwater_Flow(2)\nEnd()\n",
         {0x8304, 0x0000, 0x0004, 0x8802}},
        {"If_Item_is_ON_Do_with_Activate_Else_with_Deactivate(1,1,1,2)\nAlternate_Room(3)\nEnd()\n",
         {0x8204, 0x8101, 0x0001, 0x8C03}},
        {"If_Item_is_picked_Up_Do_with_Activate(0,30,1,4)\nPlay_sound_Track(12)\nEnd()\n",
         {0x8404, 0x801E, 0x0003, 0xA00C}},
        {"If_Item_at_Sector_Do_with_Activate_Else_with_Deactivate(200,300,2,1)\nFound_Secret(1)\nEnd()\n",
         {0x8504, 0x482C, 0x0000, 0xA800}},
        // Timer emits nothing; a camera given alone gets a zero second word.
        {"Do_with_Activate(1,0,0)\nTimer(5)\nItem(2)\nSwitch_camera(1)\nEnd()\n",
         {0x8004, 0x0100, 0x0001, 0x0400, 0x8000}},
        {"Do_with_Activate(1,0,0)\nSwitch_camera(1,255,1)\nEnd()\n", {0x8004, 0x0100, 0x0400, 0x90FF}},
        // Only low bytes count in the camera's second word; the setup takes p1 and $7F and bit 0 of p3.
        {"Do_with_Activate(0,0,0)\nSwitch_camera(100,$1FF,256,2)\nEnd()\n", {0x8004, 0x0000, 0x0463, 0x81FF}},
        {"Do_with_Activate(255,-1,3)\nItem(300)\nEnd()\n", {0x8004, 0xFFFF, 0x812B}},
        // Two kinds: only the last entry's first word is marked last.
        {"Do_with_Deactivate(3,1)\nItem(1)\nEnd()\nDo_with_Activate(1,0,0)\nItem(2)\nEnd()\n",
         {0x0904, 0x8300, 0x8000, 0x8004, 0x0100, 0x8001}},
        // Blanks, letter case and comments inside a block.
        {"  do_with_activate ( 1 , 0 , 0 )\n; note\n\n  ITEM( 1 )\r\nend( )\n", {0x8004, 0x0100, 0x8000}},
    };
    // Each case compiles into a fresh level, so an earlier case's chain never moves where the next
    // one is laid.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        TLevelPtr level = NewScriptLevel(GetParam());
        level->NumEntities = MaxEntities; // every item and camera the cases name exists
        level->NumCameras = MaxCameras;
        TScriptRun run =
            CompileText(*level, std::string("Start_Trigger(1,3,4)\n") + c.Body + "End_Trigger()\n");
        ASSERT_EQ(run.Result, 0) << run.Error;
        EXPECT_EQ(run.Line, -1);
        // The sector is pointed at a new chain at ScriptLevelFloorData rather than having its old
        // chain edited where it lies.
        EXPECT_EQ(SectorOf(*level, 1, 3, 4).FloorDataIndex, ScriptLevelFloorData);
        EXPECT_EQ(FloorWords(*level, ScriptLevelFloorData), c.Words);
        EXPECT_EQ(level->FloorData[0], 5); // the build's word count stays as it was
    }
}

INSTANTIATE_TEST_SUITE_P(GameKinds, TriggerEncoding, ::testing::Values(gkTR1, gkTR2));

// InsertSectorFloorData on a chain laid at the end of the floor data.
TEST(InsertSectorFloorData, CopiesTheOldChainEntryByEntry) {
    // Chain is laid at the end of the floor data and shared by two sectors; Copy is what the
    // redirected sector's new chain must hold before the inserted word.
    struct {
        const char* What;
        TWords Chain, Copy;
    } cases[] = {
        {"trigger with an item word, a camera action and a kill entry after it",
         {0x0304, 0x0100, 0x0004, 0x0401, 0x8100, 0x8005},
         {0x0304, 0x0100, 0x0004, 0x0401, 0x8100, 0x0005}},
        {"a camera action's second word decides where the list ends",
         {0x8004, 0x0000, 0x8400, 0x0005, 0x8002},
         {0x0004, 0x0000, 0x8400, 0x0005, 0x8002}},
        {"a trigger without an item word",
         {0x8004, 0x0000, 0x0001, 0x8002},
         {0x0004, 0x0000, 0x0001, 0x8002}},
        {"another function carries one data word", {0x0001, 0x0007, 0x8005}, {0x0001, 0x0007, 0x0005}},
        {"the copy stops after the last entry", {0x8005, 0xBEEF}, {0x0005}},
        {"a chain cut by the end of the floor data", {0x0004, 0x0000, 0x0001}, {0x0004, 0x0000, 0x0001}},
    };
    // The bytes are taken low byte first as one word: 0x34, 0x12 becomes the 0x1234 that want ends
    // with.
    const std::uint8_t data[] = {0x34, 0x12};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TLevelPtr level = NewScriptLevel(gkTR1);
        // The chain goes where the floor data currently ends, so the insertion's copy must land
        // right after it, at n.
        const int at = level->NumFloorData;
        for (std::size_t i = 0; i < c.Chain.size(); ++i)
            level->FloorData[at + i] = c.Chain[i];
        level->NumFloorData = at + static_cast<int>(c.Chain.size());
        SectorOf(*level, 2, 1, 1).FloorDataIndex = static_cast<std::uint16_t>(at);
        // A second sector on the same chain shows that only the named sector is redirected.
        SectorOf(*level, 2, 3, 3).FloorDataIndex = static_cast<std::uint16_t>(at);
        const int n = level->NumFloorData;

        // 0 means the words were added; the tests below show -1 for a refusal.
        ASSERT_EQ(InsertSectorFloorData(*level, 2, 1, 1, data, 2), 0);
        TWords want = c.Copy;
        // In the copies each entry's first word loses its top bit while action words keep theirs
        // (0x8005 becomes 0x0005, 0x8400 stays), so the appended word can follow; words after the
        // marked entry, such as 0xBEEF, are not copied.
        want.push_back(0x1234);
        EXPECT_EQ(SectorOf(*level, 2, 1, 1).FloorDataIndex, n);
        EXPECT_EQ(FloorWords(*level, n), want);
        // The old chain must survive because sector (2, 3, 3) still points at it.
        EXPECT_EQ(TWords(level->FloorData + at, level->FloorData + n), c.Chain); // the old chain stays
        EXPECT_EQ(SectorOf(*level, 2, 3, 3).FloorDataIndex, at);
    }
}

TEST(InsertSectorFloorData, SlopeAndKillChainGetsABlock) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    TScriptRun run = CompileText(*level, "Start_Trigger(1,1,1)\nDo_with_Activate(1,0,0)\nItem(1)\nEnd()\n"
                                         "End_Trigger()\n");
    ASSERT_EQ(run.Result, 0) << run.Error;
    // The fixture's floor data is five words: word 0, a three-word chain at index 1 ending in
    // 0x8005, and a 0 at index 4, so the new block starts at 5.
    EXPECT_EQ(SectorOf(*level, 1, 1, 1).FloorDataIndex, 5);
    // The copied slope and kill entries come first with the kill's mark cleared, then the trigger
    // entry carries the mark.
    EXPECT_EQ(FloorWords(*level, 5), (TWords{0x0002, 0x0203, 0x0005, 0x8004, 0x0100, 0x8000}));
    EXPECT_EQ(FloorWords(*level, 0),
              (TWords{5, 0x0002, 0x0203, 0x8005, 0, 0x0002, 0x0203, 0x0005, 0x8004, 0x0100, 0x8000}));
    EXPECT_EQ(SectorOf(*level, 1, 2, 2).FloorDataIndex, 1); // the sector that shares the chain keeps it
}

TEST(InsertSectorFloorData, KillTwiceLeavesTheFirstKillBehind) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    ASSERT_EQ(CompileText(*level, "Kill_Lara(1,3,4)\nKill_Lara(1,3,4)\n").Result, 0);
    // The second kill copies the first one's single word, unmarked, to 6 and appends its own at 7,
    // so the sector moves from 5 to 6 and word 5 stays unused.
    EXPECT_EQ(SectorOf(*level, 1, 3, 4).FloorDataIndex, 6);
    EXPECT_EQ(FloorWords(*level, 5), (TWords{0x8005, 0x0005, 0x8005}));
}

TEST(InsertSectorFloorData, IndexBeyondTheFloorDataCopiesNothing) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    // 9000 is past the end of the floor data, so nothing is copied and the new chain is the kill
    // word alone, laid at 5.
    SectorOf(*level, 1, 3, 4).FloorDataIndex = 9000;
    const std::uint8_t kill[] = {0x05, 0x80};
    ASSERT_EQ(InsertSectorFloorData(*level, 1, 3, 4, kill, 2), 0);
    EXPECT_EQ(SectorOf(*level, 1, 3, 4).FloorDataIndex, 5);
    EXPECT_EQ(FloorWords(*level, 5), (TWords{0x8005}));
}

TEST(InsertSectorFloorData, RefusesWhatDoesNotFitAndLeavesTheModelAlone) {
    const std::uint8_t kill[] = {0x05, 0x80};
    for (int room : {0, 3}) {
        TLevelPtr level = NewScriptLevel(gkTR1);
        EXPECT_EQ(InsertSectorFloorData(*level, room, 1, 1, kill, 2), -1);
    }
    // Sector (1, 1) has a three-word chain: three words and the kill word need four.
    TLevelPtr level = NewScriptLevel(gkTR1);
    // Three free words: the chain copy takes all three and the kill word one more, so the
    // insertion must fail.
    level->NumFloorData = MaxFloorData - 3;
    TLevelPtr before = NewLevel();
    // A whole-model byte copy taken before the call shows the refusal writes nothing, not even
    // part of a copy.
    std::memcpy(before.get(), level.get(), sizeof(TLevel));
    EXPECT_EQ(InsertSectorFloorData(*level, 1, 1, 1, kill, 2), -1);
    EXPECT_EQ(std::memcmp(before.get(), level.get(), sizeof(TLevel)), 0);
    // With four free words it fits exactly, filling the floor data to MaxFloorData with the kill
    // word last.
    level->NumFloorData = MaxFloorData - 4;
    EXPECT_EQ(InsertSectorFloorData(*level, 1, 1, 1, kill, 2), 0);
    EXPECT_EQ(level->NumFloorData, MaxFloorData);
    EXPECT_EQ(level->FloorData[MaxFloorData - 1], 0x8005);
}

TEST(TriggerClipboard, RemembersAnIndexAndStartsAtZeroInEveryCompilation) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    ASSERT_EQ(CompileText(*level,
                          "Copy_Trigger(1,1,1)\n"
                          "Start_Trigger(1,1,1)\nDo_with_Activate(1,0,0)\nItem(1)\nEnd()\nEnd_Trigger()\n"
                          "Paste_Trigger(2,3,3)\n")
                  .Result,
              0);
    // Copy_Trigger runs before the block is compiled, so it captures index 1, the old chain, and
    // the paste gives sector (2, 3, 3) that index instead of 5.
    EXPECT_EQ(SectorOf(*level, 1, 1, 1).FloorDataIndex, 5);
    EXPECT_EQ(SectorOf(*level, 2, 3, 3).FloorDataIndex, 1); // the old chain, without the new block

    // A new compilation forgets the index copied by the last one.
    SectorOf(*level, 2, 2, 2).FloorDataIndex = 3;
    ASSERT_EQ(CompileText(*level, "Paste_Trigger(2,2,2)\n").Result, 0);
    EXPECT_EQ(SectorOf(*level, 2, 2, 2).FloorDataIndex, 0);
}

TEST(ScriptReferences, ItemsAndCamerasPlacedLaterMayBeNamedFirst) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    // Item(2) and Switch_camera(1) name an entity and a camera that Put_Item and Add_Camera only
    // create on later lines, and the compile must still succeed.
    TScriptRun run = CompileText(*level, "Start_Trigger(1,3,4)\nIf_Item_is_ON_Do_with_Activate(0,0,0,3)\n"
                                         "Item(2)\nSwitch_camera(1)\nEnd()\nEnd_Trigger()\n"
                                         "Put_Item(1,1,1,0,110,0,0,0,2)\nAdd_Camera(1,1,1,0)\n");
    ASSERT_EQ(run.Result, 0) << run.Error;
    EXPECT_EQ(run.Line, -1);
    // The fixture starts with one entity and no cameras; Put_Item's ninth argument 2 adds two
    // entities, giving 3.
    EXPECT_EQ(level->NumEntities, 3);
    EXPECT_EQ(level->NumCameras, 1);
    EXPECT_EQ(FloorWords(*level, ScriptLevelFloorData),
              (TWords{0x8304, 0x0000, 0x0002, 0x0001, 0x0400, 0x8000}));
}

class PutItem : public ::testing::TestWithParam<std::int32_t> {
  protected:
    // Kinds at gkTR2 or beyond are read through the long entity records.
    bool Long() const { return GetParam() >= gkTR2; }
    // Entity i in the level's form, widened to the long record (Intensity2 0 for the short form).
    TEntityLong Entity(const TLevel& l, int i) const {
        if (Long()) return l.EntitiesLong[i];
        const TEntityShort& s = l.EntitiesShort[i];
        // Short records have no second intensity, so Intensity2 is set to 0 and the other fields
        // are copied one for one.
        return {s.TypeID, s.Room, s.X, s.Y, s.Z, s.Angle, s.Intensity, 0, s.Flags};
    }
};

TEST_P(PutItem, PlacesEntitiesInTheLevelsForm) {
    TLevelPtr level = NewScriptLevel(GetParam());
    ASSERT_EQ(CompileText(*level, "Put_Item(1,2,3,0,110,2,0)\n").Result, 0);
    // The fixture already holds one entity, so the placed one is index 1.
    ASSERT_EQ(level->NumEntities, 2);
    TEntityLong e = Entity(*level, 1);
    EXPECT_EQ(e.TypeID, 110);
    // Script room 1 is stored as room 0.
    EXPECT_EQ(e.Room, 0);
    EXPECT_EQ(e.X, 2048 + 1024 + 512);
    EXPECT_EQ(e.Z, 4096 + 2 * 1024 + 512);
    EXPECT_EQ(e.Y, -8 * 256); // sector 8 of room 1 has its floor at -8 clicks
    // A sixth argument of 2 is two quarter turns, giving 0x8000.
    EXPECT_EQ(static_cast<std::uint16_t>(e.Angle), 0x8000);
    EXPECT_EQ(static_cast<std::uint16_t>(e.Intensity), 0x10FF);
    EXPECT_EQ(e.Flags, 0);
    if (Long()) {
        EXPECT_EQ(static_cast<std::uint16_t>(e.Intensity2), 0xFF0F);
        EXPECT_EQ(level->EntitiesShort[1].TypeID, 0); // the other form is left alone
    } else {
        EXPECT_EQ(level->EntitiesLong[1].TypeID, 0);
    }
}

TEST_P(PutItem, PlacementTurnsCopiesFlagsAndIntensity) {
    // Count is how many copies the line must add; a count of 0 means none are placed and the
    // coordinates are not checked.
    struct {
        const char* Line;
        int Count;
        std::int32_t X, Y, Z;
        std::uint16_t Angle, Intensity, Flags;
    } cases[] = {
        {"Put_Item(1,2,3,2,110,0,1)", 1, 3584, -2048 - 512, 6656 + 512, 0x0000, 0x10FF, 0},
        {"Put_Item(1,2,3,0,110,1,2)", 1, 3584, -2048, 6656 - 512, 0x4000, 0x10FF, 0},
        {"Put_Item(1,2,3,0,110,3,3)", 1, 3584 - 512, -2048, 6656, 0xC000, 0x10FF, 0},
        {"Put_Item(1,2,3,0,110,5,4,7)", 1, 3584 + 512, -2048, 6656, 0x4000, 0x10FF, 7},
        {"Put_Item(1,2,3,-1,110,-1,9,$FFFF1,1,$1234,99)", 1, 3584, -2048 + 256, 6656, 0xC000, 0x34FF, 0xFFF1},
        {"Put_Item(1,2,3,0,110,2,0,0,3)", 3, 3584, -2048, 6656, 0x8000, 0x10FF, 0},
        {"Put_Item(1,2,3,0,110,2,0,0,0)", 0, 0, 0, 0, 0, 0, 0},
        {"Put_Item(1,2,3,0,110,2,0,0,-4)", 0, 0, 0, 0, 0, 0, 0},
    };
    // Traced from the table: the fourth argument raises Y by 256 per unit (2 gives -512, -1 gives
    // +256); the sixth counts quarter turns modulo 4 (1 and 5 give 0x4000, 3 and -1 give 0xC000);
    // the seventh shifts by 512, 1 to +Z, 2 to -Z, 3 to -X, 4 to +X, while 9 shifts nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // Flags keep the low 16 bits ($FFFF1 gives 0xFFF1), $1234 in the tenth place gives
        // intensity 0x34FF, and a copy count of 0 or -4 places nothing.
        TLevelPtr level = NewScriptLevel(GetParam());
        ASSERT_EQ(CompileText(*level, c.Line).Result, 0) << ScriptError;
        ASSERT_EQ(level->NumEntities, 1 + c.Count);
        for (int i = 1; i <= c.Count; ++i) {
            TEntityLong e = Entity(*level, i);
            EXPECT_EQ(e.X, c.X);
            EXPECT_EQ(e.Y, c.Y);
            EXPECT_EQ(e.Z, c.Z);
            EXPECT_EQ(static_cast<std::uint16_t>(e.Angle), c.Angle);
            EXPECT_EQ(static_cast<std::uint16_t>(e.Intensity), c.Intensity);
            EXPECT_EQ(e.Flags, c.Flags);
        }
    }
}

TEST_P(PutItem, FillsTheEntitiesUpToTheirCapacity) {
    TLevelPtr level = NewScriptLevel(GetParam());
    // Asking for 299 copies stops at MaxEntities without failing, and the last slot holds script
    // room 2, stored as 1.
    ASSERT_EQ(CompileText(*level, "Put_Item(2,1,1,0,5,0,0,0,299)\n").Result, 0);
    EXPECT_EQ(level->NumEntities, MaxEntities);
    EXPECT_EQ(Entity(*level, MaxEntities - 1).Room, 1);
}

INSTANTIATE_TEST_SUITE_P(GameKinds, PutItem, ::testing::Values(gkTR1, gkTR1UB, gkTR2, gkTR3));

TEST(ScriptStatements, CamerasAndAlternateRooms) {
    TLevelPtr level = NewScriptLevel(gkTR1);
    ASSERT_EQ(CompileText(*level, "Add_Camera(1,1,1,4)\nAdd_Camera(2,3,3,0,9,1)\nPut_Alternate(1,1)\n"
                                  "Put_Alternate(2,-1)\n")
                  .Result,
              0);
    ASSERT_EQ(level->NumCameras, 2);
    const TLevelCamera& a = level->Cameras[0];
    EXPECT_EQ(a.X, 2048 + 512);
    EXPECT_EQ(a.Z, 4096 + 512);
    EXPECT_EQ(a.Y, -256 - 1024); // 1,024 units above the floor at -1 click
    EXPECT_EQ(a.Room, 0);
    EXPECT_EQ(a.Flags, 0);
    const TLevelCamera& b = level->Cameras[1];
    EXPECT_EQ(b.X, 2048 + 512);
    EXPECT_EQ(b.Z, 2048 + 512);
    EXPECT_EQ(b.Y, 0);
    EXPECT_EQ(b.Room, 1);
    // Add_Camera's fifth argument becomes Flags; the second camera's room 2 is stored as 1.
    EXPECT_EQ(b.Flags, 9);
    // Put_Alternate's first argument is a 1-based script room, so room 1 sets Rooms[0]; the second
    // is stored as given, -1 included.
    EXPECT_EQ(level->Rooms[0].AlternateRoom, 1);
    EXPECT_EQ(level->Rooms[1].AlternateRoom, -1);
}

} // namespace
