#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/build_error.h"
#include "levelbuild/room_faces.h"

namespace {

struct TExpectedFace {
    int C[4][3];
    int Texture;
    int Light;
    bool operator==(const TExpectedFace&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TExpectedFace& f) {
    os << "{";
    for (auto& c : f.C)
        os << "(" << c[0] << "," << c[1] << "," << c[2] << ")";
    return os << " tex " << f.Texture << " light " << f.Light << "}";
}

// Textures 100 + slot on the floor, 200 + slot on the ceiling; lights 10 + slot and 20 + slot, so every
// face tells which slot made it.
constexpr int FloorTex = 100, CeilTex = 200, FloorLight = 10, CeilLight = 20;
// Wall textures and lights by side (towards row z-1, row z+1, column x-1, column x+1).
constexpr int WallTexSlot[4] = {0, 1, 3, 4};

// Level L as a signed click byte.
std::int8_t Clicks(int level) {
    return static_cast<std::int8_t>(127 - level);
}

struct RoomFaces : ::testing::Test {
    struct TInput {
        TSectorGrid Grid;
        TSectorStyle Styles[MaxSectors];
    };
    RoomFaces() : in(new TInput{}), faces(new TFaceList{}) {}

    void Layout(int nx, int nz, int floorLevel = 127, int ceilingLevel = 143) {
        in->Grid.NumXSectors = static_cast<std::uint16_t>(nx);
        in->Grid.NumZSectors = static_cast<std::uint16_t>(nz);
        for (int k = 0; k < MaxSectors; ++k) {
            in->Grid.Sectors[k] = {0, 0xFFFF, 255, Clicks(floorLevel), 255, Clicks(ceilingLevel)};
            TSectorStyle& s = in->Styles[k];
            s = {};
            s.FloorShape = s.CeilingShape = 1;
            for (int i = 0; i < 5; ++i) {
                s.FloorTextures[i] = FloorTex + i;
                s.CeilingTextures[i] = CeilTex + i;
                s.FloorLights[i] = static_cast<std::uint8_t>(FloorLight + i);
                s.CeilingLights[i] = static_cast<std::uint8_t>(CeilLight + i);
            }
        }
    }
    TSector& Sector(int x, int z) { return in->Grid.Sectors[(x - 1) * in->Grid.NumZSectors + z - 1]; }
    TSectorStyle& Style(int x, int z) { return in->Styles[(x - 1) * in->Grid.NumZSectors + z - 1]; }
    void Floor(int x, int z, int level, int shape = 1) {
        Sector(x, z).Floor = Clicks(level);
        Style(x, z).FloorShape = static_cast<std::uint8_t>(shape);
    }
    void Ceiling(int x, int z, int level, int shape = 1) {
        Sector(x, z).Ceiling = Clicks(level);
        Style(x, z).CeilingShape = static_cast<std::uint8_t>(shape);
    }

    // Packed style fields are set one by one, never through a pointer.
    void SetSlot(int base, int slot, int texture) {
        for (auto& s : in->Styles)
            if (base == FloorTex)
                s.FloorTextures[slot] = texture;
            else
                s.CeilingTextures[slot] = texture;
    }
    std::vector<TExpectedFace> Build(bool twoSided = false) {
        ClearFaceList(*faces);
        BuildRoomFaces(*faces, in->Grid, in->Styles, SectorShapes, twoSided);
        std::vector<TExpectedFace> out;
        for (int i = 0; i < faces->Count; ++i) {
            const TFace& f = faces->Faces[i];
            TExpectedFace e{};
            for (int c = 0; c < 4; ++c) {
                e.C[c][0] = f.Corners[c].X;
                e.C[c][1] = f.Corners[c].Y;
                e.C[c][2] = f.Corners[c].Z;
            }
            e.Texture = f.Texture;
            e.Light = f.Light;
            out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<TInput> in;
    std::unique_ptr<TFaceList> faces;
};

// Surfaces of the sector whose low corner is (x0, z0), the floor at y and the ceiling at y, all level.
TExpectedFace FloorSurface(int x0, int z0, int y) {
    return {{{x0, y, z0 + 1024}, {x0 + 1024, y, z0 + 1024}, {x0 + 1024, y, z0}, {x0, y, z0}},
            FloorTex + 2,
            FloorLight + 4};
}
TExpectedFace CeilingSurface(int x0, int z0, int y) {
    return {{{x0, y, z0}, {x0 + 1024, y, z0}, {x0 + 1024, y, z0 + 1024}, {x0, y, z0 + 1024}},
            CeilTex + 2,
            CeilLight + 4};
}
TExpectedFace Reversed(TExpectedFace f) {
    std::swap(f.C[0], f.C[3]);
    std::swap(f.C[1], f.C[2]);
    return f;
}

// The ends A (corner 0's) and B (corner 1's) of each side of the sector whose low corner is (x0, z0).
struct TEnds {
    int ax, az, bx, bz;
};
TEnds EndsOf(int side, int x0, int z0) {
    switch (side) {
    case 0:
        return {x0, z0, x0 + 1024, z0};
    case 1:
        return {x0 + 1024, z0 + 1024, x0, z0 + 1024};
    case 2:
        return {x0, z0 + 1024, x0, z0};
    default:
        return {x0 + 1024, z0, x0 + 1024, z0 + 1024};
    }
}
TExpectedFace Wall(int side, int x0, int z0, int upperA, int upperB, int lowerA, int lowerB, int tex,
                   int light) {
    TEnds e = EndsOf(side, x0, z0);
    return {
        {{e.ax, upperA, e.az}, {e.bx, upperB, e.bz}, {e.bx, lowerB, e.bz}, {e.ax, lowerA, e.az}}, tex, light};
}
TExpectedFace FloorWall(int side, int x0, int z0, int upper, int lower) {
    return Wall(side, x0, z0, upper, upper, lower, lower, FloorTex + WallTexSlot[side], FloorLight + side);
}
TExpectedFace CeilingWall(int side, int x0, int z0, int upper, int lower) {
    return Wall(side, x0, z0, upper, upper, lower, lower, CeilTex + WallTexSlot[side], CeilLight + side);
}

std::vector<TExpectedFace> WithTexture(const std::vector<TExpectedFace>& all, int tex) {
    std::vector<TExpectedFace> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](auto& f) { return f.Texture == tex; });
    return out;
}

} // namespace

// Floor at world height 0 (level 127): 31 whole blocks, surface at Y -1. Ceiling at -4096 (level 143):
// 28 whole blocks, surface at -4096. A lone sector has no neighbours and so no walls, whatever its heights.
TEST_F(RoomFaces, LoneSectorGetsItsSurfacesOnly) {
    Layout(1, 1);
    std::vector<TExpectedFace> expected = {FloorSurface(0, 0, -1), CeilingSurface(0, 0, -4096)};
    EXPECT_EQ(Build(), expected);
    // Two-sided: the ceiling's opposite copy first; the floor is never doubled.
    expected.insert(expected.begin() + 1, Reversed(CeilingSurface(0, 0, -4096)));
    EXPECT_EQ(Build(true), expected);
    Floor(1, 1, 20);
    Ceiling(1, 1, 250);
    EXPECT_EQ(Build().size(), 2u);
}

// Two open sectors, one with its floor a block higher (level 131), on each of the four sides in turn:
// the higher one's partial block gets one wall on the shared side and no whole block does; the lower
// one gets none. The same with a ceiling a block lower (level 139).
TEST_F(RoomFaces, OneBlockStepOnEachSide) {
    const struct {
        int nx, nz;
        int hx, hz; // the sector that steps
        int side;   // its side towards the other
    } cases[] = {
        {1, 2, 1, 2, 0},
        {1, 2, 1, 1, 1},
        {2, 1, 2, 1, 2},
        {2, 1, 1, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        int x0 = (c.hx - 1) * 1024, z0 = (c.hz - 1) * 1024;
        int ox = (c.nx == 2 ? 3 - c.hx : 1), oz = (c.nz == 2 ? 3 - c.hz : 1);
        int ox0 = (ox - 1) * 1024, oz0 = (oz - 1) * 1024;

        Layout(c.nx, c.nz);
        Floor(c.hx, c.hz, 131);
        Sector(c.hx, c.hz).RoomBelow = 3; // room links play no part
        Sector(ox, oz).RoomAbove = 4;
        std::vector<TExpectedFace> walls = {FloorWall(c.side, x0, z0, -1025, -1)};
        std::vector<TExpectedFace> all = Build();
        EXPECT_EQ(WithTexture(all, FloorTex + WallTexSlot[c.side]), walls);
        EXPECT_EQ(all.size(), 5u); // the wall and four surfaces
        auto surfaces = WithTexture(all, FloorTex + 2);
        EXPECT_NE(std::find(surfaces.begin(), surfaces.end(), FloorSurface(x0, z0, -1025)), surfaces.end());
        EXPECT_NE(std::find(surfaces.begin(), surfaces.end(), FloorSurface(ox0, oz0, -1)), surfaces.end());

        Layout(c.nx, c.nz);
        Ceiling(c.hx, c.hz, 139);
        all = Build();
        walls = {CeilingWall(c.side, x0, z0, -4096, -3072)};
        EXPECT_EQ(WithTexture(all, CeilTex + WallTexSlot[c.side]), walls);
        EXPECT_EQ(all.size(), 5u);
    }
}

// A raised centre sector: its walls come in side order, then its surface; floors before ceilings,
// sectors in column order.
TEST_F(RoomFaces, FaceOrder) {
    Layout(3, 3);
    Floor(2, 2, 131);
    std::vector<TExpectedFace> expected;
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z) {
            int x0 = (x - 1) * 1024, z0 = (z - 1) * 1024;
            if (x == 2 && z == 2) {
                for (int side = 0; side < 4; ++side)
                    expected.push_back(FloorWall(side, x0, z0, -1025, -1));
                expected.push_back(FloorSurface(x0, z0, -1025));
            } else {
                expected.push_back(FloorSurface(x0, z0, -1));
            }
        }
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z)
            expected.push_back(CeilingSurface((x - 1) * 1024, (z - 1) * 1024, -4096));
    EXPECT_EQ(Build(), expected);
}

// A full ramp (shape 9, high at row z - 1) rising from the floor of its two neighbours: its side walls
// are triangles, the one towards x - 1 with corner 0 on corner 3, the one towards x + 1 with corner 1
// on corner 2.
TEST_F(RoomFaces, RampBetweenLowerNeighboursMakesTriangles) {
    Layout(3, 1);
    Floor(2, 1, 131, 9);
    std::vector<TExpectedFace> expected = {
        FloorSurface(0, 0, -1),
        Wall(2, 1024, 0, -1, -1025, -1, -1, FloorTex + 3, FloorLight + 2),
        Wall(3, 1024, 0, -1025, -1, -1, -1, FloorTex + 4, FloorLight + 3),
        {{{1024, -1, 1024}, {2048, -1, 1024}, {2048, -1025, 0}, {1024, -1025, 0}},
         FloorTex + 2,
         FloorLight + 4},
        FloorSurface(2048, 0, -1),
        CeilingSurface(0, 0, -4096),
        CeilingSurface(1024, 0, -4096),
        CeilingSurface(2048, 0, -4096),
    };
    ASSERT_EQ(Build(), expected);
    std::unique_ptr<TRoom> room(new TRoom{});
    FacesToRoomMesh(*faces, *room);
    ASSERT_EQ(room->NumTriangles, 2);
    EXPECT_EQ(room->NumRectangles, 6);
    auto v = [&](int x, int y, int z) { return FindVertex(*room, x, y, z) - 1; };
    const TTriangle& left = room->Triangles[0];
    EXPECT_EQ(left.Vertices[0], v(1024, -1, 1024));
    EXPECT_EQ(left.Vertices[1], v(1024, -1025, 0));
    EXPECT_EQ(left.Vertices[2], v(1024, -1, 0));
    EXPECT_EQ(left.Texture, FloorTex + 3);
    const TTriangle& right = room->Triangles[1];
    EXPECT_EQ(right.Vertices[0], v(2048, -1025, 0));
    EXPECT_EQ(right.Vertices[1], v(2048, -1, 1024));
    EXPECT_EQ(right.Vertices[2], v(2048, -1, 0));
}

// A whole block whose top level equals the neighbour's floor level gets a wall only when the neighbour's
// shape slopes along the shared edge.
TEST_F(RoomFaces, WholeBlockBoundary) {
    const struct {
        int shape;
        int walls;
    } cases[] = {{1, 2}, {9, 2}, {10, 2}, {15, 3}, {16, 3}, {11, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Layout(1, 2);
        Floor(1, 1, 135);
        Floor(1, 2, 127, c.shape);
        std::vector<TExpectedFace> walls;
        if (c.walls == 3) walls.push_back(FloorWall(1, 0, 0, -1, 1023)); // block 31, top level 127
        walls.push_back(FloorWall(1, 0, 0, -1025, -1));                  // block 32
        walls.push_back(FloorWall(1, 0, 0, -2049, -1025));               // the partial block
        EXPECT_EQ(WithTexture(Build(), FloorTex + 1), walls);
    }
}

// A closed sector (Floor = Ceiling) beside an open one: walls of whole and partial blocks, no surfaces
// while its shapes are level; a sloped shape gives it its surfaces.
TEST_F(RoomFaces, ClosedSector) {
    Layout(1, 2);
    Floor(1, 1, 135);
    Ceiling(1, 1, 135);
    std::vector<TExpectedFace> expected = {
        FloorWall(1, 0, 0, -1025, -1),      // whole block 32
        FloorWall(1, 0, 0, -2049, -1025),   // partial block
        FloorSurface(0, 1024, -1),          // the open sector
        CeilingWall(1, 0, 0, -4096, -3072), // whole block 29
        CeilingWall(1, 0, 0, -3072, -2048), // partial block
        CeilingSurface(0, 1024, -4096),
    };
    EXPECT_EQ(Build(), expected);
    Style(1, 1).FloorShape = 9;
    auto all = Build();
    EXPECT_EQ(WithTexture(all, FloorTex + 2).size(), 2u);
    EXPECT_EQ(WithTexture(all, CeilTex + 2).size(), 2u);
}

// On a varied room: a slot of -1 removes exactly the faces of that slot, and the two-sided flag adds an
// opposite copy in front of every ceiling surface and nothing else.
TEST_F(RoomFaces, SlotsAndTwoSidedOnAVariedRoom) {
    Layout(5, 4);
    std::mt19937 rng(7);
    for (int x = 1; x <= 5; ++x)
        for (int z = 1; z <= 4; ++z) {
            int shape = int(rng() % 17), cshape = int(rng() % 17);
            int floor = 120 + int(rng() % 12), ceiling = 140 + int(rng() % 12);
            Floor(x, z, floor, shape == 0 ? 1 : shape);
            Ceiling(x, z, ceiling, cshape == 0 ? 1 : cshape);
        }
    Floor(3, 3, 140); // closed
    Ceiling(3, 3, 140);
    const std::vector<TExpectedFace> all = Build();
    for (int side = 0; side < 4; ++side) {
        EXPECT_FALSE(WithTexture(all, FloorTex + WallTexSlot[side]).empty());
        EXPECT_FALSE(WithTexture(all, CeilTex + WallTexSlot[side]).empty());
    }

    for (int base : {FloorTex, CeilTex})
        for (int slot = 0; slot < 5; ++slot) {
            SetSlot(base, slot, -1);
            std::vector<TExpectedFace> expected;
            std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                         [&](auto& f) { return f.Texture != base + slot; });
            EXPECT_EQ(Build(), expected) << "slot " << base + slot;
            SetSlot(base, slot, base + slot);
        }

    std::vector<TExpectedFace> expected;
    for (const auto& f : all) {
        if (f.Texture == CeilTex + 2) expected.push_back(Reversed(f));
        expected.push_back(f);
    }
    EXPECT_EQ(Build(true), expected);
}

TEST_F(RoomFaces, CornersOutsideSixteenBitsAreRefused) {
    // A closed sector at the very top of the world (level 255) beside an open one.
    Layout(1, 2);
    Floor(1, 1, 255);
    Ceiling(1, 1, 255);
    try {
        Build();
        FAIL() << "no error";
    } catch (const EBuildError& e) {
        EXPECT_STREQ(e.what(), "sector 1: a corner at Y -32769 lies outside the 16-bit range");
    }
    // The same sector with its wall texture off makes no such face and builds.
    Style(1, 1).FloorTextures[1] = -1;
    EXPECT_NO_THROW(Build());

    // 32 columns: the last one's far edge lies at X 32768.
    Layout(32, 1);
    Floor(32, 1, 131);
    EXPECT_THROW(Build(), EBuildError);
}

TEST_F(RoomFaces, InputsOutsideTheRecordsAreRefused) {
    Layout(2, 2);
    Style(2, 1).CeilingShape = 17;
    try {
        Build();
        FAIL() << "no error";
    } catch (const EBuildError& e) {
        EXPECT_STREQ(e.what(), "sector 3: shape 17 does not exist");
    }
    Layout(33, 32);
    EXPECT_THROW(Build(), EBuildError);
}

// The editor's layout of a new room (closed border ring, open inside, flat floor and ceiling), with the
// heights converted as Build Level converts them. An ordinary 31 x 31 room needs more vertices than a
// room holds and is refused whole; a high one needs more faces than the list holds.
TEST_F(RoomFaces, StandardRoomsAgainstTheCapacities) {
    const struct {
        int side, height;
        const char* result;
        int vertices;
    } cases[] = {
        {29, 4, "", 2000},
        {31, 1, "", 1916},
        {31, 4, "needs 2264 vertices, at most 2000 fit", 0},
        {29, 8, "needs 2432 vertices, at most 2000 fit", 0},
        {31, 20, "needs 4002 faces, at most 3000 fit", 0},
    };
    for (const auto& c : cases) {
        const int posY = 20;
        Layout(c.side, c.side, 4 * posY - 1, 4 * (posY + c.height) - 1);
        for (int x = 1; x <= c.side; ++x)
            for (int z = 1; z <= c.side; ++z)
                if (x == 1 || z == 1 || x == c.side || z == c.side) Floor(x, z, 4 * (posY + c.height) - 1);
        Build();
        std::unique_ptr<TRoom> room(new TRoom{});
        std::string result;
        try {
            FacesToRoomMesh(*faces, *room);
        } catch (const EBuildError& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.result) << c.side << " x " << c.side << ", height " << c.height;
        EXPECT_EQ(room->NumVertices, c.vertices);
    }
}
