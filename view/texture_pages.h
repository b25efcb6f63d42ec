// The level's texture pages as one image of 15-bit colour, the source that every object texture is cut from.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_model.h"

// 256 pixels wide, page t in rows 256t .. 256t + 255, 5-5-5 pixels (red in bits 10 to 14). Kinds 3 and 4
// take the 16-bit pages, the others the 8-bit pages through the level's display palette; every colour
// passes through 5 bits a channel. A level without pages gives an empty image.
std::vector<std::uint16_t> BuildPageImage(const TLevel& level);
