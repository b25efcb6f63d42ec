// Small RGB images as PNG files (8 bits a channel, no interlace), for recorded frames that tests compare
// against. Reads only what it writes: no palettes, no alpha, no other depths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb; // rows top first, 3 bytes a pixel

    std::uint8_t* At(int x, int y) { return Rgb.data() + (std::size_t(y) * Width + x) * 3; }
    const std::uint8_t* At(int x, int y) const { return Rgb.data() + (std::size_t(y) * Width + x) * 3; }
};

std::vector<std::uint8_t> EncodePng(const TRgbImage& image);
// False, with the reason in *error, for anything that is not an 8-bit RGB PNG as EncodePng makes them.
bool DecodePng(const std::vector<std::uint8_t>& bytes, TRgbImage& image, std::string* error);
