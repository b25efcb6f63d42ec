// The room view on Mesa's software renderer (offscreen): compiling display list 1 for a current room and
// a neighbour room of 31 x 31 sectors each (what every edit costs), and replaying it (what every mouse
// move costs), in each render mode.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "project/project_model.h"
#include "platform/offscreen/offscreen_surface.h"
#include "view/room_scene.h"
#include "view/xebopgl.h"

namespace {

struct TBenchView {
    std::unique_ptr<TEditorProject> project{new TEditorProject{}};
    tr_scene scene;
    TForm form;
    TOffscreenPanel panel{400, 300, &form}; // about the editor's drawing panel
    TGLCamera camera;
    TGLViewport viewport{&form};

    TBenchView() {
        viewport.AttachToPanel(&panel);
        viewport.RenderProc = [this] { scene.Render(); };
        viewport.SetCamera(&camera);
        std::vector<std::uint8_t> pixels(64 * 64 * 3);
        for (GLuint name = 1; name <= 16; ++name) {
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = std::uint8_t(i * name);
            MakeTexture(name, 64, 64, GL_BGR_EXT, pixels.data(), 0);
        }
        std::fill(pixels.begin(), pixels.end(), 255);
        MakeTexture(4000, 64, 64, GL_BGR_EXT, pixels.data(), 0);

        scene.Project = project.get();
        scene.SolidTexture = 4000;
        scene.TexturesReady = true;
        std::mt19937 random(7);
        for (int n = 1; n <= 2; ++n) {
            TEditorRoom& r = project->Rooms[n - 1];
            r.PosX = (n - 1) * 31;
            for (int i = 0; i < 10; ++i)
                r.DefaultTextures[i] = i;
            project->RoomCount = std::uint8_t(n);
            scene.InitRoomGrid(std::uint16_t(n), 31, 31, 20, 8);
            // Uneven floors and ceilings with every shape, so that steps and ramps are drawn everywhere.
            for (int k = 1; k <= 31 * 31; ++k) {
                TSector& s = r.Grid.Sectors[k - 1];
                if (s.Floor == 8) continue; // the closed ring
                s.Floor = std::int8_t(random() % 3);
                s.Ceiling = std::int8_t(5 + random() % 3);
                r.Styles[k - 1].FloorShape = std::uint8_t(random() % 17);
                r.Styles[k - 1].CeilingShape = std::uint8_t(random() % 17);
                if (random() % 10 == 0) s.RoomBelow = 1;
            }
        }
        project->CurrentRoom = 1;
        scene.CurrentRoom = 1;
        scene.NeighbourRoom = 2;
        scene.CenterOnCurrentRoom();
        viewport.SetBoundsFromFigure(scene);
        viewport.FitView();
        viewport.ViewRotX = 40;
    }
};

TBenchView& View() {
    static TBenchView* view = new TBenchView; // one context for the whole run
    return *view;
}

void SetMode(benchmark::State& state) {
    View().scene.RenderMode = std::uint8_t(state.range(0));
}

void BM_CompileList(benchmark::State& state) {
    SetMode(state);
    TBenchView& v = View();
    for (auto _ : state)
        v.viewport.Refresh();
    state.counters["lists/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReplayList(benchmark::State& state) {
    SetMode(state);
    TBenchView& v = View();
    v.viewport.Refresh();
    for (auto _ : state)
        v.viewport.Render();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Pick(benchmark::State& state) {
    SetMode(state);
    TBenchView& v = View();
    v.viewport.LastMouseX = 200;
    v.viewport.LastMouseY = 150;
    for (auto _ : state)
        v.viewport.Pick();
}

// Arguments: 0 wireframe, 3 solid, 4 textured.
BENCHMARK(BM_CompileList)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplayList)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pick)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
