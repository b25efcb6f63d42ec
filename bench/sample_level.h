// A level of realistic size for the level-file benchmarks: 13 texture pages, 40 rooms, about 3 MB as a
// file of the first game (kinds 1 and 2: the same level, whose path alone tells them apart) and 3.4 MB as
// one of the second (kind 3: 16-bit pages too, long records, no sample bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "level/level_model.h"

// Fills count elements of an array with changing bytes.
template <typename T> inline void FillWithBytes(T* array, std::size_t count, unsigned seed) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(array);
    for (std::size_t i = 0; i < count * sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
}

// Fills an empty model (all zero) with the sample level, as a level of the given game kind.
inline void FillSampleLevel(TLevel& l, std::int32_t kind = gkTR1) {
    const bool longForms = kind >= gkTR2;
    l.Version = kind == gkTR2 ? VersionTR2 : kind == gkTR3 ? VersionTR3a : VersionTR1;
    l.GameKind = kind;
    AllocateTextiles(l, 13, longForms);
    l.NumTextiles = 13;
    l.TextileBytes = 13 * TexturePageBytes8;
    FillWithBytes(l.Textiles8, l.TextileBytes, 1);
    if (longForms) FillWithBytes(l.Textiles16, std::size_t{13} * TexturePageSide * TexturePageSide, 2);
    l.NumRooms = 40;
    for (int r = 0; r < l.NumRooms; ++r) {
        TRoom& room = l.Rooms[r];
        room.NumVertices = 700;
        if (longForms)
            FillWithBytes(room.VerticesLong, room.NumVertices, r);
        else
            FillWithBytes(room.VerticesShort, room.NumVertices, r);
        room.NumRectangles = 600;
        FillWithBytes(room.Rectangles, room.NumRectangles, r + 1);
        room.NumTriangles = 60;
        FillWithBytes(room.Triangles, room.NumTriangles, r + 2);
        room.NumPortals = 4;
        FillWithBytes(room.Portals, room.NumPortals, r + 3);
        room.Grid.NumZSectors = 20;
        room.Grid.NumXSectors = 20;
        FillWithBytes(room.Grid.Sectors, 400, r + 4);
        room.NumLights = 4;
        room.NumStaticMeshes = 10;
        if (longForms) {
            FillWithBytes(room.LightsLong, room.NumLights, r + 5);
            FillWithBytes(room.StaticsLong, room.NumStaticMeshes, r + 6);
        } else {
            FillWithBytes(room.LightsShort, room.NumLights, r + 5);
            FillWithBytes(room.StaticsShort, room.NumStaticMeshes, r + 6);
        }
    }
    l.NumFloorData = 12000;
    FillWithBytes(l.FloorData, l.NumFloorData, 7);
    l.NumMeshData = 90000;
    FillWithBytes(l.MeshData, l.NumMeshData, 8);
    l.NumFrames = 120000;
    FillWithBytes(l.Frames, l.NumFrames, 9);
    l.NumAnimations = 500;
    FillWithBytes(l.Animations, l.NumAnimations, 10);
    l.NumObjectTextures = 1500;
    FillWithBytes(l.ObjectTextures, l.NumObjectTextures, 11);
    l.NumBoxes = l.NumZones = 1200;
    if (longForms)
        FillWithBytes(l.BoxesLong, l.NumBoxes, 12);
    else
        FillWithBytes(l.BoxesShort, l.NumBoxes, 12);
    l.NumOverlaps = 6000;
    FillWithBytes(l.Overlaps, l.NumOverlaps, 13);
    l.NumEntities = 200;
    if (longForms) {
        FillWithBytes(l.EntitiesLong, l.NumEntities, 14);
        return; // the second game's samples live in a file of their own
    }
    FillWithBytes(l.EntitiesShort, l.NumEntities, 14);
    AllocateSamples(l, 960000);
    l.NumSampleBytes = 960000;
    FillWithBytes(l.Samples, l.NumSampleBytes, 15);
}
