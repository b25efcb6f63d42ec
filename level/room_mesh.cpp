/*
 * Turns a room's list of quad faces into its short vertex list, rectangles and triangles.
 * BuildMesh first refuses lists that overflow the face or triangle capacity. It then adds every
 * corner of every face as a vertex through a lookup, where equal points merge and average their
 * light. Only after that does it write the faces, so each corner's index lookup finds a vertex.
 * TScanLookup wraps the linear FindVertex and AddVertex, and THashLookup keeps an open-addressed
 * table seeded from the room's present vertices; both give 1-based vertex numbers. Any refusal
 * empties the room's mesh counts and throws EBuildError.
 */
#include "level/room_mesh.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "level/build_error.h"

namespace {

int VertexCount(const TRoom& room) {
    // Clamped so the scan never reads past the vertex array even if NumVertices has grown too
    // large.
    return std::min<int>(room.NumVertices, MaxVertices);
}

bool SamePoint(const TFaceCorner& a, const TFaceCorner& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// Corner 3 on corner 0 or corner 2 on corner 1 makes a triangle.
bool IsTriangle(const TFace& f) {
    return SamePoint(f.Corners[3], f.Corners[0]) || SamePoint(f.Corners[2], f.Corners[1]);
}

void MergeLight(TVertexShort& v, std::uint8_t light) {
    auto bits = static_cast<std::uint16_t>(v.Lighting);
    // The new light weighs as much as all earlier ones together: a high byte of 100 merged with 50
    // becomes 75, and the low byte is kept.
    unsigned high = ((bits >> 8) + light) / 2;
    v.Lighting = static_cast<std::int16_t>((high << 8) | (bits & 0xFF));
}

void AppendVertex(TRoom& room, std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t light) {
    // Callers must first check NumVertices against MaxVertices; both Add paths do.
    TVertexShort& v = room.VerticesShort[room.NumVertices++];
    v.X = x;
    v.Y = y;
    v.Z = z;
    v.Lighting = static_cast<std::int16_t>(light << 8);
}

std::uint64_t PointKey(std::int16_t x, std::int16_t y, std::int16_t z) {
    // Each coordinate keeps its own 16 bits, so different points always give different 48-bit
    // keys, leaving the low 16 bits of a slot free for the vertex number.
    return std::uint64_t(std::uint16_t(x)) | std::uint64_t(std::uint16_t(y)) << 16 |
           std::uint64_t(std::uint16_t(z)) << 32;
}

// The plain scan, exactly as FindVertex and AddVertex define it.
struct TScanLookup {
    explicit TScanLookup(const TRoom&) {}
    std::uint16_t Find(const TRoom& room, const TFaceCorner& c) const {
        return FindVertex(room, c.X, c.Y, c.Z);
    }
    bool Add(TRoom& room, const TFaceCorner& c, std::uint8_t light) {
        return AddVertex(room, c.X, c.Y, c.Z, light);
    }
};

// Open addressing over the 48-bit point, each slot holding key << 16 | 1-based vertex number (0 = empty).
// The vertex list never holds two equal points past the first, and the table keeps the first, so it
// answers exactly as the scan from vertex 1 does.
class THashLookup {
  public:
    // Seeding keeps only the first of any equal points, so Find returns the lowest vertex number,
    // as FindVertex does.
    explicit THashLookup(const TRoom& room) : slots_(TableSize, 0) {
        for (int i = 0; i < VertexCount(room); ++i) {
            const TVertexShort& v = room.VerticesShort[i];
            std::uint64_t key = PointKey(v.X, v.Y, v.Z);
            std::size_t s = Probe(key);
            if (slots_[s] == 0) slots_[s] = key << 16 | std::uint64_t(i + 1);
        }
    }
    std::uint16_t Find(const TRoom&, const TFaceCorner& c) const {
        // An empty slot yields 0, the same "not found" that FindVertex returns.
        return static_cast<std::uint16_t>(slots_[Probe(PointKey(c.X, c.Y, c.Z))] & 0xFFFF);
    }
    bool Add(TRoom& room, const TFaceCorner& c, std::uint8_t light) {
        std::uint64_t key = PointKey(c.X, c.Y, c.Z);
        std::size_t s = Probe(key);
        if (slots_[s] != 0) {
            // The low 16 bits hold the 1-based number; subtracting 1 gives the array index.
            MergeLight(room.VerticesShort[(slots_[s] & 0xFFFF) - 1], light);
            return true;
        }
        if (room.NumVertices >= MaxVertices) return false;
        AppendVertex(room, c.X, c.Y, c.Z, light);
        // After the append, NumVertices is the new vertex's 1-based number.
        slots_[s] = key << 16 | room.NumVertices;
        return true;
    }

  private:
    // Twice the vertex capacity rounded up to a power of two keeps the load under one half.
    static constexpr std::size_t TableBits = 12;
    static constexpr std::size_t TableSize = std::size_t(1) << TableBits;
    static_assert(TableSize >= 2 * MaxVertices);

    // The slot holding key, or the empty slot where it belongs.
    std::size_t Probe(std::uint64_t key) const {
        // Multiplicative hashing takes the top TableBits bits of the product as the start slot;
        // linear probing then wraps by masking.
        std::size_t s = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - TableBits));
        // The loop ends because at most MaxVertices keys are ever stored, which leaves at least
        // half the slots empty.
        while (slots_[s] != 0 && (slots_[s] >> 16) != key)
            s = (s + 1) & (TableSize - 1);
        return s;
    }
    std::vector<std::uint64_t> slots_;
};

// Distinct points the room would hold: its vertices and every corner of the list.
std::size_t DistinctPoints(const TFaceList& faces, const TRoom& room) {
    // Used only to give the refusal message the number of vertices the room would need.
    std::unordered_set<std::uint64_t> points;
    for (int i = 0; i < VertexCount(room); ++i) {
        const TVertexShort& v = room.VerticesShort[i];
        points.insert(PointKey(v.X, v.Y, v.Z));
    }
    for (int f = 0; f < faces.Count; ++f)
        for (const TFaceCorner& c : faces.Faces[f].Corners)
            points.insert(PointKey(c.X, c.Y, c.Z));
    return points.size();
}

[[noreturn]] void Refuse(TRoom& room, const std::string& detail) {
    // Counts are cleared before throwing, so a refused room holds no partial mesh.
    room.NumVertices = 0;
    room.NumRectangles = 0;
    room.NumTriangles = 0;
    throw EBuildError(detail);
}

template <class Lookup> void BuildMesh(const TFaceList& faces, TRoom& room) {
    // Refused faces were never stored, so the message reports Count + Refused as the faces needed.
    if (faces.Refused != 0 || faces.Count > MaxFaces)
        Refuse(room, NeedsMoreThanFit(std::int64_t(faces.Count) + faces.Refused, "faces", MaxFaces));
    int triangles = 0;
    for (int f = 0; f < faces.Count; ++f)
        triangles += IsTriangle(faces.Faces[f]);
    if (triangles > MaxTriangles) Refuse(room, NeedsMoreThanFit(triangles, "triangles", MaxTriangles));

    // Built after the refusals, so the table is seeded only when the mesh will actually be
    // attempted.
    Lookup lookup(room);
    for (int f = 0; f < faces.Count; ++f) {
        const TFace& face = faces.Faces[f];
        for (const TFaceCorner& c : face.Corners)
            if (!lookup.Add(room, c, face.Light))
                Refuse(room, NeedsMoreThanFit(DistinctPoints(faces, room), "vertices", MaxVertices));
    }

    // Every corner is now a vertex, so no index below refers to a vertex that does not exist.
    int r = 0, t = 0;
    for (int f = 0; f < faces.Count; ++f) {
        const TFace& face = faces.Faces[f];
        auto index = [&](int corner) {
            // Find never gives 0 here because every corner was added above, so subtracting 1
            // cannot wrap.
            return static_cast<std::uint16_t>(lookup.Find(room, face.Corners[corner]) - 1);
        };
        if (IsTriangle(face)) {
            TTriangle& tri = room.Triangles[t++];
            tri.Vertices[0] = index(0);
            tri.Vertices[1] = index(1);
            // With corner 2 on corner 1 the triangle is corners 0, 1, 3; with corner 3 on corner 0
            // it is 0, 1, 2.
            tri.Vertices[2] = SamePoint(face.Corners[2], face.Corners[1]) ? index(3) : index(2);
            tri.Texture = face.Texture;
        } else {
            TRectangle& rect = room.Rectangles[r++];
            for (int i = 0; i < 4; ++i)
                rect.Vertices[i] = index(i);
            rect.Texture = face.Texture;
        }
    }
    // Rectangles and triangles are written from index 0, so these counts replace any earlier ones.
    room.NumRectangles = static_cast<std::uint16_t>(r);
    room.NumTriangles = static_cast<std::uint16_t>(t);
}

} // namespace

void ClearFaceList(TFaceList& list) {
    list.Count = 0;
    list.Refused = 0;
}

std::uint16_t FindVertex(const TRoom& room, std::int16_t x, std::int16_t y, std::int16_t z) {
    for (int i = 0; i < VertexCount(room); ++i) {
        const TVertexShort& v = room.VerticesShort[i];
        // 1-based, so 0 can mean not found.
        if (v.X == x && v.Y == y && v.Z == z) return static_cast<std::uint16_t>(i + 1);
    }
    return 0;
}

bool AddVertex(TRoom& room, std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t light) {
    std::uint16_t i = FindVertex(room, x, y, z);
    if (i != 0) {
        MergeLight(room.VerticesShort[i - 1], light);
        return true;
    }
    // Only a new point can fail; merging into an existing vertex always succeeds even on a full
    // list.
    if (room.NumVertices >= MaxVertices) return false;
    AppendVertex(room, x, y, z, light);
    return true;
}

void AddFace(TFaceList& list, std::int16_t x0, std::int16_t y0, std::int16_t z0, std::int16_t x1,
             std::int16_t y1, std::int16_t z1, std::int16_t x2, std::int16_t y2, std::int16_t z2,
             std::int16_t x3, std::int16_t y3, std::int16_t z3, std::uint16_t texture, std::uint8_t light) {
    // Overflowing faces are only counted, which lets BuildMesh refuse the whole list later.
    if (list.Count >= MaxFaces) {
        ++list.Refused;
        return;
    }
    TFace& f = list.Faces[list.Count++];
    f.Corners[0] = {x0, y0, z0};
    f.Corners[1] = {x1, y1, z1};
    f.Corners[2] = {x2, y2, z2};
    f.Corners[3] = {x3, y3, z3};
    f.Texture = texture;
    f.Light = light;
}

void FacesToRoomMesh(const TFaceList& faces, TRoom& room) {
    // Gives the same vertex numbers and lights as the scan version while avoiding a full scan for
    // each corner.
    BuildMesh<THashLookup>(faces, room);
}

void FacesToRoomMeshByScan(const TFaceList& faces, TRoom& room) {
    BuildMesh<TScanLookup>(faces, room);
}
