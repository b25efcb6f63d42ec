// The editor's document: up to 128 rooms of sectors with their shapes, textures, lights and room links,
// the portal views, and the texts and paths of the build dialog. Plain records without pointers, so a
// room or the whole project copies byte for byte. The sector style, the portal view and the sector
// record have the byte layouts of the project file.
//
// Numbering: C arrays count from 0, the editor from 1: room r is Rooms[r - 1], sector k's style is
// Styles[k - 1] (k as SectorIndex gives it), portal view v is Portals[v - 1].
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "level/level_model.h"
#include "level/shortstring.h"

constexpr int MaxProjectRooms = 128;
constexpr int MaxPortalViews = 20;
constexpr int NumDefaultTextures = 10;
constexpr int NumRoomFlags = 6;
constexpr int NumFaceSlots = 5;

// Indices of TEditorRoom::Flags; bytes 4 and 5 are never set but the project file carries them.
enum : int { rfWater = 0, rfWindRain = 1, rfQuicksand = 2, rfSky = 3 };

// Slots of FloorTextures / CeilingTextures.
enum : int {
    texTowardsLowZ = 0,
    texTowardsHighZ = 1,
    texSurface = 2,
    texTowardsLowX = 3,
    texTowardsHighX = 4
};
// Slots of FloorLights / CeilingLights (ordered differently from the textures).
enum : int {
    lightTowardsLowZ = 0,
    lightTowardsHighZ = 1,
    lightTowardsLowX = 2,
    lightTowardsHighX = 3,
    lightSurface = 4
};

// TSectorStyle::Kind: what the sector's RoomAbove holds.
enum : std::int32_t { skNone = 0, skRoomAbove = 1, skSidePortal = 2 };

// TPortalView::Facing.
enum : std::uint8_t { pvFront = 1, pvBack = 2, pvLeft = 3, pvRight = 4, pvCeiling = 5, pvFloor = 6 };

#pragma pack(push, 1)

// One per sector, 102 bytes. Textures are 0-based object-texture numbers; negative = no face.
// Packed to the file's layout, so CeilingTextures is unaligned: read and write its fields by value, never
// through a pointer or reference to one of them.
// Packed to the file's layout, so CeilingTextures is unaligned: read and write its fields by value, never
// through a pointer or reference to one of them.
struct TSectorStyle {
    std::uint8_t FloorShape;   // 0..16 into SectorShapes; 0 is flat
    std::uint8_t CeilingShape; // 0..16
    std::uint8_t Reserved1[2];
    std::int32_t FloorTextures[NumFaceSlots];
    std::uint8_t FloorLights[NumFaceSlots];
    std::int32_t CeilingTextures[NumFaceSlots];
    std::uint8_t CeilingLights[NumFaceSlots];
    std::uint8_t Reserved2[4];
    std::int32_t Kind; // skNone, skRoomAbove, skSidePortal
    std::uint8_t Reserved3[40];
};

// A window into another room, 20 bytes.
struct TPortalView {
    std::uint8_t Facing; // pvFront .. pvFloor
    std::uint8_t Reserved;
    std::uint16_t TargetRoom; // 1-based, never the room itself
    std::int32_t Width;       // sectors
    std::int32_t Height;      // blocks (upright views) or sectors along Z (ceiling and floor views)
    std::int32_t Row;         // 1-based row z of the start sector
    std::int32_t Column;      // 1-based column x of the start sector
};

#pragma pack(pop)

static_assert(sizeof(TSectorStyle) == 102);
static_assert(offsetof(TSectorStyle, FloorTextures) == 4);
static_assert(offsetof(TSectorStyle, FloorLights) == 24);
static_assert(offsetof(TSectorStyle, CeilingTextures) == 29);
static_assert(offsetof(TSectorStyle, CeilingLights) == 49);
static_assert(offsetof(TSectorStyle, Kind) == 58);
static_assert(sizeof(TPortalView) == 20);
static_assert(offsetof(TPortalView, TargetRoom) == 2);
static_assert(offsetof(TPortalView, Column) == 16);

// One room. Heights are blocks; the grid's Floor and Ceiling count blocks from the room's bottom, its
// RoomBelow and RoomAbove are 0-based rooms (255 none).
struct TEditorRoom {
    std::int32_t PosX; // sectors
    std::int32_t PosZ; // sectors
    TShortString<40> Name;
    std::uint8_t PosY;   // bottom, blocks 1..63; 32 is world height 0
    std::uint8_t Height; // blocks, PosY + Height <= 64
    // Floor walls towards row z-1, row z+1, column x-1, column x+1, floor surface, then the same five
    // for the ceiling.
    std::int32_t DefaultTextures[NumDefaultTextures];
    std::uint8_t DefaultLight; // ambient 0..31, copied into every style's ten lights
    std::int32_t Ambient;      // the same value again; its low byte becomes the level room's ambient
    std::uint8_t Flags[NumRoomFlags];
    TSectorStyle Styles[MaxSectors];
    TSectorGrid Grid;
    std::int32_t PortalCount; // 0..20
    TPortalView Portals[MaxPortalViews];
};

struct TEditorProject {
    TShortString<100> Description;
    TShortString<250> Comments;
    TShortString<100> BaseLevelPath;
    TShortString<100> ItemsPath;
    TShortString<100> MeshesPath;
    TShortString<100> ScriptPath;
    TShortString<100> OutputPath;
    std::uint8_t CurrentRoom; // 1-based; 1 when there are no rooms
    std::uint8_t RoomCount;   // 0..128
    TEditorRoom Rooms[MaxProjectRooms];
};

static_assert(std::is_trivially_copyable_v<TEditorRoom>);
static_assert(std::is_trivially_copyable_v<TEditorProject>);

// The one project of the editor: static storage, zero at start. Never put a TEditorProject on the stack.
extern TEditorProject Project;
// The file the project was last opened from or saved to; empty for a new project.
extern std::string ProjectFileName;
