/*
 * Builds the AI boxes of a level. Each open sector, one whose floor differs from its ceiling,
 * becomes a one-sector box, and each box gets an overlap list of itself plus the open neighbours
 * within one click of its TrueFloor. AddRoom gathers boxes, overlaps and per-sector box indices
 * for all rooms into TBoxes. BuildBoxes then checks the totals against the model's capacities and
 * only after that copies them into the level, zeroes the listed zones and sets every sector's
 * BoxIndex in the same room and sector order.
 */
#include "level/ai_boxes.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/build_error.h"

namespace {

constexpr int SectorSize = 1024;
constexpr std::uint16_t EndOfList = 0x8000;
constexpr int StepHeight = 128; // one click of TrueFloor
const int ZeroedZones[] = {zoneGround1, zoneGround2, zoneFly, 5 + zoneGround1, 5 + zoneGround2, 5 + zoneFly};

struct TCell {
    // -1 marks a sector whose floor equals its ceiling.
    int Box; // -1 for a wall
    std::int16_t TrueFloor;
};

// What the build produces, gathered before any of it goes into the level.
struct TBoxes {
    std::vector<TBoxShort> Boxes;
    std::vector<std::uint16_t> Overlaps;
    std::vector<std::uint16_t> BoxIndices; // every room's sectors in room and SectorIndex order
};

void AddRoom(const TRoom& room, int roomNumber, bool tr3, TBoxes& out) {
    const TSectorGrid& grid = room.Grid;
    int nx = grid.NumXSectors, nz = grid.NumZSectors;
    // Checked before the cells are sized, so the indexing below stays inside Sectors.
    if (nx * nz > MaxSectors)
        throw EBuildError(roomNumber, "a grid of " + std::to_string(nz) + " x " + std::to_string(nx) +
                                          " sectors, at most " + std::to_string(MaxSectors) + " fit");
    std::vector<TCell> cells(static_cast<std::size_t>(nx * nz));
    // Cells are laid out by x, then z, like the sectors: x 2, z 3 with nz 5 gives index 7.
    auto cell = [&](int x, int z) -> TCell& { return cells[(x - 1) * nz + (z - 1)]; };

    // Box numbers continue from the earlier rooms, so they are unique in the level.
    int next = static_cast<int>(out.Boxes.size());
    for (int x = 1; x <= nx; ++x)
        for (int z = 1; z <= nz; ++z) {
            const TSector& s = grid.Sectors[(x - 1) * nz + (z - 1)];
            TCell& c = cell(x, z);
            if (s.Floor == s.Ceiling) {
                c.Box = -1;
                continue;
            }
            c.Box = next++;
            // A sector with a room below (RoomBelow not 255) gets TrueFloor 0; any other gets
            // ClicksToLevel of its floor times 128.
            c.TrueFloor = static_cast<std::int16_t>(
                s.RoomBelow != 255 ? 0 : ClicksToLevel(static_cast<std::uint8_t>(s.Floor)) * 128);
        }

    // A second pass, because a box's neighbours need their box numbers and floors set first.
    for (int x = 1; x <= nx; ++x)
        for (int z = 1; z <= nz; ++z) {
            const TCell& c = cell(x, z);
            if (c.Box < 0) {
                out.BoxIndices.push_back(tr3 ? BoxIndexWallTR3 : BoxIndexWall);
                continue;
            }
            // Kind 4 stores box 3 as 48.
            out.BoxIndices.push_back(static_cast<std::uint16_t>(tr3 ? c.Box << 4 : c.Box));
            TBoxShort box{};
            box.Zmin = room.Z + (z - 1) * SectorSize;
            box.Zmax = box.Zmin + SectorSize;
            // Sector x 2 in a room at X 0 gives Xmin 1024 and Xmax 2048.
            box.Xmin = room.X + (x - 1) * SectorSize;
            box.Xmax = box.Xmin + SectorSize;
            box.TrueFloor = c.TrueFloor;
            // The list starts with the box itself, so it is never empty when the end flag is set.
            box.OverlapIndex = static_cast<std::int16_t>(out.Overlaps.size());
            out.Boxes.push_back(box);

            out.Overlaps.push_back(static_cast<std::uint16_t>(c.Box));
            auto consider = [&](bool inside, int tx, int tz) {
                if (!inside) return;
                const TCell& t = cell(tx, tz);
                // Floors 256 and 384 overlap; 256 and 512 do not.
                if (t.Box >= 0 && std::abs(t.TrueFloor - c.TrueFloor) <= StepHeight)
                    out.Overlaps.push_back(static_cast<std::uint16_t>(t.Box));
            };
            consider(z < nz, x, z + 1);
            consider(z > 1, x, z - 1);
            consider(x < nx, x + 1, z);
            consider(x > 1, x - 1, z);
            out.Overlaps.back() |= EndOfList;
        }
}

} // namespace

void BuildBoxes(TLevel& level) {
    if (level.NumRooms > MaxRooms) throw EBuildError(NeedsMoreThanFit(level.NumRooms, "rooms", MaxRooms));
    bool tr3 = level.GameKind == gkTR3;
    TBoxes built;
    // Gathered whole, so that a level that does not fit is reported with the number it needs.
    for (int r = 0; r < level.NumRooms; ++r) AddRoom(level.Rooms[r], r + 1, tr3, built);

    long long boxes = static_cast<long long>(built.Boxes.size());
    // Every room is gathered before this check, so the message gives the full number needed.
    if (boxes > MaxBoxes) throw EBuildError("the level " + NeedsMoreThanFit(boxes, "boxes", MaxBoxes));
    if (tr3 && boxes > MaxBoxesTR3)
        throw EBuildError("the level " + NeedsMoreThanFit(boxes, "boxes", MaxBoxesTR3) +
                          " in this game kind");
    if (built.Overlaps.size() > MaxOverlaps)
        throw EBuildError("the level " + NeedsMoreThanFit(static_cast<long long>(built.Overlaps.size()),
                                                          "overlap words", MaxOverlaps));

    // The level changes only here, after every check has passed.
    level.NumBoxes = static_cast<std::int32_t>(boxes);
    for (std::size_t i = 0; i < built.Boxes.size(); ++i)
        level.BoxesShort[i] = built.Boxes[i];
    level.NumOverlaps = static_cast<std::int32_t>(built.Overlaps.size());
    for (std::size_t i = 0; i < built.Overlaps.size(); ++i)
        level.Overlaps[i] = built.Overlaps[i];
    level.NumZones = level.NumBoxes;
    for (int zone : ZeroedZones)
        for (int i = 0; i < level.NumZones; ++i)
            level.Zones[zone][i] = 0;
    // BoxIndices were pushed in this same room and sector order, so next walks them in step.
    std::size_t next = 0;
    for (int r = 0; r < level.NumRooms; ++r) {
        TSectorGrid& grid = level.Rooms[r].Grid;
        for (int k = 0; k < grid.NumXSectors * grid.NumZSectors; ++k)
            grid.Sectors[k].BoxIndex = built.BoxIndices[next++];
    }
}
