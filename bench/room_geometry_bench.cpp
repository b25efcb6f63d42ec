// Room geometry of a whole project: 128 rooms of 29 x 29 sectors with varied heights and shapes turned
// into faces, meshes and AI boxes, once with the plain vertex scan and once with the hashed lookup.
// Before timing, the two lookups are checked to give byte-identical meshes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "project/project_model.h"
#include "level/ai_boxes.h"
#include "level/build_error.h"
#include "levelbuild/room_faces.h"
#include "level/room_mesh.h"

namespace {

// 128 rooms with 29 sectors on a side, border ring included.
constexpr int NumRooms = 128;
constexpr int Side = 29;

// One room as Build Level hands it to the builders: the level grid in clicks and the styles' work copy.
struct TRoomInput {
    // Level grid heights in clicks, as MakeRoom converts them.
    TSectorGrid Grid;
    // Work copy of the styles, with shape 0 already turned into 1.
    TSectorStyle Styles[MaxSectors];
};

// LevelToClicks takes a byte; its result is narrowed to the signed click type of the sector grid.
std::int8_t LevelClicks(int level) {
    return static_cast<std::int8_t>(LevelToClicks(static_cast<std::uint8_t>(level)));
}

// An editor room: closed border ring, then rectangles of raised floor, stepped and sloped patches and
// lowered ceilings; converted as Build Level converts it.
void MakeRoom(std::mt19937& rng, TRoomInput& out) {
    // Inclusive range: pick(2, 5) gives one of 2, 3, 4 or 5.
    auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    // posY varies by room, while every room is three levels high.
    const int posY = pick(12, 40), height = 3;
    std::vector<int> floor(Side * Side, 0), ceiling(Side * Side, height), floorShape(Side * Side, 0),
        ceilingShape(Side * Side, 0);
    auto at = [](int x, int z) { return (x - 1) * Side + (z - 1); };
    int patches = pick(2, 5);
    for (int p = 0; p < patches; ++p) {
        // x1 and z1 lie in 2..23 and a patch is 2 to 4 wide, so its last sector is at most 26 and
        // patches never touch the border ring.
        int x1 = pick(2, Side - 6), z1 = pick(2, Side - 6), w = pick(2, 4), d = pick(2, 4);
        // Kind 0 raises the floor one level, 1 gives floor shapes 1..4, 2 floor shapes 5..16, 3
        // ceiling shapes 1..4; overlapping patches overwrite earlier ones.
        int kind = pick(0, 3);
        for (int x = x1; x < x1 + w; ++x)
            for (int z = z1; z < z1 + d; ++z) {
                int k = at(x, z);
                if (kind == 0) floor[k] = 1;
                if (kind == 1) floorShape[k] = pick(1, 4);
                if (kind == 2) floorShape[k] = pick(5, 16);
                if (kind == 3) ceilingShape[k] = pick(1, 4);
            }
    }
    for (int x = 1; x <= Side; ++x)
        for (int z = 1; z <= Side; ++z)
            if (x == 1 || z == 1 || x == Side || z == Side) {
                // Border floor at full height, flat, so floor meets ceiling round the room.
                floor[at(x, z)] = height;
                floorShape[at(x, z)] = ceilingShape[at(x, z)] = 0;
            }

    out.Grid.NumXSectors = out.Grid.NumZSectors = Side;
    for (int k = 0; k < Side * Side; ++k) {
        int fs = floorShape[k], cs = ceilingShape[k];
        // Floor is 4 * (posY + floor) - 1 plus the shape's clicks (posY 20 on a raised sector
        // gives 83 before the clicks); ceiling subtracts its shape's clicks; & 255 keeps the value
        // in LevelToClicks's byte.
        out.Grid.Sectors[k] = {
            0,   0xFFFF,
            255, LevelClicks((4 * (posY + floor[k]) - 1 + SectorShapes[fs].Clicks) & 255),
            255, LevelClicks((4 * (posY + ceiling[k]) - 1 - SectorShapes[cs].Clicks) & 255)};
        TSectorStyle& s = out.Styles[k];
        s = {};
        // Shape 0 is stored as 1, the form the face builder gets.
        s.FloorShape = static_cast<std::uint8_t>(fs == 0 ? 1 : fs);
        s.CeilingShape = static_cast<std::uint8_t>(cs == 0 ? 1 : cs);
        // Five slots: floor textures 0..4, ceiling 5..9, every light 16.
        for (int i = 0; i < 5; ++i) {
            s.FloorTextures[i] = i;
            s.CeilingTextures[i] = 5 + i;
            s.FloorLights[i] = s.CeilingLights[i] = 16;
        }
    }
}

// True when faces and mesh are built without an EBuildError; the workload uses it to drop rooms
// that break a capacity.
bool Fits(const TRoomInput& in, TFaceList& faces, TRoom& room) {
    try {
        ClearFaceList(faces);
        BuildRoomFaces(faces, in.Grid, in.Styles, SectorShapes, false);
        // The room record is reused, so its vertex count is zeroed before each mesh.
        room.NumVertices = 0;
        FacesToRoomMesh(faces, room);
        return true;
    } catch (const EBuildError&) {
        return false;
    }
}

// The generated rooms plus one face list, one room and one box level, reused as scratch by every
// benchmark.
struct TWorkload {
    std::vector<std::unique_ptr<TRoomInput>> Rooms;
    std::unique_ptr<TFaceList> Faces{new TFaceList{}};
    std::unique_ptr<TRoom> Room{new TRoom{}};
    std::unique_ptr<TLevel> BoxLevel{new TLevel{}};
    int Retries = 0;
    long VertexCount = 0, FaceCount = 0;

    TWorkload() {
        // A fixed seed gives the same rooms, and the same retry count, on every run.
        std::mt19937 rng(20261215);
        // Generates until 128 rooms fit; rejected rooms only raise Retries.
        while (static_cast<int>(Rooms.size()) < NumRooms) {
            auto in = std::make_unique<TRoomInput>();
            MakeRoom(rng, *in);
            if (!Fits(*in, *Faces, *Room)) {
                ++Retries; // a room that breaks a capacity is not what this measures
                continue;
            }
            VertexCount += Room->NumVertices;
            FaceCount += Faces->Count;
            Rooms.push_back(std::move(in));
        }
    }
};

// Built on first use; main calls it before any timing.
TWorkload& Workload() {
    static TWorkload w;
    return w;
}

// One body for both mesh functions, picked by the template argument; face building is timed along
// with the mesh.
template <void (*ToMesh)(const TFaceList&, TRoom&)> void BM_RoomMeshes(benchmark::State& state) {
    TWorkload& w = Workload();
    for (auto _ : state)
        for (const auto& in : w.Rooms) {
            ClearFaceList(*w.Faces);
            BuildRoomFaces(*w.Faces, in->Grid, in->Styles, SectorShapes, false);
            w.Room->NumVertices = 0;
            ToMesh(*w.Faces, *w.Room);
            benchmark::DoNotOptimize(w.Room->NumRectangles);
        }
    // 128 rooms per iteration, reported as a rate, which gives rooms per second.
    state.counters["rooms/s"] =
        benchmark::Counter(double(NumRooms), benchmark::Counter::kIsIterationInvariantRate);
}

// The mesh step alone, on face lists built beforehand.
template <void (*ToMesh)(const TFaceList&, TRoom&)> void BM_MeshStepOnly(benchmark::State& state) {
    TWorkload& w = Workload();
    // Static inside the template, so each mesh function gets its own lists, built before its first
    // timing loop and kept for later runs.
    static std::vector<std::unique_ptr<TFaceList>> lists;
    if (lists.empty())
        for (const auto& in : w.Rooms) {
            lists.emplace_back(new TFaceList{});
            BuildRoomFaces(*lists.back(), in->Grid, in->Styles, SectorShapes, false);
        }
    for (auto _ : state)
        for (const auto& list : lists) {
            w.Room->NumVertices = 0;
            ToMesh(*list, *w.Room);
            benchmark::DoNotOptimize(w.Room->NumRectangles);
        }
}

// Face building alone, for setting against the full run.
void BM_RoomFacesOnly(benchmark::State& state) {
    TWorkload& w = Workload();
    for (auto _ : state)
        for (const auto& in : w.Rooms) {
            ClearFaceList(*w.Faces);
            BuildRoomFaces(*w.Faces, in->Grid, in->Styles, SectorShapes, false);
            benchmark::DoNotOptimize(w.Faces->Count);
        }
}

// The 128 rooms together hold far more open sectors than a level's 5,000 boxes, so each room is boxed
// as a level of its own.
void BM_Boxes(benchmark::State& state) {
    // The scratch level is set to one room of the second game's kind; each workload room is copied
    // into room 0 and boxed on its own.
    TWorkload& w = Workload();
    TLevel& level = *w.BoxLevel;
    level.GameKind = gkTR2;
    level.NumRooms = 1;
    for (auto _ : state)
        for (const auto& in : w.Rooms) {
            level.Rooms[0].Grid = in->Grid;
            BuildBoxes(level);
            benchmark::DoNotOptimize(level.NumOverlaps);
        }
}

BENCHMARK(BM_RoomMeshes<FacesToRoomMeshByScan>)
    ->Name("BM_RoomMeshes/PlainScan")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomMeshes<FacesToRoomMesh>)->Name("BM_RoomMeshes/HashedLookup")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshStepOnly<FacesToRoomMeshByScan>)
    ->Name("BM_MeshStepOnly/PlainScan")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshStepOnly<FacesToRoomMesh>)
    ->Name("BM_MeshStepOnly/HashedLookup")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFacesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boxes)->Unit(benchmark::kMillisecond);

// Both lookups on every room: the whole room records must be byte-identical.
bool MeshesIdentical() {
    // Both meshes come from the same face list, so any difference lies in the lookup.
    TWorkload& w = Workload();
    std::unique_ptr<TRoom> scanned(new TRoom{}), hashed(new TRoom{});
    for (const auto& in : w.Rooms) {
        ClearFaceList(*w.Faces);
        BuildRoomFaces(*w.Faces, in->Grid, in->Styles, SectorShapes, false);
        // Zeroing both records first means memcmp also finds padding and unused entries equal.
        std::memset(scanned.get(), 0, sizeof(TRoom));
        std::memset(hashed.get(), 0, sizeof(TRoom));
        FacesToRoomMeshByScan(*w.Faces, *scanned);
        FacesToRoomMesh(*w.Faces, *hashed);
        if (std::memcmp(scanned.get(), hashed.get(), sizeof(TRoom)) != 0) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    TWorkload& w = Workload();
    // The check runs before the benchmark library starts; a mismatch returns 1 and nothing is
    // timed.
    bool same = MeshesIdentical();
    std::printf("%d rooms of %d x %d sectors: %ld faces, %ld vertices (%.0f a room); %d generated rooms "
                "broke a capacity and were replaced\n",
                NumRooms, Side, Side, w.FaceCount, w.VertexCount, double(w.VertexCount) / NumRooms,
                w.Retries);
    std::printf("plain scan and hashed lookup give identical meshes: %s\n", same ? "yes" : "NO");
    if (!same) return 1;
    // Initialize takes the library's flags out of argv; any left over ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
