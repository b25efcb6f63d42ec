/*
 * Cuts each object texture's bounding box out of the level's texture pages and uploads it as a
 * 24-bit GL texture. BuildPageImage gives 16-bit pixels, TexturePageSide per row, with pages
 * stacked so a tile starts Tile times TexturePageSide rows down; each pixel's three 5-bit fields
 * are widened to bytes.
 */
#include "view/object_textures.h"

#include <GL/gl.h>

#include <vector>

#include "view/gl_setup.h"
#include "view/room_scene.h"
#include "view/texture_pages.h"

namespace {

// A 5-bit channel widened to 8 bits over the full range.
std::uint8_t Widen5(unsigned c) {
    // Repeating the top bits in the low three maps 0 to 0 and 31 to 255 (248 | 7); 16 gives 132.
    return static_cast<std::uint8_t>((c << 3) | (c >> 2));
}

} // namespace

std::uint16_t CreateObjectTextures(const TLevel& level) {
    std::int32_t n = level.NumObjectTextures;
    // The clamped count is both the loop bound and the value returned.
    if (n < 0) n = 0;
    if (n > MaxObjectTextures) n = MaxObjectTextures;

    const std::vector<std::uint16_t> page = BuildPageImage(level);
    const std::size_t pageRows = page.size() / TexturePageSide;
    std::vector<std::uint8_t> pixels;

    for (std::int32_t i = 0; i < n; ++i) {
        const TObjectTexture& t = level.ObjectTextures[i];
        const std::size_t offset = static_cast<std::size_t>(t.Tile) * TexturePageSide;
        float cx[4], cy[4];
        for (int c = 0; c < 4; ++c) {
            cx[c] = t.Vertices[c].Xpixel;
            cy[c] = t.Vertices[c].Ypixel;
        }
        // A zero fourth corner marks a triangle; copying the third keeps (0, 0) out of the
        // bounding box.
        if (cx[3] == 0 && cy[3] == 0) { // a triangle
            cx[3] = cx[2];
            cy[3] = cy[2];
        }
        const float minX = MinSingle(MinSingle(cx[0], cx[1]), MinSingle(cx[2], cx[3]));
        const float maxX = MaxSingle(MaxSingle(cx[0], cx[1]), MaxSingle(cx[2], cx[3]));
        const float minY = MinSingle(MinSingle(cy[0], cy[1]), MinSingle(cy[2], cy[3]));
        const float maxY = MaxSingle(MaxSingle(cy[0], cy[1]), MaxSingle(cy[2], cy[3]));
        const int x0 = static_cast<int>(minX), y0 = static_cast<int>(minY);
        // Bounds are inclusive after truncation: x from 10.0 to 20.0 gives x0 10 and w 11.
        const int w = static_cast<int>(maxX) - x0 + 1, h = static_cast<int>(maxY) - y0 + 1;

        // Rows are padded to an even byte count: w 5 gives 16 bytes, w 4 gives 12.
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 1) & ~std::size_t{1};
        pixels.assign(stride * static_cast<std::size_t>(h), 0);
        for (int row = 0; row < h; ++row) {
            // A tile beyond the pages gives black rather than a read past the page data.
            const std::size_t pageRow = offset + static_cast<std::size_t>(y0 + row);
            if (pageRow >= pageRows) continue;
            const std::uint16_t* src = &page[pageRow * TexturePageSide + static_cast<std::size_t>(x0)];
            std::uint8_t* dst = &pixels[stride * static_cast<std::size_t>(row)];
            for (int col = 0; col < w; ++col) {
                const unsigned p = src[col];
                // With GL_BGR_EXT the first byte is blue, so the low 5 bits become blue and bits
                // 10 to 14 red.
                dst[3 * col + 0] = Widen5(p & 31);
                dst[3 * col + 1] = Widen5((p >> 5) & 31);
                dst[3 * col + 2] = Widen5((p >> 10) & 31);
            }
        }
        MakeTexture(static_cast<GLuint>(i + 1), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                    GL_BGR_EXT, pixels.data(), 0);
    }
    return static_cast<std::uint16_t>(n);
}
