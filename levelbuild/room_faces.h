// The room face builder: turns one level room's sectors into the quads the game draws. Every sector is
// a column through the world: solid from the bottom up to the floor, open up to the ceiling, solid
// again above. Each solid part is a stack of whole blocks ended by one partial block shaped by the
// sector's floor or ceiling shape; a block side gets a wall where the neighbouring column is open
// beside it, and the open space gets its floor and ceiling surfaces.
#pragma once

#include <span>

#include "project/project_model.h"
#include "level/level_model.h"
#include "level/room_mesh.h"
#include "level/sector_shapes.h"

// Appends the faces of one room to the list: first the floor part of every sector, then the ceiling
// part, sectors in SectorIndex order. The grid holds level heights (signed clicks); styles is the work
// copy of the room's styles (style k at styles[k - 1]) with flat shape 0 already replaced by shape 1.
// With twoSided every ceiling surface is also made facing the other way (water and quicksand rooms).
// Raises EBuildError, naming the sector, for a grid of more than MaxSectors sectors, a shape number
// outside the shape table, or a face corner that the 16-bit coordinates cannot hold (a floor at the
// very top of the world, a room side above 31 sectors).
void BuildRoomFaces(TFaceList& faces, const TSectorGrid& grid,
                    std::span<const TSectorStyle, MaxSectors> styles, const TSectorShapeTable& shapes,
                    bool twoSided);
