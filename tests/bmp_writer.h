// Bitmap files for the tests, written field by field from the file format, independently of the loader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TBmpLayout {
    int Width = 4;
    int Height = 4;       // the sign is written as given: negative is top-down
    int Bits = 24;        // 1, 4, 8, 24, 32 (others are written as asked, for refusals)
    int HeaderBytes = 40; // 12 writes the old core form
    std::uint32_t Compression = 0;
    std::uint32_t ColoursUsed = 0; // written into the header; 0 = the full table
    int Planes = 1;
    // Colour table, for Bits <= 8: ColoursUsed entries, or 2^Bits when that is 0 (missing ones black).
    std::vector<std::uint32_t> Palette; // $RRGGBB
    // Pixel value of (x, y), y counted from the top row: a palette index, or $RRGGBB.
    std::function<std::uint32_t(int x, int y)> Pixel = [](int, int) { return 0u; };
};

std::vector<std::uint8_t> BmpBytes(const TBmpLayout& layout);
