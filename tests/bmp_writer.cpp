/*
 * Builds a bitmap file in memory from a TBmpLayout, in this order: the 14-byte file header, the
 * info header, the colour table, then the pixel rows. The info header is the 12-byte core form or
 * 40 bytes of fields padded with zeros to HeaderBytes. Pixels come from layout.Pixel, with y
 * counted from the top. They are stored bottom row first unless Height is negative. Each row is
 * padded to a multiple of four bytes.
 */
#include "bmp_writer.h"

#include <cstdlib>

namespace {

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

} // namespace

std::vector<std::uint8_t> BmpBytes(const TBmpLayout& layout) {
    const int rows = std::abs(layout.Height);
    const bool topDown = layout.Height < 0;
    // Bits per row are rounded up to whole 32-bit words. For example, width 3 at 24 bits is 72
    // bits, which is 3 words or 12 bytes, and width 13 at 4 bits is 52 bits, which is 2 words or 8
    // bytes.
    const std::size_t stride = ((std::size_t(layout.Width) * layout.Bits + 31) / 32) * 4;
    std::size_t entries = 0;
    if (layout.Bits <= 8) entries = layout.ColoursUsed ? layout.ColoursUsed : (std::size_t(1) << layout.Bits);
    // The core form stores blue, green and red. The other forms add a fourth, zero byte to each
    // entry.
    const std::size_t entryBytes = layout.HeaderBytes == 12 ? 3 : 4;
    const std::size_t pixelsAt = 14 + std::size_t(layout.HeaderBytes) + entries * entryBytes;

    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // The total file size: pixel offset plus every padded row.
    Put32(b, std::uint32_t(pixelsAt + stride * rows));
    Put32(b, 0);
    Put32(b, std::uint32_t(pixelsAt));
    Put32(b, std::uint32_t(layout.HeaderBytes));
    if (layout.HeaderBytes == 12) {
        Put16(b, std::uint32_t(layout.Width));
        Put16(b, std::uint32_t(layout.Height));
        Put16(b, std::uint32_t(layout.Planes));
        Put16(b, std::uint32_t(layout.Bits));
    } else {
        Put32(b, std::uint32_t(layout.Width));
        Put32(b, std::uint32_t(layout.Height));
        Put16(b, std::uint32_t(layout.Planes));
        Put16(b, std::uint32_t(layout.Bits));
        Put32(b, layout.Compression);
        Put32(b, std::uint32_t(stride * rows));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, layout.ColoursUsed);
        Put32(b, 0);
        b.resize(14 + std::size_t(layout.HeaderBytes), 0);
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint32_t c = i < layout.Palette.size() ? layout.Palette[i] : 0;
        b.push_back(std::uint8_t(c));       // blue
        b.push_back(std::uint8_t(c >> 8));  // green
        b.push_back(std::uint8_t(c >> 16)); // red
        if (entryBytes == 4) b.push_back(0);
    }
    for (int r = 0; r < rows; ++r) {
        // In the bottom-up form with 3 rows, file row 0 holds y = 2.
        const int y = topDown ? r : rows - 1 - r;
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < layout.Width; ++x) {
            const std::uint32_t v = layout.Pixel(x, y);
            if (layout.Bits >= 24) {
                // At 32 bits the fourth byte of each pixel stays zero. Bytes go blue first, taken
                // from $RRGGBB.
                std::uint8_t* p = row.data() + std::size_t(x) * (layout.Bits / 8);
                p[0] = std::uint8_t(v);
                p[1] = std::uint8_t(v >> 8);
                p[2] = std::uint8_t(v >> 16);
            } else if (layout.Bits >= 1 && layout.Bits <= 8) {
                const std::size_t bit = std::size_t(x) * layout.Bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 0 shifts by 4 into the
                // high nibble and x = 1 shifts by 0 into the low nibble of the same byte. Depths
                // above 8 and below 24 leave the row zero.
                row[bit / 8] |= std::uint8_t((v & ((1u << layout.Bits) - 1)) << (8 - layout.Bits - bit % 8));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}
