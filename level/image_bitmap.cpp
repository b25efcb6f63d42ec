// Image buffers into platform bitmaps and palettes.
#include "level/xebgraph.h"

namespace {

// 6-bit components (0..63) become 0..252.
TLogPalette LogPaletteOf(const std::uint8_t* palette) {
    TLogPalette log{};
    log.Version = LogPaletteVersion;
    log.NumEntries = PaletteEntries;
    for (int i = 0; i < PaletteEntries; ++i) {
        TPaletteEntry& e = log.Entries[static_cast<std::size_t>(i)];
        // Entry i reads bytes 3i to 3i+2 as red, green, blue: entry 2 takes bytes 6, 7 and 8, and
        // 63 becomes 252.
        e.Red = static_cast<std::uint8_t>(4 * palette[3 * i]);
        e.Green = static_cast<std::uint8_t>(4 * palette[3 * i + 1]);
        e.Blue = static_cast<std::uint8_t>(4 * palette[3 * i + 2]);
        e.Flags = 0;
    }
    return log;
}

} // namespace

// ImageToBitmap does nothing when the image has no palette or is the screen image. Otherwise the
// bitmap gets the image's size, 8-bit format and palette even with no pixels; pixels are copied
// only when present with both sides positive, as Width*Height bytes (320 by 200 gives 64000).
void ImageToBitmap(const TImageBuffer& image, TBitmap& bitmap) {
    if (!image.Palette || !IsNotScreen(image)) return;
    TLogPalette log = LogPaletteOf(image.Palette);
    bitmap.SetWidth(image.Width);
    bitmap.SetHeight(image.Height);
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    bitmap.SetPalette(CreatePalette(log));
    if (image.Pixels && image.Width > 0 && image.Height > 0)
        SetBitmapBits(bitmap, static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height),
                      image.Pixels);
}

// The same conversion; handle is overwritten with the new palette.
void MakeGdiPalette(const std::uint8_t (&palette)[ImagePaletteBytes], TPaletteHandle& handle) {
    handle = CreatePalette(LogPaletteOf(palette));
}
