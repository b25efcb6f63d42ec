#include "level/level_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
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

bool AllZero(const unsigned char* p, std::size_t n) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any == 0;
}

// Models that the level reader or writer has handled since they were last cleared. Builds work on such a
// model in place and lower counts (fewer rooms, no cameras, a merged room mesh), leaving the records past
// them where they were.
std::set<const TLevel*>& HandledModels() {
    static std::set<const TLevel*> models;
    return models;
}

} // namespace

void NoteLevelHandled(const TLevel& level) {
    HandledModels().insert(&level);
}

void ClearLevel(TLevel& level) {
    ReleaseLevelBlocks(level);
    // Zero-filling all 19.5 MB made the system give a fresh program a page for every 4 KiB of a model it
    // had never touched, most of what a short run of a tool cost.
    if (HandledModels().erase(&level) != 0) {
        // Records may lie past any count: every block that holds something is zeroed. Reading a block
        // never touched costs no page of its own.
        auto* bytes = reinterpret_cast<unsigned char*>(&level);
        constexpr std::size_t Block = 4096;
        for (std::size_t at = 0; at < sizeof(TLevel); at += Block) {
            const std::size_t n = std::min(Block, sizeof(TLevel) - at);
            if (!AllZero(bytes + at, n)) std::memset(bytes + at, 0, n);
        }
        return;
    }
    // A model no read filled and no write took holds records only where code counted them: the fields
    // outside the arrays and the records below each count are zeroed, and nothing past them is touched.
    std::vector<TSpan> spans;
    for (int r = 0; r < RoomsInUse(level.NumRooms); ++r) {
        TRoom& room = level.Rooms[r];
        spans.clear();
        RoomArrays(room, [&](auto& array, std::int64_t n) { spans.push_back(Span(room, array, n)); });
        ClearUsed(room, spans);
    }
    spans.clear();
    spans.push_back(Span(level, level.Rooms, 0)); // cleared above
    LevelArrays(level, [&](auto& array, std::int64_t n) { spans.push_back(Span(level, array, n)); });
    ClearUsed(level, spans);
}
