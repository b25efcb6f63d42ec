// The in-memory level: one game level of any of the four game kinds, as fixed-capacity arrays of the game's
// own packed little-endian records. Each program holds exactly one, the global `Level`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "level/shortstring.h"

// Game kinds: which game a level belongs to; selects the file layout and the record forms.
enum : std::int32_t {
    gkNone = 0,
    gkTR1 = 1,   // .phd
    gkTR1UB = 2, // .tub
    gkTR2 = 3,   // .tr2
    gkTR3 = 4,   // .tr2
};

// File version words.
constexpr std::uint32_t VersionTR1 = 0x20;
constexpr std::uint32_t VersionTR2 = 0x2D;
constexpr std::uint32_t VersionTR3a = 0xFF080038;
constexpr std::uint32_t VersionTR3b = 0xFF180038;

// Capacities of the model's arrays.
constexpr int MaxRooms = 200;
constexpr int MaxFloorData = 20001;
constexpr int MaxMeshData = 110000;
constexpr int MaxMeshPointers = 1000;
constexpr int MaxAnimations = 900;
constexpr int MaxStateChanges = 900;
constexpr int MaxAnimDispatches = 800;
constexpr int MaxAnimCommands = 3000;
constexpr int MaxMeshTrees = 3000;
constexpr int MaxFrames = 230000;
constexpr int MaxMoveables = 250;
constexpr int MaxStaticMeshes = 250;
constexpr int MaxObjectTextures = 3100;
constexpr int MaxSpriteTextures = 2000;
constexpr int MaxSpriteSequences = 250;
constexpr int MaxCameras = 100;
constexpr int MaxSoundSources = 200;
constexpr int MaxBoxes = 5000;
constexpr int MaxOverlaps = 15000;
constexpr int NumZoneSlots = 10;
constexpr int MaxZones = 5000;
constexpr int MaxAnimatedTextures = 200;
constexpr int MaxEntities = 300;
constexpr int LightMapBytes = 8192;
constexpr int PaletteBytes = 768;
constexpr int Palette16Bytes = 1024;
constexpr int MaxCinematicFrames = 90;
constexpr int MaxDemoData = 16000;
constexpr int SoundMapBytes = 740;
constexpr int SoundMapBytesShort = 512;
constexpr int MaxSoundDetails = 200;
constexpr int MaxSampleIndices = 255;

// Per room.
constexpr int MaxVertices = 2000;
constexpr int MaxRectangles = 3000;
constexpr int MaxTriangles = 1250;
constexpr int MaxRoomSprites = 50;
constexpr int MaxPortals = 20;
constexpr int MaxSectors = 1024;
constexpr int MaxLights = 15;
constexpr int MaxRoomStatics = 50;

// Texture pages.
constexpr int TexturePageSide = 256;
constexpr int TexturePageBytes8 = 256 * 256;
constexpr int TexturePageBytes16 = 256 * 256 * 2;

// Zone slots: 0..4 normal state, 5..9 the alternate state.
enum : int { zoneGround1 = 0, zoneGround2 = 1, zoneGround3 = 2, zoneGround4 = 3, zoneFly = 4 };

#pragma pack(push, 1)

// A record the system only carries through: bytes as the file has them.
template <std::size_t N> struct TRawRecord { std::uint8_t Bytes[N]; };

struct TVertexShort {
    std::int16_t X, Y, Z;
    std::int16_t Lighting; // the room builder keeps a face's light in the high byte
};

struct TVertexLong {
    std::int16_t X, Y, Z;
    std::int16_t Lighting;
    std::uint16_t Attributes;
    std::uint16_t Lighting2;
};

struct TRectangle {
    std::uint16_t Vertices[4]; // 0-based into the room's vertices; corner order is the winding
    std::uint16_t Texture;     // object texture number
};

struct TTriangle {
    std::uint16_t Vertices[3];
    std::uint16_t Texture;
};

struct TBoxShort {
    std::int32_t Zmin, Zmax, Xmin, Xmax; // world units
    std::int16_t TrueFloor;
    std::int16_t OverlapIndex;
};

struct TBoxLong {
    std::uint8_t Zmin, Zmax, Xmin, Xmax; // sectors (world units div 1024)
    std::int16_t TrueFloor;
    std::int16_t OverlapIndex;
};

struct TEntityShort {
    std::int16_t TypeID; // object type; 0 is Lara
    std::int16_t Room;   // 0-based
    std::int32_t X, Y, Z;
    std::int16_t Angle;
    std::int16_t Intensity;
    std::uint16_t Flags;
};

struct TEntityLong {
    std::int16_t TypeID;
    std::int16_t Room;
    std::int32_t X, Y, Z;
    std::int16_t Angle;
    std::int16_t Intensity;
    std::int16_t Intensity2;
    std::uint16_t Flags;
};

struct TLevelCamera {
    std::int32_t X, Y, Z;
    std::int16_t Room; // 0-based
    std::uint16_t Flags;
};

struct TVector3s {
    std::int16_t x, y, z;
};

struct TRoomPortal {
    std::uint16_t AdjoiningRoom; // 0-based room the portal opens into
    TVector3s Normal;
    TVector3s Vertices[4]; // relative to the room
};

struct TObjectTextureVertex {
    std::uint8_t Xcoord, Xpixel, Ycoord, Ypixel;
};

struct TObjectTexture {
    std::uint16_t Attribute;
    std::uint16_t Tile;               // texture page
    TObjectTextureVertex Vertices[4]; // a fourth corner with Xpixel = Ypixel = 0 makes a triangle
};

// One sector, 8 bytes. Level heights are signed clicks; editor heights are blocks from the room bottom.
struct TSector {
    std::uint16_t FloorDataIndex;
    std::uint16_t BoxIndex;
    std::uint8_t RoomBelow; // 0-based, 255 none
    std::int8_t Floor;
    std::uint8_t RoomAbove; // 0-based, 255 none
    std::int8_t Ceiling;
};

// Sectors are column-major: column x, row z (both from 1) is sector (x - 1) * NumZSectors + z.
struct TSectorGrid {
    std::uint16_t NumZSectors; // rows, along Z
    std::uint16_t NumXSectors; // columns, along X
    TSector Sectors[MaxSectors];
};

#pragma pack(pop)

static_assert(sizeof(TVertexShort) == 8);
static_assert(sizeof(TVertexLong) == 12);
static_assert(sizeof(TRectangle) == 10);
static_assert(sizeof(TTriangle) == 8);
static_assert(sizeof(TBoxShort) == 20);
static_assert(sizeof(TBoxLong) == 8);
static_assert(sizeof(TEntityShort) == 22);
static_assert(sizeof(TEntityLong) == 24);
static_assert(sizeof(TLevelCamera) == 16);
static_assert(sizeof(TRoomPortal) == 32);
static_assert(sizeof(TObjectTexture) == 20);
static_assert(sizeof(TSector) == 8);
static_assert(sizeof(TSectorGrid) == 4 + MaxSectors * 8);

using TRoomSprite = TRawRecord<4>;
using TLightShort = TRawRecord<18>;
using TLightLong = TRawRecord<24>;
using TRoomStaticShort = TRawRecord<18>;
using TRoomStaticLong = TRawRecord<20>;
using TAnimation = TRawRecord<32>;
using TStateChange = TRawRecord<6>;
using TAnimDispatch = TRawRecord<8>;
using TMeshTree = TRawRecord<4>;
using TMoveable = TRawRecord<18>;
using TStaticMesh = TRawRecord<32>;
using TSpriteTexture = TRawRecord<16>;
using TSpriteSequence = TRawRecord<8>;
using TSoundSource = TRawRecord<16>;
using TCinematicFrame = TRawRecord<16>;
using TSoundDetail = TRawRecord<8>;

struct TRoom {
    std::int32_t X, Z;          // world X and Z of the corner at column 1, row 1
    std::int32_t YBottom, YTop; // world Y of bottom and top
    std::uint32_t NumDataWords; // stored as read; the writer recomputes it
    std::uint16_t NumVertices;  // counts both vertex forms
    TVertexShort VerticesShort[MaxVertices];
    TVertexLong VerticesLong[MaxVertices];
    std::uint16_t NumRectangles;
    TRectangle Rectangles[MaxRectangles];
    std::uint16_t NumTriangles;
    TTriangle Triangles[MaxTriangles];
    std::uint16_t NumSprites;
    TRoomSprite Sprites[MaxRoomSprites];
    std::uint16_t NumPortals;
    TRoomPortal Portals[MaxPortals];
    TSectorGrid Grid;
    std::uint8_t AmbientIntensity[2]; // low byte, high byte
    std::int16_t AmbientIntensity2;   // kinds 3, 4
    std::int16_t LightMode;           // kind 3
    std::uint16_t NumLights;          // counts the array of the level's kind
    TLightShort LightsShort[MaxLights];
    TLightLong LightsLong[MaxLights];
    std::uint16_t NumStaticMeshes;
    TRoomStaticShort StaticsShort[MaxRoomStatics];
    TRoomStaticLong StaticsLong[MaxRoomStatics];
    std::int16_t AlternateRoom; // 0-based, -1 none
    std::uint8_t Flags[2];      // low byte: $01 water, $08 sky, $20 wind or rain, $80 quicksand
    std::uint8_t WaterScheme, ReverbInfo, Filler; // kind 4
};

constexpr std::uint8_t RoomFlagWater = 0x01;
constexpr std::uint8_t RoomFlagSky = 0x08;
constexpr std::uint8_t RoomFlagWind = 0x20;
constexpr std::uint8_t RoomFlagQuicksand = 0x80;

// The signature of a held level.
inline constexpr const char* LevelSignature = "Quorvex";

struct TLevel {
    TShortString<7> Signature; // "Quorvex" while a level is held
    std::uint32_t Version;
    std::int32_t GameKind;
    std::int32_t TextileBytes; // NumTextiles * 65536
    std::int32_t NumTextiles;
    // Heap blocks owned by the model: allocated by the level reader, released by the next read
    // (see AllocateTextiles, AllocateSamples, ReleaseLevelBlocks).
    std::uint8_t* Textiles8;   // NumTextiles pages of 256 x 256 palette indices
    std::uint16_t* Textiles16; // NumTextiles pages of 256 x 256 16-bit pixels; kinds 3, 4
    std::uint32_t Reserved32;
    std::uint16_t NumRooms;
    TRoom Rooms[MaxRooms];
    std::int32_t NumFloorData;
    std::uint16_t FloorData[MaxFloorData];
    std::int32_t NumMeshData;
    std::uint16_t MeshData[MaxMeshData];
    std::int32_t NumMeshPointers;
    std::uint32_t MeshPointers[MaxMeshPointers];
    std::int32_t NumAnimations;
    TAnimation Animations[MaxAnimations];
    std::int32_t NumStateChanges;
    TStateChange StateChanges[MaxStateChanges];
    std::int32_t NumAnimDispatches;
    TAnimDispatch AnimDispatches[MaxAnimDispatches];
    std::int32_t NumAnimCommands;
    std::uint16_t AnimCommands[MaxAnimCommands];
    std::int32_t NumMeshTrees;
    TMeshTree MeshTrees[MaxMeshTrees];
    std::int32_t NumFrames;
    std::uint16_t Frames[MaxFrames];
    std::int32_t NumMoveables;
    TMoveable Moveables[MaxMoveables];
    std::int32_t NumStaticMeshes;
    TStaticMesh StaticMeshes[MaxStaticMeshes];
    std::int32_t NumObjectTextures;
    TObjectTexture ObjectTextures[MaxObjectTextures];
    std::int32_t NumSpriteTextures;
    TSpriteTexture SpriteTextures[MaxSpriteTextures];
    std::int32_t NumSpriteSequences;
    TSpriteSequence SpriteSequences[MaxSpriteSequences];
    std::int32_t NumCameras;
    TLevelCamera Cameras[MaxCameras];
    std::int32_t NumSoundSources;
    TSoundSource SoundSources[MaxSoundSources];
    std::int32_t NumBoxes; // counts both box forms
    TBoxShort BoxesShort[MaxBoxes];
    TBoxLong BoxesLong[MaxBoxes];
    std::int32_t NumOverlaps;
    std::uint16_t Overlaps[MaxOverlaps];
    std::int32_t NumZones;
    std::uint16_t Zones[NumZoneSlots][MaxZones];
    std::int32_t NumAnimatedTextures;
    std::uint16_t AnimatedTextures[MaxAnimatedTextures];
    std::int32_t NumEntities; // counts both entity forms
    TEntityShort EntitiesShort[MaxEntities];
    TEntityLong EntitiesLong[MaxEntities];
    std::uint8_t LightMap[LightMapBytes];
    std::uint8_t Palette[PaletteBytes]; // 256 x (R, G, B), 6-bit components
    std::uint8_t Palette16[Palette16Bytes];
    std::uint16_t NumCinematicFrames;
    TCinematicFrame CinematicFrames[MaxCinematicFrames];
    std::uint16_t NumDemoData;
    std::uint8_t DemoData[MaxDemoData];
    std::uint8_t SoundMap[SoundMapBytes];
    std::int32_t NumSoundDetails;
    TSoundDetail SoundDetails[MaxSoundDetails];
    std::int32_t NumSampleBytes;
    std::uint8_t* Samples; // NumSampleBytes bytes; kinds 1, 2
    std::int32_t NumSampleIndices;
    std::uint32_t SampleIndices[MaxSampleIndices];
};

// Plain data: the model is cleared with a byte fill and may be snapshotted with a byte copy
// (a snapshot shares the heap blocks and must never release them).
static_assert(std::is_trivially_copyable_v<TLevel>);
static_assert(std::is_trivially_copyable_v<TRoom>);

// The one level of the program: static storage, all zero at start. Never put a TLevel on the stack.
extern TLevel Level;

// A level is held while the signature is set.
bool LevelHeld(const TLevel& level);

// Heap blocks. Allocation replaces (and releases) any block of the same field.
void AllocateTextiles(TLevel& level, std::int32_t numTextiles, bool with16Bit);
void AllocateSamples(TLevel& level, std::int32_t numBytes);
// Releases all three heap blocks and nulls their pointers.
void ReleaseLevelBlocks(TLevel& level);
// Releases the heap blocks and zeroes the whole record. Touches only what the model can hold: a model
// that the level reader or writer has handled since its last clear (NoteLevelHandled) may hold records
// past its counts, after builds, and has every block looked at; any other model holds records only
// below its counts, and nothing past them is touched (a fresh program's model costs no pages).
void ClearLevel(TLevel& level);
// Marks the model as handled by the level reader or writer, until its next clear.
void NoteLevelHandled(const TLevel& level);

// Sector helpers: 1-based column x and row z; for x the helpers subtract 1 only when x >= 1.
std::uint16_t SectorIndex(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z);
std::int8_t GetSectorFloor(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z);
std::int8_t GetSectorCeiling(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z);
void SetSector(const TSector& value, TSectorGrid& grid, std::uint8_t x, std::uint8_t z);
void SetSectorRun(const TSector& value, TSectorGrid& grid, std::uint8_t z1, std::uint8_t x1, std::uint8_t z2,
                  std::uint8_t x2);

// Height levels: 127 - b on a byte, its own inverse.
constexpr std::uint8_t ClicksToLevel(std::uint8_t b) {
    return static_cast<std::uint8_t>(127 - b);
}
constexpr std::uint8_t LevelToClicks(std::uint8_t b) {
    return static_cast<std::uint8_t>(127 - b);
}
