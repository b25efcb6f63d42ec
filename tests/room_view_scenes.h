// The scene of bench_room_view, shared with the recorded-frame tests so that both look at the same rooms:
// a current room and its neighbour of 31 x 31 sectors each, uneven floors and ceilings with every shape,
// some rooms below, sixteen patterned textures and the plain surface texture 4000.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "view/gl_setup.h"
#include "view/room_scene.h"
#include "view/xebopgl.h"

constexpr int BenchRoomSide = 31;
constexpr int BenchSolidTexture = 4000;

// Needs the view's context current.
inline void MakeBenchTextures() {
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    for (GLuint name = 1; name <= 16; ++name) {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i * name);
        MakeTexture(name, 64, 64, GL_BGR_EXT, pixels.data(), 0);
    }
    std::fill(pixels.begin(), pixels.end(), 255);
    MakeTexture(BenchSolidTexture, 64, 64, GL_BGR_EXT, pixels.data(), 0);
}

// Lays out rooms 1 and 2 side by side in the project and makes room 1 current with room 2 as neighbour.
inline void BuildBenchRooms(TEditorProject& project, tr_scene& scene) {
    scene.Project = &project;
    scene.SolidTexture = BenchSolidTexture;
    scene.TexturesReady = true;
    std::mt19937 random(7);
    for (int n = 1; n <= 2; ++n) {
        TEditorRoom& r = project.Rooms[n - 1];
        r.PosX = (n - 1) * BenchRoomSide;
        for (int i = 0; i < 10; ++i)
            r.DefaultTextures[i] = i;
        project.RoomCount = std::uint8_t(n);
        scene.InitRoomGrid(std::uint16_t(n), BenchRoomSide, BenchRoomSide, 20, 8);
        // Uneven floors and ceilings with every shape, so that steps and ramps are drawn everywhere.
        for (int k = 1; k <= BenchRoomSide * BenchRoomSide; ++k) {
            TSector& s = r.Grid.Sectors[k - 1];
            if (s.Floor == 8) continue; // the closed ring
            s.Floor = std::int8_t(random() % 3);
            s.Ceiling = std::int8_t(5 + random() % 3);
            r.Styles[k - 1].FloorShape = std::uint8_t(random() % 17);
            r.Styles[k - 1].CeilingShape = std::uint8_t(random() % 17);
            if (random() % 10 == 0) s.RoomBelow = 1;
        }
    }
    project.CurrentRoom = 1;
    scene.CurrentRoom = 1;
    scene.NeighbourRoom = 2;
}

// The benchmark's camera: fitted to the current room and tilted by 40 degrees.
inline void ViewBenchScene(TGLViewport& viewport, tr_scene& scene) {
    scene.CenterOnCurrentRoom();
    viewport.SetBoundsFromFigure(scene);
    viewport.FitView();
    viewport.ViewRotX = 40;
}
