// A room scene in a real 3D view on an offscreen surface (Mesa) with a project on the heap: the camera
// looks straight down on the current room; frames, pixel reads and picks at the screen point of a point
// of the scene.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "project/project_model.h"
#include "platform/offscreen/offscreen_surface.h"
#include "view/room_scene.h"
#include "view/xebopgl.h"

struct TScreenPoint {
    int x, y; // panel pixels, y downwards
};

class SceneGLTest : public ::testing::Test {
  protected:
    static constexpr int ViewWidth = 240;
    static constexpr int ViewHeight = 240;
    static constexpr int SolidTextureName = 4000;

    void SetUp() override;

    // Adds a room of numX columns and numZ rows and lays out its grid; returns its number.
    int AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ);
    TEditorRoom& Room(int n) { return project->Rooms[n - 1]; }
    TSector& Sector(int room, int k) { return Room(room).Grid.Sectors[k - 1]; }
    TSectorStyle& Style(int room, int k) { return Room(room).Styles[k - 1]; }

    // Centres the scene on the current room and looks down on it from `distance` above its centre.
    void LookDown(double distance);

    // Compiles the scene afresh and shows one frame.
    void Frame();
    // The colour at a panel pixel of the frame shown.
    std::array<int, 3> Pixel(TScreenPoint p);
    // The panel pixel where a point of the scene's own coordinates appears.
    TScreenPoint ScreenOf(double x, double y, double z);
    // The centre of the cell of column x, row z of a room, at height y above the room's bottom.
    TScreenPoint CellCentre(int room, int x, int z, double y = 0);
    // The viewport's pick with the pointer at p.
    std::uint32_t PickAt(TScreenPoint p);

    std::unique_ptr<TEditorProject> project{new TEditorProject{}};
    tr_scene scene;
    TForm form;
    TOffscreenPanel panel{ViewWidth, ViewHeight, &form};
    TGLCamera camera;
    TGLViewport viewport{&form};
};
