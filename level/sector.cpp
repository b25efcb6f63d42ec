#include "level/level_model.h"

namespace {

// Array slot of a sector, or -1 when the number lies outside the record. Callers pass coordinates
// inside the grid; the guard only keeps a wrong caller from writing past the room record.
int SectorSlot(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z) {
    int k = SectorIndex(grid, x, z);
    return (k >= 1 && k <= MaxSectors) ? k - 1 : -1;
}

} // namespace

std::uint16_t SectorIndex(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z) {
    unsigned column = x >= 1 ? x - 1u : 0u;
    return static_cast<std::uint16_t>(column * grid.NumZSectors + z);
}

std::int8_t GetSectorFloor(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z) {
    int s = SectorSlot(grid, x, z);
    return s >= 0 ? grid.Sectors[s].Floor : 0;
}

std::int8_t GetSectorCeiling(const TSectorGrid& grid, std::uint8_t x, std::uint8_t z) {
    int s = SectorSlot(grid, x, z);
    return s >= 0 ? grid.Sectors[s].Ceiling : 0;
}

void SetSector(const TSector& value, TSectorGrid& grid, std::uint8_t x, std::uint8_t z) {
    int s = SectorSlot(grid, x, z);
    if (s >= 0) grid.Sectors[s] = value;
}

void SetSectorRun(const TSector& value, TSectorGrid& grid, std::uint8_t z1, std::uint8_t x1, std::uint8_t z2,
                  std::uint8_t x2) {
    std::uint8_t x = x1, z = z1;
    SetSector(value, grid, x, z);
    while (z < z2 || x < x2) {
        if (z < z2) ++z;
        if (x < x2) ++x;
        SetSector(value, grid, x, z);
    }
}
