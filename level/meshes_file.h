// Meshes files (*.msh): room meshes (vertices, rectangles, triangles) and optionally the AI zones of a level,
// as a separate mesh tool writes them. Only read.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_model.h"

// The magic at the start of every meshes file, stored as a length-prefixed string.
inline constexpr const char* MeshesMagic = "Quorvex MSH file";

// Results of ReadMeshesFile.
enum : std::uint8_t {
    mshRead = 0,
    mshBadMagic = 1,
    mshWrongKind = 2,  // the file's game kind (its low byte) is not the level's
    mshDoesNotFit = 3, // counts the level cannot hold; the message says which
};

// Replaces the meshes of the level's rooms with the file's, room 0 onward, and when a zone section follows
// the rooms, the five zone arrays of the normal state (then NumZones := NumBoxes). Room blocks beyond the
// level's NumRooms are stepped over. The whole file is checked before anything changes: every result other
// than mshRead, and every I/O error (a missing file raises "File not found", a short one "Read beyond end of
// file"), leaves the level as it was. On mshDoesNotFit, *message (when given) names the file and what is
// wrong. The file is opened for reading only.
std::uint8_t ReadMeshesFile(TLevel& level, const std::string& path, std::string* message = nullptr);
