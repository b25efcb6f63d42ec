// ReadMeshesFile on levels built in code, against meshes files written byte by byte here.
#include <cstring>
#include <gtest/gtest.h>

#include "level/binfile.h"
#include "level/meshes_file.h"
#include "test_support.h"

namespace {

// Builds a meshes file in memory: a length byte of 16, 16 magic bytes and the 32-bit game kind,
// followed by whatever Put, Fill, Room and Zones append in call order.
struct TMeshBytes {
    TByteWriter w;
    explicit TMeshBytes(std::int32_t kind) {
        // This length byte is what MagicAndGameKindChecks overwrites with 15 to break the header.
        w.Write<std::uint8_t>(16);
        w.WriteBytes("Quorvex MSH file", 16);
        w.Write(kind);
    }
    template <typename T> TMeshBytes& Put(T v) {
        w.Write(v);
        return *this;
    }
    TMeshBytes& Fill(std::size_t n, std::uint8_t first) {
        // The bytes count up from first and wrap at 256, so a test can check any byte by its
        // offset within a block.
        for (std::size_t i = 0; i < n; ++i)
            w.Write<std::uint8_t>(static_cast<std::uint8_t>(first + i));
        return *this;
    }
    // A room block of v vertices, r rectangles and t triangles, filled with counting bytes from first.
    TMeshBytes& Room(std::uint16_t v, std::uint16_t r, std::uint16_t t, std::size_t vertexSize,
                     std::uint8_t first) {
        // Each count is a uint16, followed by its records: vertices of vertexSize bytes (8 for the
        // short form, 12 for the long form), 10-byte rectangles and 8-byte triangles. Each block
        // restarts its counting bytes at first.
        Put(v).Fill(v * vertexSize, first);
        Put(r).Fill(r * 10u, first);
        return Put(t).Fill(t * 8u, first);
    }
    // A zone section of c entries in each of the arrays the kind has: array a holds a*256 + i.
    TMeshBytes& Zones(std::int32_t c, int arrays) {
        // The count is a 32-bit value, so -1 can be written; with a negative count the loops write
        // no entries. Array 0, entry 1 holds 0x101 and array 4, entry 1 holds 0x501.
        Put(c);
        for (int a = 0; a < arrays; ++a)
            for (int i = 0; i < c; ++i)
                Put<std::uint16_t>(static_cast<std::uint16_t>((a + 1) * 256 + i));
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const { return w.Bytes(); }
};

// Three rooms, each with an old mesh; zones that differ from NumBoxes so that a change shows.
TLevelPtr MeshLevel(std::int32_t kind) {
    // Each room gets marker values (short X 11, long X 22, 2 sprites, 99 data words) so the tests
    // can see which fields a read replaces. The first 10 entries of every zone slot are set to
    // 0xEEEE.
    TLevelPtr level = NewLevel();
    level->Signature.Assign(LevelSignature);
    level->GameKind = kind;
    level->NumRooms = 3;
    for (int r = 0; r < 3; ++r) {
        TRoom& room = level->Rooms[r];
        room.NumVertices = 5;
        room.NumRectangles = 6;
        room.NumTriangles = 7;
        room.NumSprites = 2;
        room.NumDataWords = 99;
        room.VerticesShort[0].X = 11;
        room.VerticesLong[0].X = 22;
    }
    // NumBoxes (4) differs from NumZones (9), so a read that sets NumZones from NumBoxes shows up.
    level->NumBoxes = 4;
    level->NumZones = 9;
    for (int s = 0; s < NumZoneSlots; ++s)
        for (int i = 0; i < 10; ++i)
            level->Zones[s][i] = 0xEEEE;
    return level;
}

class MeshesFileTest : public ::testing::Test {
  protected:
    TTempDir dir;
    std::string Write(const TMeshBytes& f) {
        // Every call overwrites the same m.msh in the fixture's temporary directory.
        WriteBytes(dir.File("m.msh"), f.Bytes());
        return dir.File("m.msh");
    }
};

TEST_F(MeshesFileTest, ShortFormRoomsWithoutZones) {
    TLevelPtr level = MeshLevel(gkTR1);
    TMeshBytes f(gkTR1);
    // The file holds 2 rooms although the level has 3. Room 1's 2 vertices of 8 bytes take 16
    // bytes counting from 0x10, so byte 15 is 0x1F.
    f.Put<std::uint16_t>(2).Room(2, 1, 1, 8, 0x10).Room(0, 0, 3, 8, 0x50);
    ASSERT_EQ(ReadMeshesFile(*level, Write(f)), mshRead);

    const TRoom& r1 = level->Rooms[0];
    EXPECT_EQ(r1.NumVertices, 2);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(r1.VerticesShort)[15], 0x10 + 15);
    EXPECT_EQ(r1.VerticesLong[0].X, 22); // the other form is not touched
    EXPECT_EQ(r1.NumRectangles, 1);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(r1.Rectangles)[9], 0x10 + 9);
    EXPECT_EQ(r1.NumTriangles, 1);
    // Sprites and data words are not in the file, so the read must leave them as MeshLevel set
    // them.
    EXPECT_EQ(r1.NumSprites, 2);
    EXPECT_EQ(r1.NumDataWords, 99u);
    EXPECT_EQ(level->Rooms[1].NumVertices, 0);
    EXPECT_EQ(level->Rooms[1].NumTriangles, 3);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->Rooms[1].Triangles)[23], 0x50 + 23);
    // Room 3 is not in the file and keeps its mesh; no zone section keeps the zones.
    EXPECT_EQ(level->Rooms[2].NumVertices, 5);
    EXPECT_EQ(level->Rooms[2].NumRectangles, 6);
    EXPECT_EQ(level->NumZones, 9);
    EXPECT_EQ(level->Zones[zoneGround1][0], 0xEEEE);
}

TEST_F(MeshesFileTest, ZoneSectionsOfBothForms) {
    for (auto [kind, arrays] :
         {std::pair{gkTR1, 3}, std::pair{gkTR1UB, 3}, std::pair{gkTR2, 5}, std::pair{gkTR3, 5}}) {
        // Kinds after gkTR1UB are written with 12-byte long vertices and 5 zone arrays; the
        // earlier kinds use 8-byte vertices and 3 zone arrays.
        const bool longForms = kind > gkTR1UB;
        TLevelPtr level = MeshLevel(kind);
        TMeshBytes f(kind);
        f.Put<std::uint16_t>(3);
        for (int r = 0; r < 3; ++r)
            f.Room(1, 0, 0, longForms ? 12 : 8, 0x30);
        f.Zones(6, arrays);
        ASSERT_EQ(ReadMeshesFile(*level, Write(f)), mshRead) << kind;
        if (longForms) {
            EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->Rooms[2].VerticesLong)[11], 0x30 + 11);
            EXPECT_EQ(level->Rooms[2].VerticesShort[0].X, 11);
        } else {
            EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->Rooms[2].VerticesShort)[7], 0x30 + 7);
            EXPECT_EQ(level->Rooms[2].VerticesLong[0].X, 22);
        }
        // The arrays in file order; the slots the kind lacks and the alternate slots keep theirs.
        std::vector<int> slots =
            longForms ? std::vector<int>{zoneGround1, zoneGround2, zoneGround3, zoneGround4, zoneFly}
                      : std::vector<int>{zoneGround1, zoneGround2, zoneFly};
        // The slot at position p in file order must hold (p + 1) * 256 + i in its first 6 entries.
        // For example, zoneFly in the long form is 5th and gets 0x500 + i. Entries 6 to 9 and all
        // other slots stay 0xEEEE.
        for (int s = 0; s < NumZoneSlots; ++s) {
            auto at = std::find(slots.begin(), slots.end(), s);
            for (int i = 0; i < 10; ++i) {
                std::uint16_t expect = 0xEEEE;
                if (at != slots.end() && i < 6)
                    expect = static_cast<std::uint16_t>((at - slots.begin() + 1) * 256 + i);
                EXPECT_EQ(level->Zones[s][i], expect) << "kind " << kind << " slot " << s << " entry " << i;
            }
        }
        EXPECT_EQ(level->NumZones, 4); // NumBoxes, whatever the section's count
    }
}

TEST_F(MeshesFileTest, RoomsBeyondTheLevelAreSteppedOver) {
    TLevelPtr level = MeshLevel(gkTR2);
    // The level has 1 room and the file has 3. The reader has to step over rooms 2 and 3 by their
    // counts, because otherwise their bytes would be read as the zone section.
    level->NumRooms = 1;
    TMeshBytes f(gkTR2);
    // Three rooms for a one-room level, then the zones: the extra rooms must not be taken for zones.
    f.Put<std::uint16_t>(3).Room(1, 1, 1, 12, 0).Room(3, 2, 1, 12, 0x40).Room(1, 0, 0, 12, 0x70).Zones(2, 5);
    ASSERT_EQ(ReadMeshesFile(*level, Write(f)), mshRead);
    EXPECT_EQ(level->Rooms[0].NumVertices, 1);
    // Room 2 of the level keeps its 5 vertices even though the file has a room 2.
    EXPECT_EQ(level->Rooms[1].NumVertices, 5);
    EXPECT_EQ(level->Zones[zoneGround1][1], 0x101);
    EXPECT_EQ(level->Zones[zoneFly][1], 0x501);
    EXPECT_EQ(level->NumZones, 4);
}

TEST_F(MeshesFileTest, MagicAndGameKindChecks) {
    {
        TLevelPtr level = MeshLevel(gkTR3);
        // The kind's upper bytes are set here, and the read still succeeds against a TR3 level.
        TMeshBytes f(0x00000104); // only the low byte counts
        f.Put<std::uint16_t>(1).Room(0, 0, 0, 12, 0);
        EXPECT_EQ(ReadMeshesFile(*level, Write(f)), mshRead);
        EXPECT_EQ(level->Rooms[0].NumVertices, 0);
    }
    struct TCase {
        std::int32_t levelKind, fileKind;
        std::size_t flip; // a magic byte to change, or 0 for none
        std::uint8_t result;
    };
    for (TCase c : {TCase{gkTR3, gkTR2, 0, mshWrongKind}, TCase{gkTR1, gkTR1UB, 0, mshWrongKind},
                    TCase{gkTR1, 0x201, 0, mshRead}, TCase{gkTR1, gkTR1, 1, mshBadMagic},
                    TCase{gkTR1, gkTR1, 16, mshBadMagic}}) {
        TLevelPtr level = MeshLevel(c.levelKind);
        // SameLevel against this snapshot checks that a refused file writes nothing to the level.
        const TLevelPtr before = SnapshotLevel(*level);
        TMeshBytes f(c.fileKind);
        f.Put<std::uint16_t>(0);
        auto bytes = f.Bytes();
        // Flip 1 changes the first magic byte and also gets a length byte of 15; flip 16 changes
        // the last magic byte. Byte 0 is set after the flip, so it always takes its value from
        // this line.
        if (c.flip) bytes[c.flip] ^= 0x20;
        bytes[0] = c.flip == 1 ? 15 : 16;
        WriteBytes(dir.File("k.msh"), bytes);
        EXPECT_EQ(ReadMeshesFile(*level, dir.File("k.msh")), c.result) << c.fileKind << " " << c.flip;
        EXPECT_TRUE(SameLevel(*level, *before));
    }
    TLevelPtr level = MeshLevel(gkTR1);
    // A missing file is reported by throwing EInOutError, not by a result code.
    try {
        ReadMeshesFile(*level, dir.File("none.msh"));
        ADD_FAILURE() << "a missing file must raise";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), ioFileNotFound);
    }
}

TEST_F(MeshesFileTest, RefusesWhatTheLevelCannotHold) {
    struct TCase {
        const char* says;
        std::uint16_t v, r, t;
        std::int32_t zones;
    };
    for (TCase c :
         {TCase{"2001 vertices in room 2", 2001, 0, 0, 0}, TCase{"3001 rectangles in room 2", 0, 3001, 0, 0},
          TCase{"1251 triangles in room 2", 0, 0, 1251, 0}, TCase{"5001 zone entries", 0, 0, 0, 5001},
          TCase{"-1 zone entries", 0, 0, 0, -1}}) {
        TLevelPtr level = MeshLevel(gkTR1);
        const TLevelPtr before = SnapshotLevel(*level);
        TMeshBytes f(gkTR1);
        // Room 1 is valid and comes first, so an unchanged level shows that all limits are checked
        // before anything is written.
        f.Put<std::uint16_t>(2).Room(1, 1, 1, 8, 0).Room(c.v, c.r, c.t, 8, 0);
        // A zone count of 0 leaves out the zone section entirely.
        if (c.zones) f.Zones(c.zones, 3);
        std::string message;
        const std::string path = Write(f);
        // The message must name both the file path and the limit that failed.
        EXPECT_EQ(ReadMeshesFile(*level, path, &message), mshDoesNotFit) << c.says;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(SameLevel(*level, *before)) << c.says;
    }
    // The capacities themselves fit.
    TLevelPtr level = MeshLevel(gkTR1);
    TMeshBytes f(gkTR1);
    // The largest counts in a single room, plus MaxZones entries in each of the 3 arrays, must all
    // be accepted.
    f.Put<std::uint16_t>(1).Room(MaxVertices, MaxRectangles, MaxTriangles, 8, 0).Zones(MaxZones, 3);
    EXPECT_EQ(ReadMeshesFile(*level, Write(f)), mshRead);
    EXPECT_EQ(level->Rooms[0].NumVertices, MaxVertices);
}

// A file that ends inside a room (also one the level has no room for) or inside the zones raises and
// changes nothing.
TEST_F(MeshesFileTest, TruncatedFilesRaiseAndChangeNothing) {
    TMeshBytes f(gkTR1);
    f.Put<std::uint16_t>(3).Room(2, 1, 1, 8, 0).Room(1, 1, 0, 8, 0).Room(1, 0, 1, 8, 0).Zones(2, 3);
    const auto full = f.Bytes();
    // The zone section is 4 bytes of count plus 3 arrays × 2 entries × 2 bytes = 16 bytes. Cutting
    // exactly there leaves a complete file with no zones.
    const std::size_t roomsEnd = full.size() - (4 + 3 * 2 * 2);
    TLevelPtr level = MeshLevel(gkTR1);
    // The file's third room has no room in the level, so cuts inside it test the path that steps
    // over room data.
    level->NumRooms = 2;
    const TLevelPtr before = SnapshotLevel(*level);
    // Every prefix from empty up to one byte short of the whole file must raise ioReadBeyondEnd.
    for (std::size_t size = 0; size < full.size(); ++size) {
        if (size == roomsEnd) continue; // ends right after the rooms: valid, no zones
        WriteBytes(dir.File("t.msh"), std::vector<std::uint8_t>(full.begin(), full.begin() + size));
        try {
            ReadMeshesFile(*level, dir.File("t.msh"));
            ADD_FAILURE() << "no error at size " << size;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), ioReadBeyondEnd) << size;
        }
        // ASSERT stops at the first size that changed the level, because every later size would be
        // compared against altered data.
        ASSERT_TRUE(SameLevel(*level, *before)) << size;
    }
}

} // namespace
