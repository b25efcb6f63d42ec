#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/ai_boxes.h"
#include "level/build_error.h"
#include "test_support.h"

namespace {

std::int8_t Clicks(int level) {
    return static_cast<std::int8_t>(127 - level);
}

struct AiBoxes : ::testing::Test {
    AiBoxes() : level(NewLevel()) {}

    // A room of open sectors, floors at level 127, ceilings at 143.
    TRoom& AddRoom(int nx, int nz, int x = 0, int z = 0) {
        TRoom& r = level->Rooms[level->NumRooms++];
        r.X = x;
        r.Z = z;
        r.Grid.NumXSectors = static_cast<std::uint16_t>(nx);
        r.Grid.NumZSectors = static_cast<std::uint16_t>(nz);
        for (int k = 0; k < std::min(nx * nz, MaxSectors); ++k)
            r.Grid.Sectors[k] = {0, 0, 255, Clicks(127), 255, Clicks(143)};
        return r;
    }
    static TSector& At(TRoom& r, int x, int z) {
        return r.Grid.Sectors[(x - 1) * r.Grid.NumZSectors + z - 1];
    }
    static void Wall(TRoom& r, int x, int z) { At(r, x, z).Ceiling = At(r, x, z).Floor; }
    std::vector<int> OverlapsOf(int box) const {
        std::vector<int> out;
        for (int i = level->BoxesShort[box].OverlapIndex;; ++i) {
            out.push_back(level->Overlaps[i] & 0x7FFF);
            if (level->Overlaps[i] & 0x8000) break;
        }
        return out;
    }
    // What a refused build leaves: nothing changed.
    void ExpectRefused(const std::string& message) {
        level->NumBoxes = 77;
        level->NumOverlaps = 78;
        level->NumZones = 79;
        try {
            BuildBoxes(*level);
            ADD_FAILURE() << "no error";
        } catch (const EBuildError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_EQ(level->NumBoxes, 77);
        EXPECT_EQ(level->NumOverlaps, 78);
        EXPECT_EQ(level->NumZones, 79);
        EXPECT_EQ(level->Rooms[0].Grid.Sectors[0].BoxIndex, 0);
    }
    TLevelPtr level;
};

} // namespace

// A 3 x 3 room whose border is closed: one box, listing only itself, spanning its sector.
TEST_F(AiBoxes, LoneOpenSector) {
    level->GameKind = gkTR1;
    TRoom& r = AddRoom(3, 3, 5 * 1024, 7 * 1024);
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z)
            if (x != 2 || z != 2) Wall(r, x, z);
    At(r, 2, 2).Floor = Clicks(130);
    BuildBoxes(*level);
    ASSERT_EQ(level->NumBoxes, 1);
    EXPECT_EQ(level->NumZones, 1);
    ASSERT_EQ(level->NumOverlaps, 1);
    EXPECT_EQ(level->Overlaps[0], 0x8000);
    const TBoxShort& b = level->BoxesShort[0];
    EXPECT_EQ(b.Xmin, 6 * 1024);
    EXPECT_EQ(b.Xmax, 7 * 1024);
    EXPECT_EQ(b.Zmin, 8 * 1024);
    EXPECT_EQ(b.Zmax, 9 * 1024);
    EXPECT_EQ(b.TrueFloor, 130 * 128);
    EXPECT_EQ(b.OverlapIndex, 0);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(r.Grid.Sectors[k - 1].BoxIndex, k == 5 ? 0 : 0xFFFF) << k;
}

// Numbering runs down each column and on across rooms; neighbours are listed in the order row z + 1,
// row z - 1, column x + 1, column x - 1 when open and at most one click (128) apart.
TEST_F(AiBoxes, NumberingAndOverlaps) {
    level->GameKind = gkTR2;
    TRoom& a = AddRoom(3, 3);
    //   x=1  x=2  x=3     box numbers (z down)      floors
    // z=1  0    3    6                              all 127, except
    // z=2  1    4    7                              (2,1) one click up: 128
    // z=3  2    5    -   (3,3) a wall               (1,2) two clicks up: 129
    At(a, 2, 1).Floor = Clicks(128);
    At(a, 1, 2).Floor = Clicks(129);
    Wall(a, 3, 3);
    At(a, 3, 3).Floor = At(a, 3, 3).Ceiling = Clicks(127); // a wall, whatever its height
    At(a, 3, 2).RoomBelow = 0;                             // TrueFloor 0
    TRoom& b = AddRoom(1, 2, 10 * 1024, 0);
    BuildBoxes(*level);

    ASSERT_EQ(level->NumBoxes, 10);
    EXPECT_EQ(level->NumZones, 10);
    EXPECT_EQ(OverlapsOf(4), (std::vector<int>{4, 5, 3}));    // not (3,2) nor (1,2)
    EXPECT_EQ(OverlapsOf(0), (std::vector<int>{0, 3}));       // (1,2) is two clicks up
    EXPECT_EQ(OverlapsOf(1), (std::vector<int>{1}));          // two clicks from all its neighbours
    EXPECT_EQ(OverlapsOf(3), (std::vector<int>{3, 4, 6, 0})); // one click from its neighbours
    EXPECT_EQ(OverlapsOf(6), (std::vector<int>{6, 3}));       // (3,2) has a room below: TrueFloor 0
    EXPECT_EQ(OverlapsOf(7), (std::vector<int>{7}));
    EXPECT_EQ(OverlapsOf(5), (std::vector<int>{5, 4, 2})); // (3,3) is a wall
    EXPECT_EQ(OverlapsOf(8), (std::vector<int>{8, 9}));    // the second room starts at 8
    EXPECT_EQ(OverlapsOf(9), (std::vector<int>{9, 8}));
    EXPECT_EQ(level->BoxesShort[7].TrueFloor, 0);
    EXPECT_EQ(level->BoxesShort[3].TrueFloor, 128 * 128);
    EXPECT_EQ(level->BoxesShort[8].Xmin, 10 * 1024);
    EXPECT_EQ(level->BoxesShort[9].Zmin, 1024);
    // Each list starts where the previous one ended; the last word of each carries bit 15.
    int words = 0;
    for (int box = 0; box < 10; ++box) {
        EXPECT_EQ(level->BoxesShort[box].OverlapIndex, words);
        words += static_cast<int>(OverlapsOf(box).size());
    }
    EXPECT_EQ(level->NumOverlaps, words);
    EXPECT_EQ(At(a, 3, 2).BoxIndex, 7);
    EXPECT_EQ(At(a, 3, 3).BoxIndex, 0xFFFF);
    EXPECT_EQ(At(b, 1, 2).BoxIndex, 9);
}

TEST_F(AiBoxes, KindFourShiftsBoxNumbers) {
    level->GameKind = gkTR3;
    TRoom& r = AddRoom(2, 4);
    Wall(r, 1, 1);
    BuildBoxes(*level);
    EXPECT_EQ(r.Grid.Sectors[0].BoxIndex, 0xFFF0);
    EXPECT_EQ(r.Grid.Sectors[6].BoxIndex, 0x0050); // sector 7 is box 5
    EXPECT_EQ(level->NumBoxes, 7);
}

TEST_F(AiBoxes, ZonesSizedAndZeroed) {
    level->GameKind = gkTR2;
    for (auto& zone : level->Zones)
        for (auto& entry : zone)
            entry = 0xABCD;
    level->NumBoxes = 900; // a base level's boxes are replaced
    level->NumOverlaps = 900;
    AddRoom(2, 3);
    BuildBoxes(*level);
    EXPECT_EQ(level->NumZones, 6);
    for (int zone = 0; zone < NumZoneSlots; ++zone) {
        bool zeroed = zone == 0 || zone == 1 || zone == 4 || zone == 5 || zone == 6 || zone == 9;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(level->Zones[zone][i], zeroed ? 0 : 0xABCD) << zone;
        EXPECT_EQ(level->Zones[zone][6], 0xABCD);
    }
}

TEST_F(AiBoxes, LevelsThatDoNotFitAreRefusedUntouched) {
    level->GameKind = gkTR1;
    for (int i = 0; i < 5; ++i)
        AddRoom(32, 32);
    AddRoom(1, 1);
    ExpectRefused("the level needs 5121 boxes, at most 5000 fit");

    // 4 flat rooms of 32 x 32: 4096 boxes fit, their 19,968 overlap words do not.
    level->NumRooms = 0;
    for (int i = 0; i < 4; ++i)
        AddRoom(32, 32);
    ExpectRefused("the level needs 19968 overlap words, at most 15000 fit");

    // Floors two clicks apart in a checkerboard overlap nothing: one word a box.
    for (int r = 0; r < 4; ++r)
        for (int x = 1; x <= 32; ++x)
            for (int z = 1; z <= 32; ++z)
                At(level->Rooms[r], x, z).Floor = Clicks((x + z) % 2 ? 127 : 129);
    level->GameKind = gkTR3;
    ExpectRefused("the level needs 4096 boxes, at most 4095 fit in this game kind");
    Wall(level->Rooms[3], 32, 32);
    BuildBoxes(*level);
    EXPECT_EQ(level->NumBoxes, 4095);
    EXPECT_EQ(level->NumOverlaps, 4095);
    EXPECT_EQ(level->Rooms[3].Grid.Sectors[1022].BoxIndex, 4094 << 4);

    level->NumRooms = 0;
    level->Rooms[0].Grid.Sectors[0].BoxIndex = 0;
    AddRoom(2, 2);
    AddRoom(33, 32);
    ExpectRefused("room 2: a grid of 32 x 33 sectors, at most 1024 fit");
}

// A sector above another room has TrueFloor 0 and so steps only to floors at most one click up.
TEST_F(AiBoxes, RoomBelowFloorsAtZero) {
    TRoom& r = AddRoom(1, 3);
    At(r, 1, 1).RoomBelow = 2;
    At(r, 1, 1).Floor = Clicks(140);
    At(r, 1, 2).Floor = Clicks(1);
    At(r, 1, 3).Floor = Clicks(2);
    BuildBoxes(*level);
    EXPECT_EQ(level->BoxesShort[0].TrueFloor, 0);
    EXPECT_EQ(OverlapsOf(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(OverlapsOf(1), (std::vector<int>{1, 2, 0}));
}
