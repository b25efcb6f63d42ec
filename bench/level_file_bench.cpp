// Reading and writing a level of realistic size (13 texture pages, 40 rooms, about 3 MB) next to plain
// copies of the same file.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "level/binfile.h"
#include "level/level_file.h"
#include "sample_level.h"

namespace {

// Deleter for every level here: ClearLevel runs on the calloc'd record before the record itself is
// freed.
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

// Writes the sample level once into a folder of its own and gives every benchmark the same source,
// target and copy paths.
class TFixture {
  public:
    TFixture() {
        // The process id in the folder name keeps two runs at once from sharing files.
        dir_ = std::filesystem::temp_directory_path() / ("velmoran-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        source = (dir_ / "level.phd").string();
        target = (dir_ / "out.phd").string();
        copy = (dir_ / "copy.phd").string();

        TLevelHolder level = NewLevel();
        TLevel& l = *level;
        FillSampleLevel(l);
        WriteLevelFile(l, source);
        // The written size is the basis of every benchmark's bytes-processed figure.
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

// Built on first use, so the sample is written before the first timing; the folder goes when the
// static is destroyed at exit.
TFixture& Files() {
    static TFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state) {
    // Iterations times the file size, so read, write and both copies report comparable throughput.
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
    // Read once before the loop, so only the write is timed.
    ReadLevelFile(*level, Files().source);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteLevelFile(*level, Files().target));
    SetBytes(state);
}

void BM_ReadWriteLevel(benchmark::State& state) {
    TLevelHolder level = NewLevel();
    for (auto _ : state) {
        // Both steps are timed here, the read filling the level each time.
        ReadLevelFile(*level, Files().source);
        benchmark::DoNotOptimize(WriteLevelFile(*level, Files().target));
    }
    SetBytes(state);
}

// A plain copy by the file system.
void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        // Overwriting is needed from the second iteration on, and after BM_SafeCopy has left its
        // copy.
        std::filesystem::copy_file(Files().source, Files().copy,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    SetBytes(state);
}

// A copy that reads the file whole and replaces the target as safely as the level writer does.
void BM_SafeCopy(benchmark::State& state) {
    // The whole file is loaded into memory, then handed to the atomic writer.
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
