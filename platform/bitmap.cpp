/*
 * Returns the pixels as RGB bytes: 24-bit bitmaps copy their bits unchanged, and others treat each
 * byte as a palette index expanded to red, green and blue, using a default entry when there is no
 * palette.
 */
#include "platform/bitmap.h"

std::vector<std::uint8_t> BitmapRgbRows(const TBitmap& bitmap) {
    if (bitmap.PixelFormat() == TPixelFormat::pf24bit)
        return std::vector<std::uint8_t>(bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize());
    std::vector<std::uint8_t> rgb;
    rgb.reserve(bitmap.BitsSize() * 3);
    const TPalette* palette = bitmap.Palette();
    for (std::size_t i = 0; i < bitmap.BitsSize(); ++i) {
        TPaletteEntry e = palette ? palette->Entry(bitmap.Bits()[i]) : TPaletteEntry{};
        rgb.push_back(e.Red);
        rgb.push_back(e.Green);
        rgb.push_back(e.Blue);
    }
    return rgb;
}
