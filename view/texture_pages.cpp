/*
 * Turns a level's texture pages into one 5-5-5 image. Games of kinds TR2 and TR3 copy their 16-bit
 * pages with the top bit cleared. Other games map each 8-bit pixel through a 256-entry table
 * packed from the display palette.
 */
#include "view/texture_pages.h"

#include "level/xebgraph.h"

namespace {

std::uint16_t Pack555(unsigned r, unsigned g, unsigned b) {
    // Keeps the top 5 bits of each 8-bit channel: (255, 128, 8) packs to 0x7E01.
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

} // namespace

std::vector<std::uint16_t> BuildPageImage(const TLevel& level) {
    // A negative page count is treated as none, which gives an empty image.
    const std::int32_t pages = level.NumTextiles > 0 ? level.NumTextiles : 0;
    const std::size_t count = static_cast<std::size_t>(pages) * TexturePageSide * TexturePageSide;
    std::vector<std::uint16_t> image(count, 0);
    if (level.GameKind == gkTR2 || level.GameKind == gkTR3) {
        // When the page data is missing, a full-sized image of zeros is returned rather than an
        // empty one.
        if (level.Textiles16 == nullptr) return image;
        for (std::size_t i = 0; i < count; ++i)
            image[i] = level.Textiles16[i] & 0x7FFF;
    } else {
        if (level.Textiles8 == nullptr) return image;
        TPaletteHandle display;
        // The palette is converted once, so the pixel loop below is a plain table lookup.
        MakeGdiPalette(level.Palette, display);
        std::uint16_t colours[256];
        for (int c = 0; c < 256; ++c) {
            const TPaletteEntry e = display->Entry(c);
            colours[c] = Pack555(e.Red, e.Green, e.Blue);
        }
        for (std::size_t i = 0; i < count; ++i)
            image[i] = colours[level.Textiles8[i]];
    }
    return image;
}
