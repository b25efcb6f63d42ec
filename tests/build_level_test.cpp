// Build Level's steps on projects built in code, into a level model held in memory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "level/binfile.h"
#include "level/build_error.h"
#include "levelbuild/build_level.h"
#include "test_support.h"

namespace {

// A level as a base level leaves it: held, of game kind 1, with stale entities and cameras.
TLevelPtr BaseLevel(std::int32_t kind = gkTR1) {
    TLevelPtr level = NewLevel();
    level->Signature.Assign(LevelSignature);
    level->GameKind = kind;
    level->Version = VersionTR1;
    // Stale counts and a filled first entity, so the tests can see the build replace them.
    level->NumEntities = 7;
    level->EntitiesShort[0] = {55, 3, 1, 2, 3, 0x1234, 77, 0x5555};
    level->NumCameras = 5;
    return level;
}

std::vector<std::uint16_t> TemplateWords() {
    std::vector<std::uint8_t> bytes = ReadBytes(FloorTemplateSource());
    // Pairs of bytes become 16-bit words in the host's byte order; an odd last byte is dropped.
    std::vector<std::uint16_t> words(bytes.size() / 2);
    std::memcpy(words.data(), bytes.data(), words.size() * 2);
    return words;
}

std::vector<std::uint16_t> Words(const TLevel& level, int from, int count) {
    return {level.FloorData + from, level.FloorData + from + count};
}

void Build(TLevel& level, const TEditorProject& project) {
    // All tests but the template-size one build against the floor.dat found in EditorFolder().
    BuildProjectIntoLevel(level, project, EditorFolder());
}

TEST(BuildLevel, RoomBottomAndTopInClicks) {
    struct {
        int PosY, Height, YBottom, YTop;
    } cases[] = {{32, 4, 0, -4096}, {1, 63, 31744, -32768}, {10, 2, 22528, 20480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.PosY);
        auto project = NewProject();
        AddRoom(*project, 1, 2, 2, c.PosY, c.Height);
        TLevelPtr level = BaseLevel();
        Build(*level, *project);
        EXPECT_EQ(level->Rooms[0].YBottom, c.YBottom);
        EXPECT_EQ(level->Rooms[0].YTop, c.YTop);
        // AddRoom puts room 1 at PosX 10 and PosZ 20 blocks, so X and Z are those times 1024.
        EXPECT_EQ(level->Rooms[0].X, 10 * 1024);
        EXPECT_EQ(level->Rooms[0].Z, 20 * 1024);
    }
}

TEST(BuildLevel, SectorHeightsFromBlocksAndShapes) {
    // Floor and Ceiling are in blocks and the Want values in clicks, four to a block, negative
    // upward: floor 1 with shape 4 gives -4 - 1 = -5, and ceiling 3 gives -12.
    struct {
        int Floor, FloorShape, Ceiling, CeilingShape;
        int WantFloor, WantCeiling;
    } cases[] = {
        {0, 0, 8, 0, 0, -32},  // flat floor at world height 0
        {0, 1, 8, 0, -4, -32}, // raised by 4 clicks
        {0, 9, 8, 0, -4, -32}, // full ramp: its highest corner
        {0, 5, 8, 0, -2, -32}, // half ramp 0..512
        {1, 4, 8, 0, -5, -32}, // one block up, raised by one click
        {0, 0, 8, 4, 0, -31},  // the ceiling hangs down by one click
        {0, 0, 8, 9, 0, -28},  // a ceiling ramp hangs down by four
        {0, 0, 3, 0, 0, -12},
    };
    const int n = static_cast<int>(std::size(cases));
    auto project = NewProject();
    // One column of n rows, one case per row, at PosY 32 so the room's bottom lies at world height
    // 0.
    TEditorRoom& room = AddRoom(*project, 1, 1, n, 32, 8);
    for (int z = 1; z <= n; ++z) {
        EditorSector(room, 1, z).Floor = static_cast<std::int8_t>(cases[z - 1].Floor);
        EditorSector(room, 1, z).Ceiling = static_cast<std::int8_t>(cases[z - 1].Ceiling);
        EditorStyle(room, 1, z).FloorShape = static_cast<std::uint8_t>(cases[z - 1].FloorShape);
        EditorStyle(room, 1, z).CeilingShape = static_cast<std::uint8_t>(cases[z - 1].CeilingShape);
    }
    // A byte copy of the project, compared after the build to show that the build reads the
    // project without writing to it, even where it turns flat shapes into partial blocks.
    auto before = NewProject();
    std::memcpy(static_cast<void*>(before.get()), project.get(), sizeof(TEditorProject));
    TLevelPtr level = BaseLevel();
    Build(*level, *project);
    const TRoom& out = level->Rooms[0];
    for (int z = 1; z <= n; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(GetSectorFloor(out.Grid, 1, static_cast<std::uint8_t>(z)), cases[z - 1].WantFloor);
        EXPECT_EQ(GetSectorCeiling(out.Grid, 1, static_cast<std::uint8_t>(z)), cases[z - 1].WantCeiling);
    }
    // Flat shapes are built as whole partial blocks: the floor surface of sector 1 lies at Y -1, its
    // ceiling surface at -8192; the project itself keeps shape 0.
    EXPECT_NE(FindVertex(out, 0, -1, 1024), 0);
    EXPECT_NE(FindVertex(out, 0, -8192, 0), 0);
    EXPECT_EQ(std::memcmp(before.get(), project.get(), sizeof(TEditorProject)), 0);
}

TEST(BuildLevel, RoomFieldsAndFlags) {
    auto project = NewProject();
    TEditorRoom& room = AddRoom(*project, 1, 2, 2, 32, 4);
    // Ambient 0x1F7 checks that only its low byte, 0xF7, reaches AmbientIntensity[1] and that
    // AmbientIntensity[0] becomes 0.
    room.Ambient = 0x1F7;
    // The four flags end up together in Flags[0], with Flags[1] left 0.
    room.Flags[rfWater] = 1;
    room.Flags[rfWindRain] = 1;
    room.Flags[rfQuicksand] = 1;
    room.Flags[rfSky] = 1;
    TLevelPtr level = BaseLevel();
    // Stale values in the level's room, each expected back at its reset value after the build.
    TRoom& stale = level->Rooms[0];
    stale.NumSprites = 4;
    stale.NumLights = 3;
    stale.NumStaticMeshes = 2;
    stale.AlternateRoom = 5;
    stale.AmbientIntensity[0] = 0x33;
    Build(*level, *project);
    const TRoom& out = level->Rooms[0];
    EXPECT_EQ(out.Flags[0], 0x01 | 0x20 | 0x80 | 0x08);
    EXPECT_EQ(out.Flags[1], 0);
    EXPECT_EQ(out.AmbientIntensity[1], 0xF7);
    EXPECT_EQ(out.AmbientIntensity[0], 0);
    EXPECT_EQ(out.NumSprites, 0);
    EXPECT_EQ(out.NumLights, 0);
    EXPECT_EQ(out.NumStaticMeshes, 0);
    EXPECT_EQ(out.AlternateRoom, -1);
    EXPECT_EQ(out.LightMode, 3); // the long-form filler's
    EXPECT_EQ(level->NumRooms, 1);
    // A 2 x 2 room is expected to give 4 boxes, as many as its sectors, and one zone for each box.
    EXPECT_EQ(level->NumZones, level->NumBoxes);
    EXPECT_EQ(level->NumBoxes, 4);
}

TEST(BuildLevel, WaterAndQuicksandRoomsGetTwoSidedCeilings) {
    // Builds a 3 x 3 room of the given game kind after setup changes it, and returns the rectangle
    // count of the built room.
    auto rectangles = [](std::function<void(TEditorRoom&)> setup, std::int32_t kind) {
        auto project = NewProject();
        setup(AddRoom(*project, 1, 3, 3, 32, 4));
        TLevelPtr level = BaseLevel(kind);
        Build(*level, *project);
        return level->Rooms[0].NumRectangles;
    };
    const int plain = rectangles([](TEditorRoom&) {}, gkTR1);
    ASSERT_GT(plain, 0);
    // Nine open sectors: nine ceiling surfaces more, on the same vertices.
    EXPECT_EQ(rectangles([](TEditorRoom& r) { r.Flags[rfWater] = 1; }, gkTR1), plain + 9);
    // Quicksand adds the ceiling surfaces under game kind 2, wind and sky add none, and water adds
    // none when the level's kind is gkNone.
    EXPECT_EQ(rectangles([](TEditorRoom& r) { r.Flags[rfQuicksand] = 1; }, gkTR2), plain + 9);
    EXPECT_EQ(rectangles([](TEditorRoom& r) { r.Flags[rfWindRain] = r.Flags[rfSky] = 1; }, gkTR1), plain);
    EXPECT_EQ(rectangles([](TEditorRoom& r) { r.Flags[rfWater] = 1; }, gkNone), plain);
}

TEST(BuildLevel, PortalVerticesForEachFacing) {
    auto project = NewProject();
    TEditorRoom& room = AddRoom(*project, 1, 4, 4, 32, 4);
    AddRoom(*project, 2, 2, 2, 32, 4);
    // Raises the floor of the sector where the views stand (column 2, row 3), so their lower edge
    // sits one block up.
    EditorSector(room, 2, 3).Floor = 1; // Fy = -4 clicks
    struct TCase {
        int Facing;
        TVector3s Normal;
        TVector3s V[4];
    };
    // Each view is at column 2, row 3, width 2, height 3: the front view spans X 1024..3072 at Z
    // 2048, and Y from the raised floor at -1024 up three blocks to -4096; right and ceiling views
    // reach back toward lower rows, so they cover Z 1024..3072 and 0..3072.
    const TCase cases[] = {
        {pvFront,
         {0, 0, -1},
         {{1024, -1024, 2048}, {1024, -4096, 2048}, {3072, -4096, 2048}, {3072, -1024, 2048}}},
        {pvBack,
         {0, 0, 1},
         {{3072, -1024, 3072}, {3072, -4096, 3072}, {1024, -4096, 3072}, {1024, -1024, 3072}}},
        {pvLeft,
         {1, 0, 0},
         {{2048, -1024, 2048}, {2048, -4096, 2048}, {2048, -4096, 4096}, {2048, -1024, 4096}}},
        {pvRight,
         {-1, 0, 0},
         {{1024, -1024, 3072}, {1024, -4096, 3072}, {1024, -4096, 1024}, {1024, -1024, 1024}}},
        {pvCeiling,
         {0, 1, 0},
         {{1024, -4096, 0}, {1024, -4096, 3072}, {3072, -4096, 3072}, {3072, -4096, 0}}},
        {pvFloor, {0, -1, 0}, {{1024, 0, 0}, {1024, 0, 3072}, {3072, 0, 3072}, {3072, 0, 0}}},
    };
    room.PortalCount = static_cast<std::int32_t>(std::size(cases));
    for (int v = 0; v < room.PortalCount; ++v)
        room.Portals[v] = {static_cast<std::uint8_t>(cases[v].Facing), 0, 2, 2, 3, 3, 2};
    TLevelPtr level = BaseLevel();
    // Fills the level's portal records with a byte pattern, so a field the build leaves unwritten
    // would not match.
    std::memset(level->Rooms[0].Portals, 0x5A, sizeof(level->Rooms[0].Portals));
    Build(*level, *project);
    const TRoom& out = level->Rooms[0];
    ASSERT_EQ(out.NumPortals, room.PortalCount);
    auto same = [](TVector3s a, TVector3s b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (int v = 0; v < room.PortalCount; ++v) {
        SCOPED_TRACE(cases[v].Facing);
        const TRoomPortal& p = out.Portals[v];
        // Target room 2 is 1-based in the view and becomes room index 1 in the level.
        EXPECT_EQ(p.AdjoiningRoom, 1);
        EXPECT_TRUE(same(p.Normal, cases[v].Normal));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(same(p.Vertices[i], cases[v].V[i]))
                << "vertex " << i << ": " << p.Vertices[i].x << "," << p.Vertices[i].y << ","
                << p.Vertices[i].z;
    }
    // Room 2 has no views of its own.
    EXPECT_EQ(level->Rooms[1].NumPortals, 0);
}

TEST(BuildLevel, PlayerEntityInTheCurrentRoom) {
    auto project = NewProject();
    AddRoom(*project, 1, 2, 2, 32, 4);
    AddRoom(*project, 2, 2, 2, 50, 4); // high up: the player still stands at Y 16000
    project->CurrentRoom = 2;
    TLevelPtr level = BaseLevel();
    Build(*level, *project);
    EXPECT_EQ(level->NumEntities, 1);
    EXPECT_EQ(level->NumCameras, 0);
    // The short entity is widened into a TEntityLong, with 0 in the one field the short form
    // lacks, so one loop checks both entity arrays.
    for (const TEntityLong e :
         {TEntityLong{level->EntitiesShort[0].TypeID, level->EntitiesShort[0].Room, level->EntitiesShort[0].X,
                      level->EntitiesShort[0].Y, level->EntitiesShort[0].Z, level->EntitiesShort[0].Angle,
                      level->EntitiesShort[0].Intensity, 0, level->EntitiesShort[0].Flags},
          level->EntitiesLong[0]}) {
        EXPECT_EQ(e.TypeID, 0);
        // CurrentRoom 2 is 1-based; the entity names room index 1.
        EXPECT_EQ(e.Room, 1);
        // Room 2 lies at PosX 20 and PosZ 40 blocks; the entity sits 3072 and 1536 units past
        // those corners, and at Y 16000 whatever the room's PosY.
        EXPECT_EQ(e.X, 20 * 1024 + 3072);
        EXPECT_EQ(e.Y, 16000);
        EXPECT_EQ(e.Z, 40 * 1024 + 1536);
        EXPECT_EQ(e.Angle, 0);
        EXPECT_EQ(e.Intensity, -1);
        EXPECT_EQ(e.Flags, 0);
    }
}

TEST(BuildLevel, FloorDataIsTheTemplateAndOneZeroWithoutDoors) {
    auto project = NewProject();
    AddRoom(*project, 1, 3, 3, 32, 4);
    TLevelPtr level = BaseLevel();
    // A stale count, which the build must replace.
    level->NumFloorData = 900;
    Build(*level, *project);
    const std::vector<std::uint16_t> tmpl = TemplateWords();
    ASSERT_EQ(level->NumFloorData, static_cast<int>(tmpl.size()) + 1);
    // Word 0 holds the total count of words rather than the template's own first word, so only
    // words 1 onward are compared with the template.
    EXPECT_EQ(level->FloorData[0], tmpl.size() + 1);
    EXPECT_EQ(Words(*level, 1, static_cast<int>(tmpl.size()) - 1),
              std::vector<std::uint16_t>(tmpl.begin() + 1, tmpl.end()));
    EXPECT_EQ(level->FloorData[tmpl.size()], 0);
}

TEST(BuildLevel, DoorSectorsGetPortalChains) {
    auto project = NewProject();
    TEditorRoom& room = AddRoom(*project, 1, 1, 4, 32, 4);
    AddRoom(*project, 2, 2, 2, 32, 4);
    // Sector 1: floor and ceiling slopes (codes 1 and 1); sector 2: flat; sector 3: floor slope alone.
    const std::uint16_t oldIndex[] = {33, 0, 1};
    for (int z = 1; z <= 3; ++z) {
        EditorStyle(room, 1, z).Kind = skSidePortal;
        // A door sector's RoomAbove holds its target room, 0-based: 1 is room 2.
        EditorSector(room, 1, z).RoomAbove = 1;
        EditorSector(room, 1, z).FloorDataIndex = oldIndex[z - 1];
    }
    EditorSector(room, 1, 4).FloorDataIndex = 17; // not a door: carried over as it is
    TLevelPtr level = BaseLevel();
    Build(*level, *project);
    const std::vector<std::uint16_t> t = TemplateWords();
    const int n = static_cast<int>(t.size());
    const TSectorGrid& grid = level->Rooms[0].Grid;
    // Chains are appended after the n template words in sector order; their lengths of 6, 2 and 4
    // words place them at n, n + 6 and n + 8.
    EXPECT_EQ(grid.Sectors[0].FloorDataIndex, n);
    EXPECT_EQ(grid.Sectors[1].FloorDataIndex, n + 6);
    EXPECT_EQ(grid.Sectors[2].FloorDataIndex, n + 8);
    EXPECT_EQ(grid.Sectors[3].FloorDataIndex, 17);
    // Once the door's target has been read, RoomAbove becomes 255.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(grid.Sectors[k].RoomAbove, 255);
    // Each copied chain keeps its words but clears the top bit of those that had it, then ends
    // with the pair 0x8001, 1; a single 0 closes the floor data.
    const std::vector<std::uint16_t> want = {std::uint16_t(t[33] & 0x7FFF),
                                             t[34],
                                             std::uint16_t(t[35] & 0x7FFF),
                                             t[36],
                                             0x8001,
                                             1, // two copies
                                             0x8001,
                                             1, // flat
                                             std::uint16_t(t[1] & 0x7FFF),
                                             t[2],
                                             0x8001,
                                             1, // floor slope
                                             0};
    EXPECT_EQ(Words(*level, n, static_cast<int>(want.size())), want);
    EXPECT_EQ(level->NumFloorData, n + static_cast<int>(want.size()));
    // Word 0 is rewritten to the new total, 13 words past the template here.
    EXPECT_EQ(level->FloorData[0], level->NumFloorData);
}

// A project of two rooms that builds; each case breaks one thing.
struct TRefusal {
    // Name labels the trace, Setup breaks one thing in the working project, and Message is the
    // exact text of the expected EBuildError.
    const char* Name;
    std::function<void(TEditorProject&)> Setup;
    std::string Message;
};

TEST(BuildLevel, RefusesWhatDoesNotFit) {
    // Height levels in these messages count clicks from 4 * PosY - 1: PosY 62 with Height 4 puts
    // the top at 247 + 16 = 263, and PosY 60 with a floor 4 blocks up raised one click gives 239 +
    // 16 + 1 = 256. Sector numbers follow EditorSector's column-major order from 1, so column 2,
    // row 2 of a 3-row room is sector 5.
    const TRefusal cases[] = {
        {"no rooms", [](TEditorProject& p) { p.RoomCount = 0; }, "the project has no rooms to build"},
        {"too many rooms", [](TEditorProject& p) { p.RoomCount = 129; },
         "the project has 129 rooms, at most 128 fit"},
        {"current room 0", [](TEditorProject& p) { p.CurrentRoom = 0; },
         "the current room 0 is not one of the project's 2 rooms"},
        {"current room 3", [](TEditorProject& p) { p.CurrentRoom = 3; },
         "the current room 3 is not one of the project's 2 rooms"},
        {"21 portal views", [](TEditorProject& p) { p.Rooms[1].PortalCount = 21; },
         "room 2: 21 portal views, at most 20 fit"},
        {"negative portal views", [](TEditorProject& p) { p.Rooms[1].PortalCount = -1; },
         "room 2: -1 portal views, at most 20 fit"},
        {"bottom below the world", [](TEditorProject& p) { p.Rooms[1].PosY = 0; },
         "room 2: the bottom lies at height level -1, outside 0..255"},
        {"top above the world", [](TEditorProject& p) { p.Rooms[1].PosY = 62; },
         "room 2: the top lies at height level 263, outside 0..255"},
        {"raised floor at the top",
         [](TEditorProject& p) {
             TEditorRoom& r = p.Rooms[0];
             r.PosY = 60;
             EditorSector(r, 2, 2).Floor = 4;
             EditorStyle(r, 2, 2).FloorShape = 4;
         },
         "room 1: sector 5: the floor lies at height level 256, outside 0..255"},
        {"ceiling below the world",
         [](TEditorProject& p) {
             TEditorRoom& r = p.Rooms[0];
             r.PosY = 1;
             EditorSector(r, 1, 1).Ceiling = 0;
             EditorStyle(r, 1, 1).CeilingShape = 1;
         },
         "room 1: sector 1: the ceiling lies at height level -1, outside 0..255"},
        {"unknown shape", [](TEditorProject& p) { EditorStyle(p.Rooms[0], 1, 2).CeilingShape = 17; },
         "room 1: sector 2: shape 17 does not exist"},
        {"grid larger than the record",
         [](TEditorProject& p) {
             // 33 columns of 32 rows make 1056 sectors; the message gives rows by columns.
             p.Rooms[0].Grid.NumXSectors = 33;
             p.Rooms[0].Grid.NumZSectors = 32;
         },
         "room 1: a grid of 32 x 33 sectors, at most 1024 fit"},
        {"door without a target",
         [](TEditorProject& p) { EditorStyle(p.Rooms[1], 2, 1).Kind = skSidePortal; },
         "room 2: sector 4: a door without a target room"},
        {"door chain past the floor data",
         [](TEditorProject& p) {
             EditorStyle(p.Rooms[0], 1, 1).Kind = skSidePortal;
             EditorSector(p.Rooms[0], 1, 1).RoomAbove = 1;
             EditorSector(p.Rooms[0], 1, 1).FloorDataIndex = 20000;
         },
         "room 1: sector 1: its floor-data chain at word 20000 runs past the end of the floor data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto project = NewProject();
        AddRoom(*project, 1, 3, 3, 32, 4);
        AddRoom(*project, 2, 3, 3, 32, 4);
        c.Setup(*project);
        TLevelPtr level = BaseLevel();
        try {
            Build(*level, *project);
            // Reaching this line means the broken project built.
            ADD_FAILURE() << "built";
        } catch (const EBuildError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

// Links the game follows, each into a room or a place the level does not have. Two rooms of 3 x 3; the
// first message names the room and the sector or view, and the level is not touched.
TEST(BuildLevel, RefusesLinksToRoomsItDoesNotHave) {
    // Returns a setup that gives room 1 a single portal view with these fields, in the record's
    // order facing, 0, target, width, height, row, column.
    auto view = [](int facing, int target, int width, int height, int row, int column) {
        return [=](TEditorProject& p) {
            p.Rooms[0].PortalCount = 1;
            p.Rooms[0].Portals[0] = {static_cast<std::uint8_t>(facing),
                                     0,
                                     static_cast<std::uint16_t>(target),
                                     width,
                                     height,
                                     row,
                                     column};
        };
    };
    // Tail shared by the messages that name a room the project lacks.
    const std::string two = "is not one of the project's 2 rooms";
    // Views sit on the grid by facing: front and floor cover columns Column..Column + Width - 1,
    // left covers rows Row..Row + Width - 1, and right and ceiling reach back to rows Row - Width
    // + 1 and Row - Height + 1, so right at row 2 with width 3 covers rows 0..2. The huge cases
    // expect the ends reported exactly, 1..2147483647 and row -2147483648.
    const TRefusal cases[] = {
        // A room deleted after links to it were painted: the numbers are 0-based in the grid.
        {"room below", [](TEditorProject& p) { EditorSector(p.Rooms[0], 2, 2).RoomBelow = 2; },
         "room 1: sector 5: the room below, room 3, " + two},
        {"room above",
         [](TEditorProject& p) {
             // The room-above link is checked with this Kind set, and RoomAbove 7 is then reported
             // as room 8.
             EditorStyle(p.Rooms[1], 1, 2).Kind = skRoomAbove;
             EditorSector(p.Rooms[1], 1, 2).RoomAbove = 7;
         },
         "room 2: sector 2: the room above, room 8, " + two},
        {"door",
         [](TEditorProject& p) {
             EditorStyle(p.Rooms[1], 3, 3).Kind = skSidePortal;
             // RoomAbove 2 on a door is room 3, one past the project's rooms.
             EditorSector(p.Rooms[1], 3, 3).RoomAbove = 2;
         },
         "room 2: sector 9: the door's room, room 3, " + two},
        {"view to room 0", view(pvFront, 0, 1, 1, 1, 1),
         "room 1: portal view 1: the room it shows, room 0, " + two},
        {"view to room 3", view(pvFront, 3, 1, 1, 1, 1),
         "room 1: portal view 1: the room it shows, room 3, " + two},
        {"view to itself", view(pvFront, 1, 1, 1, 1, 1), "room 1: portal view 1: it shows its own room"},
        {"facing 0", view(0, 2, 1, 1, 1, 1), "room 1: portal view 1: facing 0 is not one of 1..6"},
        {"facing 7", view(7, 2, 1, 1, 1, 1), "room 1: portal view 1: facing 7 is not one of 1..6"},
        // Off the grid, as each facing uses Row, Column, Width and Height.
        {"new view not placed", view(pvFront, 2, 1, 1, 2, 4),
         "room 1: portal view 1: column 4, but the room has columns 1..3"},
        {"front too wide", view(pvFront, 2, 3, 1, 1, 2),
         "room 1: portal view 1: columns 2..4, but the room has columns 1..3"},
        {"back on row 4", view(pvBack, 2, 1, 1, 4, 1),
         "room 1: portal view 1: row 4, but the room has rows 1..3"},
        {"left too wide", view(pvLeft, 2, 3, 9, 2, 1),
         "room 1: portal view 1: rows 2..4, but the room has rows 1..3"},
        {"right too wide", view(pvRight, 2, 3, 1, 2, 1),
         "room 1: portal view 1: rows 0..2, but the room has rows 1..3"},
        {"ceiling too long", view(pvCeiling, 2, 1, 3, 2, 1),
         "room 1: portal view 1: rows 0..2, but the room has rows 1..3"},
        {"floor too wide", view(pvFloor, 2, 2, 1, 3, 3),
         "room 1: portal view 1: columns 3..4, but the room has columns 1..3"},
        {"column 0", view(pvFloor, 2, 1, 1, 3, 0),
         "room 1: portal view 1: column 0, but the room has columns 1..3"},
        {"width 0", view(pvLeft, 2, 0, 1, 1, 1), "room 1: portal view 1: a width of 0, at least 1"},
        {"height 0", view(pvFront, 2, 1, 0, 1, 1), "room 1: portal view 1: a height of 0, at least 1"},
        {"huge width", view(pvFront, 2, 0x7FFFFFFF, 1, 1, 1),
         "room 1: portal view 1: columns 1..2147483647, but the room has columns 1..3"},
        {"huge row", view(pvRight, 2, 1, 1, -0x7FFFFFFF - 1, 1),
         "room 1: portal view 1: row -2147483648, but the room has rows 1..3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto project = NewProject();
        AddRoom(*project, 1, 3, 3, 32, 4);
        AddRoom(*project, 2, 3, 3, 32, 4);
        c.Setup(*project);
        TLevelPtr level = BaseLevel();
        // A snapshot taken before the build, compared afterwards to show that a refused build
        // leaves the level unchanged.
        TLevelPtr before = SnapshotLevel(*level);
        try {
            Build(*level, *project);
            ADD_FAILURE() << "built";
        } catch (const EBuildError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_TRUE(SameLevel(*level, *before));
    }
}

// The portal's corners are 16-bit: a view that reaches past them is refused, not wrapped.
TEST(BuildLevel, RefusesPortalCornersOutsideSixteenBits) {
    struct {
        const char* Name;
        // Columns of the one-row room 1, its PosY, and the single front view's width and height;
        // an empty Message means the build must succeed.
        int Columns, PosY, Width, Height;
        std::string Message;
    } cases[] = {
        // 32 columns are 32,768 units: one past the last X a corner can hold (the last column is closed,
        // so the room's own faces stay inside).
        {"32 columns", 32, 32, 32, 1,
         "room 1: portal view 1: a corner at X 32768 lies outside the 16-bit range"},
        {"31 columns", 31, 32, 31, 1, ""},
        // A floor at level 235 (Y -27648): five blocks up reach -32768, six go past it.
        {"six blocks at the top", 3, 59, 1, 6,
         "room 1: portal view 1: a corner at Y -33792 lies outside the 16-bit range"},
        {"five blocks at the top", 3, 59, 1, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto project = NewProject();
        TEditorRoom& room = AddRoom(*project, 1, c.Columns, 1, c.PosY, 4);
        // With 32 columns, the last column's floor is raised the room's full Height of 4 blocks.
        if (c.Columns == 32) EditorSector(room, 32, 1).Floor = 4;
        AddRoom(*project, 2, 2, 2, 32, 4);
        room.PortalCount = 1;
        // A front view at row 1, column 1 into room 2, spanning Width columns and Height blocks up
        // from the floor.
        room.Portals[0] = {pvFront, 0, 2, c.Width, c.Height, 1, 1};
        TLevelPtr level = BaseLevel();
        try {
            Build(*level, *project);
            // Reaching here, the case must be one expected to build, with its one view written.
            EXPECT_EQ(c.Message, "");
            EXPECT_EQ(level->Rooms[0].NumPortals, 1);
        } catch (const EBuildError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

// Links and views at the very edges of what the project has are built; a stale RoomAbove of a sector whose
// style says it holds nothing is not a link.
TEST(BuildLevel, LinksAndViewsAtTheEdgesBuild) {
    auto project = NewProject();
    // Room 1 has 3 columns and 4 rows; each view below reaches its last column or row, and the
    // room-below and room-above links and three of the views name the last of the three rooms.
    TEditorRoom& room = AddRoom(*project, 1, 3, 4, 32, 4);
    AddRoom(*project, 2, 2, 2, 32, 4);
    AddRoom(*project, 3, 2, 2, 32, 4);
    EditorSector(room, 3, 4).RoomBelow = 2;
    EditorStyle(room, 1, 1).Kind = skRoomAbove;
    EditorSector(room, 1, 1).RoomAbove = 2;
    EditorStyle(room, 2, 1).Kind = skSidePortal;
    EditorSector(room, 2, 1).RoomAbove = 1;
    EditorSector(room, 3, 1).RoomAbove = 99; // kind 0
    const TPortalView views[] = {
        {pvFront, 0, 3, 3, 32, 4, 1}, {pvBack, 0, 2, 1, 1, 4, 3},    {pvLeft, 0, 3, 4, 1, 1, 3},
        {pvRight, 0, 2, 4, 1, 4, 1},  {pvCeiling, 0, 3, 3, 4, 4, 1}, {pvFloor, 0, 2, 1, 1, 1, 3},
    };
    room.PortalCount = static_cast<std::int32_t>(std::size(views));
    std::copy(std::begin(views), std::end(views), room.Portals);
    TLevelPtr level = BaseLevel();
    Build(*level, *project);
    const TRoom& out = level->Rooms[0];
    ASSERT_EQ(out.NumPortals, room.PortalCount);
    // View 1 targets room 3 and view 4 room 2, both 1-based; the level stores 2 and 1.
    EXPECT_EQ(out.Portals[0].AdjoiningRoom, 2);
    EXPECT_EQ(out.Portals[3].AdjoiningRoom, 1);
    // Column 3, row 4 of a 4-row grid is entry 2 * 4 + 3 = 11.
    EXPECT_EQ(out.Grid.Sectors[11].RoomBelow, 2);
    EXPECT_EQ(out.Grid.Sectors[0].RoomAbove, 2);
    // Sector 8 is column 3, row 1; its RoomAbove 99 reaches the level unchanged because its Kind
    // holds no link.
    EXPECT_EQ(out.Grid.Sectors[8].RoomAbove, 99);
}

TEST(BuildLevel, RoomBuilderErrorsNameTheRoom) {
    auto project = NewProject();
    AddRoom(*project, 1, 2, 2, 32, 4);
    AddRoom(*project, 2, 31, 31, 32, 4); // more corners than a room's 2,000 vertices
    TLevelPtr level = BaseLevel();
    try {
        Build(*level, *project);
        FAIL() << "built";
    } catch (const EBuildError& e) {
        EXPECT_EQ(e.Room(), 2);
        // rfind from position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("room 2: needs ", 0), 0u) << e.what();
    }
}

// Every position, size, height and portal field of a room at 0, -1, the minimum and the maximum of its
// type (0 and the maximum for an unsigned one), in the current room and in another: the build writes the
// level or refuses it naming the room, and never overflows on the way (the sanitizer build checks that).
TEST(BuildLevel, FieldsAtTheEndsOfTheirTypesBuildOrAreRefusedNamingTheRoom) {
    using TSet = std::function<void(TEditorRoom&, std::int64_t)>;
    // Makes a setter for one member of the room's first portal view, converting the 64-bit test
    // value to that member's type; the values listed for each member lie within its type.
    const auto view = [](auto TPortalView::*f) {
        return TSet([f](TEditorRoom& r, std::int64_t v) {
            r.Portals[0].*f = static_cast<std::remove_reference_t<decltype(r.Portals[0].*f)>>(v);
        });
    };
    // The same for a member of the room itself.
    const auto room = [](auto TEditorRoom::*f) {
        return TSet([f](TEditorRoom& r, std::int64_t v) {
            r.*f = static_cast<std::remove_reference_t<decltype(r.*f)>>(v);
        });
    };
    const struct {
        const char* name;
        TSet set;
        std::vector<std::int64_t> values;
    } fields[] = {
        {"PosX", room(&TEditorRoom::PosX), {0, -1, INT32_MIN, INT32_MAX}},
        {"PosZ", room(&TEditorRoom::PosZ), {0, -1, INT32_MIN, INT32_MAX}},
        {"PosY", room(&TEditorRoom::PosY), {0, 255}},
        {"Height", room(&TEditorRoom::Height), {0, 255}},
        {"NumZSectors",
         [](TEditorRoom& r, std::int64_t v) { r.Grid.NumZSectors = static_cast<std::uint16_t>(v); },
         {0, 65535}},
        {"NumXSectors",
         [](TEditorRoom& r, std::int64_t v) { r.Grid.NumXSectors = static_cast<std::uint16_t>(v); },
         {0, 65535}},
        {"Floor",
         [](TEditorRoom& r, std::int64_t v) { EditorSector(r, 2, 2).Floor = static_cast<std::int8_t>(v); },
         {0, -1, INT8_MIN, INT8_MAX}},
        {"Ceiling",
         [](TEditorRoom& r, std::int64_t v) { EditorSector(r, 2, 2).Ceiling = static_cast<std::int8_t>(v); },
         {0, -1, INT8_MIN, INT8_MAX}},
        {"PortalCount", room(&TEditorRoom::PortalCount), {0, -1, INT32_MIN, INT32_MAX}},
        {"Facing", view(&TPortalView::Facing), {0, 255}},
        {"TargetRoom", view(&TPortalView::TargetRoom), {0, 65535}},
        {"Width", view(&TPortalView::Width), {0, -1, INT32_MIN, INT32_MAX}},
        {"Height", view(&TPortalView::Height), {0, -1, INT32_MIN, INT32_MAX}},
        {"Row", view(&TPortalView::Row), {0, -1, INT32_MIN, INT32_MAX}},
        {"Column", view(&TPortalView::Column), {0, -1, INT32_MIN, INT32_MAX}},
    };
    // Both rooms start valid with one back view into the other (3 - n gives 2 and 1), and the
    // first build must succeed before any field is changed.
    auto project = NewProject();
    for (int n = 1; n <= 2; ++n) {
        TEditorRoom& each = AddRoom(*project, n, 4, 4, 20, 4);
        each.PortalCount = 1;
        each.Portals[0] = {pvBack, 0, static_cast<std::uint16_t>(3 - n), 1, 1, 2, 2};
    }
    TLevelPtr level = BaseLevel();
    Build(*level, *project);
    for (const auto& f : fields)
        for (int r = 1; r <= 2; ++r)
            for (std::int64_t value : f.values) {
                SCOPED_TRACE(std::string(f.name) + " = " + std::to_string(value) + " in room " +
                             std::to_string(r));
                // Copied whole, so the next value starts again from the valid room.
                const TEditorRoom kept = project->Rooms[r - 1];
                f.set(project->Rooms[r - 1], value);
                try {
                    // A successful build is accepted; a refusal must name room r, and any other
                    // exception fails the test.
                    Build(*level, *project);
                } catch (const EBuildError& e) {
                    EXPECT_EQ(e.Room(), r) << e.what();
                }
                project->Rooms[r - 1] = kept;
            }
}

TEST(BuildLevel, FloorTemplateSizes) {
    auto project = NewProject();
    TEditorRoom& room = AddRoom(*project, 1, 2, 2, 32, 4);
    // Turns sector 1 into a door to room index 0, or back into an ordinary sector with RoomAbove
    // 255.
    auto withDoor = [&](bool door) {
        EditorStyle(room, 1, 1).Kind = door ? skSidePortal : skNone;
        EditorSector(room, 1, 1).RoomAbove = door ? 0 : 255;
    };
    // Without a door the data is the template plus one 0 word, so 20000 words fit exactly in
    // 20001; a door adds a two-word chain, so 19998 + 2 + 1 fits and 20000 does not. Sizes of
    // 20002 and 288 are refused with messages naming the template file.
    struct {
        std::size_t Words;
        bool Door;
        std::string Message; // empty: builds
    } cases[] = {
        {20000, false, ""},
        {20001, false, "the floor data needs 20002 words, at most 20001 fit"},
        {20000, true,
         "room 1: sector 1: its door needs more floor data than the 20001 words the level holds"},
        {19998, true, ""},
        {20002, false, "FOLDER/floor.dat: 20002 floor-data words, at most 20001 fit"},
        {288, false, "FOLDER/floor.dat: 288 floor-data words, a template holds at least 289"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words);
        TTempDir dir;
        std::vector<std::uint8_t> bytes(c.Words * 2 + 1, 0); // the odd byte is not a word
        WriteBytes(dir.File("floor.dat"), bytes);
        withDoor(c.Door);
        TLevelPtr level = BaseLevel();
        std::string message = c.Message;
        // FOLDER, six characters, is replaced by the temporary folder's path.
        if (auto at = message.find("FOLDER"); at != std::string::npos) message.replace(at, 6, dir.Path());
        try {
            BuildProjectIntoLevel(*level, *project, dir.Path());
            EXPECT_EQ(message, "");
            // Template words, the door's two words when there is one, and the closing 0.
            EXPECT_EQ(level->NumFloorData, static_cast<int>(c.Words) + (c.Door ? 2 : 0) + 1);
        } catch (const EBuildError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // No template at all: the I/O error of the run-time.
    TTempDir empty;
    TLevelPtr level = BaseLevel();
    try {
        // A folder holding no floor.dat; the expected error names the file inside that folder.
        BuildProjectIntoLevel(*level, *project, empty.Path() + "/");
        FAIL() << "built";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), ioFileNotFound);
        EXPECT_EQ(e.Path(), empty.File("floor.dat"));
    }
}

} // namespace
