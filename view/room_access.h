// Bounded access to project rooms, sectors and shapes for the scene. Every number here may come from a
// project file, so none of them is trusted to lie inside its array.
#pragma once

#include <cstdint>

#include "project/project_model.h"
#include "level/sector_shapes.h"

// Room n (1-based) of the project's room records, or null when n lies outside them.
inline TEditorRoom* ProjectRoom(TEditorProject& project, std::int32_t n) {
    return (n >= 1 && n <= MaxProjectRooms) ? &project.Rooms[n - 1] : nullptr;
}
inline const TEditorRoom* ProjectRoom(const TEditorProject& project, std::int32_t n) {
    return (n >= 1 && n <= MaxProjectRooms) ? &project.Rooms[n - 1] : nullptr;
}

inline bool SectorInRecord(std::int32_t k) {
    return k >= 1 && k <= MaxSectors;
}

// A shape number above the table is taken as the flat shape.
inline const TSectorShape& ShapeOf(std::uint8_t shape) {
    return SectorShapes[shape < NumSectorShapes ? shape : 0];
}
