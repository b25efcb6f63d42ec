// Memory of the room view over many picks and paint clicks, on the benchmark's two rooms of 31 x 31
// sectors at 400 x 300 (offscreen, Mesa): the peak resident size after the first picks and after all of
// them. Each run is a process of its own, so that one run's peak cannot hide another's growth.
//
//   bench_view_memory [count]               every kind and mode (default 1000 picks or clicks)
//   bench_view_memory picks|clicks MODE N   one run: N picks of the view, or N paint clicks of the
//                                           editor on the headless backend; MODE 0, 3 or 4
//   bench_view_memory --files DIR           writes DIR/large.vlm, the largest project (128 rooms of
//                                           31 x 31 with 20 portal views each) on DIR/base.phd, a 3 MB
//                                           level, for measuring the real program on them
// Run with LP_NUM_THREADS=1 for the figures of a machine with few cores.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"
#include "level/level_file.h"
#include "platform/application.h"
#include "platform/offscreen/headless_backend.h"
#include "platform/offscreen/offscreen_surface.h"
#include "project/project_file.h"
#include "project/project_model.h"
#include "sample_level.h"
#include "tests/room_view_scenes.h"

extern char** environ;

namespace {

constexpr int Width = 400, Height = 300;
constexpr int Early = 20;

// VmHWM of this process, in MB.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Pointer positions spread over the panel, the same sequence in every run.
struct TPointer {
    int x = 0, y = 0;
    void Next() {
        x = (x + 37) % Width;
        y = (y + 23) % Height;
    }
};

struct TRun {
    double early = 0, last = 0, ms = 0;
};

// Picks of the view alone.
TRun Picks(int mode, int count) {
    auto project = std::make_unique<TEditorProject>();
    tr_scene scene;
    TForm form;
    TOffscreenPanel panel{Width, Height, &form};
    TGLCamera camera;
    TGLViewport viewport{&form};
    viewport.AttachToPanel(&panel);
    viewport.RenderProc = [&scene] { scene.Render(); };
    viewport.SetCamera(&camera);
    MakeBenchTextures();
    BuildBenchRooms(*project, scene);
    ViewBenchScene(viewport, scene);
    scene.RenderMode = std::uint8_t(mode);
    viewport.Refresh();

    TRun run;
    TPointer pointer;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i) {
        pointer.Next();
        viewport.LastMouseX = pointer.x;
        viewport.LastMouseY = pointer.y;
        viewport.Pick();
        if (i == Early) run.early = PeakMb();
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.last = PeakMb();
    return run;
}

// Paint clicks of the whole editor: the pointer moves, the left button goes down and up, the handler
// picks, paints the textures of the sector under the pointer and refreshes the view.
TRun Clicks(int mode, int count) {
    THeadlessApplication app;
    ClearProject(Project);
    CreateEditorForms();
    TOffscreenPanel& panel = *app.Backend.Panels().front();
    panel.SetSize(Width, Height);
    MakeBenchTextures();
    BuildBenchRooms(Project, *Form1->Scene);
    ViewBenchScene(*Form1->Viewport, *Form1->Scene);
    Form1->Scene->RenderMode = std::uint8_t(mode);
    if (Form2->CheckBox2.Checked()) Form2->CheckBox2.UserClick(); // textures only: the rooms keep their shape
    if (!Form2->CheckBox3.Checked()) Form2->CheckBox3.UserClick();
    Form1->Viewport->Refresh();

    TRun run;
    TPointer pointer;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i) {
        pointer.Next();
        Form2->SpinEdit1.UserSetText(std::to_string(1 + i % 16));
        Application.UserEvent([&] { panel.DoMouseMove(TShiftState{}, pointer.x, pointer.y); });
        Application.UserEvent(
            [&] { panel.DoMouseDown(TMouseButton::mbLeft, TShiftState(ssLeft), pointer.x, pointer.y); });
        Application.UserEvent([&] { panel.DoMouseUp(TMouseButton::mbLeft, {}, pointer.x, pointer.y); });
        if (i == Early) run.early = PeakMb();
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.last = PeakMb();
    DestroyEditorForms();
    return run;
}

bool RunChild(const char* self, const char* kind, int mode, int count, TRun& run) {
    const std::string m = std::to_string(mode), n = std::to_string(count);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(kind), const_cast<char*>(m.c_str()),
                    const_cast<char*>(n.c_str()), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, self, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(got));
    ::close(fds[0]);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(out.c_str(), "%lf %lf %lf", &run.early, &run.last, &run.ms) == 3;
}

void WriteFiles(const std::string& dir) {
    TLevel* level = static_cast<TLevel*>(std::calloc(1, sizeof(TLevel)));
    FillSampleLevel(*level);
    WriteLevelFile(*level, dir + "/base.phd");
    ClearLevel(*level);
    std::free(level);

    auto project = std::make_unique<TEditorProject>();
    ClearProject(*project);
    tr_scene scene;
    BuildBenchRooms(*project, scene);
    // Rooms 3 to 128 like the first two, side by side in rows of eight.
    for (int n = 1; n <= MaxProjectRooms; ++n) {
        TEditorRoom& r = project->Rooms[n - 1];
        if (n > 2) r = project->Rooms[(n - 1) % 2];
        r.PosX = (n - 1) % 8 * BenchRoomSide;
        r.PosZ = (n - 1) / 8 * BenchRoomSide;
        r.PortalCount = MaxPortalViews;
        for (int p = 0; p < MaxPortalViews; ++p)
            r.Portals[p] = TPortalView{
                std::uint8_t(1 + p % 6), 0, std::uint16_t(n % MaxProjectRooms + 1), 2, 2, 2 + p, 2 + p};
    }
    project->RoomCount = MaxProjectRooms;
    project->CurrentRoom = 1;
    project->BaseLevelPath.Assign(dir + "/base.phd");
    WriteProjectFile(*project, dir + "/large.vlm");
}

const char* ModeName(int mode) {
    return mode == 0 ? "wireframe" : mode == 3 ? "solid" : "textured";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--files") == 0) {
        WriteFiles(argv[2]);
        return 0;
    }
    if (argc == 4) {
        const int mode = std::atoi(argv[2]), count = std::atoi(argv[3]);
        if (count < Early) return 2;
        TRun run;
        if (std::strcmp(argv[1], "picks") == 0)
            run = Picks(mode, count);
        else if (std::strcmp(argv[1], "clicks") == 0)
            run = Clicks(mode, count);
        else
            return 2;
        std::printf("%.1f %.1f %.1f\n", run.early, run.last, run.ms);
        return 0;
    }
    const int count = argc == 2 ? std::atoi(argv[1]) : 1000;
    if (count < Early) {
        std::fprintf(stderr, "usage: %s [count >= %d] | picks|clicks MODE COUNT\n", argv[0], Early);
        return 2;
    }
    std::printf("%-24s %14s %14s %10s %12s\n", "", "peak MB at 20", "at the last", "growth", "ms each");
    for (const char* kind : {"picks", "clicks"})
        for (int mode : {0, 3, 4}) {
            TRun run;
            if (!RunChild(argv[0], kind, mode, count, run)) {
                std::fprintf(stderr, "%s %s failed\n", kind, ModeName(mode));
                return 1;
            }
            const std::string label = std::to_string(count) + " " + kind + " " + ModeName(mode);
            std::printf("%-24s %14.1f %14.1f %10.1f %12.2f\n", label.c_str(), run.early, run.last,
                        run.last - run.early, run.ms / count);
        }
    return 0;
}
