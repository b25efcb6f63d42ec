// A test-side level file emitter: a plain description of a level (TEmitLevel) and a routine that writes
// it as a level file of any of the four game kinds, field by field straight from the file format, on its
// own and without the level writer, so that tests can check the reader and the writer against it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "level/level_model.h"

struct TEmitRoom {
    std::int32_t X = 0, Z = 0, YBottom = 0, YTop = 0;
    // Written as given; without a value, the word count of the room's geometry (the writer's formula).
    std::optional<std::uint32_t> NumDataWords;
    std::vector<TVertexLong> Vertices; // kinds 1, 2 write X, Y, Z and Lighting only
    std::vector<TRectangle> Rectangles;
    std::vector<TTriangle> Triangles;
    std::vector<TRoomSprite> Sprites;
    std::vector<TRoomPortal> Portals;
    std::uint16_t NumZSectors = 0, NumXSectors = 0;
    std::vector<TSector> Sectors; // column-major; NumZSectors x NumXSectors of them are expected
    std::uint8_t AmbientIntensity[2] = {0, 0};
    std::int16_t AmbientIntensity2 = 0;   // kinds 3, 4
    std::int16_t LightMode = 0;           // kind 3
    std::vector<TLightLong> Lights;       // kinds 1, 2 write the first 18 bytes of each
    std::vector<TRoomStaticLong> Statics; // kinds 1, 2 write the first 18 bytes of each
    std::int16_t AlternateRoom = -1;
    std::uint8_t Flags[2] = {0, 0};
    std::uint8_t WaterScheme = 0, ReverbInfo = 0, Filler = 0; // kind 4
};

struct TEmitLevel {
    std::uint32_t Version = VersionTR1;
    std::vector<std::uint8_t> Palette = std::vector<std::uint8_t>(PaletteBytes);
    std::vector<std::uint8_t> Palette16 = std::vector<std::uint8_t>(Palette16Bytes); // kinds 3, 4
    std::vector<std::uint8_t> Textiles8;   // whole pages of 65,536 bytes; their number is NumTextiles
    std::vector<std::uint16_t> Textiles16; // kinds 3, 4: as many pages of 65,536 pixels
    std::uint32_t Reserved32 = 0;
    std::vector<TEmitRoom> Rooms;
    std::vector<std::uint16_t> FloorData, MeshData;
    std::vector<std::uint32_t> MeshPointers;
    std::vector<TAnimation> Animations;
    std::vector<TStateChange> StateChanges;
    std::vector<TAnimDispatch> AnimDispatches;
    std::vector<std::uint16_t> AnimCommands;
    std::vector<TMeshTree> MeshTrees;
    std::vector<std::uint16_t> Frames;
    std::vector<TMoveable> Moveables;
    std::vector<TStaticMesh> StaticMeshes;
    std::vector<TObjectTexture> ObjectTextures;
    std::vector<TSpriteTexture> SpriteTextures;
    std::vector<TSpriteSequence> SpriteSequences;
    std::vector<TLevelCamera> Cameras;
    std::vector<TSoundSource> SoundSources;
    std::vector<TBoxShort> BoxesShort; // kinds 1, 2
    std::vector<TBoxLong> BoxesLong;   // kinds 3, 4
    std::vector<std::uint16_t> Overlaps;
    // Slots 0..9 (kinds 1, 2 write slots 0, 1, 4, 5, 6, 9); each as long as the box array of the kind.
    std::array<std::vector<std::uint16_t>, NumZoneSlots> Zones;
    std::vector<std::uint16_t> AnimatedTextures;
    std::vector<TEntityLong> Entities; // kinds 1, 2 write them without Intensity2
    std::vector<std::uint8_t> LightMap = std::vector<std::uint8_t>(LightMapBytes);
    std::vector<TCinematicFrame> CinematicFrames;
    std::vector<std::uint8_t> DemoData;
    std::vector<std::uint8_t> SoundMap = std::vector<std::uint8_t>(SoundMapBytes); // kinds 1, 2: first 512
    std::vector<TSoundDetail> SoundDetails;
    std::vector<std::uint8_t> Samples; // kinds 1, 2
    std::vector<std::uint32_t> SampleIndices;
};

// The version word of a game kind ($FF080038 for kind 4).
std::uint32_t VersionOfKind(std::int32_t kind);

// A small but complete level: two rooms, one texture page, at least one element of every array, all of
// them distinct values. The same data for every kind but the version word, so a kind-1 and a kind-2 file
// of it differ only in where the palette stands.
TEmitLevel SampleLevel(std::int32_t kind);

struct TEmittedFile {
    std::vector<std::uint8_t> Bytes;
    // Where each field starts, by name: "Version", "Palette" (where the kind has it), "Palette16",
    // "NumTextiles", "Textiles8", "Textiles16", "Reserved32", "NumRooms", "Room0", "Room0.NumVertices",
    // "Room0.NumRectangles", "Room0.NumTriangles", "Room0.NumSprites", "Room0.NumPortals",
    // "Room0.NumZSectors", "Room0.Sectors", "Room0.AmbientIntensity", "Room0.NumLights",
    // "Room0.NumStaticMeshes", "Room0.AlternateRoom", "Room0.Flags", ..., "NumFloorData", "NumMeshData",
    // "NumMeshPointers", "NumAnimations", "NumStateChanges", "NumAnimDispatches", "NumAnimCommands",
    // "NumMeshTrees", "NumFrames", "NumMoveables", "NumStaticMeshes", "NumObjectTextures",
    // "NumSpriteTextures", "NumSpriteSequences", "NumCameras", "NumSoundSources", "NumBoxes",
    // "NumOverlaps", "Zones", "NumAnimatedTextures", "NumEntities", "LightMap", "NumCinematicFrames",
    // "NumDemoData", "SoundMap", "NumSoundDetails", "NumSampleBytes", "Samples", "NumSampleIndices", "End".
    std::map<std::string, std::size_t> Offsets;
    // The offset of a field; throws for a name the file does not have.
    std::size_t At(const std::string& name) const;
};

// Writes level as a file of the given game kind.
TEmittedFile EmitLevel(const TEmitLevel& level, std::int32_t kind);
// The same, straight to a file; returns what was written.
TEmittedFile EmitLevelFile(const std::string& path, const TEmitLevel& level, std::int32_t kind);

// Little-endian patches of an emitted file, for hostile counts.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v);
std::uint16_t GetU16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at);
