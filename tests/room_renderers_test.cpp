// Room renderers on a real GL context: pick names in each mode, colours of the solid and textured views,
// the height selector's clamp, and project data that lies outside the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "scene_gl_fixture.h"
#include "tests/test_support.h"
#include "view/object_textures.h"
#include "view_probe.h"

namespace {

using Colour = std::array<int, 3>;
constexpr Colour Black{0, 0, 0}, White{255, 255, 255}, Magenta{255, 0, 255}, Cyan{0, 255, 255};

// Room 1: 4 x 4 sectors at X 4..8, Z 0..-4, bottom 1, height 3; room 2, its neighbour: 3 x 3 at X 0..3.
// One floor portal view starts on the border sector at column 4, row 2, and reaches 2 sectors beyond
// the room, where nothing else lies.
class RoomRenderTest : public SceneGLTest {
  protected:
    void SetUp() override {
        SceneGLTest::SetUp();
        AddRoom(0, 0, 1, 3, 3, 3);
        AddRoom(4, 0, 1, 3, 4, 4);
        project->CurrentRoom = 2;
        scene.CurrentRoom = 2;
        scene.NeighbourRoom = 1;
        TEditorRoom& r = Room(2);
        r.PortalCount = 1;
        r.Portals[0] = TPortalView{pvFloor, 0, 1, 3, 1, 2, 4};
        Style(1, 5).FloorTextures[2] = 0; // the neighbour's open floor shows in textured mode too
        LookDown(16);
    }
    TScreenPoint BeyondTheRoom() { return CellCentre(2, 6, 2); }
    TScreenPoint Background() { return CellCentre(2, 3, 7); }
};

// The polygons a drawing sends, in the scene's own coordinates, with culling off: an orthographic
// feedback pass maps x and y one to one and recovers z from the depth.
struct TPolygon {
    std::vector<std::array<double, 3>> v;
    double Min(int axis) const {
        double m = v[0][axis];
        for (const auto& p : v)
            m = std::min(m, p[axis]);
        return m;
    }
    double Max(int axis) const {
        double m = v[0][axis];
        for (const auto& p : v)
            m = std::max(m, p[axis]);
        return m;
    }
    bool OnPlane(int axis, double at) const {
        return std::fabs(Min(axis) - at) < 1e-3 && std::fabs(Max(axis) - at) < 1e-3;
    }
    bool HasArea() const {
        for (int a = 0; a < 3; ++a)
            if (Max(a) - Min(a) < 1e-3)
                return Max((a + 1) % 3) - Min((a + 1) % 3) > 1e-3 &&
                       Max((a + 2) % 3) - Min((a + 2) % 3) > 1e-3;
        return true;
    }
};

std::vector<TPolygon> FeedbackPolygons(const std::function<void()>& draw) {
    const std::vector<GLfloat> buffer = OrthoFeedback(GL_3D, 1 << 22, draw);
    const GLint n = GLint(buffer.size());
    std::vector<TPolygon> polygons;
    auto vertex = [&](GLint& i) {
        const std::array<double, 3> p = FeedbackScenePoint(&buffer[i]);
        i += 3;
        return p;
    };
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            TPolygon p;
            for (GLint count = GLint(buffer[i++]); count > 0; --count)
                p.v.push_back(vertex(i));
            polygons.push_back(p);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 6;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            i += 3; // point, bitmap and pixel tokens carry one vertex
        }
    }
    return polygons;
}

struct ModeCase {
    std::uint8_t mode;
    const char* name;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}
class RoomPickTest : public RoomRenderTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RoomPickTest, NamesSectorsGridNeighbourAndNothing) {
    scene.RenderMode = GetParam().mode;
    scene.TexturesReady = true;
    struct Case {
        const char* what;
        TScreenPoint where;
        std::uint32_t name;
    };
    const Case cases[] = {
        {"open sector, column 2 row 3", CellCentre(2, 2, 3), 7},
        {"open sector, column 3 row 2", CellCentre(2, 3, 2), 10},
        {"grid of the closed corner, which has no faces", CellCentre(2, 1, 1), 1},
        {"grid of the closed corner at column 4 row 4", CellCentre(2, 4, 4), 16},
        {"neighbour room", CellCentre(1, 2, 2), NeighbourPickName},
        {"background", Background(), 0},
        {"portal view beyond the room", BeyondTheRoom(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PickAt(c.where), c.name);
    }
    // The portal view is really there: in the picture it is yellow.
    Frame();
    EXPECT_EQ(Pixel(BeyondTheRoom()), (Colour{255, 255, 0}));
    scene.HidePortals = true;
    Frame();
    EXPECT_EQ(Pixel(BeyondTheRoom()), Black);
}

TEST_P(RoomPickTest, NoNeighbourWhenItIsTheRoomNoneOrBeyondTheCount) {
    scene.RenderMode = GetParam().mode;
    scene.TexturesReady = true;
    project->RoomCount = 2;
    for (std::int32_t n : {2, 0, 3, -1, 150}) {
        SCOPED_TRACE(n);
        scene.NeighbourRoom = n;
        if (n == 150) project->RoomCount = 200; // a count that no record backs
        EXPECT_EQ(PickAt(CellCentre(1, 2, 2)), 0u);
        EXPECT_EQ(PickAt(CellCentre(2, 2, 3)), 7u);
    }
}

TEST_P(RoomPickTest, FacesFarAboveTheirCellsAreHitWhereThePerspectiveShowsThem) {
    // Two tall rooms side by side, each with one tower 55 blocks high, seen from straight above: a
    // tower's walls and top show far off its own cell, over other cells, over the neighbour room (the
    // current room's tower) or beyond both rooms (the neighbour's).
    scene.RenderMode = GetParam().mode;
    scene.TexturesReady = true;
    const int current = AddRoom(20, 0, 1, 60, 9, 9), neighbour = AddRoom(29, 0, 1, 60, 9, 9);
    for (auto [room, k] : {std::pair{current, 59}, {neighbour, 14}}) { // column 7 row 5; column 2 row 5
        Sector(room, k).Floor = 55;
        Style(room, k).FloorTextures[2] = 0; // top and the wall towards the room's centre are faces in
        Style(room, k).FloorTextures[3] = 0; // textured mode too
    }
    project->CurrentRoom = std::uint8_t(current);
    scene.CurrentRoom = current;
    scene.NeighbourRoom = neighbour;
    LookDown(60);
    // The current tower's wall towards column 6, 50 blocks up; below it lies column 8 at the bottom.
    const TScreenPoint wall = ScreenOf(26, 51, -4.5);
    ASSERT_GT(wall.x, CellCentre(current, 8, 5).x - 4);
    EXPECT_EQ(PickAt(wall), 59u);
    // The tops: below the current one lies the neighbour room, below the neighbour's nothing.
    const TScreenPoint currentTop = CellCentre(current, 7, 5, 55.5),
                       neighbourTop = CellCentre(neighbour, 2, 5, 55.5);
    ASSERT_GT(currentTop.x, CellCentre(neighbour, 1, 5).x - 8);
    ASSERT_GT(neighbourTop.x, CellCentre(neighbour, 9, 5).x + 8);
    EXPECT_EQ(PickAt(currentTop), 59u);
    EXPECT_EQ(PickAt(neighbourTop), NeighbourPickName);
    scene.NeighbourRoom = 0;
    EXPECT_EQ(PickAt(neighbourTop), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoomPickTest,
                         ::testing::Values(ModeCase{rmWireframe, "Wireframe"}, ModeCase{rmSolid, "Solid"},
                                           ModeCase{rmTextured, "Textured"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomRenderTest, SolidViewMarksRoomLinks) {
    scene.RenderMode = rmSolid;
    Sector(2, 7).RoomBelow = 0; // a room below
    Sector(2, 10).RoomAbove = 0;
    Style(2, 10).Kind = skSidePortal;
    Sector(2, 11).RoomBelow = 0; // both: the door wins
    Sector(2, 11).RoomAbove = 0;
    Style(2, 11).Kind = skSidePortal;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 2, 2)), White);
    EXPECT_EQ(Pixel(CellCentre(2, 2, 3)), Magenta);
    EXPECT_EQ(Pixel(CellCentre(2, 3, 2)), Cyan);
    EXPECT_EQ(Pixel(CellCentre(2, 3, 3)), Cyan);
    EXPECT_EQ(Pixel(CellCentre(1, 2, 2)), White);
    // The neighbour shows a room below too, magenta for a room above and cyan otherwise.
    Sector(1, 5).RoomBelow = 0;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(1, 2, 2)), Cyan);
    Style(1, 5).Kind = skRoomAbove;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(1, 2, 2)), Magenta);
}

TEST_F(RoomRenderTest, TexturedViewShowsEachSectorsObjectTexture) {
    // One 8-bit page: columns 0..63 palette colour 1 (red), 64..127 colour 2 (blue).
    TLevelPtr level = NewLevel();
    level->GameKind = gkTR1;
    level->NumTextiles = 1;
    level->TextileBytes = TexturePageBytes8;
    AllocateTextiles(*level, 1, false);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            level->Textiles8[y * 256 + x] = x < 64 ? 1 : x < 128 ? 2 : 0;
    level->Palette[3] = 63;
    level->Palette[8] = 63;
    level->NumObjectTextures = 2;
    for (int i = 0; i < 2; ++i) {
        TObjectTexture& t = level->ObjectTextures[i];
        const std::uint8_t x0 = static_cast<std::uint8_t>(64 * i),
                           x1 = static_cast<std::uint8_t>(64 * i + 63);
        t.Vertices[0] = {0, x0, 0, 0};
        t.Vertices[1] = {0, x1, 0, 0};
        t.Vertices[2] = {0, x1, 0, 63};
        t.Vertices[3] = {0, x0, 0, 63};
    }
    EXPECT_EQ(CreateObjectTextures(*level), 2);

    scene.RenderMode = rmTextured;
    scene.TexturesReady = true;
    Style(2, 6).FloorTextures[2] = 0;
    Style(2, 7).FloorTextures[2] = 1;
    Sector(2, 7).RoomBelow = 0; // tints the texture magenta: blue stays blue
    Style(2, 10).FloorTextures[2] = 0;
    Sector(2, 10).RoomBelow = 0; // red stays red
    Sector(2, 10).RoomAbove = 0;
    Style(2, 10).Kind = skSidePortal; // cyan removes the red
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 2, 2)), (Colour{255, 0, 0})); // texture 0 is GL texture 1
    EXPECT_EQ(Pixel(CellCentre(2, 2, 3)), (Colour{0, 0, 255}));
    EXPECT_EQ(Pixel(CellCentre(2, 3, 2)), Black);
    EXPECT_EQ(Pixel(CellCentre(2, 3, 3)), Black); // texture -1: no floor surface
    Style(2, 11).FloorTextures[2] = 1;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 3, 3)), (Colour{0, 0, 255}));
}

TEST_F(RoomRenderTest, TexturedModeDrawsNothingBeforeTheTexturesExist) {
    scene.RenderMode = rmTextured;
    scene.TexturesReady = false;
    scene.EditLevel = 10;
    Frame();
    for (TScreenPoint p : {CellCentre(2, 2, 2), CellCentre(1, 2, 2), BeyondTheRoom()}) {
        EXPECT_EQ(Pixel(p), Black);
        EXPECT_EQ(PickAt(p), 0u);
    }
    EXPECT_EQ(scene.EditLevel, 10); // nothing drawn, nothing clamped
}

TEST_F(RoomRenderTest, EveryDrawingClampsTheHeightSelectorToTheCurrentRoom) {
    Room(1).Height = 9; // the neighbour's height does not count
    for (std::uint8_t mode : {rmWireframe, rmSolid, rmTextured}) {
        scene.RenderMode = mode;
        scene.TexturesReady = true;
        for (auto [before, after] : {std::pair{10, 2}, {2, 2}, {1, 1}, {-2, 0}}) {
            scene.EditLevel = before;
            Frame();
            EXPECT_EQ(scene.EditLevel, after) << int(mode) << " from " << before;
        }
    }
    // A picking pass clamps as well.
    scene.EditLevel = 7;
    PickAt(Background());
    EXPECT_EQ(scene.EditLevel, 2);
}

TEST_F(RoomRenderTest, RaisedAndClosedSectorsFollowTheCapRules) {
    // Sector 6 raised to 2 with ceiling 2: closed in wireframe; in solid mode a flat shape closes it
    // and a ramp opens its floor again.
    Sector(2, 6).Floor = 2;
    Sector(2, 6).Ceiling = 2;
    Style(2, 6).FloorShape = 4;
    Style(2, 6).CeilingShape = 4;
    scene.RenderMode = rmSolid;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 2, 2, 2)), Black);
    Style(2, 6).FloorShape = 5;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 2, 2, 2.25)), White);
    EXPECT_EQ(PickAt(CellCentre(2, 2, 2, 2.25)), 6u);
    // Opening the ceiling again shows the flat floor at height 2.
    Sector(2, 6).Ceiling = 3;
    Style(2, 6).FloorShape = 0;
    Frame();
    EXPECT_EQ(Pixel(CellCentre(2, 2, 2, 2)), White);
}

TEST_F(RoomRenderTest, FloorStepsRiseOnlyTowardsLowerSectorsAndNeverOutsideTheGrid) {
    // Room 2 spans X 4..8 and Z 0..-4; sectors 6 (column 2, row 2) and 10 (column 3, row 2) are open.
    Sector(2, 6).Floor = 2;
    Sector(2, 10).Floor = 1;
    Sector(2, 7).Ceiling = 2; // sector 7 (column 2, row 3) hangs one block lower than its neighbours
    scene.RenderMode = rmSolid;
    scene.NeighbourRoom = 0;
    scene.HidePortals = true;
    std::vector<TPolygon> faces;
    for (const TPolygon& p : FeedbackPolygons([this] { scene.Draw(); }))
        if (p.HasArea()) faces.push_back(p);
    ASSERT_FALSE(faces.empty());

    // Nothing on or beyond the outer planes of the grid.
    for (const TPolygon& p : faces) {
        EXPECT_GE(p.Min(0), 4 - 1e-3);
        EXPECT_LE(p.Max(0), 8 + 1e-3);
        EXPECT_FALSE(p.OnPlane(0, 4) || p.OnPlane(0, 8) || p.OnPlane(2, 0) || p.OnPlane(2, -4));
        EXPECT_GE(p.Min(1), 1 - 1e-3);
        EXPECT_LE(p.Max(1), 4 + 1e-3);
    }
    // Two closed sectors side by side (1 and 2, plane Z = -1, X 4..5) have no wall between them.
    for (const TPolygon& p : faces)
        EXPECT_FALSE(p.OnPlane(2, -1) && p.Min(0) > 4 - 1e-3 && p.Max(0) < 5 + 1e-3);
    // Between sectors 6 and 10 (plane X = 6, Z -1..-2): the step of sector 6 from the bottom up to its
    // floor at 2 and nothing of sector 10 towards the higher one.
    double top = 0;
    int count = 0;
    for (const TPolygon& p : faces)
        if (p.OnPlane(0, 6) && p.Min(2) > -2 - 1e-3 && p.Max(2) < -1 + 1e-3) {
            ++count;
            top = std::max(top, p.Max(1));
            EXPECT_NEAR(p.Min(1), 1, 1e-3);
        }
    EXPECT_GT(count, 0);
    EXPECT_NEAR(top, 1 + 2, 1e-3);
    // Between sector 6 and 7 (plane Z = -2, X 5..6): 6 steps down from 2 to 7's floor 0, and the ceiling
    // of 7 hangs from the room's top (4) down one block, drawn by 7 towards 6 only.
    std::vector<std::pair<double, double>> spans;
    for (const TPolygon& p : faces)
        if (p.OnPlane(2, -2) && p.Min(0) > 5 - 1e-3 && p.Max(0) < 6 + 1e-3)
            spans.push_back({p.Min(1), p.Max(1)});
    std::sort(spans.begin(), spans.end());
    spans.erase(std::unique(spans.begin(), spans.end(),
                            [](auto a, auto b) {
                                return std::fabs(a.first - b.first) < 1e-3 &&
                                       std::fabs(a.second - b.second) < 1e-3;
                            }),
                spans.end());
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].first, 1, 1e-3);
    EXPECT_NEAR(spans[0].second, 3, 1e-3);
    EXPECT_NEAR(spans[1].first, 3, 1e-3);
    EXPECT_NEAR(spans[1].second, 4, 1e-3);
}

TEST_F(RoomRenderTest, PortalViewsStandOnTheFloorSurfaceOfTheirSector) {
    // Sector 6 (column 2, row 2) of room 2: floor 1 raised by one click.
    Sector(2, 6).Floor = 1;
    Style(2, 6).FloorShape = 4;
    TEditorRoom& r = Room(2);
    r.PortalCount = 4;
    r.Portals[0] = TPortalView{pvFront, 0, 1, 2, 1, 2, 2}; // 2 wide, 1 high
    r.Portals[1] = TPortalView{0, 0, 1, 1, 1, 2, 2};       // facings 0 and 7 draw nothing
    r.Portals[2] = TPortalView{7, 0, 1, 1, 1, 2, 2};
    r.Portals[3] = TPortalView{pvCeiling, 0, 1, 1, 2, 3, 2};
    scene.RenderMode = rmWireframe;
    scene.NeighbourRoom = 0;
    // The room's own faces all lie inside X 4..8; the views are the polygons that reach Y 2.25 + 1 or sit
    // at the room's top with a depth of 2 rows.
    std::vector<TPolygon> views;
    for (const TPolygon& p : FeedbackPolygons([this] { scene.Draw(); }))
        if (p.HasArea() &&
            (std::fabs(p.Max(1) - 3.25) < 1e-3 || (p.OnPlane(1, 4) && p.Max(2) - p.Min(2) > 1.5)))
            views.push_back(p);
    // GL hands quads back as triangles; each has the bounding box of its quad.
    int fronts = 0, ceilings = 0;
    for (const TPolygon& p : views) {
        if (p.OnPlane(2, -1)) {
            // Front: X = PosX + column - 1 = 5 .. 7 (a view of facing 0 or 7 would be 1 wide), on the edge
            // of row 2 towards row 1 (Z = -1), where the built portal lies, from the floor surface
            // 1 + 1 + 0.25 up by 1.
            ++fronts;
            EXPECT_NEAR(p.Min(0), 5, 1e-3);
            EXPECT_NEAR(p.Max(0), 7, 1e-3);
            EXPECT_NEAR(p.Min(1), 2.25, 1e-3);
        } else {
            // Ceiling: at the room's top (4), Z from -3 (row 3's far edge) 2 rows towards row 1.
            ++ceilings;
            EXPECT_NEAR(p.Min(2), -3, 1e-3);
            EXPECT_NEAR(p.Max(2), -1, 1e-3);
            EXPECT_NEAR(p.Min(0), 5, 1e-3);
            EXPECT_NEAR(p.Max(0), 6, 1e-3);
        }
    }
    EXPECT_GT(fronts, 0);
    EXPECT_GT(ceilings, 0);
    // The views take their floor from the project's current room.
    Sector(2, 6).Floor = 0;
    Style(2, 6).FloorShape = 0;
    std::vector<TPolygon> lowered;
    for (const TPolygon& p : FeedbackPolygons([this] { scene.Draw(); }))
        if (p.HasArea() && p.OnPlane(2, -1) && std::fabs(p.Max(1) - 2) < 1e-3 &&
            std::fabs(p.Min(1) - 1) < 1e-3 && std::fabs(p.Max(0) - 7) < 1e-3)
            lowered.push_back(p);
    EXPECT_FALSE(lowered.empty());
}

TEST_F(RoomRenderTest, ACellWithoutTexturesSetsItsColourAndSendsNothing) {
    TCellFaces cell{};
    cell.Colour = 0x20A0FF; // red FF, green A0, blue 20
    for (double& h : cell.Heights)
        h = 1;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_TRUE(FeedbackPolygons([&] { DrawCellFaces(cell, 0, 0, 0); }).empty());
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[0], 1.0, 1e-3);
    EXPECT_NEAR(colour[1], 0xA0 / 255.0, 1e-3);
    EXPECT_NEAR(colour[2], 0x20 / 255.0, 1e-3);
    // With a texture on side 1 and the cap only, a hanging cell sends those two faces.
    cell.Hanging = true;
    cell.Textures[1] = 7;
    cell.Textures[4] = 7;
    const std::vector<TPolygon> faces = FeedbackPolygons([&] { DrawCellFaces(cell, 2, 5, -1); });
    double minY = 99, maxY = -99;
    bool side = false, cap = false;
    for (const TPolygon& p : faces) {
        minY = std::min(minY, p.Min(1));
        maxY = std::max(maxY, p.Max(1));
        side = side || (p.HasArea() && p.OnPlane(2, -2));
        cap = cap || (p.HasArea() && p.OnPlane(1, 4));
    }
    EXPECT_TRUE(side);
    EXPECT_TRUE(cap);
    EXPECT_NEAR(minY, 4, 1e-3);
    EXPECT_NEAR(maxY, 5, 1e-3);
}

// The triangles a drawing sends with their colours and texture coordinates, in the scene's coordinates
// (the orthographic feedback pass of FeedbackPolygons).
struct TShadedTriangle {
    std::array<double, 3> v[3];
    std::array<double, 2> st[3];
    std::array<double, 3> colour;
};

std::vector<TShadedTriangle> FeedbackTriangles(const std::function<void()>& draw) {
    const std::vector<GLfloat> buffer = OrthoFeedback(GL_3D_COLOR_TEXTURE, 1 << 16, [&] {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        draw();
    });
    const GLint n = GLint(buffer.size());
    std::vector<TShadedTriangle> triangles;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const GLint count = GLint(buffer[i++]);
        EXPECT_EQ(count, 3);
        TShadedTriangle t{};
        for (GLint k = 0; k < count; ++k, i += 11) {
            if (k < 3) {
                t.v[k] = FeedbackScenePoint(&buffer[i]);
                t.colour = {buffer[i + 3], buffer[i + 4], buffer[i + 5]};
                t.st[k] = {buffer[i + 7], buffer[i + 8]};
            }
        }
        triangles.push_back(t);
    }
    return triangles;
}

// A batch draws the faces of each texture in turn, the textures in the order of their first faces and
// the faces of one texture in the order they came; each face keeps its cell's colour and gets the texture
// coordinates that its face's planes generate.
TEST_F(RoomRenderTest, AFaceBatchDrawsEachTextureInTurnWithTheCoordinatesOfItsPlanes) {
    TCellFaces standing{}, hanging{};
    standing.Colour = 0x0000FF; // red
    hanging.Colour = 0x00FF00;  // green
    hanging.Hanging = true;
    for (int i = 0; i < 8; ++i)
        standing.Heights[i] = hanging.Heights[i] = 1 + i / 4; // sides 2 and 3 twice as high
    const std::uint16_t standingTextures[5] = {5, 6, 0, 5, 6}, hangingTextures[5] = {6, 0, 7, 0, 5};
    std::copy(standingTextures, standingTextures + 5, standing.Textures);
    std::copy(hangingTextures, hangingTextures + 5, hanging.Textures);
    // The standing cell covers X 2..3, Y 1.., Z -2..-1; the hanging one X 4..5, Y ..6, Z -3..-2.
    TFaceBatch batch;
    batch.AddCell(standing, 2, 1, -1);
    batch.AddCell(hanging, 4, 6, -2);
    const std::vector<TShadedTriangle> triangles = FeedbackTriangles([&] { batch.Flush(); });

    struct Face {
        const char* what;
        int plane; // the face's texture-coordinate planes (SetTexGenPlanes)
        int axis;  // the face lies at coordinate `at` of this axis
        double at;
        double min0; // and its least coordinate along the first other axis
        bool red;
    };
    // Texture 5, then 6, then 7.
    const Face faces[] = {
        {"standing side 0", 0, 2, -1, 2, true}, {"standing side 3", 3, 0, 3, 1, true},
        {"hanging cap", 5, 1, 5, 4, false},     {"standing side 1", 1, 2, -2, 2, true},
        {"standing cap", 4, 1, 2, 2, true},     {"hanging side 0", 0, 2, -2, 4, false},
        {"hanging side 2", 2, 0, 4, 4, false},
    };
    ASSERT_EQ(triangles.size(), 2 * std::size(faces));
    for (std::size_t f = 0; f < std::size(faces); ++f) {
        const Face& face = faces[f];
        SCOPED_TRACE(face.what);
        static constexpr float Planes[6][2][3] = {{{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, -1, 0}},
                                                  {{0, 0, 1}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}},
                                                  {{1, 0, 0}, {0, 0, 1}},  {{1, 0, 0}, {0, 0, -1}}};
        const int first = face.axis == 0 ? 1 : 0;
        double least = 1e9;
        for (int k = 0; k < 2; ++k) {
            const TShadedTriangle& t = triangles[2 * f + k];
            EXPECT_EQ(t.colour[0], face.red ? 1.0 : 0.0);
            EXPECT_EQ(t.colour[1], face.red ? 0.0 : 1.0);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(t.v[i][face.axis], face.at, 1e-3);
                least = std::min(least, t.v[i][first]);
                for (int c = 0; c < 2; ++c) {
                    const float* p = Planes[face.plane][c];
                    EXPECT_NEAR(t.st[i][c], p[0] * t.v[i][0] + p[1] * t.v[i][1] + p[2] * t.v[i][2], 1e-3);
                }
            }
        }
        EXPECT_NEAR(least, face.min0, 1e-3);
    }
}

// Whatever a project file holds, drawing reads nothing outside the project's records. The last room
// record sits at the end of the project allocation, so an overrun is caught by the address sanitizer.
TEST_F(RoomRenderTest, HostileProjectDataStaysInsideTheRecords) {
    project->RoomCount = MaxProjectRooms;
    project->CurrentRoom = MaxProjectRooms;
    scene.CurrentRoom = MaxProjectRooms;
    scene.NeighbourRoom = 2;
    TEditorRoom& r = Room(MaxProjectRooms);
    r.PosX = 4;
    r.PosY = 1;
    r.Height = 3;
    r.Grid.NumZSectors = 40; // 1,600 sectors
    r.Grid.NumXSectors = 40;
    for (TSector& s : r.Grid.Sectors)
        s = TSector{0, 0xFFFF, 255, 0, 255, 3};
    for (TSectorStyle& st : r.Styles) {
        st.FloorShape = 17; // just past the shape table
        st.CeilingShape = 255;
    }
    r.PortalCount = 1000;
    for (TPortalView& v : r.Portals)
        v = TPortalView{pvFront, 0, 1, 1, 1, 250, 250};
    r.Portals[0] = TPortalView{pvFront, 0, 1, 1, 1, 3, 3}; // on a sector of shape 17
    for (std::uint8_t mode : {rmWireframe, rmSolid, rmTextured}) {
        scene.RenderMode = mode;
        scene.TexturesReady = true;
        Frame();
        EXPECT_EQ(PickAt(CellCentre(MaxProjectRooms, 1, 1)), 1u);
    }
    // A current room of 0 in the project (portal floors are read from it) draws the views at the bottom.
    project->CurrentRoom = 0;
    Frame();
    EXPECT_EQ(PickAt(CellCentre(MaxProjectRooms, 1, 1)), 1u);
}

} // namespace

// Positions at the ends of 32 bits, in the current room (with portal views on the last row and column a
// byte can name) and in the neighbour room, draw and pick in every mode without an overflow; a position
// that fits is drawn where it always was: sector 6 of room 2 moved by one sector still answers there.
TEST_F(RoomRenderTest, PositionsAtTheEndsOf32BitsDrawAndPick) {
    TEditorRoom& r = Room(2);
    r.PortalCount = 3;
    r.Portals[1] = TPortalView{pvFront, 0, 1, 1, 1, 255, 255};
    r.Portals[2] = TPortalView{pvLeft, 0, 1, 1, 1, -1, -1};
    const std::int32_t extremes[] = {0, -1, INT32_MIN, INT32_MAX};
    const TScreenPoint at = CellCentre(2, 2, 2);
    for (int room : {1, 2})
        for (std::int32_t TEditorRoom::*field : {&TEditorRoom::PosX, &TEditorRoom::PosZ})
            for (std::int32_t value : extremes) {
                SCOPED_TRACE("room " + std::to_string(room) + " at " + std::to_string(value));
                TEditorRoom saved = Room(room);
                Room(room).*field = value;
                for (std::uint8_t mode : {rmWireframe, rmSolid, rmTextured}) {
                    scene.RenderMode = mode;
                    scene.TexturesReady = true;
                    Frame();
                    PickAt(at);
                }
                Room(room) = saved;
            }
    r.PosX = 3;
    r.PosZ = -1;
    LookDown(16);
    scene.RenderMode = rmWireframe;
    EXPECT_EQ(PickAt(CellCentre(2, 2, 2)), 6u);
}
