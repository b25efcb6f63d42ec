/*
 * Tests FillLongForms, which builds the long vertex, entity and box records of a level from its
 * short ones, clears the zone entries in use and sets per-room lighting fields. FillOneVertex
 * reuses one level object: each call overwrites room 0, sets the kind and refills, so every table
 * case starts from the same one-vertex setup. The entity, box and zone test checks which records
 * and entries are written and which are kept. The last test compares the whole level byte for byte
 * to show that zero counts make the filler touch nothing.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "level/long_forms.h"
#include "test_support.h"

namespace {

// One room, one vertex whose light (high byte) and room flags are given.
TVertexLong FillOneVertex(TLevel& level, std::int32_t kind, std::uint8_t light, std::uint8_t flags) {
    level.GameKind = kind;
    level.NumRooms = 1;
    TRoom& room = level.Rooms[0];
    // Only the first room flag byte is set; the expected attributes in the tables depend on this
    // byte alone.
    room.Flags[0] = flags;
    room.NumVertices = 1;
    // The light goes into the high byte and 0x5A into the low byte; for example, light 16 gives
    // 0x105A. For light 255 the cast to int16 makes Lighting negative, so the comparison at the
    // caller repeats the same cast.
    room.VerticesShort[0] = {-1024, 2048, 3072, static_cast<std::int16_t>(light << 8 | 0x5A)};
    // With NumRooms and NumVertices both 1, this single vertex is the only one the filler
    // converts.
    FillLongForms(level);
    return room.VerticesLong[0];
}

} // namespace

TEST(FillLongForms, Tr3VerticesTakeAGreyFromTheLightAndAttributesFromTheRoomFlags) {
    TLevelPtr level = NewLevel();
    struct Case {
        std::uint8_t light, flags;
        std::uint16_t lighting2, attributes;
    } cases[] = {
        {0, 0x00, 0x7FFF, 0x0010},        {31, 0x00, 0x0000, 0x0010},  {32, 0x00, 0xFFFF, 0x0010},
        {16, 0x00, 0x3DEF, 0x0010},       {255, 0x00, 0xFF20, 0x0010}, {0, 0x81, 0x7FFF, 0x2000},
        {0, 0x01, 0x7FFF, 0x2010},        {0, 0x20, 0x7FFF, 0x0010},   {0, 0x80, 0x7FFF, 0x2000},
        {0, 0x01 | 0x08, 0x7FFF, 0x2010},
    };
    // Each case overwrites the shared level, so no result depends on an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << int(c.light) << " flags " << int(c.flags));
        const TVertexLong v = FillOneVertex(*level, gkTR3, c.light, c.flags);
        EXPECT_EQ(v.Lighting2, c.lighting2);
        EXPECT_EQ(v.Attributes, c.attributes);
        // Position and the original Lighting must come through unchanged; the cast mirrors the one
        // in FillOneVertex so that light 255 compares equal.
        EXPECT_EQ((std::vector<int>{v.X, v.Y, v.Z, v.Lighting}),
                  (std::vector<int>{-1024, 2048, 3072, static_cast<std::int16_t>(c.light << 8 | 0x5A)}));
    }
    // These room fields are read after the last case, so they show what a TR3 fill leaves,
    // whatever the vertex data was.
    EXPECT_EQ(level->Rooms[0].AmbientIntensity2, 0);
    EXPECT_EQ(level->Rooms[0].LightMode, 3);
}

TEST(FillLongForms, OtherKindsGetWhiteVerticesAndNoAmbient) {
    TLevelPtr level = NewLevel();
    // gkNone is included, so the white vertex and -1 ambient are also what an unset kind gets.
    for (std::int32_t kind : {gkNone, gkTR1, gkTR1UB, gkTR2}) {
        SCOPED_TRACE(kind);
        // Light 7 and flags 0x81 would give attributes 0x2000 under TR3; here they must give 0.
        const TVertexLong v = FillOneVertex(*level, kind, 7, 0x81);
        EXPECT_EQ(v.Lighting2, 0xFFFF);
        EXPECT_EQ(v.Attributes, 0);
        EXPECT_EQ(level->Rooms[0].AmbientIntensity2, -1);
        EXPECT_EQ(level->Rooms[0].LightMode, 3);
    }
}

TEST(FillLongForms, EntitiesBoxesAndZones) {
    TLevelPtr level = NewLevel();
    level->GameKind = gkTR2;
    level->NumEntities = 2;
    // The X and Z values lie outside the 16-bit range, so they show that the entity coordinates
    // are copied without narrowing.
    level->EntitiesShort[0] = {0, 3, -70000, 256, 90000, 0x4000, 0x1FFF, 0x3E00};
    level->EntitiesShort[1] = {-5, 1, 1, 2, 3, 4, 5, 6};
    level->EntitiesLong[1].Intensity2 = 77; // not written by the filler
    level->NumBoxes = 4;
    // Box coordinates are divided by 1024 toward zero and keep only their low 8 bits. For example,
    // 307200 / 1024 = 300, and 300 & 0xFF = 44; 1023 gives 0 and 1024 gives 1.
    level->BoxesShort[0] = {-1, 1023, 1024, 307200, -512, 7};
    // -2048 gives -2, stored as 0xFE; -1025 gives -1, stored as 0xFF; 262144 gives 256, which
    // wraps to 0x00.
    level->BoxesShort[1] = {-2048, -1025, 262144, 2047, 0, -1};
    level->BoxesShort[2] = {5, 6, 7, 8, 9, 10};
    level->NumZones = 2;
    // Zones[slot][entry]: entries 0 and 1 are below NumZones = 2, so the filler must zero them in
    // any slot, including slot 9.
    level->Zones[0][0] = 11;
    level->Zones[9][1] = 12;
    level->Zones[3][2] = 13; // beyond NumZones: kept

    FillLongForms(*level);

    const TEntityLong e0 = level->EntitiesLong[0];
    EXPECT_EQ((std::vector<int>{e0.TypeID, e0.Room, e0.X, e0.Y, e0.Z, e0.Angle, e0.Intensity, e0.Intensity2,
                                e0.Flags}),
              (std::vector<int>{0, 3, -70000, 256, 90000, 0x4000, 0x1FFF, 0, 0x3E00}));
    EXPECT_EQ(level->EntitiesLong[1].TypeID, -5);
    EXPECT_EQ(level->EntitiesLong[1].Flags, 6);
    EXPECT_EQ(level->EntitiesLong[1].Intensity2, 77);

    auto box = [&](int i) {
        const TBoxLong& b = level->BoxesLong[i];
        return std::vector<int>{b.Zmin, b.Zmax, b.Xmin, b.Xmax, b.TrueFloor, b.OverlapIndex};
    };
    EXPECT_EQ(box(0), (std::vector<int>{0, 0, 1, 44, -512, 7}));       // -1 -> 0, 300 -> 44
    EXPECT_EQ(box(1), (std::vector<int>{0xFE, 0xFF, 0x00, 1, 0, -1})); // toward zero, low 8 bits
    EXPECT_EQ(box(2), (std::vector<int>{0, 0, 0, 0, 9, 10}));
    // Box 3 is inside NumBoxes but its short record is all zero, so its long record comes out all
    // zero.
    EXPECT_EQ(box(3), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(level->Zones[0][0], 0);
    EXPECT_EQ(level->Zones[9][1], 0);
    EXPECT_EQ(level->Zones[3][2], 13);
}

// NewLevel leaves every count at zero, so data placed beyond the counts must survive the fill.
TEST(FillLongForms, EmptyLevelIsLeftAsItIs) {
    TLevelPtr level = NewLevel();
    level->GameKind = gkTR3;
    level->Rooms[0].VerticesShort[0].Lighting = 0x1000; // beyond the counts
    level->Zones[0][0] = 9;
    // The snapshot covers the whole TLevel object, padding included, so any stray write shows in
    // the memcmp.
    std::vector<std::uint8_t> before(reinterpret_cast<const std::uint8_t*>(level.get()),
                                     reinterpret_cast<const std::uint8_t*>(level.get()) + sizeof(TLevel));
    FillLongForms(*level);
    EXPECT_EQ(0, std::memcmp(before.data(), level.get(), sizeof(TLevel)));
}
