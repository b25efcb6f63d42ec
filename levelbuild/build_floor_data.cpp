// Build Level's floor data: the template of prepared slope entries, one portal chain per door sector,
// and the closing word whose index FloorData[0] records.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "level/binfile.h"
#include "level/build_error.h"
#include "levelbuild/build_level.h"

namespace {

std::string SectorText(int k) {
    return "sector " + std::to_string(k) + ": ";
}

// Room for n more words, or the build is refused naming the room and the sector that needed them.
void NeedWords(const TLevel& level, int n, int r, int k) {
    if (std::int64_t{level.NumFloorData} + n > MaxFloorData)
        throw EBuildError(r, SectorText(k) + "its door needs more floor data than the " +
                                 std::to_string(MaxFloorData) + " words the level holds");
}

void Append(TLevel& level, std::uint16_t word) {
    level.FloorData[level.NumFloorData++] = word;
}

} // namespace

// Read-only, like the items and meshes readers: the template is only read, so an editor installed
// where it may not write still builds.
void LoadFloorTemplate(TLevel& level, const std::string& path) {
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    const std::size_t words = bytes.size() / 2;
    if (words > static_cast<std::size_t>(MaxFloorData))
        throw EBuildError(path + ": " + std::to_string(words) + " floor-data words, at most " +
                          std::to_string(MaxFloorData) + " fit");
    // Sectors point at slope entries up to word 288; a shorter template would send them past its end.
    if (words < static_cast<std::size_t>(MinFloorTemplateWords))
        throw EBuildError(path + ": " + std::to_string(words) +
                          " floor-data words, a template holds at least " +
                          std::to_string(MinFloorTemplateWords));
    std::memcpy(level.FloorData, bytes.data(), words * 2);
    level.NumFloorData = static_cast<std::int32_t>(words);
}

void AddDoorPortals(TLevel& level, const TEditorProject& project) {
    for (int i = 0; i < level.NumRooms && i < MaxProjectRooms; ++i) {
        const int r = i + 1;
        TSectorGrid& grid = level.Rooms[i].Grid;
        const TEditorRoom& room = project.Rooms[i];
        const int count = grid.NumZSectors * grid.NumXSectors;
        for (int k = 1; k <= count && k <= MaxSectors; ++k) {
            if (room.Styles[k - 1].Kind != skSidePortal) continue;
            TSector& sector = grid.Sectors[k - 1];
            const std::uint8_t door = sector.RoomAbove;
            // A room laid out anew keeps its styles' kinds but not their targets.
            if (door == 255) throw EBuildError(r, SectorText(k) + "a door without a target room");
            // CheckRoomLinks refuses these first; a door into a room the level lacks is never written.
            if (door >= level.NumRooms)
                throw EBuildError(r, SectorText(k) + "the door's room, room " + std::to_string(door + 1) +
                                         ", is not one of the project's " + std::to_string(level.NumRooms) +
                                         " rooms");
            sector.RoomAbove = 255;
            const std::uint16_t old = sector.FloorDataIndex;
            sector.FloorDataIndex = static_cast<std::uint16_t>(level.NumFloorData);
            if (old != 0) {
                // The old chain is read only from the words already in use, so it cannot run into the copy.
                const std::int32_t end = level.NumFloorData;
                for (std::int32_t at = old;; at += 2) {
                    if (at + 1 >= end)
                        throw EBuildError(r, SectorText(k) + "its floor-data chain at word " +
                                                 std::to_string(old) +
                                                 " runs past the end of the floor data");
                    const std::uint16_t first = level.FloorData[at], second = level.FloorData[at + 1];
                    NeedWords(level, 2, r, k);
                    Append(level, static_cast<std::uint16_t>(first & ~FloorDataEndBit));
                    Append(level, second);
                    if (first & FloorDataEndBit) break;
                }
            }
            NeedWords(level, 2, r, k);
            Append(level, FloorDataEndBit | FloorDataPortal);
            Append(level, door);
        }
    }
}

void CloseFloorData(TLevel& level) {
    if (level.NumFloorData + 1 > MaxFloorData)
        throw EBuildError("the floor data needs " + std::to_string(level.NumFloorData + 1) +
                          " words, at most " + std::to_string(MaxFloorData) + " fit");
    Append(level, 0);
    level.FloorData[0] = static_cast<std::uint16_t>(level.NumFloorData);
}
