// ReadItemsFile on levels built in code, against items files written byte by byte here.
#include <cstring>
#include <gtest/gtest.h>

#include "level/binfile.h"
#include "level/items_file.h"
#include "test_support.h"

namespace {

// Writes an items file field by field, independently of the tool's writer.
struct TItemsBytes {
    TByteWriter w;
    TItemsBytes& Magic() {
        w.Write<std::uint8_t>(7);
        w.WriteBytes("QUORVEX", 7);
        return *this;
    }
    template <typename T> TItemsBytes& Put(T v) {
        w.Write(v);
        return *this;
    }
    TItemsBytes& Fill(std::size_t n, std::uint8_t first) {
        for (std::size_t i = 0; i < n; ++i)
            w.Write<std::uint8_t>(static_cast<std::uint8_t>(first + i));
        return *this;
    }
    TItemsBytes& Link(std::uint16_t room, std::uint16_t sector, std::uint16_t offset) {
        return Put(room).Put(sector).Put(offset);
    }
    std::vector<std::uint8_t> Bytes() const { return w.Bytes(); }
};

// A two-room level: room 1 has a 3 x 2 grid, room 2 a 2 x 2 grid; ten words of floor data, all built.
TLevelPtr SmallLevel(std::int32_t kind) {
    TLevelPtr level = NewLevel();
    level->Signature.Assign(LevelSignature);
    level->GameKind = kind;
    level->NumRooms = 2;
    level->Rooms[0].Grid.NumZSectors = 3;
    level->Rooms[0].Grid.NumXSectors = 2;
    level->Rooms[1].Grid.NumZSectors = 2;
    level->Rooms[1].Grid.NumXSectors = 2;
    for (auto& room : level->Rooms)
        for (int k = 0; k < 6; ++k)
            room.Grid.Sectors[k].FloorDataIndex = static_cast<std::uint16_t>(k + 1);
    level->NumFloorData = 10;
    level->FloorData[0] = 10;
    for (int i = 1; i < 10; ++i)
        level->FloorData[i] = static_cast<std::uint16_t>(0x100 + i);
    level->NumEntities = 5;
    level->EntitiesShort[0].TypeID = 77;
    level->EntitiesLong[0].TypeID = 88;
    level->NumCameras = 3;
    level->Rooms[0].NumSprites = 9;
    level->Rooms[0].AlternateRoom = 4;
    level->Rooms[1].NumLights = 2;
    level->Rooms[2].NumStaticMeshes = 7;
    return level;
}

// A complete file for SmallLevel: entities, tail, camera, both rooms, two links.
TItemsBytes FullFile(bool longForms) {
    const std::size_t entity = longForms ? 24 : 22, light = longForms ? 24 : 18, stat = longForms ? 20 : 18;
    TItemsBytes f;
    f.Magic().Put<std::int32_t>(2).Fill(2 * entity, 1);
    f.Put<std::uint16_t>(3).Put<std::uint16_t>(0xA1).Put<std::uint16_t>(0xA2).Put<std::uint16_t>(0xA3);
    f.Put<std::int32_t>(1).Fill(16, 0x40).Put<std::uint16_t>(2);
    // room 1: one sprite, one light, no statics, alternate room 1
    f.Put<std::uint16_t>(1).Fill(4, 0x60).Put<std::uint16_t>(1).Fill(light, 0x70).Put<std::uint16_t>(0);
    f.Put<std::int16_t>(1).Put<std::uint8_t>(1).Put<std::uint8_t>(1);
    // room 2: no sprites, no lights, two statics, no alternate room
    f.Put<std::uint16_t>(0).Put<std::uint16_t>(0).Put<std::uint16_t>(2).Fill(2 * stat, 0x90);
    f.Put<std::int16_t>(-1).Put<std::uint8_t>(0xFF).Put<std::uint8_t>(0xFF);
    f.Link(1, 5, 2).Link(2, 4, 0);
    return f;
}

class ItemsFileTest : public ::testing::Test {
  protected:
    TTempDir dir;
    std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "items.itm") {
        WriteBytes(dir.File(name), bytes);
        return dir.File(name);
    }
};

TEST_F(ItemsFileTest, MergesEverySectionOfAShortFormFile) {
    TLevelPtr level = SmallLevel(gkTR1);
    const TLevelPtr before = SnapshotLevel(*level);
    std::string message;
    ASSERT_EQ(ReadItemsFile(*level, Write(FullFile(false).Bytes()), &message), itmMerged);
    EXPECT_TRUE(message.empty());

    EXPECT_EQ(level->NumEntities, 2);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->EntitiesShort)[0], 1);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->EntitiesShort)[43], 44);
    EXPECT_EQ(level->EntitiesLong[0].TypeID, 88); // the other form is not touched

    // The tail is appended after the level's own floor data.
    EXPECT_EQ(level->NumFloorData, 13);
    EXPECT_EQ(level->FloorData[9], 0x109);
    EXPECT_EQ(level->FloorData[10], 0xA1);
    EXPECT_EQ(level->FloorData[12], 0xA3);

    EXPECT_EQ(level->NumCameras, 1);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->Cameras)[15], 0x4F);

    const TRoom& r1 = level->Rooms[0];
    EXPECT_EQ(r1.NumSprites, 1);
    EXPECT_EQ(r1.Sprites[0].Bytes[3], 0x63);
    EXPECT_EQ(r1.NumLights, 1);
    EXPECT_EQ(r1.LightsShort[0].Bytes[17], 0x70 + 17);
    EXPECT_EQ(r1.NumStaticMeshes, 0);
    EXPECT_EQ(r1.AlternateRoom, 1);
    const TRoom& r2 = level->Rooms[1];
    EXPECT_EQ(r2.NumLights, 0);
    EXPECT_EQ(r2.NumStaticMeshes, 2);
    EXPECT_EQ(r2.StaticsShort[1].Bytes[17], 0x90 + 35);
    EXPECT_EQ(r2.AlternateRoom, -1);
    // A room the file does not cover keeps its items.
    EXPECT_EQ(level->Rooms[2].NumStaticMeshes, 7);

    // Linked sectors point at old + offset; the others keep their index.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r1.Grid.Sectors[k].FloorDataIndex, k == 4 ? 12 : k + 1) << k;
        EXPECT_EQ(r2.Grid.Sectors[k].FloorDataIndex, k == 3 ? 10 : k + 1) << k;
    }
    // Nothing else in the level changed: undo the expected changes on the snapshot and compare.
    TLevelPtr expect = SnapshotLevel(*level);
    expect->NumEntities = before->NumEntities;
    std::memcpy(expect->EntitiesShort, before->EntitiesShort, sizeof expect->EntitiesShort);
    expect->NumFloorData = before->NumFloorData;
    std::memcpy(expect->FloorData, before->FloorData, sizeof expect->FloorData);
    expect->NumCameras = before->NumCameras;
    std::memcpy(expect->Cameras, before->Cameras, sizeof expect->Cameras);
    for (int r = 0; r < 2; ++r)
        std::memcpy(&expect->Rooms[r], &before->Rooms[r], sizeof(TRoom));
    EXPECT_TRUE(SameLevel(*expect, *before));
}

TEST_F(ItemsFileTest, LongFormLevelsTakeTheLongRecords) {
    for (std::int32_t kind : {gkTR2, gkTR3}) {
        TLevelPtr level = SmallLevel(kind);
        ASSERT_EQ(ReadItemsFile(*level, Write(FullFile(true).Bytes())), itmMerged) << kind;
        EXPECT_EQ(level->NumEntities, 2);
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(level->EntitiesLong)[47], 48);
        EXPECT_EQ(level->EntitiesShort[0].TypeID, 77);
        EXPECT_EQ(level->Rooms[0].LightsLong[0].Bytes[23], 0x70 + 23);
        EXPECT_EQ(level->Rooms[1].StaticsLong[1].Bytes[19], 0x90 + 39);
        EXPECT_EQ(level->Rooms[0].Grid.Sectors[4].FloorDataIndex, 12);
    }
}

TEST_F(ItemsFileTest, MissingFileAndWrongMagicLeaveTheLevelAlone) {
    TLevelPtr level = SmallLevel(gkTR1);
    const TLevelPtr before = SnapshotLevel(*level);
    EXPECT_EQ(ReadItemsFile(*level, dir.File("none.itm")), itmNoFile);
    EXPECT_EQ(ReadItemsFile(*level, dir.Path()), itmNoFile); // a folder is not an items file

    std::vector<std::uint8_t> good = FullFile(false).Bytes();
    for (std::size_t at : {0u, 1u, 7u}) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x20; // length byte or a letter's case
        EXPECT_EQ(ReadItemsFile(*level, Write(bad)), itmBadMagic) << at;
    }
    EXPECT_TRUE(SameLevel(*level, *before));
}

TEST_F(ItemsFileTest, TwoRestoresAppendTheTailTwice) {
    TLevelPtr level = SmallLevel(gkTR1);
    const std::string path = Write(FullFile(false).Bytes());
    ASSERT_EQ(ReadItemsFile(*level, path), itmMerged);
    ASSERT_EQ(ReadItemsFile(*level, path), itmMerged);
    EXPECT_EQ(level->NumFloorData, 16);
    EXPECT_EQ(level->FloorData[13], 0xA1);
    EXPECT_EQ(level->Rooms[0].Grid.Sectors[4].FloorDataIndex, 15);
    EXPECT_EQ(level->Rooms[1].Grid.Sectors[3].FloorDataIndex, 13);
}

TEST_F(ItemsFileTest, RoomBlocksAndTheirAlternateBytes) {
    TLevelPtr level = SmallLevel(gkTR1);
    level->Rooms[1].NumSprites = 3;
    level->Rooms[1].AlternateRoom = 6;
    // One room only, no links; of the two further bytes the second one stays in the low byte.
    TItemsBytes f;
    f.Magic().Put<std::int32_t>(0).Put<std::uint16_t>(0).Put<std::int32_t>(0).Put<std::uint16_t>(1);
    f.Put<std::uint16_t>(0).Put<std::uint16_t>(0).Put<std::uint16_t>(0);
    f.Put<std::int16_t>(0x0102).Put<std::uint8_t>(0x05).Put<std::uint8_t>(0x07);
    ASSERT_EQ(ReadItemsFile(*level, Write(f.Bytes())), itmMerged);
    EXPECT_EQ(level->Rooms[0].AlternateRoom, 0x0107);
    EXPECT_EQ(level->Rooms[0].NumSprites, 0);
    EXPECT_EQ(level->Rooms[1].NumSprites, 3);
    EXPECT_EQ(level->Rooms[1].AlternateRoom, 6);
    EXPECT_EQ(level->NumFloorData, 10);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(level->Rooms[0].Grid.Sectors[k].FloorDataIndex, k + 1);

    // More room blocks than the level has rooms fill the rooms beyond NumRooms.
    TItemsBytes g;
    g.Magic().Put<std::int32_t>(0).Put<std::uint16_t>(0).Put<std::int32_t>(0).Put<std::uint16_t>(3);
    for (int r = 0; r < 3; ++r)
        g.Put<std::uint16_t>(1)
            .Fill(4, 0)
            .Put<std::uint16_t>(0)
            .Put<std::uint16_t>(0)
            .Put<std::int16_t>(-1)
            .Put<std::uint8_t>(0xFF)
            .Put<std::uint8_t>(0xFF);
    ASSERT_EQ(ReadItemsFile(*level, Write(g.Bytes())), itmMerged);
    EXPECT_EQ(level->Rooms[2].NumSprites, 1);
    EXPECT_EQ(level->Rooms[2].AlternateRoom, -1);
    EXPECT_EQ(level->NumRooms, 2);
}

// Files that do not fit the level are refused whole, with a message naming the file.
TEST_F(ItemsFileTest, RefusesWhatTheLevelCannotHold) {
    auto head = [](std::int32_t entities, std::uint16_t tail, std::int32_t cameras) {
        TItemsBytes f;
        f.Magic().Put(entities).Fill(entities > 0 ? entities * 22 : 0, 0).Put(tail).Fill(tail * 2u, 0);
        f.Put(cameras).Fill(cameras > 0 ? cameras * 16 : 0, 0);
        return f;
    };
    auto room = [](TItemsBytes& f, std::uint16_t sprites, std::uint16_t lights, std::uint16_t statics) {
        f.Put(sprites)
            .Fill(sprites * 4u, 0)
            .Put(lights)
            .Fill(lights * 18u, 0)
            .Put(statics)
            .Fill(statics * 18u, 0);
        f.Put<std::int16_t>(-1).Put<std::uint8_t>(0xFF).Put<std::uint8_t>(0xFF);
    };
    auto twoRooms = [&](TItemsBytes f) {
        f.Put<std::uint16_t>(2);
        room(f, 0, 0, 0);
        room(f, 0, 0, 0);
        return f;
    };
    struct TCase {
        const char* name;
        TItemsBytes file;
        const char* says;
    };
    std::vector<TCase> cases;
    cases.push_back({"301 entities", twoRooms(head(301, 0, 0)), "301 entities"});
    // Counts are shown as the unsigned numbers they are.
    cases.push_back({"all bits entities", twoRooms(head(-1, 0, 0)), " 4294967295 entities"});
    cases.push_back({"top bit cameras", twoRooms(head(0, 0, static_cast<std::int32_t>(0x80010000u))),
                     " 2147549184 cameras"});
    cases.push_back({"tail past capacity", twoRooms(head(0, MaxFloorData - 9, 0)), "floor-data tail"});
    cases.push_back({"101 cameras", twoRooms(head(0, 0, 101)), "101 cameras"});
    {
        TItemsBytes f = head(0, 0, 0);
        f.Put<std::uint16_t>(201);
        for (int r = 0; r < 201; ++r)
            room(f, 0, 0, 0);
        cases.push_back({"201 rooms", f, "201 rooms"});
    }
    for (auto [s, l, m, says] : {std::tuple{51, 0, 0, "51 sprites"}, std::tuple{0, 16, 0, "16 lights"},
                                 std::tuple{0, 0, 51, "51 static meshes"}}) {
        TItemsBytes f = head(0, 0, 0);
        f.Put<std::uint16_t>(2);
        room(f, 0, 0, 0);
        room(f, static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(m));
        cases.push_back({says, f, says});
    }
    for (auto [r, s, says] :
         {std::tuple{0, 1, "room 0"}, std::tuple{3, 1, "room 3"}, std::tuple{1, 0, "sector 0 of room 1"},
          std::tuple{1, 7, "sector 7 of room 1"}, std::tuple{2, 5, "sector 5 of room 2"}}) {
        TItemsBytes f = twoRooms(head(0, 1, 0));
        f.Link(1, 1, 0).Link(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(s), 0);
        cases.push_back({says, f, says});
    }
    for (auto& c : cases) {
        TLevelPtr level = SmallLevel(gkTR1);
        const TLevelPtr before = SnapshotLevel(*level);
        const std::string path = Write(c.file.Bytes());
        std::string message;
        EXPECT_EQ(ReadItemsFile(*level, path, &message), itmDoesNotFit) << c.name;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(SameLevel(*level, *before)) << c.name;
    }
    // The largest tail that fits is taken.
    TLevelPtr level = SmallLevel(gkTR1);
    EXPECT_EQ(ReadItemsFile(*level, Write(twoRooms(head(0, MaxFloorData - 10, 0)).Bytes())), itmMerged);
    EXPECT_EQ(level->NumFloorData, MaxFloorData);
}

// A file saved from a level of the other record form (the format itself does not say which) is refused
// as such, in both directions, whether its records run past the end or give counts the level cannot hold
// with this level's record sizes; the level stays as it was.
TEST_F(ItemsFileTest, AFileOfTheOtherRecordFormIsRefusedForItsGameKind) {
    const std::string shortSaved =
        "it was saved from a level of game kind 1 or 2 (.phd, .tub), whose records "
        "are short, and this level is of game kind ";
    const std::string longSaved = "it was saved from a level of game kind 3 or 4 (.tr2), whose records are "
                                  "long, and this level is of game kind ";
    // Three entities make the short records 6 bytes shorter than the long ones: the camera count is then
    // read from inside the tail.
    TItemsBytes three;
    three.Magic().Put<std::int32_t>(3).Fill(3 * 22, 1).Put<std::uint16_t>(1).Put<std::uint16_t>(0x0101);
    three.Put<std::int32_t>(0).Put<std::uint16_t>(2);
    for (int r = 0; r < 2; ++r)
        three.Put<std::uint16_t>(0)
            .Put<std::uint16_t>(0)
            .Put<std::uint16_t>(0)
            .Put<std::int16_t>(-1)
            .Put<std::uint16_t>(0xFFFF);
    // One long entity ending in $FFFF: read with short records, that is a tail the level cannot hold.
    TItemsBytes oneLong;
    oneLong.Magic().Put<std::int32_t>(1).Fill(22, 1).Put<std::uint16_t>(0xFFFF).Put<std::uint16_t>(0);
    oneLong.Put<std::int32_t>(0).Put<std::uint16_t>(0);
    struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::int32_t kind;
        std::string says;
    } cases[] = {
        {"one long into kind 1", oneLong.Bytes(), gkTR1, longSaved + "1"},
        {"short into kind 3", FullFile(false).Bytes(), gkTR2, shortSaved + "3"},
        {"short into kind 4", FullFile(false).Bytes(), gkTR3, shortSaved + "4"},
        {"three short into kind 3", three.Bytes(), gkTR2, shortSaved + "3"},
        {"long into kind 1", FullFile(true).Bytes(), gkTR1, longSaved + "1"},
        {"long into kind 2", FullFile(true).Bytes(), gkTR1UB, longSaved + "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLevelPtr level = SmallLevel(c.kind);
        const TLevelPtr before = SnapshotLevel(*level);
        const std::string path = Write(c.file);
        std::string message;
        EXPECT_EQ(ReadItemsFile(*level, path, &message), itmDoesNotFit);
        EXPECT_EQ(message, path + ": the items file does not fit this level's game kind: " + c.says);
        EXPECT_TRUE(SameLevel(*level, *before));
    }
    // Each of them fits a level of its own form.
    for (std::int32_t kind : {gkTR1, gkTR1UB}) {
        EXPECT_EQ(ReadItemsFile(*SmallLevel(kind), Write(FullFile(false).Bytes())), itmMerged);
        EXPECT_EQ(ReadItemsFile(*SmallLevel(kind), Write(three.Bytes())), itmMerged);
    }
    for (std::int32_t kind : {gkTR2, gkTR3}) {
        EXPECT_EQ(ReadItemsFile(*SmallLevel(kind), Write(FullFile(true).Bytes())), itmMerged);
        EXPECT_EQ(ReadItemsFile(*SmallLevel(kind), Write(oneLong.Bytes())), itmMerged);
    }
}

// A file that ends inside a section raises "Read beyond end of file" and leaves the level as it was.
TEST_F(ItemsFileTest, TruncatedFilesRaiseAndChangeNothing) {
    const std::vector<std::uint8_t> full = FullFile(false).Bytes();
    const std::size_t linksStart = full.size() - 12;
    TLevelPtr level = SmallLevel(gkTR1);
    const TLevelPtr before = SnapshotLevel(*level);
    for (std::size_t size = 0; size < full.size(); ++size) {
        if (size == linksStart || size == linksStart + 6) continue; // whole links: a valid shorter file
        const std::string path = Write(std::vector<std::uint8_t>(full.begin(), full.begin() + size));
        try {
            ReadItemsFile(*level, path);
            ADD_FAILURE() << "no error at size " << size;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), ioReadBeyondEnd) << size;
            EXPECT_EQ(e.Path(), path);
        }
        ASSERT_TRUE(SameLevel(*level, *before)) << size;
    }
}

} // namespace
