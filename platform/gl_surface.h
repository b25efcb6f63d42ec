// A drawing surface with one OpenGL context: what the 3D view needs from the window system.
#pragma once

#include <functional>

// What a surface is asked for, and what it reports back once it has chosen.
struct TGLPixelFormat {
    bool DoubleBuffer = false;
    bool Rgba = false;
    int ColorBits = 0;
    int DepthBits = 0;
};

class TGLSurface {
  public:
    virtual ~TGLSurface() = default;

    // Chooses the format closest to the one asked for and writes the chosen one back into it.
    virtual void SetupPixelFormat(TGLPixelFormat& format) = 0;
    // Makes the surface's context current, creating it when needed. False while no context can exist
    // yet (a window that is not shown); GL calls would then go nowhere.
    virtual bool MakeCurrent() = 0;
    // Shows the frame just drawn. A backend whose toolkit swaps by itself after painting skips it there.
    virtual void SwapBuffers() = 0;
    // Deletes the context; a later MakeCurrent makes a new one.
    virtual void ReleaseContext() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Runs with the context current whenever a new context has come to exist (the first one, or one that
    // the toolkit recreated): GL state, textures and display lists must then be set up again.
    std::function<void()> OnContextCreated;
};
