// The view draws each portal view where Build Level puts the level portal: the built corners, mapped
// back into view coordinates, are the corners of the yellow quad the view sends.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/level_model.h"
#include "level/room_mesh.h"
#include "levelbuild/build_level.h"
#include "painting_fixture.h"
#include "view_probe.h"

namespace {

using TPoint = std::array<double, 3>;

struct TDrawnPolygon {
    std::vector<TPoint> v;
    std::array<double, 4> colour;
};

// The polygons a drawing sends, in the scene's own coordinates and with their colours, with culling
// off: an orthographic feedback pass maps x and y one to one and recovers z from the depth.
std::vector<TDrawnPolygon> DrawnPolygons(const std::function<void()>& draw) {
    constexpr GLint VertexFloats = 7; // x, y, z, r, g, b, a
    const std::vector<GLfloat> buffer = OrthoFeedback(GL_3D_COLOR, 1 << 22, draw);
    const GLint n = GLint(buffer.size());
    std::vector<TDrawnPolygon> polygons;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            TDrawnPolygon p;
            for (GLint count = GLint(buffer[i++]); count > 0; --count, i += VertexFloats) {
                p.v.push_back(FeedbackScenePoint(&buffer[i]));
                p.colour = {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]};
            }
            polygons.push_back(p);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 2 * VertexFloats;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            i += VertexFloats; // point, bitmap and pixel tokens carry one vertex
        }
    }
    return polygons;
}

bool Yellow(const TDrawnPolygon& p) {
    return p.colour[0] > 0.99 && p.colour[1] > 0.99 && p.colour[2] < 0.01;
}

bool Near(const TPoint& a, const TPoint& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-3) return false;
    return true;
}

// A level-portal corner of room `room` in view coordinates: X and Z relative to the room in world units,
// Z running the other way; Y in world units, negative upwards, 0 at the middle of the world's 64 blocks.
TPoint ViewPointOf(const TEditorRoom& room, const TVector3s& v) {
    return {room.PosX + v.x / 1024.0, (32 * 1024 - v.y) / 1024.0, -(room.PosZ + v.z / 1024.0)};
}

class PortalPlacementTest : public PaintingTest {};

TEST_F(PortalPlacementTest, EachFacingIsDrawnWhereTheBuildPutsIt) {
    // A 6 x 6 room away from the origin; the views start on column 3, row 4, whose floor is raised by one
    // block and one click.
    AddRoom(3, 2, 2, 5, 6, 6);
    ShowRoom(1);
    TEditorRoom& room = Room(1);
    Sector(1, 16).Floor = 1;
    Style(1, 16).FloorShape = 4;
    auto faces = std::make_unique<TFaceList>();
    const char* names[] = {"", "Front", "Back", "Left", "Right", "Ceiling", "Floor"};
    for (std::uint8_t facing = pvFront; facing <= pvFloor; ++facing) {
        room.PortalCount = 1;
        room.Portals[0] = TPortalView{facing, 0, 2, 2, 3, 4, 3}; // 2 wide, 3 high (or deep)
        BuildLevelRoom(Level, 1, room, *faces);
        ASSERT_EQ(Level.Rooms[0].NumPortals, 1);
        std::vector<TPoint> built;
        for (const TVector3s& v : Level.Rooms[0].Portals[0].Vertices)
            built.push_back(ViewPointOf(room, v));
        for (std::uint8_t mode : {rmWireframe, rmSolid}) {
            SCOPED_TRACE(std::string(names[facing]) + (mode == rmWireframe ? " wireframe" : " solid"));
            Form1->Scene->RenderMode = mode;
            ASSERT_TRUE(Form1->Panel1->Surface().MakeCurrent());
            std::vector<TDrawnPolygon> drawn;
            for (const TDrawnPolygon& p : DrawnPolygons([] { Form1->Scene->Draw(); }))
                if (Yellow(p)) drawn.push_back(p);
            ASSERT_FALSE(drawn.empty());
            // GL may hand the quad back as triangles: together they cover exactly the built corners.
            for (int axis = 0; axis < 3; ++axis) {
                double builtMin = 1e9, builtMax = -1e9, drawnMin = 1e9, drawnMax = -1e9;
                for (const TPoint& c : built) {
                    builtMin = std::min(builtMin, c[axis]);
                    builtMax = std::max(builtMax, c[axis]);
                }
                for (const TDrawnPolygon& p : drawn)
                    for (const TPoint& c : p.v) {
                        drawnMin = std::min(drawnMin, c[axis]);
                        drawnMax = std::max(drawnMax, c[axis]);
                    }
                EXPECT_NEAR(drawnMin, builtMin, 1e-3) << "axis " << axis;
                EXPECT_NEAR(drawnMax, builtMax, 1e-3) << "axis " << axis;
            }
            for (const TPoint& c : built) {
                bool found = false;
                for (const TDrawnPolygon& p : drawn)
                    for (const TPoint& d : p.v)
                        found = found || Near(c, d);
                EXPECT_TRUE(found) << "no drawn corner at " << c[0] << ", " << c[1] << ", " << c[2];
            }
        }
    }
}

} // namespace
