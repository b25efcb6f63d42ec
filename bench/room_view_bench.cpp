// The room view on Mesa's software renderer (offscreen): compiling display list 1 for a current room and
// a neighbour room of 31 x 31 sectors each (what every edit costs), replaying it (what every mouse move
// costs), picking, and a paint click's pick followed by its refresh, in each render mode, on a panel of
// about the editor's size and on a large one. bench_view_memory measures the memory of many picks.
// Run with LP_NUM_THREADS=1 for the figures of a machine with few cores.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/offscreen/offscreen_surface.h"
#include "tests/room_view_scenes.h"

namespace {

struct TBenchView {
    std::unique_ptr<TEditorProject> project{new TEditorProject{}};
    tr_scene scene;
    TForm form;
    TOffscreenPanel panel{400, 300, &form};
    TGLCamera camera;
    TGLViewport viewport{&form};

    TBenchView() {
        viewport.AttachToPanel(&panel);
        viewport.RenderProc = [this] { scene.Render(); };
        viewport.SetCamera(&camera);
        MakeBenchTextures();
        BuildBenchRooms(*project, scene);
        ViewBenchScene(viewport, scene);
    }
};

TBenchView& View() {
    static TBenchView* view = new TBenchView; // one context for the whole run
    return *view;
}

// Arguments: render mode (0 wireframe, 3 solid, 4 textured) and panel width (400 x 300 or 900 x 650).
TBenchView& Setup(benchmark::State& state) {
    TBenchView& v = View();
    v.scene.RenderMode = std::uint8_t(state.range(0));
    const int width = int(state.range(1)), height = width == 900 ? 650 : width * 3 / 4;
    if (v.panel.Width() != width || v.panel.Height() != height) v.panel.SetSize(width, height);
    v.viewport.LastMouseX = width / 2;
    v.viewport.LastMouseY = height / 2;
    return v;
}

// What one replayed frame hands the rasterizer, read back in feedback mode: line segments (the wireframe
// outlines, the origin mark) and polygons, after culling. The replay's cost follows these counts.
void CountPrimitives(TBenchView& v, benchmark::State& state) {
    static std::vector<GLfloat> buffer(std::size_t(1) << 22);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    v.viewport.Render();
    const GLint words = glRenderMode(GL_RENDER);
    if (words < 0) return; // the buffer overflowed: no counts rather than wrong ones
    double lines = 0, polygons = 0;
    for (GLint i = 0; i < words;) {
        const auto token = GLint(buffer[std::size_t(i)]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            i += 7;
        } else if (token == GL_POLYGON_TOKEN) {
            ++polygons;
            i += 2 + 3 * GLint(buffer[std::size_t(i) + 1]);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 2;
        } else {
            i += 4; // a point, bitmap or pixel rectangle: one vertex
        }
    }
    state.counters["lines"] = lines;
    state.counters["polygons"] = polygons;
}

void BM_CompileList(benchmark::State& state) {
    TBenchView& v = Setup(state);
    for (auto _ : state)
        v.viewport.Refresh();
    state.counters["lists/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReplayList(benchmark::State& state) {
    TBenchView& v = Setup(state);
    v.viewport.Refresh();
    for (auto _ : state)
        v.viewport.Render();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    CountPrimitives(v, state);
}

void BM_Pick(benchmark::State& state) {
    TBenchView& v = Setup(state);
    for (auto _ : state)
        v.viewport.Pick();
}

// What a paint click costs the view: the pick under the pointer, then the refresh that shows the edit
// (the time reported). Each click follows a refresh alone, timed apart, so that a busy machine slows both
// alike: "per refresh" is the clicks' time over the refreshes' time.
void BM_PickAndRefresh(benchmark::State& state) {
    TBenchView& v = Setup(state);
    using Clock = std::chrono::steady_clock;
    double refreshes = 0, clicks = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        v.viewport.Refresh();
        const auto refreshed = Clock::now();
        v.viewport.Pick();
        v.viewport.Refresh();
        const auto clicked = Clock::now();
        const double click = std::chrono::duration<double>(clicked - refreshed).count();
        refreshes += std::chrono::duration<double>(refreshed - start).count();
        clicks += click;
        state.SetIterationTime(click);
    }
    state.counters["per refresh"] = refreshes > 0 ? clicks / refreshes : 0;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int width : {400, 900})
        for (int mode : {0, 3, 4})
            b->Args({mode, width});
    b->Unit(benchmark::kMillisecond);
}
void SizesRealTime(benchmark::internal::Benchmark* b) {
    Sizes(b);
    b->UseRealTime();
}

BENCHMARK(BM_CompileList)->Apply(SizesRealTime);
BENCHMARK(BM_ReplayList)->Apply(SizesRealTime);
BENCHMARK(BM_Pick)->Apply(SizesRealTime);
BENCHMARK(BM_PickAndRefresh)->Apply(Sizes)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
