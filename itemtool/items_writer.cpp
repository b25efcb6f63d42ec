/*
 * Saves a level's items as an items file: after checking the floor-data boundary it writes the
 * header, the entities, the floor-data tail, the cameras, each room's sprites, lights, static
 * meshes and alternate room, and last the sector links. All of it goes through a TByteWriter into
 * a TAtomicFile. The writer must be flushed before Commit renames the temporary file into place.
 * An exception before Commit leaves the target as it was, since the TAtomicFile destructor removes
 * the temporary file.
 */
#include "itemtool/items_writer.h"

#include "level/binfile.h"
#include "level/items_file.h"

std::uint8_t WriteItemsFile(const TLevel& level, const std::string& path, std::string* message) {
    // The items' floor data runs from the boundary the build left in FloorData[0] to the end.
    const std::uint16_t boundary = level.FloorData[0];
    // Checked before any file is created, so a refused level leaves nothing behind; the tail count
    // below relies on the boundary not exceeding NumFloorData.
    if (level.NumFloorData < 0 || level.NumFloorData > MaxFloorData || boundary > level.NumFloorData) {
        if (message)
            *message = path + ": not saved: the level's floor-data boundary " + std::to_string(boundary) +
                       " lies beyond its " + std::to_string(level.NumFloorData) + " floor-data words";
        return itwRefused;
    }
    const bool longForms = LongRecordForms(level);
    // Straight to the new file through a small buffer; it replaces the target only once complete.
    TAtomicFile file(path);
    TByteWriter out(file);

    // A length byte of 7 comes first, then the seven magic bytes.
    out.Write<std::uint8_t>(7);
    out.WriteBytes(ItemsMagic, 7);

    out.Write<std::int32_t>(level.NumEntities);
    if (longForms)
        out.WriteArray(level.EntitiesLong, level.NumEntities);
    else
        out.WriteArray(level.EntitiesShort, level.NumEntities);

    // With boundary 12 and NumFloorData 40, the tail is 28 words, FloorData[12] to FloorData[39].
    const auto tailCount = static_cast<std::uint16_t>(level.NumFloorData - boundary);
    out.Write(tailCount);
    out.WriteArray(level.FloorData + boundary, tailCount);

    out.Write<std::int32_t>(level.NumCameras);
    out.WriteArray(level.Cameras, level.NumCameras);

    out.Write(level.NumRooms);
    for (int r = 0; r < level.NumRooms; ++r) {
        const TRoom& room = level.Rooms[r];
        out.Write(room.NumSprites);
        out.WriteArray(room.Sprites, room.NumSprites);
        out.Write(room.NumLights);
        if (longForms)
            out.WriteArray(room.LightsLong, room.NumLights);
        else
            out.WriteArray(room.LightsShort, room.NumLights);
        out.Write(room.NumStaticMeshes);
        if (longForms)
            out.WriteArray(room.StaticsLong, room.NumStaticMeshes);
        else
            out.WriteArray(room.StaticsShort, room.NumStaticMeshes);
        out.Write(room.AlternateRoom);
        // The low byte of the alternate room follows the full value twice; for -1 that byte is
        // 0xFF.
        const auto low = static_cast<std::uint8_t>(room.AlternateRoom & 0xFF);
        out.Write(low);
        out.Write(low);
    }

    // Links, room by room and by rising sector number, for every sector that points into the tail.
    for (int r = 1; r <= level.NumRooms; ++r) {
        // Rooms and sectors are numbered from 1 in the file, and each index is stored relative to
        // the boundary: FloorDataIndex 15 with boundary 12 writes 3.
        const TSectorGrid& grid = level.Rooms[r - 1].Grid;
        const int sectors = grid.NumZSectors * grid.NumXSectors;
        for (int k = 1; k <= sectors; ++k) {
            const std::uint16_t index = grid.Sectors[k - 1].FloorDataIndex;
            // Sectors below the boundary point into the level's own floor data, not the items'
            // tail, and get no link.
            if (index < boundary) continue;
            out.Write(static_cast<std::uint16_t>(r));
            out.Write(static_cast<std::uint16_t>(k));
            out.Write(static_cast<std::uint16_t>(index - boundary));
        }
    }

    // Without this flush the buffered bytes would be missing from the file that Commit renames
    // into place.
    out.Flush();
    file.Commit();
    return itwWritten;
}
