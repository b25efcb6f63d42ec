// Saving and opening the largest project: 128 rooms of 31 x 31 sectors with 20 portal views each (about
// 13.6 MB), in memory and through a file.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "project/project_file.h"

namespace {

// The record comes from calloc, so freeing is its only cleanup.
struct TFree {
    void operator()(TEditorProject* p) const { std::free(p); }
};
using TProjectHolder = std::unique_ptr<TEditorProject, TFree>;

TProjectHolder NewRecord() {
    return TProjectHolder(static_cast<TEditorProject*>(std::calloc(1, sizeof(TEditorProject))));
}

TProjectHolder LargestProject() {
    TProjectHolder p = NewRecord();
    // ClearProject runs before the fields below are set, so they are not overwritten.
    ClearProject(*p);
    p->RoomCount = MaxProjectRooms;
    for (int r = 0; r < MaxProjectRooms; ++r) {
        TEditorRoom& room = p->Rooms[r];
        room.Grid.NumZSectors = room.Grid.NumXSectors = 31;
        room.PortalCount = MaxPortalViews;
        // Styles are filled as raw bytes with i * 31 + r (room 2, byte 1 gives 33), so each room's
        // styles differ.
        auto* bytes = reinterpret_cast<std::uint8_t*>(room.Styles);
        for (std::size_t i = 0; i < sizeof room.Styles; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 31 + r);
    }
    return p;
}

// Times building the file's bytes in memory only; nothing is written.
void BM_ProjectFileBytes(benchmark::State& state) {
    TProjectHolder p = LargestProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFileBytes(*p).size());
}
BENCHMARK(BM_ProjectFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadProjectBytes(benchmark::State& state) {
    TProjectHolder p = LargestProject();
    // Serialised once, outside the loop, so only the read is timed.
    const std::vector<std::uint8_t> bytes = ProjectFileBytes(*p);
    TProjectHolder into = NewRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadProjectBytes(*into, bytes.data(), bytes.size(), "bench.vlm"));
}
BENCHMARK(BM_ReadProjectBytes)->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenFile(benchmark::State& state) {
    // The process id in the name keeps runs at once apart; the file is removed after the loop.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("velmoran-bench-" + std::to_string(::getpid()) + ".vlm"))
            .string();
    TProjectHolder p = LargestProject();
    TProjectHolder into = NewRecord();
    for (auto _ : state) {
        // Each iteration writes the file and then opens it back into a separate record.
        WriteProjectFile(*p, path);
        benchmark::DoNotOptimize(ReadProjectFile(*into, path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAndOpenFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
