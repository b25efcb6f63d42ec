/*
 * These tests pin down the level model. The global Level starts with every byte zero, and record
 * fields sit at fixed offsets. Blocks from AllocateTextiles and AllocateSamples are released when
 * they are allocated again and by ClearLevel. ClearLevel wipes every byte of a fully filled model.
 * The sector helpers address 1-based (x, z) cells as (x - 1) * NumZSectors + z, and ClicksToLevel
 * maps signed click bytes to levels where larger means higher.
 */
#include <cstddef>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "level/level_model.h"
#include "test_support.h"

// Must see the global before any other test of this program touches it.
TEST(LevelGlobal, StartsAllZero) {
    EXPECT_TRUE(Level.Signature.Empty());
    EXPECT_EQ(Level.GameKind, gkNone);
    EXPECT_EQ(Level.NumRooms, 0);
    EXPECT_EQ(Level.NumEntities, 0);
    EXPECT_EQ(Level.Textiles8, nullptr);
    EXPECT_EQ(Level.Textiles16, nullptr);
    EXPECT_EQ(Level.Samples, nullptr);
    EXPECT_FALSE(LevelHeld(Level));
    // Counting non-zero bytes over the whole struct also covers the fields that the checks above
    // do not name.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Level);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < sizeof(TLevel); ++i)
        nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);
}

// Each expectation fixes one record's byte layout, so a change in field types or compiler padding
// shows up here as a shifted offset; for example, Flags at 22 after Intensity2 at 20 leaves
// Intensity2 two bytes wide.
TEST(LevelModel, FieldOffsetsFollowTheGameLayouts) {
    EXPECT_EQ(offsetof(TEntityShort, Angle), 16u);
    EXPECT_EQ(offsetof(TEntityShort, Flags), 20u);
    EXPECT_EQ(offsetof(TEntityLong, Intensity2), 20u);
    EXPECT_EQ(offsetof(TEntityLong, Flags), 22u);
    EXPECT_EQ(offsetof(TBoxShort, TrueFloor), 16u);
    EXPECT_EQ(offsetof(TBoxLong, TrueFloor), 4u);
    EXPECT_EQ(offsetof(TRoomPortal, Vertices), 8u);
    EXPECT_EQ(offsetof(TObjectTexture, Vertices), 4u);
    EXPECT_EQ(offsetof(TSector, Floor), 5u);
    EXPECT_EQ(offsetof(TSector, Ceiling), 7u);
    EXPECT_EQ(offsetof(TSectorGrid, Sectors), 4u);
    EXPECT_EQ(sizeof(TShortString<7>), 8u);
}

TEST(LevelModel, HeapBlocksAreOwnedAndReleased) {
    TLevelPtr level = NewLevel();
    // The true flag asks for the 16-bit pages as well as the 8-bit ones; both are checked non-null
    // before they are written.
    AllocateTextiles(*level, 2, true);
    ASSERT_NE(level->Textiles8, nullptr);
    ASSERT_NE(level->Textiles16, nullptr);
    level->Textiles8[2 * TexturePageBytes8 - 1] = 7; // last byte of page 1 is there
    // This is the last element of two 16-bit pages of TexturePageSide squared entries each.
    level->Textiles16[2 * TexturePageSide * TexturePageSide - 1] = 9;
    AllocateTextiles(*level, 1, false); // re-allocation releases the previous blocks
    EXPECT_EQ(level->Textiles16, nullptr);
    AllocateSamples(*level, 100);
    ASSERT_NE(level->Samples, nullptr);
    level->Signature.Assign(LevelSignature);
    level->NumRooms = 3;
    // Held once the signature is assigned and rooms are counted; the clear below must turn it back
    // to false.
    EXPECT_TRUE(LevelHeld(*level));
    ClearLevel(*level);
    EXPECT_EQ(level->Textiles8, nullptr);
    EXPECT_EQ(level->Samples, nullptr);
    EXPECT_EQ(level->NumRooms, 0);
    EXPECT_FALSE(LevelHeld(*level));
}

// A model filled in memory, as a build fills it (no read): every field outside the arrays and the records
// up to each count hold something, and the clear leaves not one byte of it.
TEST(LevelModel, ClearLeavesNothingOfAModelBuiltInMemory) {
    TLevelPtr level = NewLevel();
    TLevel& l = *level;
    // Bytes get i % 251 + 1, a value from 1 to 251, so every filled byte is non-zero and any that
    // ClearLevel misses is counted.
    auto fill = [](auto& array, std::size_t count) {
        auto* bytes = reinterpret_cast<unsigned char*>(&array[0]);
        for (std::size_t i = 0; i < count * sizeof array[0]; ++i)
            bytes[i] = static_cast<unsigned char>(i % 251 + 1);
    };
    l.Signature.Assign(LevelSignature);
    l.Version = VersionTR2, l.GameKind = gkTR2, l.Reserved32 = 9;
    // The clear must release this block and null its pointers, otherwise the byte scan finds them.
    AllocateTextiles(l, 1, true);
    l.NumRooms = 3;
    for (int r = 0; r < 3; ++r) {
        TRoom& room = l.Rooms[r];
        room.X = room.Z = room.YBottom = room.YTop = -1;
        room.NumVertices = 10, room.NumRectangles = 7, room.NumTriangles = 2, room.NumLights = 3;
        fill(room.VerticesShort, 10), fill(room.VerticesLong, 10), fill(room.Rectangles, 7);
        fill(room.Triangles, 2), fill(room.LightsShort, 3), fill(room.LightsLong, 3);
        room.Grid.NumZSectors = 4, room.Grid.NumXSectors = 5;
        fill(room.Grid.Sectors, 20);
        room.AlternateRoom = -1, room.Flags[0] = 1, room.Filler = 3;
    }
    l.NumFloorData = 500, l.NumZones = 30, l.NumEntities = 2, l.NumSampleIndices = MaxSampleIndices;
    fill(l.FloorData, 500), fill(l.EntitiesShort, 2), fill(l.EntitiesLong, 2);
    fill(l.SampleIndices, MaxSampleIndices);
    for (auto& slot : l.Zones)
        fill(slot, 30);
    fill(l.LightMap, LightMapBytes), fill(l.Palette16, Palette16Bytes), fill(l.SoundMap, SoundMapBytes);
    ClearLevel(l);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&l);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < sizeof(TLevel); ++i)
        nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);
}

namespace {

struct TGridFixture {
    // calloc zeroes the grid, so every Floor starts at 0 and only the helpers' writes can match a
    // non-zero marker; the destructor frees it.
    TGridFixture() { grid = static_cast<TSectorGrid*>(std::calloc(1, sizeof(TSectorGrid))); }
    ~TGridFixture() { std::free(grid); }
    // 1-based sector numbers whose Floor byte was set to the marker.
    std::set<int> Marked(std::int8_t marker) const {
        std::set<int> out;
        // Slot i holds sector number i + 1, the numbering the helpers use.
        for (int i = 0; i < MaxSectors; ++i)
            if (grid->Sectors[i].Floor == marker) out.insert(i + 1);
        return out;
    }
    TSectorGrid* grid;
};

} // namespace

TEST(SectorHelpers, SectorIndexTable) {
    TGridFixture f;
    // For example, {5, 3, 2} gives (3 - 1) * 5 + 2 = 12, x = 0 counts as x = 1, and {65535, 3, 3}
    // gives 131073, which wraps to 1.
    struct Case {
        std::uint16_t nz;
        std::uint8_t x, z;
        std::uint16_t expected;
    } cases[] = {
        {5, 3, 2, 12}, {5, 0, 2, 2},      {5, 1, 2, 2},     {5, 1, 1, 1},     {5, 1, 5, 5},
        {5, 2, 1, 6},  {31, 31, 31, 961}, {1, 255, 1, 255}, {65535, 3, 3, 1}, // computed modulo 65,536
    };
    for (const auto& c : cases) {
        f.grid->NumZSectors = c.nz;
        EXPECT_EQ(SectorIndex(*f.grid, c.x, c.z), c.expected)
            << "nz " << c.nz << " x " << int(c.x) << " z " << int(c.z);
    }
}

TEST(SectorHelpers, SetAndGetAddressTheNumberedSector) {
    TGridFixture f;
    f.grid->NumZSectors = 4;
    f.grid->NumXSectors = 3;
    // FloorDataIndex 0x1234, RoomBelow 7, Floor -5, RoomAbove 9 and Ceiling 12, laid out so that
    // Floor is at byte 5 and Ceiling at byte 7.
    TSector s{0x1234, 0xFFFF, 7, -5, 9, 12};
    SetSector(s, *f.grid, 2, 3); // sector 7, slot 6
    EXPECT_EQ(f.grid->Sectors[6].FloorDataIndex, 0x1234);
    EXPECT_EQ(f.grid->Sectors[6].RoomBelow, 7);
    EXPECT_EQ(f.grid->Sectors[6].RoomAbove, 9);
    EXPECT_EQ(GetSectorFloor(*f.grid, 2, 3), -5);
    EXPECT_EQ(GetSectorCeiling(*f.grid, 2, 3), 12);
    EXPECT_EQ(GetSectorFloor(*f.grid, 0, 3), 0); // column 0 addresses column 1
    // x = 0 is taken as 1, so this writes sector 1, which is slot 0.
    SetSector(s, *f.grid, 0, 1);
    EXPECT_EQ(f.grid->Sectors[0].Ceiling, 12);
}

TEST(SectorHelpers, OutOfRecordCoordinatesTouchNothing) {
    TGridFixture f;
    f.grid->NumZSectors = 200;
    TSector s{1, 1, 1, 1, 1, 1};
    SetSector(s, *f.grid, 10, 0); // sector 1800 lies past the record
    SetSector(s, *f.grid, 1, 0);  // sector 0 does not exist
    // Neither write reached any slot, because no Floor holds the marker.
    EXPECT_TRUE(f.Marked(1).empty());
    EXPECT_EQ(GetSectorFloor(*f.grid, 10, 0), 0);
}

TEST(SectorHelpers, SetSectorRunCoversItsRun) {
    // Both coordinates step up by one together until each reaches its end. A coordinate that is
    // already at or past its end stays put, and the start cell is always written.
    struct Case {
        std::uint8_t z1, x1, z2, x2;
        std::set<std::pair<int, int>> cells; // (x, z)
    } cases[] = {
        {1, 1, 1, 5, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {1, 1, 5, 3, {{1, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {4, 4, 2, 2, {{4, 4}}},                         // start beyond the end in both
        {1, 3, 4, 3, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}}, // one column
        {2, 5, 4, 1, {{5, 2}, {5, 3}, {5, 4}}},         // x never moves back
    };
    for (const auto& c : cases) {
        TGridFixture f;
        f.grid->NumZSectors = 6;
        f.grid->NumXSectors = 6;
        // Floor 42 is the marker that Marked looks for; the other fields only fill the record.
        TSector mark{0, 0xFFFF, 255, 42, 255, 0};
        SetSectorRun(mark, *f.grid, c.z1, c.x1, c.z2, c.x2);
        std::set<int> expected;
        for (auto [x, z] : c.cells)
            expected.insert((x - 1) * 6 + z);
        EXPECT_EQ(f.Marked(42), expected) << "run from (" << int(c.x1) << "," << int(c.z1) << ") to ("
                                          << int(c.x2) << "," << int(c.z2) << ")";
    }
}

TEST(HeightLevels, MappingOverAllBytes) {
    // 0x00 is 0 clicks and gives 127, and 0x80 is -128 clicks and gives 255.
    EXPECT_EQ(ClicksToLevel(0x00), 0x7F);
    EXPECT_EQ(ClicksToLevel(0x80), 0xFF);
    EXPECT_EQ(ClicksToLevel(0x7F), 0x00);
    EXPECT_EQ(ClicksToLevel(0xFF), 0x80);
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        // The loop covers every byte, so LevelToClicks must undo ClicksToLevel exactly on all 256
        // values.
        EXPECT_EQ(LevelToClicks(ClicksToLevel(byte)), byte);
        // Read as signed clicks c, the level is 127 - c: larger means higher.
        int clicks = static_cast<std::int8_t>(byte);
        EXPECT_EQ(ClicksToLevel(byte), 127 - clicks);
    }
}
