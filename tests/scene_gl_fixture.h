// A room scene on a real GL context (Mesa, offscreen) with a project on the heap, a camera looking straight
// down on the current room, frames, pixel reads and selection picks at the screen point of a world point.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "editor/project_model.h"
#include "view/room_scene.h"

struct TScreenPoint {
    int x, y; // panel pixels, y downwards
};

constexpr int SceneGLTestViewBytes = 240 * 240 * 4;

class SceneGLTest : public ::testing::Test {
  protected:
    static constexpr int ViewWidth = 240;
    static constexpr int ViewHeight = 240;
    static constexpr int SolidTextureName = 4000;

    void SetUp() override;
    void TearDown() override;

    // Adds a room of numX columns and numZ rows and lays out its grid; returns its number.
    int AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ);
    TEditorRoom& Room(int n) { return project->Rooms[n - 1]; }
    TSector& Sector(int room, int k) { return Room(room).Grid.Sectors[k - 1]; }
    TSectorStyle& Style(int room, int k) { return Room(room).Styles[k - 1]; }

    // Centres the scene on the current room and looks down on it from `distance` above its centre.
    void LookDown(double distance);

    // Compiles the scene afresh and draws one frame.
    void Frame();
    // The colour at a panel pixel of the last frame.
    std::array<int, 3> Pixel(TScreenPoint p);
    // The panel pixel where a point of the scene's own coordinates appears.
    TScreenPoint ScreenOf(double x, double y, double z);
    // The centre of the floor cell of sector column x, row z of a room, at height y above its bottom.
    TScreenPoint CellCentre(int room, int x, int z, double y = 0);
    // Selection pick at a panel pixel: the name of the nearest hit, 0 for none.
    std::uint32_t PickAt(TScreenPoint p);

    std::unique_ptr<TEditorProject> project;
    std::unique_ptr<tr_scene> scene;

  private:
    void ApplyProjection();
    void ApplyModelView();
    void DrawScene();

    double cameraDistance = 10;
};

// A plain white texture under the given name.
void MakeWhiteTexture(int name);
