/*
 * Builds level files byte by byte from a TEmitLevel description, without the level writer, and
 * records where each named field starts so tests can cut or patch the file at exact places.
 * SampleLevel fills a description from one TValues generator, so each field gets its own value.
 * EmitLevel walks the description in file order through a TEmitter, which appends little-endian
 * values to a byte vector and stores field offsets under names such as "Room0.NumVertices". The
 * game kind decides which fields appear, how wide some records are, and where the palette and
 * object textures stand. PutU16, PutU32, GetU16 and GetU32 then patch or read those bytes at
 * offsets taken from TEmittedFile::At.
 */
#include "level_emitter.h"

#include <stdexcept>

#include "test_support.h"

namespace {

// Distinct values for every field: a running counter spread over the bits.
class TValues {
  public:
    // n_ is raised before the multiply, so the first call uses 1. The multiplier is odd, which
    // makes multiplication modulo 2^32 one-to-one, so no two calls within 2^32 draws return the
    // same 32-bit value.
    std::uint32_t U32() { return 0x9E3779B1u * ++n_ + 0x01234567u; }
    // The narrower draws each take the top bits of a fresh U32, so every value of any width uses
    // up exactly one step of the counter.
    std::uint16_t U16() { return static_cast<std::uint16_t>(U32() >> 16); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint8_t U8() { return static_cast<std::uint8_t>(U32() >> 24); }
    // Fills every byte of a fixed-size record with its own U8 draw, in byte order, so an N-byte
    // record uses N steps of the counter.
    template <std::size_t N> TRawRecord<N> Raw() {
        TRawRecord<N> r;
        for (auto& b : r.Bytes)
            b = U8();
        return r;
    }
    // Bytes and Words draw one value per element in index order, so a buffer's contents depend on
    // how many values were drawn before it.
    std::vector<std::uint8_t> Bytes(std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = U8();
        return v;
    }
    std::vector<std::uint16_t> Words(std::size_t n) {
        std::vector<std::uint16_t> v(n);
        for (auto& w : v)
            w = U16();
        return v;
    }

  private:
    // The count of values drawn so far, shared by every generator method. The order of calls
    // therefore fixes every value, and reordering any draw changes everything drawn after it.
    std::uint32_t n_ = 0;
};

// The counts of the room's records come from count: count+2 vertices, count+1 rectangles and
// statics, and count triangles, sprites, portals and lights. For example, SampleRoom(v, 2, 4, 2)
// gives 4 vertices, 3 rectangles, 2 triangles, 2 sprites, 2 portals, 8 sectors, 2 lights and 3
// statics. NumDataWords is left empty, so EmitRoom computes it.
TEmitRoom SampleRoom(TValues& v, std::uint16_t rows, std::uint16_t columns, int count) {
    TEmitRoom r;
    r.X = v.I32();
    r.Z = v.I32();
    r.YBottom = v.I32();
    r.YTop = v.I32();
    for (int i = 0; i < count + 2; ++i) {
        // Initializers inside a braced list are evaluated left to right, so the fields take
        // consecutive draws in declaration order. A parenthesised call would leave the order
        // unspecified, and the values could then differ between compilers.
        r.Vertices.push_back({v.I16(), v.I16(), v.I16(), v.I16(), v.U16(), v.U16()});
    }
    for (int i = 0; i < count + 1; ++i) {
        r.Rectangles.push_back({{v.U16(), v.U16(), v.U16(), v.U16()}, v.U16()});
    }
    for (int i = 0; i < count; ++i)
        r.Triangles.push_back({{v.U16(), v.U16(), v.U16()}, v.U16()});
    for (int i = 0; i < count; ++i)
        r.Sprites.push_back(v.Raw<4>());
    for (int i = 0; i < count; ++i) {
        TRoomPortal p;
        p.AdjoiningRoom = v.U16();
        p.Normal = {v.I16(), v.I16(), v.I16()};
        for (auto& c : p.Vertices)
            c = {v.I16(), v.I16(), v.I16()};
        r.Portals.push_back(p);
    }
    // The sector vector gets rows*columns entries, so the grid counts match the vector exactly, as
    // the emitter and the reader expect.
    r.NumZSectors = rows;
    r.NumXSectors = columns;
    for (int i = 0; i < rows * columns; ++i) {
        // Floor and ceiling are signed bytes, so they are drawn as U8 and cast. About half of them
        // come out negative.
        r.Sectors.push_back({v.U16(), v.U16(), v.U8(), static_cast<std::int8_t>(v.U8()), v.U8(),
                             static_cast<std::int8_t>(v.U8())});
    }
    r.AmbientIntensity[0] = v.U8();
    r.AmbientIntensity[1] = v.U8();
    r.AmbientIntensity2 = v.I16();
    r.LightMode = v.I16();
    for (int i = 0; i < count; ++i)
        r.Lights.push_back(v.Raw<24>());
    for (int i = 0; i < count + 1; ++i)
        r.Statics.push_back(v.Raw<20>());
    r.AlternateRoom = v.I16();
    r.Flags[0] = v.U8();
    r.Flags[1] = v.U8();
    r.WaterScheme = v.U8();
    r.ReverbInfo = v.U8();
    r.Filler = v.U8();
    return r;
}

// Calls make n times in order and appends each result, so element i is the i-th value drawn by
// make.
template <typename T, typename F> std::vector<T> Many(std::size_t n, F make) {
    std::vector<T> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(make());
    return out;
}

// The file's bytes, field by field, with the offsets of the named ones.
class TEmitter {
  public:
    // Values are written little-endian, low byte first. For example, U16(0x1234) appends 0x34 and
    // then 0x12, and U32(0x11223344) appends 44 33 22 11, because the low word goes first.
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Copies n bytes starting at p. The vector overload reads n bytes from v.data() with no size
    // check, so the caller must pass a vector of at least n bytes.
    void Raw(const std::uint8_t* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    void Raw(const std::vector<std::uint8_t>& v, std::size_t n) { Raw(v.data(), n); }
    // Writes the first each bytes of every record. each defaults to the full size N; a smaller
    // value drops the tail, as the short forms do with 18 of the 24 bytes of a light.
    template <std::size_t N> void Records(const std::vector<TRawRecord<N>>& v, std::size_t each = N) {
        for (const auto& r : v)
            Raw(r.Bytes, each);
    }
    void Words(const std::vector<std::uint16_t>& v) {
        for (auto w : v)
            U16(w);
    }
    // Stores the current length as the offset of the next field. Marking a name again overwrites
    // it, so "Palette" ends up at whichever place the kind writes it.
    void Mark(const std::string& name) { offsets[name] = bytes.size(); }

    std::vector<std::uint8_t> bytes;
    // Maps each field name to the byte offset where that field begins; EmitLevel moves it into
    // TEmittedFile.Offsets.
    std::map<std::string, std::size_t> offsets;
};

// Writes one room in file order and marks its fields under "Room<index>.". longForms is set for
// kinds at or above gkTR2 and widens vertices, lights and statics. kind == gkTR2 alone adds
// LightMode, and kind == gkTR3 alone adds the three trailing bytes.
void EmitRoom(TEmitter& e, const TEmitRoom& r, int index, std::int32_t kind) {
    const bool longForms = kind >= gkTR2;
    const std::string room = "Room" + std::to_string(index);
    e.Mark(room);
    e.I32(r.X);
    e.I32(r.Z);
    e.I32(r.YBottom);
    e.I32(r.YTop);
    // Bytes of the vertex, rectangle, triangle and sprite records, plus 8 for their four 16-bit
    // counts. For sample room 1 in a short form this is 4*8 + 3*10 + 2*8 + 2*4 + 8 = 94 bytes,
    // written as 47 words; in a long form it is 110 bytes, or 55 words.
    const std::size_t geometry = r.Vertices.size() * (longForms ? 12 : 8) + r.Rectangles.size() * 10 +
                                 r.Triangles.size() * 8 + r.Sprites.size() * 4 + 8;
    // An explicit NumDataWords is written as given, even when it does not match the geometry. This
    // lets tests check that the reader keeps the stored count and the writer recomputes it.
    e.U32(r.NumDataWords ? *r.NumDataWords : static_cast<std::uint32_t>(geometry / 2));
    e.Mark(room + ".NumVertices");
    e.U16(static_cast<std::uint16_t>(r.Vertices.size()));
    for (const auto& vx : r.Vertices) {
        e.I16(vx.X);
        e.I16(vx.Y);
        e.I16(vx.Z);
        e.I16(vx.Lighting);
        // Short-form vertices are 8 bytes and long-form vertices 12, matching the per-vertex sizes
        // in the geometry sum above.
        if (longForms) {
            e.U16(vx.Attributes);
            e.U16(vx.Lighting2);
        }
    }
    e.Mark(room + ".NumRectangles");
    e.U16(static_cast<std::uint16_t>(r.Rectangles.size()));
    for (const auto& q : r.Rectangles) {
        for (auto i : q.Vertices)
            e.U16(i);
        e.U16(q.Texture);
    }
    e.Mark(room + ".NumTriangles");
    e.U16(static_cast<std::uint16_t>(r.Triangles.size()));
    for (const auto& t : r.Triangles) {
        for (auto i : t.Vertices)
            e.U16(i);
        e.U16(t.Texture);
    }
    e.Mark(room + ".NumSprites");
    e.U16(static_cast<std::uint16_t>(r.Sprites.size()));
    e.Records(r.Sprites);
    e.Mark(room + ".NumPortals");
    e.U16(static_cast<std::uint16_t>(r.Portals.size()));
    for (const auto& p : r.Portals) {
        e.U16(p.AdjoiningRoom);
        e.I16(p.Normal.x);
        e.I16(p.Normal.y);
        e.I16(p.Normal.z);
        for (const auto& c : p.Vertices) {
            e.I16(c.x);
            e.I16(c.y);
            e.I16(c.z);
        }
    }
    // One mark covers both grid counts, the Z count first. A 32-bit patch here therefore sets
    // NumZSectors from its low word and NumXSectors from its high word.
    e.Mark(room + ".NumZSectors");
    e.U16(r.NumZSectors);
    e.U16(r.NumXSectors);
    e.Mark(room + ".Sectors");
    // Sectors are written in vector order with no check against NumZSectors*NumXSectors, so a
    // mismatched description yields a file whose grid counts and sector bytes disagree.
    for (const auto& s : r.Sectors) {
        e.U16(s.FloorDataIndex);
        e.U16(s.BoxIndex);
        e.U8(s.RoomBelow);
        e.U8(static_cast<std::uint8_t>(s.Floor));
        e.U8(s.RoomAbove);
        e.U8(static_cast<std::uint8_t>(s.Ceiling));
    }
    e.Mark(room + ".AmbientIntensity");
    e.U8(r.AmbientIntensity[0]);
    e.U8(r.AmbientIntensity[1]);
    // AmbientIntensity2 is written for both long forms, but LightMode only for kind gkTR2, so a
    // gkTR3 room has no LightMode field.
    if (longForms) e.I16(r.AmbientIntensity2);
    if (kind == gkTR2) e.I16(r.LightMode);
    e.Mark(room + ".NumLights");
    e.U16(static_cast<std::uint16_t>(r.Lights.size()));
    // Lights are cut to 18 bytes and statics likewise to 18 bytes in short forms. In long forms
    // they take 24 and 20 bytes.
    e.Records(r.Lights, longForms ? 24 : 18);
    e.Mark(room + ".NumStaticMeshes");
    e.U16(static_cast<std::uint16_t>(r.Statics.size()));
    e.Records(r.Statics, longForms ? 20 : 18);
    e.Mark(room + ".AlternateRoom");
    e.I16(r.AlternateRoom);
    e.Mark(room + ".Flags");
    e.U8(r.Flags[0]);
    e.U8(r.Flags[1]);
    // Only gkTR3 rooms end with these three bytes, so "Room0.Flags" lies 2 bytes before the next
    // room in other kinds and 5 bytes before it in gkTR3.
    if (kind == gkTR3) {
        e.U8(r.WaterScheme);
        e.U8(r.ReverbInfo);
        e.U8(r.Filler);
    }
}

// Writes a 32-bit count and then, for each texture, its attribute, its tile and four bytes per
// corner. EmitLevel calls it at one of two places depending on the kind.
void EmitObjectTextures(TEmitter& e, const TEmitLevel& l) {
    e.Mark("NumObjectTextures");
    e.U32(static_cast<std::uint32_t>(l.ObjectTextures.size()));
    for (const auto& t : l.ObjectTextures) {
        e.U16(t.Attribute);
        e.U16(t.Tile);
        for (const auto& c : t.Vertices) {
            e.U8(c.Xcoord);
            e.U8(c.Xpixel);
            e.U8(c.Ycoord);
            e.U8(c.Ypixel);
        }
    }
}

// Marks the count under name, then writes the container's size as 32 bits, so the mark points at
// the count and not at the records after it.
template <typename V> void Count32(TEmitter& e, const std::string& name, const V& v) {
    e.Mark(name);
    e.U32(static_cast<std::uint32_t>(v.size()));
}

} // namespace

// Every kind other than gkTR2 and gkTR3, gkTR1UB included, gets VersionTR1. gkTR1 and gkTR1UB
// files therefore share a version word and differ only in palette placement.
std::uint32_t VersionOfKind(std::int32_t kind) {
    switch (kind) {
    case gkTR2:
        return VersionTR2;
    case gkTR3:
        return VersionTR3a;
    default:
        return VersionTR1;
    }
}

// Every value comes from one TValues in a fixed order, so each call returns the same data. Across
// kinds only the version differs. Both box arrays and all zone slots are filled, so one
// description serves any kind.
TEmitLevel SampleLevel(std::int32_t kind) {
    TValues v;
    TEmitLevel l;
    l.Version = VersionOfKind(kind);
    l.Palette = v.Bytes(PaletteBytes);
    for (auto& c : l.Palette)
        c &= 63; // 6-bit components
    l.Palette16 = v.Bytes(Palette16Bytes);
    l.Textiles8 = v.Bytes(TexturePageBytes8);
    // One 16-bit pixel for each byte of the 8-bit page, so Textiles16 holds exactly as many pages
    // as Textiles8.
    l.Textiles16 = v.Words(TexturePageBytes8);
    l.Reserved32 = v.U32();
    // Two rooms of unequal size: room 0 has a 3 by 2 grid with count 1, and room 1 a 2 by 4 grid
    // with count 2.
    l.Rooms.push_back(SampleRoom(v, 3, 2, 1));
    l.Rooms.push_back(SampleRoom(v, 2, 4, 2));
    l.FloorData = v.Words(9);
    l.MeshData = v.Words(7);
    l.MeshPointers = Many<std::uint32_t>(3, [&] { return v.U32(); });
    l.Animations = Many<TAnimation>(2, [&] { return v.Raw<32>(); });
    l.StateChanges = Many<TStateChange>(2, [&] { return v.Raw<6>(); });
    l.AnimDispatches = Many<TAnimDispatch>(2, [&] { return v.Raw<8>(); });
    l.AnimCommands = v.Words(3);
    l.MeshTrees = Many<TMeshTree>(2, [&] { return v.Raw<4>(); });
    l.Frames = v.Words(5);
    l.Moveables = Many<TMoveable>(2, [&] { return v.Raw<18>(); });
    l.StaticMeshes = Many<TStaticMesh>(2, [&] { return v.Raw<32>(); });
    for (int i = 0; i < 3; ++i) {
        TObjectTexture t;
        t.Attribute = v.U16();
        t.Tile = v.U16();
        for (auto& c : t.Vertices)
            c = {v.U8(), v.U8(), v.U8(), v.U8()};
        l.ObjectTextures.push_back(t);
    }
    l.SpriteTextures = Many<TSpriteTexture>(2, [&] { return v.Raw<16>(); });
    l.SpriteSequences = Many<TSpriteSequence>(2, [&] { return v.Raw<8>(); });
    l.Cameras = Many<TLevelCamera>(2, [&] {
        return TLevelCamera{v.I32(), v.I32(), v.I32(), v.I16(), v.U16()};
    });
    l.SoundSources = Many<TSoundSource>(2, [&] { return v.Raw<16>(); });
    // One box count is shared by both box arrays and every zone slot. Zones then match the box
    // array of whichever form is emitted.
    const std::size_t boxes = 3;
    l.BoxesShort = Many<TBoxShort>(
        boxes, [&] { return TBoxShort{v.I32(), v.I32(), v.I32(), v.I32(), v.I16(), v.I16()}; });
    l.BoxesLong =
        Many<TBoxLong>(boxes, [&] { return TBoxLong{v.U8(), v.U8(), v.U8(), v.U8(), v.I16(), v.I16()}; });
    l.Overlaps = v.Words(4);
    for (auto& zone : l.Zones)
        zone = v.Words(boxes);
    l.AnimatedTextures = v.Words(3);
    l.Entities = Many<TEntityLong>(2, [&] {
        return TEntityLong{v.I16(), v.I16(), v.I32(), v.I32(), v.I32(), v.I16(), v.I16(), v.I16(), v.U16()};
    });
    l.LightMap = v.Bytes(LightMapBytes);
    l.CinematicFrames = Many<TCinematicFrame>(2, [&] { return v.Raw<16>(); });
    l.DemoData = v.Bytes(5);
    l.SoundMap = v.Bytes(SoundMapBytes);
    l.SoundDetails = Many<TSoundDetail>(2, [&] { return v.Raw<8>(); });
    l.Samples = v.Bytes(37);
    l.SampleIndices = Many<std::uint32_t>(2, [&] { return v.U32(); });
    return l;
}

// Looks the name up in Offsets and throws std::out_of_range when it is absent, for example
// "Samples" in a long-form file or "Palette16" in a short-form one.
std::size_t TEmittedFile::At(const std::string& name) const {
    auto it = Offsets.find(name);
    if (it == Offsets.end()) throw std::out_of_range("no field " + name + " in the emitted file");
    return it->second;
}

// pages counts whole pages only; bytes of Textiles8 past the last full page are not written. The
// palette stands at the head for long forms, after the sprite sequences for gkTR1UB, and after the
// light map for gkTR1.
TEmittedFile EmitLevel(const TEmitLevel& l, std::int32_t kind) {
    const bool longForms = kind >= gkTR2;
    const std::size_t pages = l.Textiles8.size() / TexturePageBytes8;
    TEmitter e;
    e.Mark("Version");
    e.U32(l.Version);
    if (longForms) {
        e.Mark("Palette");
        e.Raw(l.Palette, PaletteBytes);
        e.Mark("Palette16");
        e.Raw(l.Palette16, Palette16Bytes);
    }
    e.Mark("NumTextiles");
    e.U32(static_cast<std::uint32_t>(pages));
    e.Mark("Textiles8");
    e.Raw(l.Textiles8, pages * TexturePageBytes8);
    if (longForms) {
        e.Mark("Textiles16");
        // Textiles16.at throws std::out_of_range if the description holds fewer words than
        // pages*TexturePageBytes8.
        for (std::size_t i = 0; i < pages * TexturePageBytes8; ++i)
            e.U16(l.Textiles16.at(i));
    }
    e.Mark("Reserved32");
    e.U32(l.Reserved32);
    e.Mark("NumRooms");
    // NumRooms is a 16-bit count, unlike the 32-bit counts written by Count32 further on.
    e.U16(static_cast<std::uint16_t>(l.Rooms.size()));
    for (std::size_t i = 0; i < l.Rooms.size(); ++i)
        EmitRoom(e, l.Rooms[i], static_cast<int>(i), kind);

    Count32(e, "NumFloorData", l.FloorData);
    e.Words(l.FloorData);
    Count32(e, "NumMeshData", l.MeshData);
    e.Words(l.MeshData);
    Count32(e, "NumMeshPointers", l.MeshPointers);
    for (auto p : l.MeshPointers)
        e.U32(p);
    Count32(e, "NumAnimations", l.Animations);
    e.Records(l.Animations);
    Count32(e, "NumStateChanges", l.StateChanges);
    e.Records(l.StateChanges);
    Count32(e, "NumAnimDispatches", l.AnimDispatches);
    e.Records(l.AnimDispatches);
    Count32(e, "NumAnimCommands", l.AnimCommands);
    e.Words(l.AnimCommands);
    Count32(e, "NumMeshTrees", l.MeshTrees);
    e.Records(l.MeshTrees);
    Count32(e, "NumFrames", l.Frames);
    e.Words(l.Frames);
    Count32(e, "NumMoveables", l.Moveables);
    e.Records(l.Moveables);
    Count32(e, "NumStaticMeshes", l.StaticMeshes);
    e.Records(l.StaticMeshes);
    // gkTR3 places the object textures after the animated textures instead of here.
    if (kind != gkTR3) EmitObjectTextures(e, l);
    Count32(e, "NumSpriteTextures", l.SpriteTextures);
    e.Records(l.SpriteTextures);
    Count32(e, "NumSpriteSequences", l.SpriteSequences);
    e.Records(l.SpriteSequences);
    if (kind == gkTR1UB) {
        e.Mark("Palette");
        e.Raw(l.Palette, PaletteBytes);
    }
    Count32(e, "NumCameras", l.Cameras);
    for (const auto& c : l.Cameras) {
        e.I32(c.X);
        e.I32(c.Y);
        e.I32(c.Z);
        e.I16(c.Room);
        e.U16(c.Flags);
    }
    Count32(e, "NumSoundSources", l.SoundSources);
    e.Records(l.SoundSources);
    // The box count of the emitted form, read before the boxes are written, becomes the length of
    // every zone array below.
    std::size_t boxes;
    if (longForms) {
        boxes = l.BoxesLong.size();
        Count32(e, "NumBoxes", l.BoxesLong);
        for (const auto& b : l.BoxesLong) {
            e.U8(b.Zmin);
            e.U8(b.Zmax);
            e.U8(b.Xmin);
            e.U8(b.Xmax);
            e.I16(b.TrueFloor);
            e.I16(b.OverlapIndex);
        }
    } else {
        boxes = l.BoxesShort.size();
        Count32(e, "NumBoxes", l.BoxesShort);
        for (const auto& b : l.BoxesShort) {
            e.I32(b.Zmin);
            e.I32(b.Zmax);
            e.I32(b.Xmin);
            e.I32(b.Xmax);
            e.I16(b.TrueFloor);
            e.I16(b.OverlapIndex);
        }
    }
    Count32(e, "NumOverlaps", l.Overlaps);
    e.Words(l.Overlaps);
    e.Mark("Zones");
    // Short forms write 6 of the 10 zone slots. Slots 2, 3, 7 and 8 are simply absent from their
    // files.
    const std::vector<int> slots =
        longForms ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{0, 1, 4, 5, 6, 9};
    for (int slot : slots) {
        // at() throws if a zone holds fewer entries than there are boxes; entries beyond the box
        // count are not written.
        for (std::size_t i = 0; i < boxes; ++i)
            e.U16(l.Zones[slot].at(i));
    }
    Count32(e, "NumAnimatedTextures", l.AnimatedTextures);
    e.Words(l.AnimatedTextures);
    if (kind == gkTR3) EmitObjectTextures(e, l);
    Count32(e, "NumEntities", l.Entities);
    for (const auto& n : l.Entities) {
        e.I16(n.TypeID);
        e.I16(n.Room);
        e.I32(n.X);
        e.I32(n.Y);
        e.I32(n.Z);
        e.I16(n.Angle);
        e.I16(n.Intensity);
        if (longForms) e.I16(n.Intensity2);
        e.U16(n.Flags);
    }
    e.Mark("LightMap");
    e.Raw(l.LightMap, LightMapBytes);
    if (kind == gkTR1) {
        e.Mark("Palette");
        e.Raw(l.Palette, PaletteBytes);
    }
    // The cinematic-frame and demo-data counts are 16-bit, the demo count being a byte count.
    e.Mark("NumCinematicFrames");
    e.U16(static_cast<std::uint16_t>(l.CinematicFrames.size()));
    e.Records(l.CinematicFrames);
    e.Mark("NumDemoData");
    e.U16(static_cast<std::uint16_t>(l.DemoData.size()));
    e.Raw(l.DemoData, l.DemoData.size());
    e.Mark("SoundMap");
    // Short forms write only the first SoundMapBytesShort bytes of the sound map.
    e.Raw(l.SoundMap, longForms ? SoundMapBytes : SoundMapBytesShort);
    Count32(e, "NumSoundDetails", l.SoundDetails);
    e.Records(l.SoundDetails);
    // Only short forms store the sample bytes, and their count is a byte count.
    if (!longForms) {
        Count32(e, "NumSampleBytes", l.Samples);
        e.Mark("Samples");
        e.Raw(l.Samples, l.Samples.size());
    }
    Count32(e, "NumSampleIndices", l.SampleIndices);
    for (auto s : l.SampleIndices)
        e.U32(s);
    // "End" is the total file length, so At("End") equals Bytes.size().
    e.Mark("End");
    return {std::move(e.bytes), std::move(e.offsets)};
}

TEmittedFile EmitLevelFile(const std::string& path, const TEmitLevel& level, std::int32_t kind) {
    TEmittedFile file = EmitLevel(level, kind);
    WriteBytes(path, file.Bytes);
    return file;
}

// at() throws std::out_of_range when the patch would reach past the vector, so a patch never grows
// the file.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
    bytes.at(at) = static_cast<std::uint8_t>(v);
    bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    PutU16(bytes, at, static_cast<std::uint16_t>(v));
    PutU16(bytes, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Both bytes are promoted to int before the shift, so the high byte lands in bits 8 to 15 without
// loss.
std::uint16_t GetU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// Combines two little-endian words, the lower offset as the low half. For bytes 44 33 22 11 this
// gives 0x11223344.
std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return GetU16(bytes, at) | static_cast<std::uint32_t>(GetU16(bytes, at + 2)) << 16;
}
