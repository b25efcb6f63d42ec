// Build Level, room by room: an editor room becomes a level room, and the player entity is placed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "level/build_error.h"
#include "level/sector_shapes.h"
#include "levelbuild/build_level.h"
#include "levelbuild/room_faces.h"

namespace {

// Positions are 32-bit in the level, as the game has them; the arithmetic wraps like the game's.
std::int32_t Wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Heights are 8-bit levels in the level file: a level outside 0..255 would wrap to the other end of
// the world, so the room is refused instead.
std::uint8_t CheckedLevel(int r, int level, const std::string& what) {
    if (level < 0 || level > 255)
        throw EBuildError(r, what + " lies at height level " + std::to_string(level) + ", outside 0..255");
    return static_cast<std::uint8_t>(level);
}

// The signed click byte of a level.
std::int8_t ClicksOf(std::uint8_t level) {
    return static_cast<std::int8_t>(LevelToClicks(level));
}

std::string SectorText(int k) {
    return "sector " + std::to_string(k) + ": ";
}

std::string ViewText(int v) {
    return "portal view " + std::to_string(v) + ": ";
}

// "columns 3..4, but the room has columns 1..2"
std::string OutsideText(const char* one, const char* many, long long from, long long to, int count) {
    std::string text = from == to
                           ? std::string(one) + " " + std::to_string(from)
                           : std::string(many) + " " + std::to_string(from) + ".." + std::to_string(to);
    return text + ", but the room has " + many + " 1.." + std::to_string(count);
}

void CheckGridSize(int r, const TEditorRoom& room) {
    const int nz = room.Grid.NumZSectors, nx = room.Grid.NumXSectors;
    if (nz * nx > MaxSectors)
        throw EBuildError(r, "a grid of " + std::to_string(nz) + " x " + std::to_string(nx) +
                                 " sectors, at most " + std::to_string(MaxSectors) + " fit");
}

// A link of sector k to a room (0-based, as the grid holds it); 255 is none.
void CheckSectorLink(int r, int k, int link, const char* what, int roomCount) {
    if (link != 255 && link >= roomCount)
        throw EBuildError(r, SectorText(k) + what + ", room " + std::to_string(link + 1) +
                                 ", is not one of the project's " + std::to_string(roomCount) + " rooms");
}

// Where a portal view lies on its room's grid, as BuildPortal uses its fields: the upright views stand
// on one edge of a run of Width sectors (Front and Back along a row, Left and Right along a column) and
// rise Height blocks; the ceiling and floor views cover Width columns by Height rows, ending at Row.
void CheckPortalPlace(int r, int v, const TEditorRoom& room) {
    const TPortalView& view = room.Portals[v - 1];
    if (view.Facing < pvFront || view.Facing > pvFloor)
        throw EBuildError(r, ViewText(v) + "facing " + std::to_string(view.Facing) + " is not one of 1..6");
    const long long w = view.Width, h = view.Height, row = view.Row, column = view.Column;
    if (w < 1) throw EBuildError(r, ViewText(v) + "a width of " + std::to_string(w) + ", at least 1");
    if (h < 1) throw EBuildError(r, ViewText(v) + "a height of " + std::to_string(h) + ", at least 1");
    long long x1 = column, x2 = column, z1 = row, z2 = row;
    switch (view.Facing) {
    case pvFront:
    case pvBack:
        x2 = column + w - 1;
        break;
    case pvLeft:
        z2 = row + w - 1;
        break;
    case pvRight:
        z1 = row - w + 1;
        break;
    default: // ceiling and floor
        x2 = column + w - 1;
        z1 = row - h + 1;
        break;
    }
    const int nx = room.Grid.NumXSectors, nz = room.Grid.NumZSectors;
    if (x1 < 1 || x2 > nx) throw EBuildError(r, ViewText(v) + OutsideText("column", "columns", x1, x2, nx));
    if (z1 < 1 || z2 > nz) throw EBuildError(r, ViewText(v) + OutsideText("row", "rows", z1, z2, nz));
}

void CheckShape(int r, int k, int shape) {
    if (shape >= NumSectorShapes)
        throw EBuildError(r, SectorText(k) + "shape " + std::to_string(shape) + " does not exist");
}

// Floor and ceiling of every sector from blocks above the room's bottom to signed clicks; the work copy
// gets shape 1 for every flat shape, so that each flat surface is a partial block of a whole block.
void ConvertHeights(int r, int p, TSectorGrid& grid, const TEditorRoom& room,
                    std::vector<TSectorStyle>& work) {
    const int count = grid.NumZSectors * grid.NumXSectors;
    for (int k = 1; k <= count; ++k) {
        TSector& sector = grid.Sectors[k - 1];
        const TSectorStyle& style = room.Styles[k - 1];
        CheckShape(r, k, style.FloorShape);
        CheckShape(r, k, style.CeilingShape);
        if (style.FloorShape == 0) work[k - 1].FloorShape = 1;
        if (style.CeilingShape == 0) work[k - 1].CeilingShape = 1;
        const int floor = 4 * (p + sector.Floor) - 1 + SectorShapes[style.FloorShape].Clicks;
        const int ceiling = 4 * (p + sector.Ceiling) - 1 - SectorShapes[style.CeilingShape].Clicks;
        sector.Floor = ClicksOf(CheckedLevel(r, floor, SectorText(k) + "the floor"));
        sector.Ceiling = ClicksOf(CheckedLevel(r, ceiling, SectorText(k) + "the ceiling"));
    }
}

struct TCorner {
    std::int64_t X, Y, Z;
};

// A corner of a portal is 16-bit: one that does not fit (a view in a room of 32 columns, a tall view at
// the top of the world) is refused rather than wrapped to the other side.
std::int16_t CornerValue(int r, int v, char axis, std::int64_t value) {
    if (value < INT16_MIN || value > INT16_MAX)
        throw EBuildError(r, ViewText(v) + "a corner at " + axis + " " + std::to_string(value) +
                                 " lies outside the 16-bit range");
    return static_cast<std::int16_t>(value);
}

// The level portal of portal view v, which CheckPortalPlace has found on the grid; X and Z relative to
// the room's origin.
void BuildPortal(int r, int v, const TRoom& room, const TPortalView& view, TRoomPortal& portal) {
    portal.AdjoiningRoom = static_cast<std::uint16_t>(view.TargetRoom - 1);
    portal.Normal = {0, 0, 0};
    const std::int64_t x0 = (std::int64_t{view.Column} - 1) * 1024, z0 = (std::int64_t{view.Row} - 1) * 1024;
    const std::int64_t w = std::int64_t{view.Width} * 1024, d = std::int64_t{view.Height} * 1024;
    // The floor of the start sector, which CheckPortalPlace has found on the grid.
    const TSector& start = room.Grid.Sectors[(view.Column - 1) * room.Grid.NumZSectors + (view.Row - 1)];
    const std::int64_t fy = std::int64_t{start.Floor} * 256;
    const std::int64_t yt = room.YTop, yb = room.YBottom;
    TVector3s normal{0, 0, 0};
    TCorner c[4] = {};
    switch (view.Facing) {
    case pvFront:
        normal = {0, 0, -1};
        c[0] = {x0, fy, z0}, c[1] = {x0, fy - d, z0}, c[2] = {x0 + w, fy - d, z0}, c[3] = {x0 + w, fy, z0};
        break;
    case pvBack:
        normal = {0, 0, 1};
        c[0] = {x0 + w, fy, z0 + 1024}, c[1] = {x0 + w, fy - d, z0 + 1024}, c[2] = {x0, fy - d, z0 + 1024},
        c[3] = {x0, fy, z0 + 1024};
        break;
    case pvLeft:
        normal = {1, 0, 0};
        c[0] = {x0 + 1024, fy, z0}, c[1] = {x0 + 1024, fy - d, z0}, c[2] = {x0 + 1024, fy - d, z0 + w},
        c[3] = {x0 + 1024, fy, z0 + w};
        break;
    case pvRight:
        normal = {-1, 0, 0};
        c[0] = {x0, fy, z0 + 1024}, c[1] = {x0, fy - d, z0 + 1024}, c[2] = {x0, fy - d, z0 + 1024 - w},
        c[3] = {x0, fy, z0 + 1024 - w};
        break;
    case pvCeiling:
    case pvFloor: {
        normal = view.Facing == pvCeiling ? TVector3s{0, 1, 0} : TVector3s{0, -1, 0};
        const std::int64_t y = view.Facing == pvCeiling ? yt : yb;
        c[0] = {x0, y, z0 + 1024 - d}, c[1] = {x0, y, z0 + 1024}, c[2] = {x0 + w, y, z0 + 1024},
        c[3] = {x0 + w, y, z0 + 1024 - d};
        break;
    }
    default:
        // Refused by CheckPortalPlace; zero corners rather than what the level held before.
        break;
    }
    portal.Normal = normal;
    for (int i = 0; i < 4; ++i)
        portal.Vertices[i] = {CornerValue(r, v, 'X', c[i].X), CornerValue(r, v, 'Y', c[i].Y),
                              CornerValue(r, v, 'Z', c[i].Z)};
}

} // namespace

void CheckRoomLinks(const TEditorProject& project) {
    const int count = project.RoomCount;
    for (int r = 1; r <= count && r <= MaxProjectRooms; ++r) {
        const TEditorRoom& room = project.Rooms[r - 1];
        CheckGridSize(r, room);
        const int sectors = room.Grid.NumZSectors * room.Grid.NumXSectors;
        for (int k = 1; k <= sectors; ++k) {
            const TSector& sector = room.Grid.Sectors[k - 1];
            CheckSectorLink(r, k, sector.RoomBelow, "the room below", count);
            switch (room.Styles[k - 1].Kind) {
            case skRoomAbove:
                CheckSectorLink(r, k, sector.RoomAbove, "the room above", count);
                break;
            case skSidePortal:
                // A room laid out anew keeps its styles' kinds but not their targets.
                if (sector.RoomAbove == 255)
                    throw EBuildError(r, SectorText(k) + "a door without a target room");
                CheckSectorLink(r, k, sector.RoomAbove, "the door's room", count);
                break;
            default:
                break;
            }
        }
        if (room.PortalCount < 0 || room.PortalCount > MaxPortals) continue; // BuildLevelRoom refuses it
        for (int v = 1; v <= room.PortalCount; ++v) {
            CheckPortalPlace(r, v, room);
            const int target = room.Portals[v - 1].TargetRoom;
            if (target == r) throw EBuildError(r, ViewText(v) + "it shows its own room");
            if (target < 1 || target > count)
                throw EBuildError(r, ViewText(v) + "the room it shows, room " + std::to_string(target) +
                                         ", is not one of the project's " + std::to_string(count) + " rooms");
        }
    }
}

void BuildLevelRoom(TLevel& level, int r, const TEditorRoom& room, TFaceList& faces) {
    CheckGridSize(r, room);
    if (room.PortalCount < 0 || room.PortalCount > MaxPortals)
        throw EBuildError(r, std::to_string(room.PortalCount) + " portal views, at most " +
                                 std::to_string(MaxPortals) + " fit");
    for (int v = 1; v <= room.PortalCount; ++v)
        CheckPortalPlace(r, v, room);
    const int p = room.PosY, h = room.Height;
    const std::uint8_t bottom = CheckedLevel(r, 4 * p - 1, "the bottom");
    const std::uint8_t top = CheckedLevel(r, 4 * (p + h) - 1, "the top");

    TRoom& out = level.Rooms[r - 1];
    out.X = Wrap32(std::int64_t{room.PosX} * 1024);
    out.Z = Wrap32(std::int64_t{room.PosZ} * 1024);
    out.YBottom = ClicksOf(bottom) * 256;
    out.YTop = ClicksOf(top) * 256;
    out.NumSprites = 0;
    out.NumPortals = 0;
    out.Grid = room.Grid;
    // The editor's ambient goes into the high byte; the low byte is cleared, not left from the base level.
    out.AmbientIntensity[0] = 0;
    out.AmbientIntensity[1] = static_cast<std::uint8_t>(room.Ambient);
    out.AmbientIntensity2 = 0;
    out.LightMode = 0;
    out.NumLights = 0;
    out.NumStaticMeshes = 0;
    out.AlternateRoom = -1;
    std::uint8_t flags = 0;
    if (room.Flags[rfWater]) flags |= RoomFlagWater;
    if (room.Flags[rfWindRain]) flags |= RoomFlagWind;
    if (room.Flags[rfQuicksand]) flags |= RoomFlagQuicksand;
    if (room.Flags[rfSky]) flags |= RoomFlagSky;
    out.Flags[0] = flags;
    out.Flags[1] = 0;

    ClearFaceList(faces);
    out.NumVertices = 0;
    out.NumRectangles = 0;
    out.NumTriangles = 0;
    std::vector<TSectorStyle> work(room.Styles, room.Styles + MaxSectors);
    ConvertHeights(r, p, out.Grid, room, work);

    const bool twoSided = level.GameKind >= 1 && (room.Flags[rfQuicksand] || room.Flags[rfWater]);
    try {
        BuildRoomFaces(faces, out.Grid, std::span<const TSectorStyle, MaxSectors>(work.data(), MaxSectors),
                       SectorShapes, twoSided);
        FacesToRoomMesh(faces, out);
    } catch (const EBuildError& e) {
        throw e.InRoom(r);
    }

    out.NumPortals = static_cast<std::uint16_t>(room.PortalCount);
    for (int v = 1; v <= room.PortalCount; ++v)
        BuildPortal(r, v, out, room.Portals[v - 1], out.Portals[v - 1]);
}

void PlacePlayer(TLevel& level, const TEditorProject& project) {
    const int current = project.CurrentRoom;
    if (current < 1 || current > project.RoomCount || current > MaxRooms)
        throw EBuildError("the current room " + std::to_string(current) + " is not one of the project's " +
                          std::to_string(project.RoomCount) + " rooms");
    const TRoom& room = level.Rooms[current - 1];
    level.NumEntities = 1;
    TEntityShort& lara = level.EntitiesShort[0];
    lara.TypeID = 0;
    lara.Room = static_cast<std::int16_t>(current - 1);
    lara.X = Wrap32(std::int64_t{room.X} + 3072);
    lara.Y = 16000;
    lara.Z = Wrap32(std::int64_t{room.Z} + 1536);
    // A fresh player: no angle and no flags left from whatever entity 0 of the base level was.
    lara.Angle = 0;
    lara.Intensity = static_cast<std::int16_t>(0xFFFF);
    lara.Flags = 0;
}
