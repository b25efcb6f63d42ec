// Room scene: grid layout, centring and the draw dispatch.
#include <gtest/gtest.h>

#include <memory>

#include "project/project_model.h"
#include "scene_gl_fixture.h"
#include "view/room_scene.h"

namespace {

// Each test gets a fresh project and a scene pointing at it; room numbers are 1-based, so room 2
// is record 1. It is seeded with the textures 100 to 109 and light 21, so that the style tests can
// tell which default went into which slot.
struct RoomGridTest : ::testing::Test {
    std::unique_ptr<TEditorProject> project{new TEditorProject{}};
    tr_scene scene;
    void SetUp() override {
        scene.Project = project.get();
        project->RoomCount = 3;
        project->CurrentRoom = 1;
        for (int i = 0; i < 10; ++i)
            project->Rooms[1].DefaultTextures[i] = 100 + i;
        project->Rooms[1].DefaultLight = 21;
    }
    TEditorRoom& Room2() { return project->Rooms[1]; }
};

TEST_F(RoomGridTest, LaysOutOpenInnerSectorsInsideAClosedRing) {
    struct Case {
        int numX, numZ;
    };
    // The 1 x 1, 1 x 7 and 2 x 2 grids have no inner sector, so every sector belongs to the ring;
    // 31 x 31 is the widest square tried.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{5, 4}, Case{31, 31}, Case{1, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.numX << " x " << c.numZ);
        // InitRoomGrid takes the room, then Z before X, then the bottom and the height.
        scene.InitRoomGrid(2, static_cast<std::uint16_t>(c.numZ), static_cast<std::uint16_t>(c.numX), 10, 6);
        const TEditorRoom& r = Room2();
        // Laying out a room also makes it the project's current room.
        EXPECT_EQ(project->CurrentRoom, 2);
        ASSERT_EQ(r.Grid.NumZSectors, c.numZ);
        ASSERT_EQ(r.Grid.NumXSectors, c.numX);
        EXPECT_EQ(r.PosY, 10);
        EXPECT_EQ(r.Height, 6);
        for (int x = 1; x <= c.numX; ++x)
            for (int z = 1; z <= c.numZ; ++z) {
                // Sectors are numbered from 1, column by column. For a 5 x 4 grid (numX 5, numZ
                // 4), sector x 2, z 3 is k = 1 * 4 + 3 = 7, stored at index 6.
                const int k = (x - 1) * c.numZ + z;
                const TSector& s = r.Grid.Sectors[k - 1];
                const bool border = x == 1 || z == 1 || x == c.numX || z == c.numZ;
                // Ring sectors get their floor raised to the full height (6), which closes the
                // room; inner sectors keep floor 0 so they stay open.
                EXPECT_EQ(s.Floor, border ? 6 : 0) << "sector " << k;
                EXPECT_EQ(s.Ceiling, 6) << "sector " << k;
                EXPECT_EQ(s.FloorDataIndex, 0);
                EXPECT_EQ(s.BoxIndex, 0xFFFF);
                EXPECT_EQ(s.RoomBelow, 255);
                EXPECT_EQ(s.RoomAbove, 255);
            }
    }
}

TEST_F(RoomGridTest, StylesTakeTheRoomDefaultsWallsFirst) {
    Room2().DefaultTextures[3] = -1;
    scene.InitRoomGrid(2, 3, 3, 1, 4);
    // Style 4 is sector 5, the middle of the 3 x 3 grid: x 2, z 2 gives (2 - 1) * 3 + 2 = 5.
    const TSectorStyle& st = Room2().Styles[4];
    // The unary plus promotes the byte-sized fields, so gtest prints numbers instead of
    // characters.
    EXPECT_EQ(+st.FloorShape, 0);
    EXPECT_EQ(+st.CeilingShape, 0);
    // Slots: 0, 1 walls towards rows z - 1, z + 1; 2 the surface; 3, 4 walls towards columns x - 1, x + 1.
    const int floor[5] = {100, 101, 104, 102, -1};
    const int ceiling[5] = {105, 106, 109, 107, 108};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(+st.FloorTextures[i], floor[i]) << i;
        EXPECT_EQ(+st.CeilingTextures[i], ceiling[i]) << i;
        EXPECT_EQ(+st.FloorLights[i], 21);
        EXPECT_EQ(+st.CeilingLights[i], 21);
    }
}

// Every laid-out sector's RoomAbove becomes 255, so a door or ceiling link kept in its style would point at
// room 255 (the build refuses such a door, and nothing in the view shows it).
TEST_F(RoomGridTest, LaidOutSectorsLoseTheirKindAndTheOnesBeyondKeepIt) {
    // Odd and even styles carry different kinds, so a style that was reset cannot pass by chance
    // as one that was kept.
    for (int k = 0; k < 25; ++k)
        Room2().Styles[k].Kind = k % 2 ? skSidePortal : skRoomAbove;
    scene.InitRoomGrid(2, 3, 3, 1, 4);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(+Room2().Styles[k].Kind, +skNone) << "sector " << k + 1;
    for (int k = 9; k < 25; ++k)
        EXPECT_EQ(+Room2().Styles[k].Kind, k % 2 ? +skSidePortal : +skRoomAbove) << "sector " << k + 1;
}

TEST_F(RoomGridTest, RebuildingSmallerLeavesTheSectorsBeyondTheNewGrid) {
    // The room is first laid out 5 x 5 so that the 3 x 3 rebuild has old sectors both inside and
    // beyond its grid.
    scene.InitRoomGrid(2, 5, 5, 1, 4);
    Room2().Grid.Sectors[3].RoomAbove = 7;
    Room2().Grid.Sectors[20].Floor = 3;
    Room2().Styles[20].FloorShape = 9;
    Room2().PosX = 12;
    Room2().PortalCount = 2;
    scene.InitRoomGrid(2, 3, 3, 2, 5);
    // Index 3 is sector 4, inside the new 9-sector grid, so it is reset. Index 20 is sector 21,
    // beyond that grid, so it keeps its values.
    EXPECT_EQ(Room2().Grid.Sectors[3].RoomAbove, 255);
    EXPECT_EQ(Room2().Grid.Sectors[20].Floor, 3);
    EXPECT_EQ(+Room2().Styles[20].FloorShape, 9);
    EXPECT_EQ(Room2().PosX, 12);
    EXPECT_EQ(Room2().PortalCount, 2);
}

TEST_F(RoomGridTest, RefusalsLeaveTheRoomButStillSwitchTheCurrentRoom) {
    struct Case {
        const char* what;
        int room, numZ, numX, posY, height;
        bool accepted;
    };
    // Taken together, the cases set these limits: bottom plus height at most 64 (63 + 1 is
    // accepted, 63 + 2 is not); height and bottom at least 1; at most 1,024 sectors and 255 per
    // side; room from 1 to 128.
    const Case cases[] = {
        {"top at 64", 2, 3, 3, 63, 1, true},
        {"top above 64", 2, 3, 3, 63, 2, false},
        {"height 0", 2, 3, 3, 5, 0, false},
        {"bottom 0", 2, 3, 3, 0, 4, false},
        {"grid of 1,024 sectors", 2, 32, 32, 5, 4, true},
        {"grid over 1,024 sectors", 2, 33, 32, 5, 4, false},
        {"side over 255", 2, 256, 1, 5, 4, false},
        {"room 0", 0, 3, 3, 5, 4, false},
        {"room beyond the records", 129, 3, 3, 5, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project per case keeps an accepted grid from leaking into the next case.
        project.reset(new TEditorProject{});
        scene.Project = project.get();
        project->RoomCount = 3;
        project->CurrentRoom = 1;
        // The marks 2 and 9 show whether a refused call still wrote to the room.
        Room2().Grid.NumZSectors = 2;
        Room2().Height = 9;
        scene.InitRoomGrid(static_cast<std::uint16_t>(c.room), static_cast<std::uint16_t>(c.numZ),
                           static_cast<std::uint16_t>(c.numX), static_cast<std::uint8_t>(c.posY),
                           static_cast<std::uint8_t>(c.height));
        // The expectation keeps only the low byte of the room number, so room 129 expects 129 and
        // room 0 expects 0.
        EXPECT_EQ(project->CurrentRoom, c.room & 0xFF);
        // Only room 2 has a record to check here.
        if (c.room == 2) {
            EXPECT_EQ(Room2().Grid.NumZSectors, c.accepted ? c.numZ : 2);
            EXPECT_EQ(Room2().Height, c.accepted ? c.height : 9);
        }
        EXPECT_EQ(scene.CurrentRoom, 1); // the scene's own field is not touched
    }
}

TEST(RoomScene, CentresOnTheScenesCurrentRoom) {
    std::unique_ptr<TEditorProject> project{new TEditorProject{}};
    tr_scene scene;
    scene.Project = project.get();
    project->RoomCount = 2;
    project->CurrentRoom = 1; // the scene's field counts, not the project's
    scene.CurrentRoom = 2;
    TEditorRoom& r = project->Rooms[1];
    r.PosX = 10;
    r.PosZ = 4;
    r.PosY = 30;
    r.Height = 4;
    r.Grid.NumXSectors = 5;
    r.Grid.NumZSectors = 3;
    scene.RotX = 20;
    // Worked figures: X spans 10 to 15 (PosX plus 5 columns); Y spans 30 to 34 (PosY plus Height);
    // Z is negated, so PosZ 4 with 3 rows gives -7 to -4. The centre is then moved to the origin:
    // X = -(10 + 15) / 2 = -12.5, Y = -32 and Z = 5.5. RotX and ScaleX are left alone.
    EXPECT_EQ(scene.CenterOnCurrentRoom(), 0.0f);
    EXPECT_DOUBLE_EQ(scene.MinX, 10);
    EXPECT_DOUBLE_EQ(scene.MaxX, 15);
    EXPECT_DOUBLE_EQ(scene.MinY, 30);
    EXPECT_DOUBLE_EQ(scene.MaxY, 34);
    EXPECT_DOUBLE_EQ(scene.MinZ, -7);
    EXPECT_DOUBLE_EQ(scene.MaxZ, -4);
    EXPECT_DOUBLE_EQ(scene.X, -12.5);
    EXPECT_DOUBLE_EQ(scene.Y, -32);
    EXPECT_DOUBLE_EQ(scene.Z, 5.5);
    EXPECT_DOUBLE_EQ(scene.RotX, 20);
    EXPECT_DOUBLE_EQ(scene.ScaleX, 1);
    // A room number outside the records leaves the figure as it was.
    for (std::int32_t n : {0, 129}) {
        scene.CurrentRoom = n;
        EXPECT_EQ(scene.CenterOnCurrentRoom(), 0.0f);
        EXPECT_DOUBLE_EQ(scene.MinX, 10);
        EXPECT_DOUBLE_EQ(scene.X, -12.5);
    }
}

TEST(RoomScene, StartsWithItsDefaults) {
    tr_scene scene;
    EXPECT_EQ(scene.Project, nullptr);
    EXPECT_EQ(scene.CurrentRoom, 1);
    EXPECT_EQ(scene.NeighbourRoom, 1);
    EXPECT_EQ(scene.SolidTexture, 0);
    EXPECT_EQ(scene.RenderMode, 0);
    EXPECT_EQ(scene.EditLevel, 0);
    EXPECT_FALSE(scene.TexturesReady);
    EXPECT_FALSE(scene.HidePortals);
    EXPECT_DOUBLE_EQ(scene.ScaleY, 1);
    // The bounds start inverted, meaning nothing has been fitted yet.
    EXPECT_GT(scene.MinX, scene.MaxX);
    EXPECT_EQ(MinSingle(2, 2), 2.0f);
    EXPECT_EQ(MaxSingle(2, 2), 2.0f);
    EXPECT_EQ(MinSingle(3, -1), -1.0f);
    EXPECT_EQ(MaxSingle(3, -1), 3.0f);
}

// Draw dispatch on a real context: the cases that must draw nothing at all.
using SceneDispatchTest = SceneGLTest;

TEST_F(SceneDispatchTest, DrawsNothingForAnUnknownModeOrRoom) {
    AddRoom(0, 0, 1, 3, 3, 3);
    LookDown(8);
    // Pick name 5 at this point is sector 5, the middle of the 3 x 3 room.
    const TScreenPoint centre = CellCentre(1, 2, 2);
    scene.RenderMode = rmSolid;
    Frame();
    // The baseline shows that the camera sees a drawn, pickable sector. A black pixel in the loop
    // can then only come from the dispatch refusing to draw.
    ASSERT_EQ(Pixel(centre), (std::array<int, 3>{255, 255, 255}));
    ASSERT_EQ(PickAt(centre), 5u);

    struct Case {
        const char* what;
        std::uint8_t mode;
        std::int32_t current;
        std::uint8_t roomCount;
        bool nullProject;
    };
    // Each case changes one input from that drawable setup. Room 129 with a count of 200 shows
    // that the record bound applies even when RoomCount would allow the room.
    const Case cases[] = {
        {"mode 1", 1, 1, 1, false},
        {"mode 2", 2, 1, 1, false},
        {"mode 5", 5, 1, 1, false},
        {"room 0", 3, 0, 1, false},
        {"room above count", 3, 2, 1, false},
        {"no project", 3, 1, 1, true},
        {"room beyond the records", 3, 129, 200, false},
        {"negative room", 3, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.RenderMode = c.mode;
        scene.CurrentRoom = c.current;
        project->RoomCount = c.roomCount;
        scene.Project = c.nullProject ? nullptr : project.get();
        Frame();
        EXPECT_EQ(Pixel(centre), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(PickAt(centre), 0u);
    }
}

} // namespace
