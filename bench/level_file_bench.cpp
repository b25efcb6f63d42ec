// Reading and writing a level of realistic size (13 texture pages, 40 rooms, about 3 MB) next to plain
// copies of the same file.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "level/binfile.h"
#include "level/level_file.h"

namespace {

struct TLevelFree {
    void operator()(TLevel* level) const {
        ClearLevel(*level);
        std::free(level);
    }
};
using TLevelHolder = std::unique_ptr<TLevel, TLevelFree>;

TLevelHolder NewLevel() {
    return TLevelHolder(static_cast<TLevel*>(std::calloc(1, sizeof(TLevel))));
}

// Fills count elements of an array with changing bytes.
template <typename T> void Fill(T* array, std::size_t count, unsigned seed) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(array);
    for (std::size_t i = 0; i < count * sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
}

class TFixture {
  public:
    TFixture() {
        dir_ = std::filesystem::temp_directory_path() / ("velmoran-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        source = (dir_ / "level.phd").string();
        target = (dir_ / "out.phd").string();
        copy = (dir_ / "copy.phd").string();

        TLevelHolder level = NewLevel();
        TLevel& l = *level;
        l.Version = VersionTR1;
        AllocateTextiles(l, 13, false);
        l.NumTextiles = 13;
        l.TextileBytes = 13 * TexturePageBytes8;
        Fill(l.Textiles8, l.TextileBytes, 1);
        l.NumRooms = 40;
        for (int r = 0; r < l.NumRooms; ++r) {
            TRoom& room = l.Rooms[r];
            room.NumVertices = 700;
            Fill(room.VerticesShort, room.NumVertices, r);
            room.NumRectangles = 600;
            Fill(room.Rectangles, room.NumRectangles, r + 1);
            room.NumTriangles = 60;
            Fill(room.Triangles, room.NumTriangles, r + 2);
            room.NumPortals = 4;
            Fill(room.Portals, room.NumPortals, r + 3);
            room.Grid.NumZSectors = 20;
            room.Grid.NumXSectors = 20;
            Fill(room.Grid.Sectors, 400, r + 4);
            room.NumLights = 4;
            Fill(room.LightsShort, room.NumLights, r + 5);
            room.NumStaticMeshes = 10;
            Fill(room.StaticsShort, room.NumStaticMeshes, r + 6);
        }
        l.NumFloorData = 12000;
        Fill(l.FloorData, l.NumFloorData, 7);
        l.NumMeshData = 90000;
        Fill(l.MeshData, l.NumMeshData, 8);
        l.NumFrames = 120000;
        Fill(l.Frames, l.NumFrames, 9);
        l.NumAnimations = 500;
        Fill(l.Animations, l.NumAnimations, 10);
        l.NumObjectTextures = 1500;
        Fill(l.ObjectTextures, l.NumObjectTextures, 11);
        l.NumBoxes = l.NumZones = 1200;
        Fill(l.BoxesShort, l.NumBoxes, 12);
        l.NumOverlaps = 6000;
        Fill(l.Overlaps, l.NumOverlaps, 13);
        l.NumEntities = 200;
        Fill(l.EntitiesShort, l.NumEntities, 14);
        AllocateSamples(l, 960000);
        l.NumSampleBytes = 960000;
        Fill(l.Samples, l.NumSampleBytes, 15);
        WriteLevelFile(l, source);
        bytes = std::filesystem::file_size(source);
    }
    ~TFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string source, target, copy;
    std::size_t bytes = 0;

  private:
    std::filesystem::path dir_;
};

TFixture& Files() {
    static TFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().bytes));
    state.counters["file_MB"] = static_cast<double>(Files().bytes) / 1e6;
}

void BM_ReadLevel(benchmark::State& state) {
    TLevelHolder level = NewLevel();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLevelFile(*level, Files().source));
    SetBytes(state);
}

void BM_WriteLevel(benchmark::State& state) {
    TLevelHolder level = NewLevel();
    ReadLevelFile(*level, Files().source);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteLevelFile(*level, Files().target));
    SetBytes(state);
}

void BM_ReadWriteLevel(benchmark::State& state) {
    TLevelHolder level = NewLevel();
    for (auto _ : state) {
        ReadLevelFile(*level, Files().source);
        benchmark::DoNotOptimize(WriteLevelFile(*level, Files().target));
    }
    SetBytes(state);
}

// A plain copy by the file system.
void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::copy_file(Files().source, Files().copy,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    SetBytes(state);
}

// A copy that reads the file whole and replaces the target as safely as the level writer does.
void BM_SafeCopy(benchmark::State& state) {
    for (auto _ : state)
        WriteFileAtomically(Files().copy, LoadFile(Files().source));
    SetBytes(state);
}

} // namespace

BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
