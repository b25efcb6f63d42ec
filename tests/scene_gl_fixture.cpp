/*
 * Sets up a room scene drawn in an offscreen GL view so tests can render it and probe the result.
 * SetUp connects the viewport to the panel, the camera and a callback that renders the scene, and
 * it registers a white solid texture. AddRoom then grows the project, and LookDown places the
 * camera. Frame renders the image, and Pixel and PickAt read it back at panel points. ScreenOf and
 * CellCentre turn scene coordinates into y-down panel pixels through WindowPointOf.
 */
#include "scene_gl_fixture.h"

#include <vector>

#include "view_probe.h"

void SceneGLTest::SetUp() {
    // As the main window does: attach, render the scene, camera, the plain surface texture.
    viewport.AttachToPanel(&panel);
    viewport.RenderProc = [this] { scene.Render(); };
    viewport.SetCamera(&camera);
    // 8 by 8 texels of 3 bytes each gives 192 bytes, all 255, so the texture is white in any
    // channel order.
    std::vector<std::uint8_t> white(8 * 8 * 3, 255);
    MakeTexture(SolidTextureName, 8, 8, GL_BGR_EXT, white.data(), 0);

    // Room 1 is made current before any room exists, and the first AddRoom call creates room 1.
    project->CurrentRoom = 1;
    scene.Project = project.get();
    scene.SolidTexture = SolidTextureName;
    scene.NeighbourRoom = 0;
}

int SceneGLTest::AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ) {
    // The count is raised first, so room numbers start at 1 and Room(n) reads Rooms[n - 1].
    const int n = ++project->RoomCount;
    TEditorRoom& r = Room(n);
    r.PosX = posX;
    r.PosZ = posZ;
    r.DefaultLight = 16;
    for (int& t : r.DefaultTextures)
        t = -1;
    // numZ is passed before numX, and posY and height are narrowed to 8 bits, so values above 255
    // wrap.
    scene.InitRoomGrid(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(numZ),
                       static_cast<std::uint16_t>(numX), static_cast<std::uint8_t>(posY),
                       static_cast<std::uint8_t>(height));
    return n;
}

void SceneGLTest::LookDown(double distance) {
    scene.CenterOnCurrentRoom();
    camera.X = camera.Y = 0;
    camera.Z = static_cast<float>(distance);
    viewport.ViewRotX = 90; // the room's top towards the eye
}

void SceneGLTest::Frame() {
    viewport.Refresh();
}

std::array<int, 3> SceneGLTest::Pixel(TScreenPoint p) {
    const std::uint32_t c = panel.Offscreen().FrontPixel(p.x, p.y);
    // The lowest byte comes first, so 0x00102030 gives {48, 32, 16}.
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

TScreenPoint SceneGLTest::ScreenOf(double x, double y, double z) {
    const int width = panel.Width(), height = panel.Height();
    const auto [wx, wy] = WindowPointOf(viewport, camera, scene, width, height, x, y, z);
    // Window y counts up from the bottom edge, so wy 0 on the 240-pixel panel becomes row 239.
    return {static_cast<int>(wx), height - 1 - static_cast<int>(wy)};
}

TScreenPoint SceneGLTest::CellCentre(int room, int x, int z, double y) {
    const TEditorRoom& r = Room(room);
    // Column 1 of a room at PosX 2 is centred at x 2.5, and row 1 at -PosZ - 0.5, because z is
    // negated.
    return ScreenOf(double(r.PosX) + x - 0.5, r.PosY + y, -double(r.PosZ) - z + 0.5);
}

std::uint32_t SceneGLTest::PickAt(TScreenPoint p) {
    // Pick reads the pointer from LastMouseX and LastMouseY, so both must be set before it runs.
    viewport.LastMouseX = p.x;
    viewport.LastMouseY = p.y;
    viewport.Pick();
    return static_cast<std::uint32_t>(viewport.PickedName);
}
