// GL textures made from the open level's object textures: object texture i becomes GL texture i + 1.
#pragma once

#include <cstdint>

#include "level/level_model.h"

// Needs the view's rendering context to be current. Returns the number of textures made.
std::uint16_t CreateObjectTextures(const TLevel& level);
