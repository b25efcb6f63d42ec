#include "level/texture_strip.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

static_assert(ImagePaletteBytes == PaletteBytes);

namespace {

bool HasSize(const TObjectTexture& t, int width, int height) {
    return std::abs(t.Vertices[1].Xpixel - t.Vertices[0].Xpixel) == width - 1 &&
           std::abs(t.Vertices[2].Ypixel - t.Vertices[1].Ypixel) == height - 1;
}

bool IsTriangle(const TObjectTexture& t) {
    return t.Vertices[3].Xpixel == 0 && t.Vertices[3].Ypixel == 0;
}

} // namespace

TTexturePixels ObjectTexturePixels(const TObjectTexture& t) {
    const int base = t.Tile * TexturePageSide;
    int x0 = t.Vertices[0].Xpixel, y0 = t.Vertices[0].Ypixel + base;
    int x1 = t.Vertices[2].Xpixel, y1 = t.Vertices[2].Ypixel + base;
    // A triangle or a turned mapping may share a coordinate between corners 0 and 2.
    if (x1 == x0) x1 = t.Vertices[1].Xpixel;
    if (y1 == y0) y1 = t.Vertices[1].Ypixel + base;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return {x0, y0, x1, y1};
}

void CollectTexturesOfSize(std::uint8_t width, std::uint8_t height, const TLevel& level,
                           TTextureStrip& strip) {
    // The texture pages as one image 256 wide, page after page; it borrows the level's pixels.
    TImageBuffer pages{};
    CreateImageHeader(pages, TexturePageSide, std::max(level.NumTextiles, 0) * TexturePageSide);
    pages.Pixels = level.Textiles8;

    int numTextures = std::clamp(level.NumObjectTextures, 0, MaxObjectTextures);
    int count = 0;
    for (int i = 0; i < numTextures && count < MaxStripTextures; ++i)
        if (HasSize(level.ObjectTextures[i], width, height)) strip.Indices[++count] = i + 1;

    strip.Width = width;
    strip.Height = height;
    strip.Indices[0] = count;
    CreateImageBuffer(strip.Image, width, height * count);
    AttachPalette(strip.Image, level.Palette);

    int y = 0;
    for (int j = 1; j <= count; ++j) {
        const TObjectTexture& t = level.ObjectTextures[strip.Indices[j] - 1];
        // A texture on a page the level does not have leaves its cell at colour 0.
        if (t.Tile < level.NumTextiles) {
            const TTexturePixels r = ObjectTexturePixels(t);
            CopyImageRect(pages, strip.Image, r.X0, r.Y0, r.X1, r.Y1, 0, y);
        }
        if (IsTriangle(t)) DrawLine(0, y + height - 1, width - 1, y, 0, strip.Image);
        DrawLine(0, y + height - 1, width - 1, y + height - 1, 0, strip.Image); // the separator row
        y += height;
    }
}
