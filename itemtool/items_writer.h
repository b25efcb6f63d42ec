// The console tool's items-file writer: saves the items of a level in the items-file format that
// ReadItemsFile merges back.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_model.h"

// Results of WriteItemsFile.
enum : std::uint8_t {
    itwWritten = 0,
    itwRefused = 3, // the level's floor-data boundary lies beyond its floor data; nothing written
};

// Writes the items of level into a new items file at path, replacing an existing file only once the new one
// is complete. Refuses (itwRefused, *message naming the file and the fault, no file touched) a level whose
// FloorData[0] exceeds NumFloorData, whose tail the format cannot describe. I/O errors raise EInOutError.
std::uint8_t WriteItemsFile(const TLevel& level, const std::string& path, std::string* message = nullptr);
