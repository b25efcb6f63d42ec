#include "level/items_file.h"

#include <type_traits>
#include <vector>

#include "level/binfile.h"

namespace {

// A check that failed: the file does not fit the level.
struct TDoesNotFit {
    std::string What;
};

[[noreturn]] void DoesNotFit(std::string what) {
    throw TDoesNotFit{std::move(what)};
}

// Reads a count and refuses it above the capacity. Counts are taken as the unsigned numbers they are: a
// 32-bit count with its top bit set is a count far above every capacity, not a negative one.
template <typename T> T ReadCount(TByteReader& in, std::int64_t capacity, const char* what) {
    static_assert(std::is_unsigned_v<T>);
    T n = in.Read<T>();
    if (static_cast<std::int64_t>(n) > capacity)
        DoesNotFit(std::to_string(static_cast<std::int64_t>(n)) + " " + what + " (the level holds at most " +
                   std::to_string(capacity) + ")");
    return n;
}

// Reads count records into dst, or only steps over them while checking.
template <typename T> void ReadRecords(TByteReader& in, T* dst, std::size_t count, bool apply) {
    if (apply)
        in.ReadArray(dst, count);
    else
        in.Skip(count * sizeof(T)); // Skip checks the bytes are there
}

// The whole file, section by section, with the records of one form. Run once without apply, which checks
// everything and changes nothing, and then with apply, which can no longer fail.
void ParseItems(TByteReader& in, TLevel& level, bool longForms, bool apply) {
    in.Skip(8); // the magic, already checked

    auto numEntities = ReadCount<std::uint32_t>(in, MaxEntities, "entities");
    if (apply) level.NumEntities = static_cast<std::int32_t>(numEntities);
    if (longForms)
        ReadRecords(in, level.EntitiesLong, numEntities, apply);
    else
        ReadRecords(in, level.EntitiesShort, numEntities, apply);

    // The tail goes after the floor data the level already has.
    const std::int32_t old = level.NumFloorData;
    const std::uint16_t tailCount = in.Read<std::uint16_t>();
    if (old < 0 || std::int64_t{old} + tailCount > MaxFloorData)
        DoesNotFit("a floor-data tail of " + std::to_string(tailCount) +
                   " words, which does not fit after the " + "level's " + std::to_string(old) +
                   " words (room for " + std::to_string(MaxFloorData) + ")");
    ReadRecords(in, level.FloorData + old, tailCount, apply);
    if (apply) level.NumFloorData = old + tailCount;

    auto numCameras = ReadCount<std::uint32_t>(in, MaxCameras, "cameras");
    if (apply) level.NumCameras = static_cast<std::int32_t>(numCameras);
    ReadRecords(in, level.Cameras, numCameras, apply);

    // Rooms beyond NumRooms are filled too (within the model); the level writer leaves them out.
    auto roomCount = ReadCount<std::uint16_t>(in, MaxRooms, "rooms");
    for (int r = 0; r < roomCount; ++r) {
        TRoom& room = level.Rooms[r];
        auto numSprites = ReadCount<std::uint16_t>(in, MaxRoomSprites, "sprites in one room");
        if (apply) room.NumSprites = numSprites;
        ReadRecords(in, room.Sprites, numSprites, apply);
        auto numLights = ReadCount<std::uint16_t>(in, MaxLights, "lights in one room");
        if (apply) room.NumLights = numLights;
        if (longForms)
            ReadRecords(in, room.LightsLong, numLights, apply);
        else
            ReadRecords(in, room.LightsShort, numLights, apply);
        auto numStatics = ReadCount<std::uint16_t>(in, MaxRoomStatics, "static meshes in one room");
        if (apply) room.NumStaticMeshes = numStatics;
        if (longForms)
            ReadRecords(in, room.StaticsLong, numStatics, apply);
        else
            ReadRecords(in, room.StaticsShort, numStatics, apply);
        auto alternate = in.Read<std::int16_t>();
        // Two further bytes, each stored into AlternateRoom's low byte: the second one stays.
        auto low1 = in.Read<std::uint8_t>();
        auto low2 = in.Read<std::uint8_t>();
        (void)low1;
        if (apply)
            room.AlternateRoom =
                static_cast<std::int16_t>((static_cast<std::uint16_t>(alternate) & 0xFF00) | low2);
    }

    // Sector links to the end of the file: room (1-based), sector (1-based), offset into the tail.
    while (in.Remaining() > 0) {
        auto roomNo = in.Read<std::uint16_t>();
        auto sectorNo = in.Read<std::uint16_t>();
        auto offset = in.Read<std::uint16_t>();
        if (roomNo < 1 || roomNo > level.NumRooms || roomNo > MaxRooms)
            DoesNotFit("a sector link to room " + std::to_string(roomNo) + ", but the level has " +
                       std::to_string(level.NumRooms) + " rooms");
        TSectorGrid& grid = level.Rooms[roomNo - 1].Grid;
        const int sectors = grid.NumZSectors * grid.NumXSectors;
        if (sectorNo < 1 || sectorNo > sectors || sectorNo > MaxSectors)
            DoesNotFit("a sector link to sector " + std::to_string(sectorNo) + " of room " +
                       std::to_string(roomNo) + ", which has " + std::to_string(sectors) + " sectors");
        if (apply) grid.Sectors[sectorNo - 1].FloorDataIndex = static_cast<std::uint16_t>(old + offset);
    }
}

// Whether the whole file reads, and fits the level, with the records of the other form.
bool FitsWithTheOtherForm(const std::vector<std::uint8_t>& bytes, const std::string& path, TLevel& level,
                          bool longForms) {
    try {
        TByteReader check(bytes, path);
        ParseItems(check, level, !longForms, false);
        return true;
    } catch (const TDoesNotFit&) {
        return false;
    } catch (const EInOutError&) {
        return false;
    }
}

std::string OtherFormText(const std::string& path, const TLevel& level, bool longForms) {
    return path + ": the items file does not fit this level's game kind: it was saved from a level of " +
           (longForms ? "game kind 1 or 2 (.phd, .tub), whose records are short"
                      : "game kind 3 or 4 (.tr2), whose records are long") +
           ", and this level is of game kind " + std::to_string(level.GameKind);
}

} // namespace

std::uint8_t ReadItemsFile(TLevel& level, const std::string& path, std::string* message) {
    if (!FileExists(path)) return itmNoFile;
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    TByteReader in(bytes, path);

    std::uint8_t magic[8];
    in.ReadBytes(magic, sizeof magic);
    if (magic[0] != 7 || std::string_view(reinterpret_cast<const char*>(magic + 1), 7) != ItemsMagic)
        return itmBadMagic;

    // The format tells no record form: a file that fails with the level's form but reads whole with the
    // other one was saved from a level of the other game kinds, and is refused as such.
    const bool longForms = LongRecordForms(level);
    try {
        TByteReader check(bytes, path);
        ParseItems(check, level, longForms, false);
    } catch (const TDoesNotFit& e) {
        if (message)
            *message = FitsWithTheOtherForm(bytes, path, level, longForms)
                           ? OtherFormText(path, level, longForms)
                           : path + ": the items file does not fit the level: it holds " + e.What;
        return itmDoesNotFit;
    } catch (const EInOutError&) {
        if (!FitsWithTheOtherForm(bytes, path, level, longForms)) throw;
        if (message) *message = OtherFormText(path, level, longForms);
        return itmDoesNotFit;
    }
    TByteReader apply(bytes, path);
    ParseItems(apply, level, longForms, true);
    return itmMerged;
}
