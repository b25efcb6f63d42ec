// Whole processes on levels of realistic size (bench/sample_level.h), as a user runs them: XEBITEM /S
// and a level read and written back, each against a durable copy of the same file, for a level of each
// game kind (.phd, .tub, .tr2). A fresh process starts with the model untouched, so what it costs to
// clear it shows here and not in the in-process benchmarks. Prints the median and the fastest of a
// number of runs, the ratio of the medians to the copy's and the median of each process's page faults
// (on a virtual machine a fresh page can cost as much as copying it many times over).
//
// The durable copy is this program's own plain code (the file read whole into a buffer of its size,
// written to a new file beside the target, synced and renamed over it), so that it stays the same
// yardstick whatever the level code does.
//
//   bench_level_process [runs]            the comparison (default 21 runs each)
//   bench_level_process [runs] --before BUILD_DIR
//                                         the same, with another build's XEBITEM and level read + write
//                                         run in turn with this build's, side by side
//   bench_level_process --copy IN OUT     one durable copy
//   bench_level_process --round-trip IN OUT   one level read and write
//   bench_level_process --sample OUT      writes the sample level, of the kind OUT's name says
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/level_file.h"
#include "sample_level.h"

extern char** environ;

namespace {

std::int32_t KindOfPath(const std::string& path) {
    if (path.ends_with(".tr2")) return gkTR2;
    if (path.ends_with(".tub")) return gkTR1UB;
    return gkTR1;
}

void MakeSample(const std::string& path) {
    TLevel* level = static_cast<TLevel*>(std::calloc(1, sizeof(TLevel)));
    FillSampleLevel(*level, KindOfPath(path));
    WriteLevelFile(*level, path);
    ClearLevel(*level);
    std::free(level);
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

// Read whole, written beside the target, synced, renamed over it.
void DurableCopy(const std::string& in, const std::string& out) {
    const int src = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (src < 0 || ::fstat(src, &st) != 0) Fail("cannot open", in);
    const auto size = static_cast<std::size_t>(st.st_size);
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(src, bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("cannot read", in);
        got += static_cast<std::size_t>(n);
    }
    ::close(src);
    std::string temp = out + ".tmpXXXXXX";
    const int dst = ::mkostemp(temp.data(), O_CLOEXEC);
    if (dst < 0) Fail("cannot create", temp);
    for (std::size_t put = 0; put < size;) {
        const ssize_t n = ::write(dst, bytes.get() + put, size - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("cannot write", temp);
        put += static_cast<std::size_t>(n);
    }
    if (::fsync(dst) != 0 || ::close(dst) != 0 || ::rename(temp.c_str(), out.c_str()) != 0)
        Fail("cannot finish", out);
}

struct TRun {
    double Ms = 0;
    long Faults = 0;
};

TRun Run(const std::vector<std::string>& args) {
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
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            usage.ru_minflt + usage.ru_majflt};
}

template <class T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TTimes {
    std::vector<double> Ms;
    std::vector<long> Faults;
    void Add(const TRun& r) {
        Ms.push_back(r.Ms);
        Faults.push_back(r.Faults);
    }
    double MedianMs() const { return Median(Ms); }
    double Fastest() const { return *std::min_element(Ms.begin(), Ms.end()); }
    long MedianFaults() const { return Median(Faults); }
};

// The programs of one build.
struct TBuild {
    std::string Xebitem, Bench;
};

void CompareKind(const std::filesystem::path& dir, const char* ext, const TBuild& self, const TBuild* before,
                 int runs) {
    const std::string source = (dir / (std::string("level") + ext)).string(),
                      copy = (dir / (std::string("copy") + ext)).string(),
                      items = (dir / "level.itm").string(), out = (dir / (std::string("out") + ext)).string();
    MakeSample(source);
    TTimes tCopy, tSave, tRound, bSave, bRound;
    for (int i = 0; i < runs; ++i) { // interleaved, so that a busy moment of the machine hits all of them
        tCopy.Add(Run({self.Bench, "--copy", source, copy}));
        if (before) bSave.Add(Run({before->Xebitem, source, items, "/S"}));
        tSave.Add(Run({self.Xebitem, source, items, "/S"}));
        if (before) bRound.Add(Run({before->Bench, "--round-trip", source, out}));
        tRound.Add(Run({self.Bench, "--round-trip", source, out}));
    }
    const double copyMs = tCopy.MedianMs();
    std::printf("\nlevel%s: %.2f MB, %d runs each\n", ext, double(std::filesystem::file_size(source)) / 1e6,
                runs);
    if (!before) {
        std::printf("%-22s %10s %10s %8s %8s\n", "process", "median ms", "fastest ms", "x copy", "faults");
        auto row = [&](const char* name, const TTimes& t) {
            std::printf("%-22s %10.1f %10.1f %8.2f %8ld\n", name, t.MedianMs(), t.Fastest(),
                        t.MedianMs() / copyMs, t.MedianFaults());
        };
        row("durable copy", tCopy);
        row("XEBITEM /S", tSave);
        row("level read + write", tRound);
        return;
    }
    std::printf("%-22s %10s %10s %8s %8s %8s %8s\n", "process", "before ms", "after ms", "x copy", "x copy",
                "faults", "faults");
    std::printf("%-22s %10.1f %10.1f %8.2f %8.2f %8ld %8ld\n", "durable copy", copyMs, copyMs, 1.0, 1.0,
                tCopy.MedianFaults(), tCopy.MedianFaults());
    auto row = [&](const char* name, const TTimes& b, const TTimes& a) {
        std::printf("%-22s %10.1f %10.1f %8.2f %8.2f %8ld %8ld\n", name, b.MedianMs(), a.MedianMs(),
                    b.MedianMs() / copyMs, a.MedianMs() / copyMs, b.MedianFaults(), a.MedianFaults());
    };
    row("XEBITEM /S", bSave, tSave);
    row("level read + write", bRound, tRound);
}

int Compare(const char* self, int runs, const char* beforeDir) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmoran-process-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const TBuild build{XEBITEM_PATH, self};
    TBuild before;
    if (beforeDir) {
        before = {std::string(beforeDir) + "/itemtool/XEBITEM",
                  std::string(beforeDir) + "/bench/bench_level_process"};
        std::printf("before: %s, after: this build; the durable copy is the same code for both\n", beforeDir);
    }
    for (const char* ext : {".phd", ".tub", ".tr2"})
        CompareKind(dir, ext, build, beforeDir ? &before : nullptr, runs);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--copy" && argc == 4) {
        DurableCopy(argv[2], argv[3]);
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
    int runs = 21;
    const char* beforeDir = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--before" && i + 1 < argc)
            beforeDir = argv[++i];
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    return Compare(argv[0], runs, beforeDir);
}
