// An offscreen GL surface (OSMesa) with a panel on it, for running the view with real GL and no display.
// Binaries that use it link OSMesa and GLU, never libGL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/panel.h"

struct osmesa_context;

// Double-buffered like a window: GL draws into the back image; SwapBuffers copies it to the front image,
// the one "the user sees".
class TOffscreenSurface : public TGLSurface {
  public:
    TOffscreenSurface(int width, int height);
    ~TOffscreenSurface() override;
    TOffscreenSurface(const TOffscreenSurface&) = delete;
    TOffscreenSurface& operator=(const TOffscreenSurface&) = delete;

    void SetupPixelFormat(TGLPixelFormat& format) override;
    bool MakeCurrent() override;
    void SwapBuffers() override;
    void ReleaseContext() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    // New size; the back image is reallocated (its contents are lost), the front image is kept.
    void SetSize(int width, int height);
    int SwapCount() const { return swaps_; }
    bool HasContext() const { return context_ != nullptr; }

    // RGBA of a pixel, y counted from the top as panels do; zero outside the image.
    std::uint32_t FrontPixel(int x, int y) const;
    std::uint32_t BackPixel(int x, int y);

  private:
    void CreateContext(int depthBits);
    static std::uint32_t PixelOf(const std::vector<std::uint8_t>& image, int w, int h, int x, int y);

    int width_;
    int height_;
    osmesa_context* context_ = nullptr;
    bool announced_ = false;
    int swaps_ = 0;
    std::vector<std::uint8_t> back_;
    std::vector<std::uint8_t> front_;
    int frontWidth_ = 0;
    int frontHeight_ = 0;
};

struct TOffscreenSurfaceHolder {
    explicit TOffscreenSurfaceHolder(int width, int height) : offscreen_(width, height) {}
    TOffscreenSurface offscreen_;
};

// A panel on an offscreen surface. Tests deliver events through the panel's Do... calls.
class TOffscreenPanel : private TOffscreenSurfaceHolder, public TPanel {
  public:
    TOffscreenPanel(int width, int height, TForm* parent = nullptr)
        : TOffscreenSurfaceHolder(width, height), TPanel(offscreen_, parent) {}
    TOffscreenSurface& Offscreen() { return offscreen_; }
    // Resizes the surface and delivers the panel's resize event.
    void SetSize(int width, int height);
};

// Packs r, g, b, a as FrontPixel reports them.
constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}
