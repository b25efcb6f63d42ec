// The one field sequence of a level file, in file order with its branches by game kind, shared by the
// reader and the writer so that the two cannot drift apart. IO is TLevelFileReader or TLevelFileWriter
// (level_file.cpp); both offer the same operations:
//   Value(v)                      one scalar field
//   Fixed(p, n)                   n bytes of a fixed-size field
//   Counted(count, array, capacity, what)
//                                 a count, checked against capacity, then that many records
//   Count(count, capacity, what)  a count alone, checked against capacity
//   CheckCount(n, capacity, what) refuses a count that does not fit
//   Array(array, n)               n records whose count stood elsewhere (already checked)
//   TexturePages(level, kind), SampleBytes(level), DataWords(room, kind), SetRoom(i)
#pragma once

#include "level/level_model.h"

namespace levelfile {

constexpr int ZoneSlotsShort[] = {0, 1, 4, 5, 6, 9}; // Ground1, Ground2, Fly and their alternates

template <class IO> void RoomFields(IO& io, TRoom& room, std::int32_t kind) {
    const bool longForms = kind >= gkTR2;
    io.Value(room.X);
    io.Value(room.Z);
    io.Value(room.YBottom);
    io.Value(room.YTop);
    io.DataWords(room, kind);
    if (longForms) {
        io.Counted(room.NumVertices, room.VerticesLong, MaxVertices, "vertices");
    } else {
        io.Counted(room.NumVertices, room.VerticesShort, MaxVertices, "vertices");
    }
    if constexpr (IO::Reading) {
        // The other vertex form, so that either kind can be written from the model.
        for (int i = 0; i < room.NumVertices; ++i) {
            TVertexShort& s = room.VerticesShort[i];
            TVertexLong& l = room.VerticesLong[i];
            if (longForms) {
                s = {l.X, l.Y, l.Z, l.Lighting};
            } else {
                l = {s.X, s.Y, s.Z, s.Lighting, 0x0010, 0x3DEF};
            }
        }
    }
    io.Counted(room.NumRectangles, room.Rectangles, MaxRectangles, "rectangles");
    io.Counted(room.NumTriangles, room.Triangles, MaxTriangles, "triangles");
    io.Counted(room.NumSprites, room.Sprites, MaxRoomSprites, "sprites");
    io.Counted(room.NumPortals, room.Portals, MaxPortals, "portals");
    io.Value(room.Grid.NumZSectors);
    io.Value(room.Grid.NumXSectors);
    const std::uint32_t sectors = std::uint32_t{room.Grid.NumZSectors} * room.Grid.NumXSectors;
    io.CheckCount(sectors, MaxSectors, "sectors");
    io.Array(room.Grid.Sectors, sectors);
    io.Value(room.AmbientIntensity[0]);
    io.Value(room.AmbientIntensity[1]);
    if (longForms) io.Value(room.AmbientIntensity2);
    if (kind == gkTR2) io.Value(room.LightMode);
    if (longForms) {
        io.Counted(room.NumLights, room.LightsLong, MaxLights, "lights");
        io.Counted(room.NumStaticMeshes, room.StaticsLong, MaxRoomStatics, "static meshes");
    } else {
        io.Counted(room.NumLights, room.LightsShort, MaxLights, "lights");
        io.Counted(room.NumStaticMeshes, room.StaticsShort, MaxRoomStatics, "static meshes");
    }
    io.Value(room.AlternateRoom);
    io.Value(room.Flags[0]);
    io.Value(room.Flags[1]);
    if (kind == gkTR3) {
        io.Value(room.WaterScheme);
        io.Value(room.ReverbInfo);
        io.Value(room.Filler);
    }
}

// Everything after the version word.
template <class IO> void LevelFields(IO& io, TLevel& level, std::int32_t kind) {
    const bool longForms = kind >= gkTR2;
    if (longForms) {
        io.Fixed(level.Palette, PaletteBytes);
        io.Fixed(level.Palette16, Palette16Bytes);
    }
    io.TexturePages(level, kind);
    io.Value(level.Reserved32);

    io.Count(level.NumRooms, MaxRooms, "rooms");
    for (int i = 0; i < level.NumRooms; ++i) {
        io.SetRoom(i);
        RoomFields(io, level.Rooms[i], kind);
    }
    io.SetRoom(-1);

    io.Counted(level.NumFloorData, level.FloorData, MaxFloorData, "floor data words");
    io.Counted(level.NumMeshData, level.MeshData, MaxMeshData, "mesh data words");
    io.Counted(level.NumMeshPointers, level.MeshPointers, MaxMeshPointers, "mesh pointers");
    io.Counted(level.NumAnimations, level.Animations, MaxAnimations, "animations");
    io.Counted(level.NumStateChanges, level.StateChanges, MaxStateChanges, "state changes");
    io.Counted(level.NumAnimDispatches, level.AnimDispatches, MaxAnimDispatches, "animation dispatches");
    io.Counted(level.NumAnimCommands, level.AnimCommands, MaxAnimCommands, "animation commands");
    io.Counted(level.NumMeshTrees, level.MeshTrees, MaxMeshTrees, "mesh trees");
    io.Counted(level.NumFrames, level.Frames, MaxFrames, "frame words");
    io.Counted(level.NumMoveables, level.Moveables, MaxMoveables, "moveables");
    io.Counted(level.NumStaticMeshes, level.StaticMeshes, MaxStaticMeshes, "static meshes");
    if (kind != gkTR3) {
        io.Counted(level.NumObjectTextures, level.ObjectTextures, MaxObjectTextures, "object textures");
    }
    io.Counted(level.NumSpriteTextures, level.SpriteTextures, MaxSpriteTextures, "sprite textures");
    io.Counted(level.NumSpriteSequences, level.SpriteSequences, MaxSpriteSequences, "sprite sequences");
    if (kind == gkTR1UB) io.Fixed(level.Palette, PaletteBytes);
    io.Counted(level.NumCameras, level.Cameras, MaxCameras, "cameras");
    io.Counted(level.NumSoundSources, level.SoundSources, MaxSoundSources, "sound sources");
    if (longForms) {
        io.Counted(level.NumBoxes, level.BoxesLong, MaxBoxes, "boxes");
    } else {
        io.Counted(level.NumBoxes, level.BoxesShort, MaxBoxes, "boxes");
    }
    io.Counted(level.NumOverlaps, level.Overlaps, MaxOverlaps, "overlaps");

    // The zone arrays have no count of their own: the reader takes NumBoxes, the writer NumZones.
    if constexpr (IO::Reading) level.NumZones = level.NumBoxes;
    io.CheckCount(level.NumZones, MaxZones, "zone entries");
    if (longForms) {
        for (int slot = 0; slot < NumZoneSlots; ++slot)
            io.Array(level.Zones[slot], level.NumZones);
    } else {
        for (int slot : ZoneSlotsShort)
            io.Array(level.Zones[slot], level.NumZones);
    }

    io.Counted(level.NumAnimatedTextures, level.AnimatedTextures, MaxAnimatedTextures, "animated textures");
    if (kind == gkTR3) {
        io.Counted(level.NumObjectTextures, level.ObjectTextures, MaxObjectTextures, "object textures");
    }
    if (longForms) {
        io.Counted(level.NumEntities, level.EntitiesLong, MaxEntities, "entities");
    } else {
        io.Counted(level.NumEntities, level.EntitiesShort, MaxEntities, "entities");
    }
    if constexpr (IO::Reading) {
        for (int i = 0; i < level.NumEntities; ++i) {
            TEntityShort& s = level.EntitiesShort[i];
            TEntityLong& l = level.EntitiesLong[i];
            if (longForms) {
                s = {l.TypeID, l.Room, l.X, l.Y, l.Z, l.Angle, l.Intensity, l.Flags};
            } else {
                l = {s.TypeID, s.Room, s.X, s.Y, s.Z, s.Angle, s.Intensity, 0, s.Flags};
            }
        }
    }
    io.Fixed(level.LightMap, LightMapBytes);
    if (kind == gkTR1) io.Fixed(level.Palette, PaletteBytes);
    io.Counted(level.NumCinematicFrames, level.CinematicFrames, MaxCinematicFrames, "cinematic frames");
    io.Counted(level.NumDemoData, level.DemoData, MaxDemoData, "demo data bytes");
    io.Fixed(level.SoundMap, longForms ? SoundMapBytes : SoundMapBytesShort);
    io.Counted(level.NumSoundDetails, level.SoundDetails, MaxSoundDetails, "sound details");
    if (!longForms) io.SampleBytes(level);
    io.Counted(level.NumSampleIndices, level.SampleIndices, MaxSampleIndices, "sample indices");
}

} // namespace levelfile
