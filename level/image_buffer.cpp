// Image buffers: creating, freeing and the clipped rectangle copy.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "level/xebgraph.h"

namespace {

// Stands for the screen's pixels: only its address is ever used.
std::uint8_t ScreenMark;

TImageBuffer MakeScreenImage() {
    TImageBuffer image{};
    image.Width = 320;
    image.Height = 200;
    image.Pixels = &ScreenMark;
    image.Signature.Assign(ImageSignature);
    return image;
}

// What a valid image owns: its palette always, its pixels unless it is a header.
void ReleaseContents(TImageBuffer& image) {
    if (image.OwnsPixels) delete[] image.Pixels;
    delete[] image.Palette;
}

void MakeImage(TImageBuffer& image, std::int32_t width, std::int32_t height, bool withPixels) {
    if (!IsNotScreen(image)) return;
    std::uint8_t* pixels = nullptr;
    if (withPixels) {
        if (width < 0 || height < 0) throw std::bad_array_new_length();
        pixels = new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]();
    }
    // Allocate first: a failed allocation leaves the old image as it was.
    if (IsValidImage(image)) ReleaseContents(image);
    image.Width = width;
    image.Height = height;
    image.Pixels = pixels;
    image.Palette = nullptr;
    image.Signature.Assign(ImageSignature);
    image.OwnsPixels = withPixels;
}

// Truncation toward zero; values far outside any image are held where the arithmetic cannot overflow.
std::int64_t TruncCoord(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 1e12;
    return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

} // namespace

std::uint8_t* const ScreenAddress = &ScreenMark;
TImageBuffer ScreenImage = MakeScreenImage();

bool IsValidImage(const TImageBuffer& image) {
    return image.Signature == ImageSignature;
}

bool IsNotScreen(const TImageBuffer& image) {
    return image.Pixels != ScreenAddress;
}

void CreateImageBuffer(TImageBuffer& image, std::int32_t width, std::int32_t height) {
    MakeImage(image, width, height, true);
}

void CreateImageHeader(TImageBuffer& image, std::int32_t width, std::int32_t height) {
    MakeImage(image, width, height, false);
}

void FreeImageBuffer(TImageBuffer& image) {
    if (!IsValidImage(image) || !IsNotScreen(image)) return;
    ReleaseContents(image);
    image = TImageBuffer{};
}

void AttachPalette(TImageBuffer& image, const std::uint8_t* palette) {
    auto* copy = new std::uint8_t[ImagePaletteBytes];
    std::memcpy(copy, palette, ImagePaletteBytes);
    delete[] image.Palette;
    image.Palette = copy;
}

void CopyImageRect(const TImageBuffer& source, TImageBuffer& dest, double x1, double y1, double x2, double y2,
                   double destX, double destY) {
    if (!IsValidImage(source) || !IsValidImage(dest)) return;
    // Nothing is read or written at the screen address, nor through a header not yet pointed anywhere.
    if (!IsNotScreen(source) || !IsNotScreen(dest) || !source.Pixels || !dest.Pixels) return;

    std::int64_t sx = TruncCoord(x1), sy = TruncCoord(y1);
    // The copy starts at (x1, y1) and is |x2 - x1| + 1 wide, |y2 - y1| + 1 high; ex, ey: its last column,
    // row.
    std::int64_t ex = sx + std::llabs(TruncCoord(x2) - sx);
    std::int64_t ey = sy + std::llabs(TruncCoord(y2) - sy);
    std::int64_t dx = TruncCoord(destX), dy = TruncCoord(destY);
    if (dx > dest.Width || dy > dest.Height) return;

    // The part that would fall left of or above the destination is cut off...
    if (dx < 0) {
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        dy = 0;
    }
    // ...and so is the part outside the source; the rest lands where it would have.
    if (sx < 0) {
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        sy = 0;
    }
    ex = std::min<std::int64_t>(ex, source.Width - 1);
    ey = std::min<std::int64_t>(ey, source.Height - 1);

    std::int64_t w = std::min<std::int64_t>(ex - sx + 1, dest.Width - dx);
    std::int64_t h = std::min<std::int64_t>(ey - sy + 1, dest.Height - dy);
    if (w <= 0 || h <= 0) return;

    for (std::int64_t i = 0; i < h; ++i) {
        const std::uint8_t* from = source.Pixels + (sy + i) * source.Width + sx;
        std::uint8_t* to = dest.Pixels + (dy + i) * dest.Width + dx;
        std::memmove(to, from, static_cast<std::size_t>(w)); // source and destination may be one image
    }
}
