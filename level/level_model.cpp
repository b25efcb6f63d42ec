#include "level/level_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

TLevel Level;

bool LevelHeld(const TLevel& level) {
    return level.Signature == LevelSignature;
}

namespace {

template <typename T> T* AllocateBlock(std::size_t bytes) {
    // calloc: a block the file does not fill completely must not expose old heap contents.
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

} // namespace

void AllocateTextiles(TLevel& level, std::int32_t numTextiles, bool with16Bit) {
    std::free(level.Textiles8);
    std::free(level.Textiles16);
    level.Textiles8 = nullptr;
    level.Textiles16 = nullptr;
    std::size_t pages = numTextiles > 0 ? static_cast<std::size_t>(numTextiles) : 0;
    level.Textiles8 = AllocateBlock<std::uint8_t>(pages * TexturePageBytes8);
    if (with16Bit) level.Textiles16 = AllocateBlock<std::uint16_t>(pages * TexturePageBytes16);
}

void AllocateSamples(TLevel& level, std::int32_t numBytes) {
    std::free(level.Samples);
    level.Samples = nullptr;
    level.Samples = AllocateBlock<std::uint8_t>(numBytes > 0 ? static_cast<std::size_t>(numBytes) : 0);
}

void ReleaseLevelBlocks(TLevel& level) {
    std::free(level.Textiles8);
    std::free(level.Textiles16);
    std::free(level.Samples);
    level.Textiles8 = nullptr;
    level.Textiles16 = nullptr;
    level.Samples = nullptr;
}

namespace {

// A counted array of a record: where it starts, its record size and capacity, and how many of its
// records can be in use.
struct TSpan {
    std::size_t Offset, Size, Capacity, Used;
};

template <class R, class T, std::size_t N>
TSpan Span(const R& record, const T (&array)[N], std::int64_t count) {
    const auto offset = reinterpret_cast<const char*>(array) - reinterpret_cast<const char*>(&record);
    return {static_cast<std::size_t>(offset), sizeof(T), N,
            static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, std::int64_t(N)))};
}

// Zeroes a record but for the records of its arrays past the ones in use.
template <class R> void ClearUsed(R& record, std::vector<TSpan>& spans) {
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Offset < b.Offset; });
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    std::size_t at = 0;
    for (const TSpan& s : spans) {
        std::memset(bytes + at, 0, s.Offset + s.Used * s.Size - at);
        at = s.Offset + s.Capacity * s.Size;
    }
    std::memset(bytes + at, 0, sizeof(R) - at);
}

// The counted arrays of a room and of the level (its rooms aside), each with the count that covers it,
// in a fixed order: f(array, count).
template <class F> void RoomArrays(TRoom& room, F&& f) {
    f(room.VerticesShort, room.NumVertices);
    f(room.VerticesLong, room.NumVertices);
    f(room.Rectangles, room.NumRectangles);
    f(room.Triangles, room.NumTriangles);
    f(room.Sprites, room.NumSprites);
    f(room.Portals, room.NumPortals);
    f(room.Grid.Sectors, std::int64_t{room.Grid.NumZSectors} * room.Grid.NumXSectors);
    f(room.LightsShort, room.NumLights);
    f(room.LightsLong, room.NumLights);
    f(room.StaticsShort, room.NumStaticMeshes);
    f(room.StaticsLong, room.NumStaticMeshes);
}

template <class F> void LevelArrays(TLevel& l, F&& f) {
    f(l.FloorData, l.NumFloorData);
    f(l.MeshData, l.NumMeshData);
    f(l.MeshPointers, l.NumMeshPointers);
    f(l.Animations, l.NumAnimations);
    f(l.StateChanges, l.NumStateChanges);
    f(l.AnimDispatches, l.NumAnimDispatches);
    f(l.AnimCommands, l.NumAnimCommands);
    f(l.MeshTrees, l.NumMeshTrees);
    f(l.Frames, l.NumFrames);
    f(l.Moveables, l.NumMoveables);
    f(l.StaticMeshes, l.NumStaticMeshes);
    f(l.ObjectTextures, l.NumObjectTextures);
    f(l.SpriteTextures, l.NumSpriteTextures);
    f(l.SpriteSequences, l.NumSpriteSequences);
    f(l.Cameras, l.NumCameras);
    f(l.SoundSources, l.NumSoundSources);
    f(l.BoxesShort, l.NumBoxes);
    f(l.BoxesLong, l.NumBoxes);
    f(l.Overlaps, l.NumOverlaps);
    for (auto& slot : l.Zones)
        f(slot, l.NumZones);
    f(l.AnimatedTextures, l.NumAnimatedTextures);
    f(l.EntitiesShort, l.NumEntities);
    f(l.EntitiesLong, l.NumEntities);
    f(l.CinematicFrames, l.NumCinematicFrames);
    f(l.DemoData, l.NumDemoData);
    f(l.SoundDetails, l.NumSoundDetails);
    f(l.SampleIndices, l.NumSampleIndices);
}

int RoomsInUse(std::int64_t count) {
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, MaxRooms));
}

// The counts a model had when its last read filled it, by model: a build lowers counts (fewer rooms, no
// cameras, rebuilt room meshes) and leaves the records read past them in place.
struct TReadCounts {
    int Rooms = 0;
    std::vector<std::int64_t> RoomCounts; // the counts of RoomArrays, room after room
    std::vector<std::int64_t> LevelCounts;
};

std::map<const TLevel*, TReadCounts>& ReadCounts() {
    static std::map<const TLevel*, TReadCounts> counts;
    return counts;
}

} // namespace

void NoteLevelRead(TLevel& level) {
    TReadCounts& c = ReadCounts()[&level];
    c.Rooms = RoomsInUse(level.NumRooms);
    c.RoomCounts.clear();
    c.LevelCounts.clear();
    for (int r = 0; r < c.Rooms; ++r)
        RoomArrays(level.Rooms[r], [&](auto&, std::int64_t n) { c.RoomCounts.push_back(n); });
    LevelArrays(level, [&](auto&, std::int64_t n) { c.LevelCounts.push_back(n); });
}

void ClearLevel(TLevel& level) {
    ReleaseLevelBlocks(level);
    // Zero-filling all 19.5 MB made the system give a fresh program a page for every 4 KiB of a model it
    // had never touched, most of what a short run of a tool cost. A model holds records only below its
    // counts (readers and builders write only the records they count) or below the counts of its last
    // read (which a build may lower): those are cleared, with every field outside the arrays.
    TReadCounts read;
    if (auto it = ReadCounts().find(&level); it != ReadCounts().end()) {
        read = std::move(it->second);
        ReadCounts().erase(it);
    }
    auto wider = [](const std::vector<std::int64_t>& counts, std::size_t i, std::int64_t n) {
        return i < counts.size() ? std::max(n, counts[i]) : n;
    };
    std::vector<TSpan> spans;
    const int rooms = std::max(RoomsInUse(level.NumRooms), read.Rooms);
    std::size_t i = 0;
    for (int r = 0; r < rooms; ++r) {
        TRoom& room = level.Rooms[r];
        spans.clear();
        RoomArrays(room, [&](auto& array, std::int64_t n) {
            spans.push_back(Span(room, array, r < read.Rooms ? wider(read.RoomCounts, i++, n) : n));
        });
        ClearUsed(room, spans);
    }
    spans.clear();
    spans.push_back(Span(level, level.Rooms, 0)); // cleared above
    i = 0;
    LevelArrays(level, [&](auto& array, std::int64_t n) {
        spans.push_back(Span(level, array, wider(read.LevelCounts, i++, n)));
    });
    ClearUsed(level, spans);
}
