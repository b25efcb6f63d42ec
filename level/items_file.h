// Items files (*.itm): the entities, cameras, room sprites, lights, static meshes, alternate rooms and the
// items' floor-data tail of a level, with the links that tie sectors to that tail.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_model.h"

// The magic at the start of every items file, stored as a length-prefixed string.
inline constexpr const char* ItemsMagic = "QUORVEX";

// Results of ReadItemsFile.
enum : std::uint8_t {
    itmMerged = 0,
    itmNoFile = 1,
    itmBadMagic = 2,
    itmDoesNotFit = 3, // counts, rooms or sectors the level cannot hold, or records of the other form
                       // (a file saved from a level of the other game kinds); the message says which
};

// Merges the items file at path into level: its entities, cameras and room items replace the level's, its
// floor-data tail is appended and the linked sectors are pointed at it. The whole file is checked before
// anything changes, so every result other than itmMerged, and every I/O error (a file shorter than its
// counts raises "Read beyond end of file"), leaves the level as it was. On itmDoesNotFit, *message (when
// given) names the file and what is wrong. The file is opened for reading only.
std::uint8_t ReadItemsFile(TLevel& level, const std::string& path, std::string* message = nullptr);

// Items files carry the records of the level's form: long for kinds 3 and 4, short otherwise.
inline bool LongRecordForms(const TLevel& level) {
    return level.GameKind == gkTR2 || level.GameKind == gkTR3;
}
