// A 3D view on an offscreen surface with real GL, for the view's tests.
#pragma once

#include <cstdint>

#include "platform/offscreen/offscreen_surface.h"
#include "view/xebopgl.h"

// Panel 200 x 150; a fresh camera at (0, 0, 5) looks down -z, so world (0, 0, 0) is panel pixel (100, 75)
// and the panel shows about x -2.76..2.76, y -2.07..2.07 at z = 0.
struct TOffscreenView {
    static constexpr int W = 200, H = 150;
    TForm form;
    TOffscreenPanel panel{W, H, &form};
    TGLCamera camera;
    TGLViewport viewport{&form};

    // Attaches the viewport and sets the camera, as the main window does.
    void Start() {
        viewport.AttachToPanel(&panel);
        viewport.SetCamera(&camera);
    }
    TOffscreenSurface& Surface() { return panel.Offscreen(); }
};

// A quad facing the camera (clockwise seen from +z, as the view's front faces are), with its pick name.
void NamedQuad(GLuint name, float x0, float y0, float x1, float y1, float z, std::uint8_t r, std::uint8_t g,
               std::uint8_t b);
