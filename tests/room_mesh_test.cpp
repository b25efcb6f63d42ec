/*
 * Checks how a face list of four-corner quads becomes a room mesh: AddFace fills the list and
 * counts faces past its capacity, and FacesToRoomMesh numbers each distinct corner once, in order
 * of first appearance, averages the lights of shared corners, and emits rectangles or triangles in
 * face order. The tests cover empty input, the rules that fold a quad into a triangle, light
 * averaging, the vertex, triangle and face capacities that refuse a room whole, and agreement
 * between the hashed lookup and FacesToRoomMeshByScan.
 */
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "level/build_error.h"
#include "level/room_mesh.h"

namespace {

struct RoomMesh : ::testing::Test {
    // Both objects are value-initialised, so each test starts with an empty face list and a room
    // whose counts are zero.
    RoomMesh() : faces(new TFaceList{}), room(new TRoom{}) {}
    void Quad(TFaceCorner a, TFaceCorner b, TFaceCorner c, TFaceCorner d, std::uint16_t texture,
              std::uint8_t light) {
        AddFace(*faces, a.X, a.Y, a.Z, b.X, b.Y, b.Z, c.X, c.Y, c.Z, d.X, d.Y, d.Z, texture, light);
    }
    // The light sits in the high byte of Lighting. Casting to unsigned first keeps lights of 128
    // and above from bringing sign bits into the shift.
    int High(int vertex) const {
        return static_cast<std::uint16_t>(room->VerticesShort[vertex].Lighting) >> 8;
    }
    std::unique_ptr<TFaceList> faces;
    std::unique_ptr<TRoom> room;
};

// Corners of a 1024-unit square standing in the XY plane at Z 0, listed around its edge.
constexpr TFaceCorner P0{0, 0, 0}, P1{1024, 0, 0}, P2{1024, -1024, 0}, P3{0, -1024, 0};

} // namespace

TEST_F(RoomMesh, EmptyListGivesEmptyMesh) {
    room->NumRectangles = 7; // the arrays are written from their first entry, whatever they held
    room->NumTriangles = 3;
    FacesToRoomMesh(*faces, *room);
    EXPECT_EQ(room->NumVertices, 0);
    EXPECT_EQ(room->NumRectangles, 0);
    EXPECT_EQ(room->NumTriangles, 0);
}

TEST_F(RoomMesh, SingleQuadIsOneRectangle) {
    Quad(P0, P1, P2, P3, 77, 12);
    ASSERT_EQ(faces->Count, 1);
    EXPECT_EQ(faces->Faces[0].Corners[2].Y, -1024);
    FacesToRoomMesh(*faces, *room);
    ASSERT_EQ(room->NumVertices, 4);
    const TFaceCorner points[] = {P0, P1, P2, P3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(room->VerticesShort[i].X, points[i].X);
        EXPECT_EQ(room->VerticesShort[i].Y, points[i].Y);
        EXPECT_EQ(room->VerticesShort[i].Z, points[i].Z);
        EXPECT_EQ(room->VerticesShort[i].Lighting, 12 << 8); // light in the high byte, low byte 0
    }
    ASSERT_EQ(room->NumRectangles, 1);
    EXPECT_EQ(room->NumTriangles, 0);
    const TRectangle& r = room->Rectangles[0];
    EXPECT_EQ(r.Vertices[0], 0);
    EXPECT_EQ(r.Vertices[1], 1);
    EXPECT_EQ(r.Vertices[2], 2);
    EXPECT_EQ(r.Vertices[3], 3);
    EXPECT_EQ(r.Texture, 77);
}

TEST_F(RoomMesh, TriangleRules) {
    const struct {
        TFaceCorner c[4];
        bool triangle;
        int third; // corner that becomes the third vertex
    } cases[] = {
        {{P0, P1, P2, P0}, true, 2},  // corner 3 on corner 0
        {{P0, P1, P1, P3}, true, 3},  // corner 2 on corner 1
        {{P0, P1, P1, P0}, true, 3},  // both: corner 3 is the third
        {{P0, P0, P2, P3}, false, 0}, // corner 1 on corner 0 is not tested
        {{P0, P1, P0, P3}, false, 0}, // nor corner 2 on corner 0
        {{P0, P1, P2, {0, -1024, 1}}, false, 0},
    };
    for (const auto& c : cases) {
        // The face list and the vertex count are both reset, so each case numbers its vertices
        // from 0 again.
        ClearFaceList(*faces);
        room->NumVertices = 0;
        Quad(c.c[0], c.c[1], c.c[2], c.c[3], 5, 0);
        FacesToRoomMesh(*faces, *room);
        // FindVertex counts from 1 and returns 0 for a missing corner, so subtracting 1 gives the
        // index used in Vertices.
        auto vertexOf = [&](const TFaceCorner& p) { return FindVertex(*room, p.X, p.Y, p.Z) - 1; };
        if (c.triangle) {
            ASSERT_EQ(room->NumTriangles, 1);
            EXPECT_EQ(room->NumRectangles, 0);
            const TTriangle& t = room->Triangles[0];
            EXPECT_EQ(t.Vertices[0], vertexOf(c.c[0]));
            EXPECT_EQ(t.Vertices[1], vertexOf(c.c[1]));
            EXPECT_EQ(t.Vertices[2], vertexOf(c.c[c.third]));
            EXPECT_EQ(t.Texture, 5);
        } else {
            EXPECT_EQ(room->NumTriangles, 0);
            ASSERT_EQ(room->NumRectangles, 1);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(room->Rectangles[0].Vertices[i], vertexOf(c.c[i]));
        }
    }
}

TEST_F(RoomMesh, SharedCornersAverageLightsInFaceOrder) {
    constexpr TFaceCorner Q0{2048, 0, 0}, Q1{2048, -1024, 0}, R{1024, 0, 1}; // R: one unit off P1
    Quad(P0, P1, P2, P3, 1, 10);
    Quad(P1, Q0, Q1, P2, 2, 20); // shares the edge P1-P2
    Quad(P2, Q1, {3072, 0, 0}, R, 3, 0);
    FacesToRoomMesh(*faces, *room);
    // Vertex numbers follow first appearance.
    ASSERT_EQ(room->NumVertices, 8);
    // P0 to P3 take numbers 1 to 4, so Q0 is 5 and Q1 is 6. (3072, 0, 0) is 7, and R, which is not
    // merged with P1, is 8.
    EXPECT_EQ(FindVertex(*room, Q0.X, Q0.Y, Q0.Z), 5);
    EXPECT_EQ(FindVertex(*room, R.X, R.Y, R.Z), 8);
    EXPECT_EQ(High(0), 10);            // P0: first face alone
    EXPECT_EQ(High(3), 10);            // P3
    EXPECT_EQ(High(1), 15);            // P1: 10 then 20
    EXPECT_EQ(High(2), 7);             // P2: 10, 20 -> 15, then 0 -> 7
    EXPECT_EQ(High(5), 10);            // Q1: 20, then 0
    EXPECT_EQ(High(7), 0);             // R is not P1
    ASSERT_EQ(room->NumRectangles, 3); // rectangles keep face order
    EXPECT_EQ(room->Rectangles[1].Vertices[0], 1);
    EXPECT_EQ(room->Rectangles[1].Vertices[3], 2);
    EXPECT_EQ(room->Rectangles[2].Texture, 3);
    EXPECT_EQ(room->Rectangles[2].Vertices[3], 7);
}

TEST_F(RoomMesh, AveragingKeepsTheLowByte) {
    room->NumVertices = 1;
    room->VerticesShort[0] = {5, 6, 7, static_cast<std::int16_t>(0xF0AB)};
    // The corner is already present, so its light is averaged into that vertex and no new vertex
    // is added.
    EXPECT_TRUE(AddVertex(*room, 5, 6, 7, 0x10));
    EXPECT_EQ(static_cast<std::uint16_t>(room->VerticesShort[0].Lighting), 0x80AB); // (240 + 16) / 2
    // A corner one unit off matches nothing and gives the not-found value 0.
    EXPECT_EQ(FindVertex(*room, 5, 6, 8), 0);
}

TEST_F(RoomMesh, RoomsThatDoNotFitAreRefusedWhole) {
    // 501 quads of distinct corners need 2004 vertices.
    for (int i = 0; i < 501; ++i) {
        auto x = static_cast<std::int16_t>(i * 4);
        Quad({x, 0, 0}, {x, 1, 0}, {x, 2, 0}, {x, 3, 0}, 0, 0);
    }
    try {
        FacesToRoomMesh(*faces, *room);
        FAIL() << "no error";
    } catch (const EBuildError& e) {
        EXPECT_STREQ(e.what(), "needs 2004 vertices, at most 2000 fit");
        // InRoom puts the room number in front of the same message.
        EXPECT_EQ(std::string(e.InRoom(4).what()), "room 4: needs 2004 vertices, at most 2000 fit");
    }
    // The room is refused whole: none of the partial build is left in its counts.
    EXPECT_EQ(room->NumVertices, 0);
    EXPECT_EQ(room->NumRectangles, 0);

    // 1251 triangles.
    ClearFaceList(*faces);
    // Corner 3 repeats corner 0, so each quad becomes a triangle. Their 3 × 1251 corners would
    // also exceed the vertex capacity, yet the expected message names the triangles.
    for (int i = 0; i < 1251; ++i) {
        auto x = static_cast<std::int16_t>(i);
        Quad({x, 0, 0}, {x, 1, 0}, {x, 2, 0}, {x, 0, 0}, 0, 0);
    }
    EXPECT_THROW(
        {
            try {
                FacesToRoomMesh(*faces, *room);
            } catch (const EBuildError& e) {
                EXPECT_STREQ(e.what(), "needs 1251 triangles, at most 1250 fit");
                // The rethrow lets EXPECT_THROW see the error after its message has been checked.
                throw;
            }
        },
        EBuildError);
    EXPECT_EQ(room->NumTriangles, 0);
    EXPECT_EQ(room->NumVertices, 0);

    // A full face list drops the face and the mesh builder refuses the list.
    ClearFaceList(*faces);
    // Two faces more than the list holds. AddFace keeps the first MaxFaces and counts the rest in
    // Refused, and the builder's message reports their sum, 3000 + 2.
    for (int i = 0; i < MaxFaces + 2; ++i)
        Quad(P0, P1, P2, P3, static_cast<std::uint16_t>(i), 0);
    EXPECT_EQ(faces->Count, MaxFaces);
    EXPECT_EQ(faces->Faces[MaxFaces - 1].Texture, MaxFaces - 1);
    EXPECT_EQ(faces->Refused, 2u);
    try {
        FacesToRoomMesh(*faces, *room);
        FAIL() << "no error";
    } catch (const EBuildError& e) {
        EXPECT_STREQ(e.what(), "needs 3002 faces, at most 3000 fit");
    }
}

TEST_F(RoomMesh, ExactlyAtCapacityFits) {
    // 500 quads of 4 distinct corners make 2000 vertices, exactly MaxVertices, so the last
    // rectangle's last corner gets index 1999.
    for (int i = 0; i < 500; ++i) {
        auto x = static_cast<std::int16_t>(i * 4);
        Quad({x, 0, 0}, {x, 1, 0}, {x, 2, 0}, {x, 3, 0}, 0, 0);
    }
    FacesToRoomMesh(*faces, *room);
    EXPECT_EQ(room->NumVertices, MaxVertices);
    EXPECT_EQ(room->Rectangles[499].Vertices[3], MaxVertices - 1);
}

// The hashed lookup gives the plain scan's vertex numbers and light averages, byte for byte, also when
// the room already holds vertices (duplicates among them included).
TEST_F(RoomMesh, HashedLookupMatchesThePlainScan) {
    std::mt19937 rng(1234);
    // Coordinates lie on a 256-unit grid starting at -512. The spread sets how many values are
    // possible, so small spreads repeat corners often.
    auto coord = [&](int spread) { return static_cast<std::int16_t>(int(rng() % spread) * 256 - 512); };
    for (int round = 0; round < 20; ++round) {
        ClearFaceList(*faces);
        // Up to 2699 quads, enough to pass the capacities, so both builders must also fail alike.
        int n = 200 + int(rng() % 2500);
        int spread = 3 + 2 * round; // small spreads give many shared corners
        for (int i = 0; i < n; ++i) {
            TFaceCorner c[4];
            for (auto& p : c)
                p = {coord(spread), coord(4), coord(spread)};
            // Some quads repeat corner 0 or corner 1, so both triangle rules get exercised.
            if (rng() % 4 == 0) c[3] = c[0];
            if (rng() % 5 == 0) c[2] = c[1];
            Quad(c[0], c[1], c[2], c[3], static_cast<std::uint16_t>(rng()), static_cast<std::uint8_t>(rng()));
        }
        std::unique_ptr<TRoom> scanned(new TRoom{});
        // The whole room is zeroed, so the byte comparison below meets no leftover bytes from the
        // previous round.
        std::memset(room.get(), 0, sizeof(TRoom));
        // Two of the seeded vertices are the same corner, one that coord can produce. Both lookups
        // must therefore merge new corners into the same one of those duplicates.
        if (round % 3 == 0) {
            room->NumVertices = 3;
            room->VerticesShort[0] = {-512, -512, -512, 0x1234};
            room->VerticesShort[1] = {-512, -512, -512, 0x5678};
            room->VerticesShort[2] = {0, 0, 0, 0x7F00};
        }
        // The scan starts from a byte-for-byte copy, so both builders begin from identical rooms.
        std::memcpy(scanned.get(), room.get(), sizeof(TRoom));
        bool hashedFailed = false, scannedFailed = false;
        try {
            FacesToRoomMesh(*faces, *room);
        } catch (const EBuildError&) {
            hashedFailed = true;
        }
        try {
            FacesToRoomMeshByScan(*faces, *scanned);
        } catch (const EBuildError&) {
            scannedFailed = true;
        }
        EXPECT_EQ(hashedFailed, scannedFailed);
        // The whole struct is compared, unused entries included, so any stray write by either path
        // shows.
        EXPECT_EQ(std::memcmp(room.get(), scanned.get(), sizeof(TRoom)), 0) << "round " << round;
    }
}
