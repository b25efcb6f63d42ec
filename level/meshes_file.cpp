/*
 * Reads a meshes file into a level in two passes over the same bytes. After the length-prefixed
 * magic and the game kind's low byte are checked, ParseMeshes runs on its own reader with apply
 * false. In that pass ReadCount throws TDoesNotFit for any count beyond capacity while the level
 * stays untouched. A second reader then repeats the walk with apply true and writes the room
 * meshes and zones. Vertex size and the number of zone arrays depend on whether the game kind lies
 * past gkTR1UB.
 */
#include "level/meshes_file.h"

#include <vector>

#include "level/binfile.h"

namespace {

// Thrown only by ReadCount and caught in ReadMeshesFile, where What completes the message.
struct TDoesNotFit {
    std::string What;
};

// Reads a count and refuses it above the capacity (or below zero).
template <typename T> T ReadCount(TByteReader& in, std::int64_t capacity, const std::string& what) {
    T n = in.Read<T>();
    // Widening to 64 bits lets one test serve both the unsigned 16-bit counts and the signed
    // 32-bit zone count, so an int32 of -1 is refused.
    if (static_cast<std::int64_t>(n) < 0 || static_cast<std::int64_t>(n) > capacity)
        throw TDoesNotFit{std::to_string(static_cast<std::int64_t>(n)) + " " + what +
                          " (the level holds at most " + std::to_string(capacity) + ")"};
    return n;
}

template <typename T> void ReadRecords(TByteReader& in, T* dst, std::size_t count, bool apply) {
    // Without apply the bytes are skipped, not read, so both passes leave the reader at the same
    // position.
    if (apply)
        in.ReadArray(dst, count);
    else
        in.Skip(count * sizeof(T));
}

// Steps over one room block the level has no room for; only its bytes must be there.
void SkipRoom(TByteReader& in, std::size_t vertexSize) {
    // Each count is read just before its skip, and none is checked against a capacity because
    // nothing is stored.
    in.Skip(in.Read<std::uint16_t>() * vertexSize);
    in.Skip(in.Read<std::uint16_t>() * sizeof(TRectangle));
    in.Skip(in.Read<std::uint16_t>() * sizeof(TTriangle));
}

// The file after the game kind. Run once without apply, which checks everything and changes nothing, and
// then with apply, which can no longer fail.
void ParseMeshes(TByteReader& in, TLevel& level, bool apply) {
    // Game kinds above gkTR1UB store long vertices and the two extra ground zone arrays.
    const bool longForms = level.GameKind > gkTR1UB;
    const int roomCount = in.Read<std::uint16_t>();
    // Only rooms the level already has are filled; for example, a file with 12 rooms and a level
    // with 10 fills 10 and skips 2.
    const int rooms = roomCount < level.NumRooms ? roomCount : level.NumRooms;
    for (int r = 0; r < rooms; ++r) {
        TRoom& room = level.Rooms[r];
        const std::string inRoom = " in room " + std::to_string(r + 1);
        auto numVertices = ReadCount<std::uint16_t>(in, MaxVertices, "vertices" + inRoom);
        // Counts are written only in the apply pass, so the checking pass leaves the level
        // unchanged.
        if (apply) room.NumVertices = numVertices;
        if (longForms)
            ReadRecords(in, room.VerticesLong, numVertices, apply);
        else
            ReadRecords(in, room.VerticesShort, numVertices, apply);
        auto numRectangles = ReadCount<std::uint16_t>(in, MaxRectangles, "rectangles" + inRoom);
        if (apply) room.NumRectangles = numRectangles;
        ReadRecords(in, room.Rectangles, numRectangles, apply);
        auto numTriangles = ReadCount<std::uint16_t>(in, MaxTriangles, "triangles" + inRoom);
        if (apply) room.NumTriangles = numTriangles;
        ReadRecords(in, room.Triangles, numTriangles, apply);
    }
    for (int r = rooms; r < roomCount; ++r)
        SkipRoom(in, longForms ? sizeof(TVertexLong) : sizeof(TVertexShort));

    // The zone section is optional and is recognised only by bytes remaining after the last room
    // block.
    if (in.Remaining() == 0) return; // no zone section: the level's zones stay
    auto count = ReadCount<std::int32_t>(in, MaxZones, "zone entries");
    const int slots[] = {zoneGround1, zoneGround2, zoneGround3, zoneGround4, zoneFly};
    for (int slot : slots) {
        // Short-form files carry three zone arrays: ground 1, ground 2 and fly.
        if (!longForms && (slot == zoneGround3 || slot == zoneGround4)) continue;
        ReadRecords(in, level.Zones[slot], count, apply);
    }
    // NumZones follows NumBoxes, not the entry count just read.
    if (apply) level.NumZones = level.NumBoxes;
}

} // namespace

std::uint8_t ReadMeshesFile(TLevel& level, const std::string& path, std::string* message) {
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    TByteReader in(bytes, path);

    std::uint8_t magic[17];
    in.ReadBytes(magic, sizeof magic);
    // The first byte must be the string length, 16.
    if (magic[0] != 16 || std::string_view(reinterpret_cast<const char*>(magic + 1), 16) != MeshesMagic)
        return mshBadMagic;
    const auto kind = in.Read<std::int32_t>();
    // Only the low byte of the stored kind is compared.
    if ((kind & 0xFF) != level.GameKind) return mshWrongKind;

    // Both passes start after the header, using their own readers at this offset.
    const std::size_t start = in.Position();
    try {
        TByteReader check(bytes, path);
        check.Skip(start);
        ParseMeshes(check, level, false);
    } catch (const TDoesNotFit& e) {
        if (message) *message = path + ": the meshes file does not fit the level: it holds " + e.What;
        return mshDoesNotFit;
    }
    TByteReader apply(bytes, path);
    apply.Skip(start);
    // This pass reads the same bytes with the same counts the check pass accepted, so no
    // TDoesNotFit can arise here.
    ParseMeshes(apply, level, true);
    return mshRead;
}
