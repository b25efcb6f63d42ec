// Build Level of the largest project that builds, end to end (base level read to level file written),
// and its steps one by one: the rooms' faces, their meshes, the AI boxes, the floor data and the write.
//
// The largest project: 128 rooms of 7 x 7 sectors, each with a closed border ring round 5 x 5 open
// sectors, as the editor lays a room out. That is 3,200 boxes and up to 13,440 overlap words; rooms of
// 8 x 8 would need 4,608 boxes and 19,968 overlap words, more than the level's 15,000. Each room has
// raised and sloped floors, a lowered ceiling, a door to the next room and two portal views. The base
// level is about 3 MB (13 texture pages, meshes, animations, samples and 40 rooms that the build
// replaces).
//
// Goal: the end-to-end build in at most 50 ms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "level/ai_boxes.h"
#include "level/level_file.h"
#include "level/long_forms.h"
#include "level/room_mesh.h"
#include "level/sector_shapes.h"
#include "levelbuild/build_level.h"
#include "levelbuild/room_faces.h"
#include "project/project_model.h"
#include "sample_level.h"

#ifndef VELMORAN_EDITOR_DIR
#error "VELMORAN_EDITOR_DIR names the folder that holds floor.dat"
#endif

namespace {

constexpr int NumRooms = MaxProjectRooms;
constexpr int Side = 7;

template <typename T> struct TFree {
    void operator()(T* p) const { std::free(p); }
};
struct TLevelFree {
    void operator()(TLevel* level) const {
        ClearLevel(*level);
        std::free(level);
    }
};
using TLevelHolder = std::unique_ptr<TLevel, TLevelFree>;
using TProjectHolder = std::unique_ptr<TEditorProject, TFree<TEditorProject>>;
using TFacesHolder = std::unique_ptr<TFaceList[], TFree<TFaceList>>;

TLevelHolder NewLevel() {
    return TLevelHolder(static_cast<TLevel*>(std::calloc(1, sizeof(TLevel))));
}

// A base level of about 3 MB, of the first game: the level-file benchmarks' sample.
void WriteBaseLevel(const std::string& path) {
    TLevelHolder level = NewLevel();
    FillSampleLevel(*level);
    if (WriteLevelFile(*level, path) != lfDone) std::abort();
}

// Room r (from 1) of the largest project, laid out as the editor lays it out and then painted.
void MakeRoom(TEditorProject& project, int r) {
    TEditorRoom& room = project.Rooms[r - 1];
    const int height = 4 + r % 3;
    room.PosX = ((r - 1) % 16) * Side;
    room.PosZ = ((r - 1) / 16) * Side;
    room.PosY = static_cast<std::uint8_t>(20 + r % 8);
    room.Height = static_cast<std::uint8_t>(height);
    room.DefaultLight = 16;
    room.Ambient = 16;
    room.Grid.NumXSectors = room.Grid.NumZSectors = Side;
    auto at = [](int x, int z) { return (x - 1) * Side + (z - 1); };
    for (int x = 1; x <= Side; ++x)
        for (int z = 1; z <= Side; ++z) {
            const bool ring = x == 1 || z == 1 || x == Side || z == Side;
            const auto h = static_cast<std::int8_t>(height);
            room.Grid.Sectors[at(x, z)] = {0, 0xFFFF, 255, ring ? h : std::int8_t{0}, 255, h};
            TSectorStyle& s = room.Styles[at(x, z)];
            for (int i = 0; i < NumFaceSlots; ++i) {
                s.FloorTextures[i] = (r + i) % 50;
                s.CeilingTextures[i] = (r + 5 + i) % 50;
                s.FloorLights[i] = s.CeilingLights[i] = 16;
            }
        }
    // A raised step, a ramp, a lowered ceiling: walls of every kind, and slope entries in the floor data.
    auto shape = [&](int x, int z, int floorShape, int ceilingShape) {
        TSectorStyle& s = room.Styles[at(x, z)];
        s.FloorShape = static_cast<std::uint8_t>(floorShape);
        s.CeilingShape = static_cast<std::uint8_t>(ceilingShape);
        room.Grid.Sectors[at(x, z)].FloorDataIndex =
            SlopeFloorDataIndex[SectorShapes[floorShape].SlopeCode][SectorShapes[ceilingShape].SlopeCode];
    };
    room.Grid.Sectors[at(2, 2)].Floor = 1;
    shape(3, 2, 1, 0);
    shape(4, 3, 9, 0);
    shape(4, 4, 5, 0);
    shape(5, 5, 0, 4);
    shape(3, 5, 12, 9);
    // A door to the next room (the last room's to the first) in the middle of its low-x side.
    const int next = r % NumRooms; // 0-based
    room.Styles[at(2, 4)].Kind = skSidePortal;
    room.Grid.Sectors[at(2, 4)].RoomAbove = static_cast<std::uint8_t>(next);
    room.PortalCount = 2;
    room.Portals[0] = {pvRight, 0, static_cast<std::uint16_t>(next + 1), 3, 2, 5, 2};
    room.Portals[1] = {pvCeiling, 0, static_cast<std::uint16_t>(next + 1), 2, 2, 4, 3};
}

TProjectHolder LargestProject() {
    TProjectHolder p(static_cast<TEditorProject*>(std::calloc(1, sizeof(TEditorProject))));
    p->RoomCount = NumRooms;
    p->CurrentRoom = 1;
    for (int r = 1; r <= NumRooms; ++r)
        MakeRoom(*p, r);
    return p;
}

class TFixture {
  public:
    TFixture() {
        dir_ =
            std::filesystem::temp_directory_path() / ("velmoran-bench-build-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        paths.BaseLevel = (dir_ / "base.phd").string();
        paths.Output = (dir_ / "out.phd").string();
        WriteBaseLevel(paths.BaseLevel);
        baseBytes = std::filesystem::file_size(paths.BaseLevel);
        project = LargestProject();

        // One build, checked, so that the steps below start from what the build makes.
        level = NewLevel();
        std::string loaded;
        TBuildContext context{VELMORAN_EDITOR_DIR, loaded, {}, [](const std::string& m) {
                                  std::fprintf(stderr, "%s\n", m.c_str());
                                  std::abort();
                              }};
        TBuildReport report = BuildLevel(*level, *project, paths, context);
        if (!report.Written) std::abort();
        outBytes = std::filesystem::file_size(paths.Output);
        boxes = level->NumBoxes;
        overlaps = level->NumOverlaps;

        // The rooms' grids in clicks and the styles' work copies, as the face builder gets them.
        work.resize(std::size_t{NumRooms} * MaxSectors);
        grids.resize(NumRooms);
        for (int r = 0; r < NumRooms; ++r) {
            grids[r] = level->Rooms[r].Grid;
            TSectorStyle* w = &work[std::size_t(r) * MaxSectors];
            std::memcpy(static_cast<void*>(w), project->Rooms[r].Styles, sizeof(project->Rooms[r].Styles));
            for (int k = 0; k < MaxSectors; ++k) {
                if (w[k].FloorShape == 0) w[k].FloorShape = 1;
                if (w[k].CeilingShape == 0) w[k].CeilingShape = 1;
            }
        }
        faces.reset(static_cast<TFaceList*>(std::calloc(NumRooms, sizeof(TFaceList))));
        BuildAllFaces();
    }
    ~TFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::span<const TSectorStyle, MaxSectors> Work(int r) const {
        return std::span<const TSectorStyle, MaxSectors>(&work[std::size_t(r) * MaxSectors], MaxSectors);
    }
    void BuildAllFaces() {
        for (int r = 0; r < NumRooms; ++r) {
            ClearFaceList(faces[r]);
            BuildRoomFaces(faces[r], grids[r], Work(r), SectorShapes, false);
        }
    }

    TBuildPaths paths;
    std::size_t baseBytes = 0, outBytes = 0;
    int boxes = 0, overlaps = 0;
    TProjectHolder project;
    TLevelHolder level;
    std::vector<TSectorStyle> work;
    std::vector<TSectorGrid> grids;
    TFacesHolder faces;

  private:
    std::filesystem::path dir_;
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void Counters(benchmark::State& state) {
    state.counters["base_MB"] = static_cast<double>(Fixture().baseBytes) / 1e6;
    state.counters["out_MB"] = static_cast<double>(Fixture().outBytes) / 1e6;
    state.counters["boxes"] = Fixture().boxes;
    state.counters["overlaps"] = Fixture().overlaps;
}

// The whole command after the dialog: the base level is read anew each time (its path is not the
// loaded one), the project built into it, the level written.
void BM_BuildLevel(benchmark::State& state) {
    TFixture& f = Fixture();
    TLevelHolder level = NewLevel();
    for (auto _ : state) {
        std::string loaded;
        TBuildContext context{VELMORAN_EDITOR_DIR, loaded, {}, {}};
        benchmark::DoNotOptimize(BuildLevel(*level, *f.project, f.paths, context).Written);
    }
    Counters(state);
}

// The same with the base level already loaded, as a second build of one session runs.
void BM_BuildLevelSameBase(benchmark::State& state) {
    TFixture& f = Fixture();
    TLevelHolder level = NewLevel();
    std::string loaded;
    TBuildContext context{VELMORAN_EDITOR_DIR, loaded, {}, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildLevel(*level, *f.project, f.paths, context).Written);
    Counters(state);
}

void BM_ReadBase(benchmark::State& state) {
    TFixture& f = Fixture();
    TLevelHolder level = NewLevel();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLevelFile(*level, f.paths.BaseLevel));
    Counters(state);
}

// Rooms, player, floor data, boxes and long forms into the level in memory: no files but floor.dat.
void BM_BuildProjectIntoLevel(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        BuildProjectIntoLevel(*f.level, *f.project, VELMORAN_EDITOR_DIR);
    Counters(state);
}

void BM_Faces(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        f.BuildAllFaces();
    Counters(state);
}

void BM_Mesh(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        for (int r = 0; r < NumRooms; ++r) {
            TRoom& room = f.level->Rooms[r];
            room.NumVertices = room.NumRectangles = room.NumTriangles = 0;
            FacesToRoomMesh(f.faces[r], room);
        }
    Counters(state);
}

void BM_Boxes(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        BuildBoxes(*f.level);
    Counters(state);
}

// The template, the doors' chains and the closing word; the doors' targets and chains are put back each
// time, since the step replaces them.
void BM_FloorData(benchmark::State& state) {
    TFixture& f = Fixture();
    const std::string path = std::string(VELMORAN_EDITOR_DIR) + "/" + FloorTemplateName;
    for (auto _ : state) {
        for (int r = 0; r < NumRooms; ++r) {
            const TSectorGrid& grid = f.project->Rooms[r].Grid;
            for (int k = 0; k < grid.NumXSectors * grid.NumZSectors; ++k) {
                TSector& sector = f.level->Rooms[r].Grid.Sectors[k];
                sector.RoomAbove = grid.Sectors[k].RoomAbove;
                sector.FloorDataIndex = grid.Sectors[k].FloorDataIndex;
            }
        }
        LoadFloorTemplate(*f.level, path);
        AddDoorPortals(*f.level, *f.project);
        CloseFloorData(*f.level);
    }
    Counters(state);
}

void BM_LongForms(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        FillLongForms(*f.level);
    Counters(state);
}

void BM_Write(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteLevelFile(*f.level, f.paths.Output));
    Counters(state);
}

} // namespace

BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevelSameBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProjectIntoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Faces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongForms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
