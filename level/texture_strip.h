// Texture strips: every object texture of one pixel size from the open level, one under another in a single
// tall 8-bit image, with the list of which texture each cell shows.
#pragma once

#include <cstdint>

#include "level/level_model.h"
#include "level/xebgraph.h"

// Indices holds the count and then this many texture numbers.
constexpr int MaxStripTextures = 999;

struct TTextureStrip {
    std::uint8_t Width;  // texture width this strip collects
    std::uint8_t Height; // texture height this strip collects
    TImageBuffer Image;  // Width x (Height x count), with its own copy of the level's palette
    // [0] = count; [1..count] = 1-based texture numbers of the cells, top to bottom.
    std::int32_t Indices[MaxStripTextures + 1];
};

// Where an object texture's pixels lie in the texture pages stacked as one image 256 wide (page under
// page): corners (X0, Y0) and (X1, Y1), inclusive, X0 <= X1 and Y0 <= Y1.
struct TTexturePixels {
    int X0, Y0, X1, Y1;
};
TTexturePixels ObjectTexturePixels(const TObjectTexture& t);

// Rebuilds the strip from the level's object textures of width x height pixels. The strip record is all zero
// before its first use, or holds an earlier strip, whose image and palette are released.
void CollectTexturesOfSize(std::uint8_t width, std::uint8_t height, const TLevel& level,
                           TTextureStrip& strip);
