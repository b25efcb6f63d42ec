/*
 * Helpers that drive the editor as a user would: rooms are added to the project, the view looks
 * down on the current room, sector numbers are turned into panel pixels, and mouse and key input
 * goes through the application's user events. Sectors are numbered from 1, column by column.
 * SectorPoint and ScreenOf project scene points with the live viewport and camera, so they are
 * valid only after ShowRoom has drawn a frame. LeftPress acts where the viewport last saw the
 * pointer, so a MoveTo has to come before it.
 */
#include "painting_fixture.h"

#include <cmath>
#include <cstring>

#include "view_probe.h"

int PaintingTest::AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ, int texture) {
    // The new room's number is the incremented count, which is 1-based; Room(n) reads index n - 1.
    const int n = ++Project.RoomCount;
    TEditorRoom& r = Room(n);
    r.PosX = posX;
    r.PosZ = posZ;
    r.DefaultLight = 16;
    for (int& t : r.DefaultTextures)
        t = texture;
    // InitRoomGrid takes rows before columns and the height last, which is not the order of this
    // method's parameters.
    Form1->Scene->InitRoomGrid(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(numZ),
                               static_cast<std::uint16_t>(numX), static_cast<std::uint8_t>(posY),
                               static_cast<std::uint8_t>(height));
    return n;
}

void PaintingTest::ShowRoom(int n, int neighbour, double distance) {
    Project.CurrentRoom = static_cast<std::uint8_t>(n);
    tr_scene& scene = *Form1->Scene;
    // Faces are drawn only with a surface texture, which start-up makes from "solid.bmp".
    if (scene.SolidTexture == 0) scene.SolidTexture = 4000;
    scene.CurrentRoom = n;
    scene.NeighbourRoom = neighbour;
    scene.CenterOnCurrentRoom();
    // The camera sits straight above the centre at the given distance, so sector centres project
    // to known pixels.
    Form1->Camera->X = Form1->Camera->Y = 0;
    Form1->Camera->Z = static_cast<float>(distance);
    Form1->Viewport->ViewRotX = 90; // the rooms' tops towards the eye
    Form1->Viewport->Refresh();
}

TViewPoint PaintingTest::ScreenOf(double x, double y, double z) {
    const int w = Form1->Panel1->Width(), h = Form1->Panel1->Height();
    Form1->Panel1->Surface().MakeCurrent();
    const auto [wx, wy] = WindowPointOf(*Form1->Viewport, *Form1->Camera, *Form1->Scene, w, h, x, y, z);
    // WindowPointOf returns y measured from the bottom, and the panel's y grows downwards, hence h
    // - wy.
    return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(h - wy))};
}

TViewPoint PaintingTest::SectorPoint(int k) {
    const TEditorRoom& r = Room(Project.CurrentRoom);
    const int nz = r.Grid.NumZSectors;
    // Sectors run column by column. With nz = 5, k = 13 gives x = 12 / 5 + 1 = 3 and z = 12 % 5 +
    // 1 = 3.
    const int x = (k - 1) / nz + 1, z = (k - 1) % nz + 1;
    // The half-unit offsets give the sector's centre; z is negated because the room's Z rows run
    // toward negative scene z.
    return ScreenOf(r.PosX + x - 0.5, r.PosY, -r.PosZ - z + 0.5);
}

TViewPoint PaintingTest::Background() {
    return {2, 2};
}

void PaintingTest::MoveTo(TViewPoint p) {
    Application.UserEvent([&] { ViewPanel().DoMouseMove(TShiftState{}, p.x, p.y); });
}

void PaintingTest::LeftPress(TShiftState keys) {
    // The press uses the last position the viewport recorded, so it lands wherever MoveTo last put
    // the pointer.
    const int x = Form1->Viewport->LastMouseX, y = Form1->Viewport->LastMouseY;
    Application.UserEvent(
        [&] { ViewPanel().DoMouseDown(TMouseButton::mbLeft, TShiftState(ssLeft) | keys, x, y); });
    Application.UserEvent([&] { ViewPanel().DoMouseUp(TMouseButton::mbLeft, keys, x, y); });
}

void PaintingTest::ClickSector(int k, TShiftState keys) {
    MoveTo(SectorPoint(k));
    ASSERT_EQ(NameUnderPointer(), k) << "the pointer is not over sector " << k;
    LeftPress(keys);
}

int PaintingTest::NameUnderPointer() {
    Form1->Viewport->Pick();
    return Form1->Viewport->PickedName;
}

void PaintingTest::SelectLevel(int n) {
    // Down is pressed until EditLevel reaches 0, at most 64 times, so the following Up presses
    // count from the bottom.
    for (int i = 0; i < 64 && Form1->Scene->EditLevel > 0; ++i)
        Form1->UserKeyDown(vkDown, {});
    for (int i = 0; i < n; ++i)
        Form1->UserKeyDown(vkUp, {});
}

std::vector<int> ChangedSectors(const TEditorRoom& before, const TEditorRoom& after) {
    std::vector<int> out;
    // Each sector's grid record and style are compared byte for byte, and changed sectors are
    // reported by 1-based number.
    for (int k = 1; k <= MaxSectors; ++k)
        if (std::memcmp(&before.Grid.Sectors[k - 1], &after.Grid.Sectors[k - 1], sizeof(TSector)) != 0 ||
            std::memcmp(&before.Styles[k - 1], &after.Styles[k - 1], sizeof(TSectorStyle)) != 0)
            out.push_back(k);
    return out;
}
