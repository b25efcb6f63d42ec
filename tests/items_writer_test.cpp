// WriteItemsFile: the exact bytes it writes, its refusal, and the save-then-merge cycle in memory.
#include <cstring>
#include <gtest/gtest.h>

#include "itemtool/items_writer.h"
#include "level/binfile.h"
#include "level/items_file.h"
#include "test_support.h"

namespace {

// Room 1: a 2 x 1 grid; room 2: a 1 x 2 grid. Build boundary 4, two words of items after it.
TLevelPtr BuiltLevel(std::int32_t kind) {
    // BuiltLevel builds a two-room level whose floor data word 0 holds the build boundary, here 4.
    // Words below the boundary are built floor data. Words from the boundary up (0xB1, 0xB2) are
    // item data, which the writer saves as the tail.
    TLevelPtr level = NewLevel();
    level->Signature.Assign(LevelSignature);
    level->GameKind = kind;
    level->NumRooms = 2;
    level->Rooms[0].Grid.NumZSectors = 2;
    level->Rooms[0].Grid.NumXSectors = 1;
    level->Rooms[1].Grid.NumZSectors = 1;
    level->Rooms[1].Grid.NumXSectors = 2;
    level->NumFloorData = 6;
    const std::uint16_t fd[] = {4, 0x11, 0x12, 0x13, 0xB1, 0xB2};
    std::memcpy(level->FloorData, fd, sizeof fd);
    level->Rooms[0].Grid.Sectors[0].FloorDataIndex = 1; // built floor data: no link
    // Index 5 is at or past boundary 4, so the writer links this sector with offset 5 - 4 = 1.
    // Index 4 in room 2 gives offset 0. Index 0 lies below the boundary and gets no link.
    level->Rooms[0].Grid.Sectors[1].FloorDataIndex = 5;
    level->Rooms[1].Grid.Sectors[0].FloorDataIndex = 4;
    level->Rooms[1].Grid.Sectors[1].FloorDataIndex = 0;
    level->NumEntities = 1;
    // Both record forms hold the same values, so one level serves kinds of either form, and the
    // writer picks whichever form the level's game kind uses.
    level->EntitiesShort[0] = {3, 1, 100, 200, 300, 0x4000, 12, 0x3E00};
    level->EntitiesLong[0] = {3, 1, 100, 200, 300, 0x4000, 12, 34, 0x3E00};
    level->NumCameras = 1;
    level->Cameras[0] = {-5, 6, 7, 1, 2};
    level->Rooms[0].NumSprites = 1;
    level->Rooms[0].Sprites[0] = {{1, 2, 3, 4}};
    level->Rooms[0].NumLights = 1;
    // The short light has only 18 bytes, so passes 18 to 23 rewrite its bytes 0 to 5 with the same
    // values. That leaves short byte j = 0x20 + j and long byte i = 0x40 + i, the patterns
    // ExpectedBytes writes.
    for (int i = 0; i < 24; ++i) {
        level->Rooms[0].LightsShort[0].Bytes[i % 18] = static_cast<std::uint8_t>(0x20 + i % 18);
        level->Rooms[0].LightsLong[0].Bytes[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    level->Rooms[0].AlternateRoom = -1;
    level->Rooms[1].NumStaticMeshes = 1;
    for (int i = 0; i < 20; ++i) {
        level->Rooms[1].StaticsShort[0].Bytes[i % 18] = static_cast<std::uint8_t>(0x60 + i % 18);
        level->Rooms[1].StaticsLong[0].Bytes[i] = static_cast<std::uint8_t>(0x80 + i);
    }
    level->Rooms[1].AlternateRoom = 0x0100;
    return level;
}

// Builds the expected file without the writer, in this order: the length-prefixed magic, entity
// count and records, tail count and words, then camera count and records. Next come the room count
// and each room's sprite, light and static blocks with four alternate-room bytes. Last are the
// links as (room, sector, offset) words, with 1-based room and sector.
std::vector<std::uint8_t> ExpectedBytes(bool longForms) {
    TByteWriter w;
    w.Write<std::uint8_t>(7);
    w.WriteBytes("QUORVEX", 7);
    w.Write<std::int32_t>(1);
    if (longForms)
        w.Write(TEntityLong{3, 1, 100, 200, 300, 0x4000, 12, 34, 0x3E00});
    else
        w.Write(TEntityShort{3, 1, 100, 200, 300, 0x4000, 12, 0x3E00});
    // Two tail words: the floor data from boundary 4 up to NumFloorData 6.
    w.Write<std::uint16_t>(2);
    w.Write<std::uint16_t>(0xB1);
    w.Write<std::uint16_t>(0xB2);
    w.Write<std::int32_t>(1);
    w.Write(TLevelCamera{-5, 6, 7, 1, 2});
    w.Write<std::uint16_t>(2);
    // room 1
    w.Write<std::uint16_t>(1);
    w.WriteBytes("\x01\x02\x03\x04", 4);
    w.Write<std::uint16_t>(1);
    for (int i = 0; i < (longForms ? 24 : 18); ++i)
        w.Write<std::uint8_t>((longForms ? 0x40 : 0x20) + i);
    w.Write<std::uint16_t>(0);
    w.WriteBytes("\xFF\xFF\xFF\xFF", 4);
    // room 2
    w.Write<std::uint16_t>(0);
    w.Write<std::uint16_t>(0);
    w.Write<std::uint16_t>(1);
    for (int i = 0; i < (longForms ? 20 : 18); ++i)
        w.Write<std::uint8_t>((longForms ? 0x80 : 0x60) + i);
    // The int16 0x0100 is followed by two bytes that both equal its low byte, as FF FF FF FF does
    // for -1 in room 1.
    w.WriteBytes("\x00\x01\x00\x00", 4);
    // links: room 1 sector 2 -> 1, room 2 sector 1 -> 0
    for (std::uint16_t v : {1, 2, 1, 2, 1, 0})
        w.Write(v);
    return w.Bytes();
}

TEST(ItemsWriterTest, WritesTheFormatOfTheLevelsForm) {
    TTempDir dir;
    // Kinds 1 and 2 write short records, and kinds 3 and 4 write long ones. Every pass overwrites
    // the same out.itm.
    for (auto [kind, longForms] : {std::pair{gkTR1, false}, std::pair{gkTR1UB, false}, std::pair{gkTR2, true},
                                   std::pair{gkTR3, true}}) {
        TLevelPtr level = BuiltLevel(kind);
        const std::string path = dir.File("out.itm");
        ASSERT_EQ(WriteItemsFile(*level, path), itwWritten);
        EXPECT_EQ(ReadBytes(path), ExpectedBytes(longForms)) << "kind " << kind;
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.itm"}); // no temporary left behind
}

TEST(ItemsWriterTest, BoundaryZeroSavesAllFloorDataAndLinksEverySector) {
    TTempDir dir;
    TLevelPtr level = BuiltLevel(gkTR1);
    level->FloorData[0] = 0;
    ASSERT_EQ(WriteItemsFile(*level, dir.File("a.itm")), itwWritten);
    const auto bytes = ReadBytes(dir.File("a.itm"));
    std::uint16_t tail;
    // The tail count starts at byte 34: 8 magic bytes, plus the 4-byte entity count, plus one
    // 22-byte short entity. With boundary 0, all six floor words become the tail.
    std::memcpy(&tail, &bytes[8 + 4 + 22], 2);
    EXPECT_EQ(tail, 6);
    // The last four links: every sector of both rooms, each offset its own index.
    std::vector<std::uint16_t> links(12);
    // The last 24 bytes are four links of three words each. Every index is at least boundary 0, so
    // every sector is linked with its own index as offset, including index 0.
    std::memcpy(links.data(), &bytes[bytes.size() - 24], 24);
    EXPECT_EQ(links, (std::vector<std::uint16_t>{1, 1, 1, 1, 2, 5, 2, 1, 4, 2, 2, 0}));
}

TEST(ItemsWriterTest, ALevelWithoutItemsSavesNoTailAndNoLinks) {
    TTempDir dir;
    TLevelPtr level = BuiltLevel(gkTR1);
    // The boundary equals NumFloorData 4, so there is no tail. Indexes 1, 2, 3 and 0 all lie below
    // 4, so no sector is linked.
    level->NumFloorData = 4;
    level->Rooms[0].Grid.Sectors[1].FloorDataIndex = 2;
    level->Rooms[1].Grid.Sectors[0].FloorDataIndex = 3;
    ASSERT_EQ(WriteItemsFile(*level, dir.File("a.itm")), itwWritten);
    const auto bytes = ReadBytes(dir.File("a.itm"));
    std::vector<std::uint8_t> expect = ExpectedBytes(false);
    expect.erase(expect.end() - 12, expect.end());          // no links
    // The tail words sit at bytes 36 to 39, right after the two-byte tail count at 34, whose low
    // byte is set to zero on the next line.
    expect.erase(expect.begin() + 36, expect.begin() + 40); // no tail words
    expect[34] = 0;                                         // TailCount 0
    EXPECT_EQ(bytes, expect);
}

TEST(ItemsWriterTest, RefusesABoundaryBeyondTheFloorData) {
    TTempDir dir;
    TLevelPtr level = BuiltLevel(gkTR1);
    // A boundary of 7 is past NumFloorData 6, so the writer refuses before writing. keep.itm keeps
    // its three bytes, and new.itm is never created.
    level->FloorData[0] = 7; // NumFloorData is 6
    const std::string path = dir.File("keep.itm");
    WriteBytes(path, {1, 2, 3});
    std::string message;
    EXPECT_EQ(WriteItemsFile(*level, path, &message), itwRefused);
    EXPECT_NE(message.find(path), std::string::npos);
    EXPECT_NE(message.find("boundary 7"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(WriteItemsFile(*level, dir.File("new.itm")), itwRefused);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.itm"});
}

TEST(ItemsWriterTest, FailedCreateRaisesAndLeavesNoFile) {
    TTempDir dir;
    TLevelPtr level = BuiltLevel(gkTR1);
    // The folder "no" does not exist, so creating the file raises EInOutError instead of returning
    // a result.
    EXPECT_THROW(WriteItemsFile(*level, dir.File("no/such/folder.itm")), EInOutError);
    EXPECT_TRUE(dir.Entries().empty());
}

// Saving and merging back into the same level restores every item and repoints the links to the copy.
TEST(ItemsWriterTest, SaveThenMergeGivesTheItemsBack) {
    TTempDir dir;
    // One short-form kind and one long-form kind.
    for (std::int32_t kind : {gkTR1, gkTR2}) {
        TLevelPtr saved = BuiltLevel(kind);
        ASSERT_EQ(WriteItemsFile(*saved, dir.File("a.itm")), itwWritten);
        TLevelPtr level = BuiltLevel(kind);
        // The items go away (as in a rebuild); the merge brings them back.
        level->NumEntities = 0;
        level->NumCameras = 0;
        level->Rooms[0].NumSprites = 0;
        level->Rooms[0].NumLights = 0;
        level->Rooms[0].AlternateRoom = 0;
        level->Rooms[1].NumStaticMeshes = 0;
        ASSERT_EQ(ReadItemsFile(*level, dir.File("a.itm")), itmMerged);
        // The merge appends the two tail words after the level's six (6 + 2 = 8) and rebases the
        // links on 6. Room 1 sector 2 becomes 6 + 1 = 7, and room 2 sector 1 becomes 6 + 0 = 6.
        EXPECT_EQ(level->NumFloorData, 8);
        EXPECT_EQ(level->FloorData[6], 0xB1);
        EXPECT_EQ(level->FloorData[7], 0xB2);
        EXPECT_EQ(level->Rooms[0].Grid.Sectors[1].FloorDataIndex, 7);
        EXPECT_EQ(level->Rooms[1].Grid.Sectors[0].FloorDataIndex, 6);
        EXPECT_EQ(level->Rooms[0].Grid.Sectors[0].FloorDataIndex, 1);
        // Put the expected index changes and the tail on the saved level: then the two are the same.
        saved->NumFloorData = 8;
        saved->FloorData[6] = 0xB1;
        saved->FloorData[7] = 0xB2;
        saved->Rooms[0].Grid.Sectors[1].FloorDataIndex = 7;
        saved->Rooms[1].Grid.Sectors[0].FloorDataIndex = 6;
        // The whole level is compared byte for byte. This holds only if the merge brought back
        // every cleared count and the alternate room, and changed nothing beyond the tail and the
        // two links.
        EXPECT_EQ(std::memcmp(saved.get(), level.get(), sizeof(TLevel)), 0) << "kind " << kind;
    }
}

} // namespace
