// Whole processes on a level of realistic size (bench/sample_level.h), as a user runs them: XEBITEM /S
// and a level read and written back, each against a durable copy of the same file (read whole, written
// and synced as the level writer replaces a file). A fresh process starts with the model untouched, so
// what it costs to clear it shows here and not in the in-process benchmarks. Prints the median and the
// fastest of a number of runs and the ratio of the medians to the copy's.
//
//   bench_level_process [runs]            the comparison (default 21 runs each)
//   bench_level_process --copy IN OUT     one durable copy
//   bench_level_process --round-trip IN OUT   one level read and write
//   bench_level_process --sample OUT      writes the sample level (for profiling the others)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level/binfile.h"
#include "level/level_file.h"
#include "sample_level.h"

extern char** environ;

namespace {

void MakeSample(const std::string& path) {
    TLevel* level = static_cast<TLevel*>(std::calloc(1, sizeof(TLevel)));
    FillSampleLevel(*level);
    WriteLevelFile(*level, path);
    ClearLevel(*level);
    std::free(level);
}

double RunMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct TTimes {
    std::vector<double> ms;
    double Median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double Fastest() { return *std::min_element(ms.begin(), ms.end()); }
};

int Compare(const char* self, int runs) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmoran-process-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "level.phd").string(), copy = (dir / "copy.phd").string(),
                      items = (dir / "level.itm").string(), out = (dir / "out.phd").string();
    MakeSample(source);
    const std::string xebitem = XEBITEM_PATH;
    TTimes tCopy, tSave, tRound;
    for (int i = 0; i < runs; ++i) { // interleaved, so that a busy moment of the machine hits all three
        tCopy.ms.push_back(RunMs({self, "--copy", source, copy}));
        tSave.ms.push_back(RunMs({xebitem, source, items, "/S"}));
        tRound.ms.push_back(RunMs({self, "--round-trip", source, out}));
    }
    const double copyMedian = tCopy.Median();
    std::printf("level file: %.2f MB, %d runs each\n", double(std::filesystem::file_size(source)) / 1e6,
                runs);
    std::printf("%-28s %10s %10s %8s\n", "process", "median ms", "fastest ms", "x copy");
    std::printf("%-28s %10.1f %10.1f %8.2f\n", "durable copy", copyMedian, tCopy.Fastest(), 1.0);
    const double save = tSave.Median(), round = tRound.Median();
    std::printf("%-28s %10.1f %10.1f %8.2f\n", "XEBITEM /S", save, tSave.Fastest(), save / copyMedian);
    std::printf("%-28s %10.1f %10.1f %8.2f\n", "level read + write", round, tRound.Fastest(),
                round / copyMedian);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--copy" && argc == 4) {
        WriteFileAtomically(argv[3], LoadFile(argv[2]));
        return 0;
    }
    if (mode == "--sample" && argc == 3) {
        MakeSample(argv[2]);
        return 0;
    }
    if (mode == "--round-trip" && argc == 4) {
        // The program's one model, in static storage like every tool's.
        if (ReadLevelFile(Level, argv[2]) != lfDone) return 1;
        return WriteLevelFile(Level, argv[3]) == lfDone ? 0 : 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    return Compare(argv[0], runs);
}
