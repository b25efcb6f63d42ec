/*
 * Implements the GL surface with an OSMesa context that renders into back_, at four bytes per
 * pixel. The context is created lazily by the first SetupPixelFormat or MakeCurrent.
 * OnContextCreated fires on the first successful MakeCurrent after each creation. SwapBuffers
 * copies back_ to front_ together with its size, so FrontPixel keeps reading the last shown frame
 * after SetSize.
 */
#include "platform/offscreen/offscreen_surface.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <stdexcept>

// Each image holds at least one pixel: a 0x0 panel gets a 4-byte buffer, while Width and Height
// still report 0.
TOffscreenSurface::TOffscreenSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      back_(std::size_t(std::max(width_, 1)) * std::max(height_, 1) * 4) {}

TOffscreenSurface::~TOffscreenSurface() {
    ReleaseContext();
}

void TOffscreenSurface::CreateContext(int depthBits) {
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
    if (!context_) throw std::runtime_error("OSMesa could not create a context");
    announced_ = false;
}

void TOffscreenSurface::SetupPixelFormat(TGLPixelFormat& format) {
    // A depth request is capped at 32 bits; a request of none asks for 16.
    if (!context_) CreateContext(format.DepthBits > 0 ? std::min(format.DepthBits, 32) : 16);
    // Read the chosen format back from the context itself.
    OSMesaMakeCurrent(context_, back_.data(), GL_UNSIGNED_BYTE, std::max(width_, 1), std::max(height_, 1));
    GLint r = 0, g = 0, b = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    format.DoubleBuffer = true; // emulated: SwapBuffers copies the back image to the front one
    format.Rgba = true;
    format.ColorBits = r + g + b;
    format.DepthBits = depth;
}

bool TOffscreenSurface::MakeCurrent() {
    // Without an earlier SetupPixelFormat, the context gets a 24-bit depth buffer.
    if (!context_) CreateContext(24);
    // OSMesa cannot make a 0-pixel buffer current; a panel of no area keeps a 1x1 image.
    if (!OSMesaMakeCurrent(context_, back_.data(), GL_UNSIGNED_BYTE, std::max(width_, 1),
                           std::max(height_, 1)))
        return false;
    if (!announced_) {
        announced_ = true;
        if (OnContextCreated) OnContextCreated();
    }
    return true;
}

void TOffscreenSurface::SwapBuffers() {
    if (!context_) return;
    // glFinish makes OSMesa complete the frame before its pixels are copied.
    glFinish();
    front_ = back_;
    frontWidth_ = std::max(width_, 1);
    frontHeight_ = std::max(height_, 1);
    ++swaps_;
}

void TOffscreenSurface::ReleaseContext() {
    if (!context_) return;
    if (OSMesaGetCurrentContext() == context_) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(context_);
    context_ = nullptr;
}

void TOffscreenSurface::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    back_.assign(std::size_t(std::max(width_, 1)) * std::max(height_, 1) * 4, 0);
    // The buffer may have moved, so a current context is bound to it again. A context that is not
    // current gets the new buffer at its next MakeCurrent.
    if (context_ && OSMesaGetCurrentContext() == context_)
        OSMesaMakeCurrent(context_, back_.data(), GL_UNSIGNED_BYTE, std::max(width_, 1),
                          std::max(height_, 1));
}

std::uint32_t TOffscreenSurface::PixelOf(const std::vector<std::uint8_t>& image, int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || image.size() < std::size_t(w) * h * 4) return 0;
    // OSMesa keeps row 0 at the bottom.
    const std::uint8_t* p = image.data() + (std::size_t(h - 1 - y) * w + x) * 4;
    return Rgba(p[0], p[1], p[2], p[3]);
}

std::uint32_t TOffscreenSurface::FrontPixel(int x, int y) const {
    return PixelOf(front_, frontWidth_, frontHeight_, x, y);
}

std::uint32_t TOffscreenSurface::BackPixel(int x, int y) {
    if (context_) glFinish();
    return PixelOf(back_, width_, height_, x, y);
}

void TOffscreenPanel::SetSize(int width, int height) {
    offscreen_.SetSize(width, height);
    DoResize();
}
