/*
 * Builds project files byte by byte in the format's little-endian field order, together with the
 * project record each file must read into. A TEmitter appends each field to its byte vector and
 * returns the value, which the caller stores in the wanted record. MakeProjectFixture writes the
 * header and texts and calls EmitRoom once per shape. Records are zeroed heap blocks compared by
 * raw bytes, and the Put helpers patch single fields of a finished file.
 */
#include <gtest/gtest.h>

#include "project_fixture.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

void TProjectDeleter::operator()(TEditorProject* p) const {
    // free pairs with the calloc in NewProjectRecord.
    std::free(p);
}

TProjectPtr NewProjectRecord() {
    // calloc zeroes every byte, padding included, so fields left unset compare equal byte for
    // byte.
    void* p = std::calloc(1, sizeof(TEditorProject));
    if (!p) throw std::bad_alloc();
    return TProjectPtr(static_cast<TEditorProject*>(p));
}

::testing::AssertionResult SameProject(const TEditorProject& a, const TEditorProject& b) {
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    // memcmp settles the common equal case; only on a difference does the loop look for the first
    // differing offset.
    if (std::memcmp(pa, pb, sizeof(TEditorProject)) == 0) return ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < sizeof(TEditorProject); ++i)
        if (pa[i] != pb[i])
            return ::testing::AssertionFailure() << "the records differ at byte " << i << " (room record "
                                                 << sizeof(TEditorRoom) << " bytes, "
                                                 << "rooms from " << offsetof(TEditorProject, Rooms)
                                                 << "): " << int(pa[i]) << " vs " << int(pb[i]);
    return ::testing::AssertionSuccess();
}

void PutU8(std::vector<std::uint8_t>& b, std::size_t at, std::uint8_t v) {
    // at() throws std::out_of_range when a patch lies past the file's end.
    b.at(at) = v;
}
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b.at(at) = v & 0xFF;
    b.at(at + 1) = v >> 8;
}
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    // Negative values go through uint32, so -1 is written as four 0xFF bytes.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = (u >> (8 * i)) & 0xFF;
}

namespace {

// Emits little-endian fields and fills the wanted record beside them.
class TEmitter {
  public:
    explicit TEmitter(unsigned seed) : rng_(seed) {}
    std::vector<std::uint8_t> Bytes;

    // Byte draws a random value without emitting it; U8 both emits and returns it.
    std::uint8_t Byte() { return static_cast<std::uint8_t>(rng_()); }
    std::uint8_t U8(std::uint8_t v) {
        Bytes.push_back(v);
        return v;
    }
    std::uint16_t U16(std::uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
        return v;
    }
    std::int32_t I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            U8((u >> (8 * i)) & 0xFF);
        return v;
    }
    std::int32_t RandomI32() { return I32(static_cast<std::int32_t>(rng_())); }
    // n random bytes, copied into dst as well.
    void Raw(void* dst, std::size_t n) {
        // The same values land in the file and in the record, so this relies on the record's bytes
        // for that field matching the file's layout.
        auto* d = static_cast<std::uint8_t*>(dst);
        for (std::size_t i = 0; i < n; ++i)
            d[i] = U8(Byte());
    }
    // A string[n]: a length byte 0..n and n character places, all of them random.
    template <std::size_t N> void Text(TShortString<N>& s) {
        // Len is random in 0..N and all N places get random bytes, so the characters past Len must
        // also survive a read and a write.
        s.Len = U8(static_cast<std::uint8_t>(rng_() % (N + 1)));
        for (std::size_t i = 0; i < N; ++i)
            s.Chars[i] = static_cast<char>(U8(Byte()));
    }
    void Zeros(std::size_t n) { Bytes.insert(Bytes.end(), n, 0); }

  private:
    std::mt19937 rng_;
};

void EmitRoom(TEmitter& e, TEditorRoom& room, const TRoomShape& shape, unsigned rnd) {
    room.PosX = e.RandomI32();
    room.PosZ = e.RandomI32();
    e.Text(room.Name);
    room.PosY = e.U8(e.Byte());
    room.Height = e.U8(e.Byte());
    for (int t = 0; t < NumDefaultTextures; ++t) {
        // -1 and the ends of the 16-bit range among them.
        static const std::int16_t Fixed[] = {-1, -32768, 32767, 0};
        // The first four textures take -1, -32768, 32767 and 0, rotated by the room index (room 1
        // starts with -32768). The rest are random 16-bit values.
        std::int16_t v = t < 4 ? Fixed[(t + rnd) % 4] : static_cast<std::int16_t>(e.Byte() << 8 | e.Byte());
        e.U16(static_cast<std::uint16_t>(v));
        room.DefaultTextures[t] = v;
    }
    room.DefaultLight = e.U8(e.Byte());
    room.Ambient = e.RandomI32();
    e.Raw(room.Flags, NumRoomFlags);
    room.Grid.NumZSectors = e.U16(shape.Z);
    room.Grid.NumXSectors = e.U16(shape.X);
    const std::size_t n = std::size_t{shape.Z} * shape.X;
    // 8 bytes per sector plus 102 per style make the 110 bytes per sector that the size check
    // below counts.
    e.Raw(room.Grid.Sectors, 8 * n);
    e.Raw(room.Styles, 102 * n);
    room.PortalCount = e.I32(shape.Portals);
    e.Raw(room.Portals, 20 * static_cast<std::size_t>(shape.Portals));
    // Each room block ends with 40 reserved zero bytes.
    e.Zeros(40);
}

} // namespace

TProjectFixture MakeProjectFixture(std::uint8_t version, const std::vector<TRoomShape>& rooms,
                                   unsigned seed) {
    TProjectFixture f;
    f.Want = NewProjectRecord();
    TEditorProject& p = *f.Want;
    TEmitter e(seed);
    e.U8(16);
    for (const char* c = "Quorvex Vlm file"; *c; ++c)
        e.U8(static_cast<std::uint8_t>(*c));
    e.U8(version);
    // The length byte, 16 magic characters and the version make 18 bytes.
    EXPECT_EQ(e.Bytes.size(), 18u);
    e.Text(p.Description);
    e.Text(p.Comments);
    e.Text(p.BaseLevelPath);
    e.Text(p.ItemsPath);
    e.Text(p.MeshesPath);
    // Only version 5 and later carry a script path; for older versions the wanted ScriptPath stays
    // zero from calloc.
    if (version >= 5) e.Text(p.ScriptPath);
    EXPECT_EQ(e.Bytes.size(), version >= 5 ? 774u : 673u);
    e.Text(p.OutputPath);
    f.CurrentRoomAt = e.Bytes.size();
    // The last room is current, or 1 with no rooms, matching the 1 that an empty project holds.
    p.CurrentRoom = e.U8(rooms.empty() ? 1 : static_cast<std::uint8_t>(rooms.size()));
    f.RoomCountAt = e.Bytes.size();
    p.RoomCount = e.U8(static_cast<std::uint8_t>(rooms.size()));
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        f.RoomAt.push_back(e.Bytes.size());
        EmitRoom(e, p.Rooms[r], rooms[r], static_cast<unsigned>(r));
        // For example, the 3 x 5 room with 2 portal views takes 130 + 1,650 + 40 = 1,820 bytes.
        EXPECT_EQ(e.Bytes.size() - f.RoomAt.back(),
                  130u + 110u * rooms[r].Z * rooms[r].X + 20u * static_cast<unsigned>(rooms[r].Portals));
    }
    // The file closes with a 40-byte zero block after the last room.
    e.Zeros(40);
    f.File = std::move(e.Bytes);
    return f;
}
