// The bitmap of the windowing platform: a picture of Width x Height pixels, 8 bits a pixel (palette indices,
// with the bitmap's own 256-entry palette) or 24 bits a pixel (red, green, blue). Rows are stored top row
// first without padding, so a toolkit image can take them as they are. Plain standard C++, no toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/palette.h"

enum class TPixelFormat : int { pf8bit = 8, pf24bit = 24 };

struct TRgb {
    std::uint8_t Red, Green, Blue;
    bool operator==(const TRgb&) const = default;
};

class TBitmap {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    TPixelFormat PixelFormat() const { return format_; }

    // A change of size or pixel format clears the pixels; sizes below 0 count as 0.
    void SetWidth(int width) { Resize(width, height_, format_); }
    void SetHeight(int height) { Resize(width_, height, format_); }
    void SetPixelFormat(TPixelFormat format) { Resize(width_, height_, format); }

    // The bitmap's palette: none until one is given; an 8-bit bitmap without one shows black.
    const TPalette* Palette() const { return palette_ ? &*palette_ : nullptr; }
    // The bitmap takes the palette over; a null handle removes the palette.
    void SetPalette(TPaletteHandle palette) {
        if (palette)
            palette_ = *palette;
        else
            palette_.reset();
    }

    int BytesPerPixel() const { return format_ == TPixelFormat::pf24bit ? 3 : 1; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * BytesPerPixel(); }
    // All rows, top row first, RowBytes() each.
    std::uint8_t* Bits() { return bits_.data(); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::size_t BitsSize() const { return bits_.size(); }
    std::uint8_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    const std::uint8_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * RowBytes(); }

    // The colour of pixel (x, y), through the palette for 8 bits a pixel; black outside the bitmap.
    TRgb Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
        const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * BytesPerPixel();
        if (format_ == TPixelFormat::pf24bit) return {p[0], p[1], p[2]};
        if (!palette_) return {};
        TPaletteEntry e = palette_->Entry(p[0]);
        return {e.Red, e.Green, e.Blue};
    }

  private:
    void Resize(int width, int height, TPixelFormat format) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        format_ = format;
        bits_.assign(RowBytes() * static_cast<std::size_t>(height_), 0);
    }

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::pf24bit;
    std::optional<TPalette> palette_;
    std::vector<std::uint8_t> bits_;
};

// The raw bitmap-bits call: copies count bytes of bits into the bitmap's rows, one row after another, but
// never more than the bitmap holds. Returns the number of bytes copied.
inline std::size_t SetBitmapBits(TBitmap& bitmap, std::size_t count, const void* bits) {
    std::size_t n = count < bitmap.BitsSize() ? count : bitmap.BitsSize();
    if (!bits) n = 0;
    if (n) std::memcpy(bitmap.Bits(), bits, n);
    return n;
}

// The picture as 24-bit red, green, blue rows, top row first, Width x 3 bytes a row: what a toolkit's colour
// image takes.
std::vector<std::uint8_t> BitmapRgbRows(const TBitmap& bitmap);
