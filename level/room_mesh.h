// The face list, the quads between the room face builder and the room mesh, and the mesh builder that
// turns it into a room's vertices (short form), rectangles and triangles. Shared corners become one
// vertex whose light is the running average of the lights of the faces that touch it.
#pragma once

#include <cstdint>

#include "level/level_model.h"

constexpr int MaxFaces = 3000;

struct TFaceCorner {
    std::int16_t X, Y, Z; // X and Z relative to the room's origin, Y absolute (negative = up)
};

// One quad; the corner order is the winding of the rectangle or triangle made from it.
struct TFace {
    TFaceCorner Corners[4];
    std::uint16_t Texture; // 0-based object texture
    std::uint8_t Light;    // becomes the high byte of the vertices' Lighting
};

// One room's faces: Faces[0 .. Count - 1] in the order they were added.
struct TFaceList {
    std::uint16_t Count;
    TFace Faces[MaxFaces];
    // Faces that AddFace could not take because the list was full; FacesToRoomMesh refuses such a list.
    std::uint32_t Refused;
};

// Empties the list for the next room.
void ClearFaceList(TFaceList& list);

// 1-based position of the vertex at (x, y, z) in the room's vertex list, 0 when there is none. Scans
// from the first vertex.
std::uint16_t FindVertex(const TRoom& room, std::int16_t x, std::int16_t y, std::int16_t z);

// Averages light into the high byte of an equal vertex's Lighting, or appends the point while the room
// holds fewer than MaxVertices vertices (high byte = light, low byte 0). Returns false only when the point
// was new and the list was full.
bool AddVertex(TRoom& room, std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t light);

// Appends one face; on a full list the face is not made and counted in Refused.
void AddFace(TFaceList& list, std::int16_t x0, std::int16_t y0, std::int16_t z0, std::int16_t x1,
             std::int16_t y1, std::int16_t z1, std::int16_t x2, std::int16_t y2, std::int16_t z2,
             std::int16_t x3, std::int16_t y3, std::int16_t z3, std::uint16_t texture, std::uint8_t light);

// Builds the room's mesh from the face list: vertices are added after the room's present ones (Build
// Level empties them first), rectangles and triangles are written from their first entries. A list
// that does not fit the room (a full face list, more than MaxVertices distinct corners, more than
// MaxTriangles triangles) raises EBuildError and leaves the room with no mesh (all three counts 0).
// Uses a hashed vertex lookup that yields exactly the plain scan's vertex numbers and light averages.
void FacesToRoomMesh(const TFaceList& faces, TRoom& room);

// The same with the plain scan of FindVertex and AddVertex: the reference that the hashed lookup must
// agree with (tests and the benchmark compare them).
void FacesToRoomMeshByScan(const TFaceList& faces, TRoom& room);
