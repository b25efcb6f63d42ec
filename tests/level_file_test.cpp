/*
 * Tests the level reader and writer against files built by the emitter. The LevelFileKinds fixture
 * runs parameterised cases for all four game kinds, and plain tests cover kind selection, clearing
 * and failure paths. A typical test emits SampleLevel for a kind, reads it into a TLevel from
 * NewLevel, then checks every field with ExpectLevelHolds or writes the model back and compares
 * bytes with the emitted file. Any read that fails must leave the whole model zero, which
 * ExpectCleared checks. Field offsets from TEmittedFile let tests cut a file inside a chosen field
 * or patch a count in place.
 */
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include "level/binfile.h"
#include "level/level_file.h"
#include "level_emitter.h"
#include "test_support.h"

namespace {

// The file name matters as well as the kind: a path containing ".tub" or ".TUB" is what marks
// gkTR1UB, so each case carries a matching name.
struct TKindCase {
    std::int32_t kind;
    const char* name; // a file name of the kind
};

// Found by googletest through argument-dependent lookup, this prints a parameter readably in
// failure messages instead of as raw bytes.
void PrintTo(const TKindCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " (" << c.name << ")";
}

const TKindCase KindCases[] = {
    {gkTR1, "level.phd"}, {gkTR1UB, "level.tub"}, {gkTR2, "level.tr2"}, {gkTR3, "level3.tr2"}};

// Test names are built from the kind number, since the file names contain dots, which are not
// valid in googletest parameter names.
std::string KindName(const testing::TestParamInfo<TKindCase>& info) {
    return "Kind" + std::to_string(info.param.kind);
}

// Compares n raw bytes starting at the two objects' addresses. When n spans several elements it
// reads whole contiguous arrays from element 0, and any padding bytes must match too.
template <typename A, typename B> bool SameBytes(const A& a, const B& b, std::size_t n) {
    return std::memcmp(&a, &b, n) == 0;
}

// Compares in chunks of at most 65,536 bytes against one static zero block. For n = 70,000 it
// checks 65,536 bytes and then the remaining 4,464.
bool AllZero(const void* p, std::size_t n) {
    static const std::uint8_t zeros[65536] = {};
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t at = 0; at < n; at += sizeof zeros) {
        if (std::memcmp(b + at, zeros, std::min(sizeof zeros, n - at)) != 0) return false;
    }
    return true;
}

// Every field of the model against the description the file was emitted from.
void ExpectLevelHolds(const TLevel& lv, const TEmitLevel& e, std::int32_t kind) {
    // Fields a kind does not store must read as zero or as fixed defaults, and the checks below
    // expect those values in place of the description's.
    const bool longForms = kind >= gkTR2;
    EXPECT_EQ(lv.Version, e.Version);
    EXPECT_EQ(lv.GameKind, kind);
    EXPECT_TRUE(LevelHeld(lv));
    EXPECT_EQ(0, std::memcmp(lv.Palette, e.Palette.data(), PaletteBytes));
    if (longForms)
        EXPECT_EQ(0, std::memcmp(lv.Palette16, e.Palette16.data(), Palette16Bytes));
    else
        EXPECT_TRUE(AllZero(lv.Palette16, Palette16Bytes));
    // SampleLevel emits exactly one texture page, so any other count means the page block was
    // misread.
    ASSERT_EQ(lv.NumTextiles, 1);
    EXPECT_EQ(lv.TextileBytes, TexturePageBytes8);
    ASSERT_NE(lv.Textiles8, nullptr);
    EXPECT_EQ(0, std::memcmp(lv.Textiles8, e.Textiles8.data(), TexturePageBytes8));
    if (longForms) {
        ASSERT_NE(lv.Textiles16, nullptr);
        EXPECT_EQ(0, std::memcmp(lv.Textiles16, e.Textiles16.data(), TexturePageBytes16));
    } else {
        EXPECT_EQ(lv.Textiles16, nullptr);
    }
    EXPECT_EQ(lv.Reserved32, e.Reserved32);

    ASSERT_EQ(lv.NumRooms, e.Rooms.size());
    for (std::size_t r = 0; r < e.Rooms.size(); ++r) {
        SCOPED_TRACE("room " + std::to_string(r));
        const TRoom& m = lv.Rooms[r];
        const TEmitRoom& s = e.Rooms[r];
        EXPECT_EQ(m.X, s.X);
        EXPECT_EQ(m.Z, s.Z);
        EXPECT_EQ(m.YBottom, s.YBottom);
        EXPECT_EQ(m.YTop, s.YTop);
        ASSERT_EQ(m.NumVertices, s.Vertices.size());
        for (std::size_t i = 0; i < s.Vertices.size(); ++i) {
            const TVertexLong& v = s.Vertices[i];
            // The reader fills both vertex forms whatever the kind, so both are compared with the
            // description.
            const TVertexShort& ms = m.VerticesShort[i];
            const TVertexLong& ml = m.VerticesLong[i];
            EXPECT_EQ((std::vector<int>{ms.X, ms.Y, ms.Z, ms.Lighting}),
                      (std::vector<int>{v.X, v.Y, v.Z, v.Lighting}));
            EXPECT_EQ((std::vector<int>{ml.X, ml.Y, ml.Z, ml.Lighting}),
                      (std::vector<int>{v.X, v.Y, v.Z, v.Lighting}));
            // Long vertices of a short-form file get the plain attributes and a white second light.
            EXPECT_EQ(ml.Attributes, longForms ? v.Attributes : 0x0010);
            EXPECT_EQ(ml.Lighting2, longForms ? v.Lighting2 : 0x3DEF);
        }
        ASSERT_EQ(m.NumRectangles, s.Rectangles.size());
        // Whole arrays are compared from element 0. This needs the model's records and the
        // description's vectors to share one layout, which holds because both use the same model
        // types.
        EXPECT_TRUE(SameBytes(m.Rectangles[0], s.Rectangles[0], s.Rectangles.size() * sizeof(TRectangle)));
        ASSERT_EQ(m.NumTriangles, s.Triangles.size());
        EXPECT_TRUE(SameBytes(m.Triangles[0], s.Triangles[0], s.Triangles.size() * sizeof(TTriangle)));
        ASSERT_EQ(m.NumSprites, s.Sprites.size());
        EXPECT_TRUE(SameBytes(m.Sprites[0], s.Sprites[0], s.Sprites.size() * sizeof(TRoomSprite)));
        ASSERT_EQ(m.NumPortals, s.Portals.size());
        EXPECT_TRUE(SameBytes(m.Portals[0], s.Portals[0], s.Portals.size() * sizeof(TRoomPortal)));
        EXPECT_EQ(m.Grid.NumZSectors, s.NumZSectors);
        EXPECT_EQ(m.Grid.NumXSectors, s.NumXSectors);
        EXPECT_TRUE(SameBytes(m.Grid.Sectors[0], s.Sectors[0], s.Sectors.size() * sizeof(TSector)));
        EXPECT_EQ(m.AmbientIntensity[0], s.AmbientIntensity[0]);
        EXPECT_EQ(m.AmbientIntensity[1], s.AmbientIntensity[1]);
        // Fields absent from a kind's file must come out zero, not left over from earlier
        // contents.
        EXPECT_EQ(m.AmbientIntensity2, longForms ? s.AmbientIntensity2 : 0);
        EXPECT_EQ(m.LightMode, kind == gkTR2 ? s.LightMode : 0);
        ASSERT_EQ(m.NumLights, s.Lights.size());
        ASSERT_EQ(m.NumStaticMeshes, s.Statics.size());
        for (std::size_t i = 0; i < s.Lights.size(); ++i) {
            if (longForms)
                EXPECT_TRUE(SameBytes(m.LightsLong[i], s.Lights[i], 24));
            else
                EXPECT_TRUE(SameBytes(m.LightsShort[i], s.Lights[i], 18));
        }
        for (std::size_t i = 0; i < s.Statics.size(); ++i) {
            if (longForms)
                EXPECT_TRUE(SameBytes(m.StaticsLong[i], s.Statics[i], 20));
            else
                EXPECT_TRUE(SameBytes(m.StaticsShort[i], s.Statics[i], 18));
        }
        // Lights and statics live only in the form of the level's kind.
        if (longForms) {
            // Each room fills only the light and static form of its kind; the other form's whole
            // array must stay zero.
            EXPECT_TRUE(AllZero(m.LightsShort, sizeof m.LightsShort));
            EXPECT_TRUE(AllZero(m.StaticsShort, sizeof m.StaticsShort));
        } else {
            EXPECT_TRUE(AllZero(m.LightsLong, sizeof m.LightsLong));
            EXPECT_TRUE(AllZero(m.StaticsLong, sizeof m.StaticsLong));
        }
        EXPECT_EQ(m.AlternateRoom, s.AlternateRoom);
        EXPECT_EQ(m.Flags[0], s.Flags[0]);
        EXPECT_EQ(m.Flags[1], s.Flags[1]);
        const bool tr3 = kind == gkTR3;
        // The three trailing room bytes exist only in gkTR3 files and must be zero for the other
        // kinds.
        EXPECT_EQ((std::vector<int>{m.WaterScheme, m.ReverbInfo, m.Filler}),
                  (std::vector<int>{tr3 ? s.WaterScheme : 0, tr3 ? s.ReverbInfo : 0, tr3 ? s.Filler : 0}));
    }

    // ASSERT_EQ inside the lambda returns only from the lambda. A wrong count therefore skips that
    // memcmp, but the remaining checks still run.
    auto expectArray = [](const char* what, std::int64_t count, const void* model, const auto& want) {
        ASSERT_EQ(count, static_cast<std::int64_t>(want.size())) << what;
        EXPECT_EQ(0, std::memcmp(model, want.data(), want.size() * sizeof(want[0]))) << what;
    };
    expectArray("floor data", lv.NumFloorData, lv.FloorData, e.FloorData);
    expectArray("mesh data", lv.NumMeshData, lv.MeshData, e.MeshData);
    expectArray("mesh pointers", lv.NumMeshPointers, lv.MeshPointers, e.MeshPointers);
    expectArray("animations", lv.NumAnimations, lv.Animations, e.Animations);
    expectArray("state changes", lv.NumStateChanges, lv.StateChanges, e.StateChanges);
    expectArray("dispatches", lv.NumAnimDispatches, lv.AnimDispatches, e.AnimDispatches);
    expectArray("commands", lv.NumAnimCommands, lv.AnimCommands, e.AnimCommands);
    expectArray("mesh trees", lv.NumMeshTrees, lv.MeshTrees, e.MeshTrees);
    expectArray("frames", lv.NumFrames, lv.Frames, e.Frames);
    expectArray("moveables", lv.NumMoveables, lv.Moveables, e.Moveables);
    expectArray("static meshes", lv.NumStaticMeshes, lv.StaticMeshes, e.StaticMeshes);
    expectArray("object textures", lv.NumObjectTextures, lv.ObjectTextures, e.ObjectTextures);
    expectArray("sprite textures", lv.NumSpriteTextures, lv.SpriteTextures, e.SpriteTextures);
    expectArray("sprite sequences", lv.NumSpriteSequences, lv.SpriteSequences, e.SpriteSequences);
    expectArray("cameras", lv.NumCameras, lv.Cameras, e.Cameras);
    expectArray("sound sources", lv.NumSoundSources, lv.SoundSources, e.SoundSources);
    if (longForms) {
        expectArray("boxes", lv.NumBoxes, lv.BoxesLong, e.BoxesLong);
        EXPECT_TRUE(AllZero(lv.BoxesShort, sizeof lv.BoxesShort));
    } else {
        expectArray("boxes", lv.NumBoxes, lv.BoxesShort, e.BoxesShort);
        EXPECT_TRUE(AllZero(lv.BoxesLong, sizeof lv.BoxesLong));
    }
    expectArray("overlaps", lv.NumOverlaps, lv.Overlaps, e.Overlaps);
    // After a read the zone length always equals the box count; the writer, tested below, instead
    // takes it from NumZones.
    EXPECT_EQ(lv.NumZones, lv.NumBoxes);
    for (int slot = 0; slot < NumZoneSlots; ++slot) {
        // Matches the slot list EmitLevel writes: all ten for long forms, and 0, 1, 4, 5, 6 and 9
        // for short ones.
        const bool inFile =
            longForms || slot == 0 || slot == 1 || slot == 4 || slot == 5 || slot == 6 || slot == 9;
        if (inFile)
            expectArray("zones", lv.NumZones, lv.Zones[slot], e.Zones[slot]);
        else
            EXPECT_TRUE(AllZero(lv.Zones[slot], sizeof lv.Zones[slot])) << "zone slot " << slot;
    }
    expectArray("animated textures", lv.NumAnimatedTextures, lv.AnimatedTextures, e.AnimatedTextures);
    ASSERT_EQ(lv.NumEntities, static_cast<std::int32_t>(e.Entities.size()));
    for (std::size_t i = 0; i < e.Entities.size(); ++i) {
        const TEntityLong& n = e.Entities[i];
        const TEntityShort& s = lv.EntitiesShort[i];
        const TEntityLong& l = lv.EntitiesLong[i];
        // The expected short entity is the long one without Intensity2. Short-form files must
        // leave Intensity2 zero in the long copy.
        const TEntityShort expectShort{n.TypeID, n.Room, n.X, n.Y, n.Z, n.Angle, n.Intensity, n.Flags};
        TEntityLong expectLong = n;
        if (!longForms) expectLong.Intensity2 = 0;
        EXPECT_TRUE(SameBytes(s, expectShort, sizeof s)) << "entity " << i;
        EXPECT_TRUE(SameBytes(l, expectLong, sizeof l)) << "entity " << i;
    }
    EXPECT_EQ(0, std::memcmp(lv.LightMap, e.LightMap.data(), LightMapBytes));
    expectArray("cinematic frames", lv.NumCinematicFrames, lv.CinematicFrames, e.CinematicFrames);
    expectArray("demo data", lv.NumDemoData, lv.DemoData, e.DemoData);
    // The part of the sound map a short-form file lacks must stay zero past its 512 bytes.
    const std::size_t soundMap = longForms ? SoundMapBytes : SoundMapBytesShort;
    EXPECT_EQ(0, std::memcmp(lv.SoundMap, e.SoundMap.data(), soundMap));
    EXPECT_TRUE(AllZero(lv.SoundMap + soundMap, SoundMapBytes - soundMap));
    expectArray("sound details", lv.NumSoundDetails, lv.SoundDetails, e.SoundDetails);
    if (longForms) {
        // Long-form files store no sample bytes, so the block pointer stays null and the count
        // stays zero.
        EXPECT_EQ(lv.NumSampleBytes, 0);
        EXPECT_EQ(lv.Samples, nullptr);
    } else {
        ASSERT_NE(lv.Samples, nullptr);
        expectArray("samples", lv.NumSampleBytes, lv.Samples, e.Samples);
    }
    expectArray("sample indices", lv.NumSampleIndices, lv.SampleIndices, e.SampleIndices);
}

// Beyond the named checks, every byte of the TLevel must be zero, including counts, pointers and
// records past any count.
void ExpectCleared(const TLevel& lv) {
    EXPECT_FALSE(LevelHeld(lv));
    EXPECT_EQ(lv.Textiles8, nullptr);
    EXPECT_EQ(lv.Textiles16, nullptr);
    EXPECT_EQ(lv.Samples, nullptr);
    EXPECT_TRUE(AllZero(&lv, sizeof(TLevel)));
}

// Each test gets a fresh temporary directory and a fresh level model.
class LevelFileKinds : public testing::TestWithParam<TKindCase> {
  protected:
    TTempDir dir;
    TLevelPtr level = NewLevel();
};

} // namespace

// Room 1 of the sample has 4 vertices, 3 rectangles, 2 triangles and 2 sprites. The expected count
// is (32 + 30 + 16 + 8 + 8) / 2 = 47 words in short forms and (48 + 30 + 16 + 8 + 8) / 2 = 55 in
// long forms.
TEST_P(LevelFileKinds, ReaderPutsEveryFieldInItsPlace) {
    const auto [kind, name] = GetParam();
    const TEmitLevel want = SampleLevel(kind);
    EmitLevelFile(dir.File(name), want, kind);
    ASSERT_EQ(ReadLevelFile(*level, dir.File(name)), lfDone);
    ExpectLevelHolds(*level, want, kind);
    // The room's word count is kept as the file has it, right or wrong.
    EXPECT_EQ(level->Rooms[1].NumDataWords, (4 * (kind >= gkTR2 ? 12 : 8) + 3 * 10 + 2 * 8 + 2 * 4 + 8) / 2u);
}

TEST_P(LevelFileKinds, RoundTripIsByteExact) {
    const auto [kind, name] = GetParam();
    const std::string in = dir.File(name);
    const TEmittedFile file = EmitLevelFile(in, SampleLevel(kind), kind);
    // The message starts non-empty, so the check that it is empty afterwards shows a successful
    // read clears it.
    std::string message = "stale";
    ASSERT_EQ(ReadLevelFile(*level, in, &message), lfDone) << message;
    EXPECT_EQ(message, "");

    const std::string out = dir.File(std::string("copy-") + name);
    ASSERT_EQ(WriteLevelFile(*level, out, &message), lfDone) << message;
    // The writer must reproduce the emitter's bytes exactly, which checks each field's order,
    // width and kind-dependent placement.
    EXPECT_EQ(ReadBytes(out), file.Bytes);
}

// Blocks larger than the writer's buffer (six texture pages) go to the file unbuffered, in their place.
TEST_P(LevelFileKinds, RoundTripOfLargeBlocksIsByteExact) {
    const auto [kind, name] = GetParam();
    TEmitLevel e = SampleLevel(kind);
    const std::vector<std::uint8_t> page8 = e.Textiles8;
    const std::vector<std::uint16_t> page16 = e.Textiles16;
    // Five more pages, each shifted by its page number so that no two pages are equal. A misplaced
    // page would then change the bytes.
    for (int p = 1; p < 6; ++p) {
        for (std::uint8_t b : page8)
            e.Textiles8.push_back(static_cast<std::uint8_t>(b + p));
        for (std::uint16_t w : page16)
            e.Textiles16.push_back(static_cast<std::uint16_t>(w + p));
    }
    // Samples only reach the file in short forms; long forms ignore this large block.
    e.Samples.resize(300000, 0x5A);
    const std::string in = dir.File(name);
    const TEmittedFile file = EmitLevelFile(in, e, kind);
    ASSERT_EQ(ReadLevelFile(*level, in), lfDone);
    EXPECT_EQ(level->NumTextiles, 6);
    const std::string out = dir.File(std::string("copy-") + name);
    ASSERT_EQ(WriteLevelFile(*level, out), lfDone);
    EXPECT_EQ(ReadBytes(out), file.Bytes);
}

TEST_P(LevelFileKinds, HeadStandsAtItsFixedOffsets) {
    const auto [kind, name] = GetParam();
    const TEmitLevel want = SampleLevel(kind);
    EmitLevelFile(dir.File(name), want, kind);
    ASSERT_EQ(ReadLevelFile(*level, dir.File(name)), lfDone);
    ASSERT_EQ(WriteLevelFile(*level, dir.File(std::string("out-") + name)), lfDone);
    const auto bytes = ReadBytes(dir.File(std::string("out-") + name));
    const bool longForms = kind >= gkTR2;
    EXPECT_EQ(GetU32(bytes, 0), want.Version);
    // In long forms the count follows 4 version bytes, a 768-byte palette and a 1024-byte 16-bit
    // palette: 4 + 768 + 1024 = 1796. Short forms have neither palette there, so the count is at
    // 4.
    const std::size_t numTextiles = longForms ? 1796 : 4;
    EXPECT_EQ(GetU32(bytes, numTextiles), 1u);
    EXPECT_EQ(0, std::memcmp(&bytes[numTextiles + 4], want.Textiles8.data(), TexturePageBytes8));
    if (longForms) {
        EXPECT_EQ(0, std::memcmp(&bytes[4], want.Palette.data(), PaletteBytes));
        EXPECT_EQ(0, std::memcmp(&bytes[772], want.Palette16.data(), Palette16Bytes));
        EXPECT_EQ(0,
                  std::memcmp(&bytes[1800 + TexturePageBytes8], want.Textiles16.data(), TexturePageBytes16));
    }
}

// Each cut keeps the bytes up to a field's offset plus a few bytes into it. Every read must then
// raise ioReadBeyondEnd with the path and leave the model cleared.
TEST_P(LevelFileKinds, TruncatedFileRaisesAndLeavesTheModelEmpty) {
    const auto [kind, name] = GetParam();
    const TEmittedFile file = EmitLevel(SampleLevel(kind), kind);
    // Cut inside the head, the pages, each room, the floor data, the entities and the last fields.
    std::vector<std::pair<std::string, std::size_t>> cuts = {
        {"Version", 2},
        {"NumTextiles", 2},
        {"Textiles8", 1000},
        {"Reserved32", 3},
        {"NumRooms", 1},
        {"Room0", 10},
        {"Room0.Sectors", 5},
        {"Room1.NumVertices", 9},
        {"Room1.Flags", 1},
        {"NumFloorData", 7},
        {"Zones", 3},
        {"NumEntities", 30},
        {"LightMap", 100},
        {"SoundMap", 511},
        {"NumSampleIndices", 5},
    };
    // Sample bytes exist only in short forms, and the 16-bit pages only in long ones.
    if (kind <= gkTR1UB)
        cuts.push_back({"Samples", 20});
    else
        cuts.push_back({"Textiles16", 70000});
    const std::string path = dir.File(name);
    for (const auto& [field, into] : cuts) {
        SCOPED_TRACE(field);
        // A level is held before, so that a stale one would show.
        EmitLevelFile(path, SampleLevel(kind), kind);
        ASSERT_EQ(ReadLevelFile(*level, path), lfDone);
        WriteBytes(path,
                   std::vector<std::uint8_t>(file.Bytes.begin(), file.Bytes.begin() + file.At(field) + into));
        try {
            ReadLevelFile(*level, path);
            ADD_FAILURE() << "no error for a file cut in " << field;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), ioReadBeyondEnd);
            EXPECT_STREQ(e.what(), "Read beyond end of file");
            EXPECT_EQ(e.Path(), path);
        }
        ExpectCleared(*level);
    }
}

// Each patch sets one count just over its limit, or to a value whose sign bit is set. The read
// must be refused with the exact message and the model cleared.
TEST_P(LevelFileKinds, CountsBeyondCapacityAreRefused) {
    const auto [kind, name] = GetParam();
    const TEmittedFile file = EmitLevel(SampleLevel(kind), kind);
    const std::string path = dir.File(name);
    // Field names the offset to patch. bytes selects a 16- or 32-bit patch, value is the new
    // count, and message is the refusal text after the path.
    struct Patch {
        const char* field;
        int bytes; // width of the count
        std::uint32_t value;
        std::string message;
    } patches[] = {
        {"NumRooms", 2, 201, "201 rooms, at most 200"},
        {"Room1.NumVertices", 2, 2400, "room 1: 2400 vertices, at most 2000"},
        {"Room0.NumRectangles", 2, 3001, "room 0: 3001 rectangles, at most 3000"},
        {"Room0.NumTriangles", 2, 1251, "room 0: 1251 triangles, at most 1250"},
        {"Room1.NumSprites", 2, 51, "room 1: 51 sprites, at most 50"},
        {"Room1.NumPortals", 2, 21, "room 1: 21 portals, at most 20"},
        {"Room0.NumZSectors", 4, 33 | 32u << 16, "room 0: 1056 sectors, at most 1024"},
        {"Room1.NumLights", 2, 16, "room 1: 16 lights, at most 15"},
        {"Room1.NumStaticMeshes", 2, 51, "room 1: 51 static meshes, at most 50"},
        {"NumTextiles", 4, 0x80000000u, "-2147483648 texture pages, at most 32767"},
        {"NumFloorData", 4, 20002, "20002 floor data words, at most 20001"},
        {"NumFrames", 4, 230001, "230001 frame words, at most 230000"},
        {"NumObjectTextures", 4, 3101, "3101 object textures, at most 3100"},
        {"NumCameras", 4, 0xFFFFFFFFu, "-1 cameras, at most 100"},
        {"NumBoxes", 4, 5001, "5001 boxes, at most 5000"},
        {"NumOverlaps", 4, 15001, "15001 overlaps, at most 15000"},
        {"NumEntities", 4, 301, "301 entities, at most 300"},
        {"NumCinematicFrames", 2, 91, "91 cinematic frames, at most 90"},
        {"NumDemoData", 2, 16001, "16001 demo data bytes, at most 16000"},
        {"NumSampleIndices", 4, 256, "256 sample indices, at most 255"},
    };
    // In each round the level is first read successfully, so a refusal must also clear a held
    // model.
    for (const auto& p : patches) {
        SCOPED_TRACE(p.field);
        EmitLevelFile(path, SampleLevel(kind), kind);
        ASSERT_EQ(ReadLevelFile(*level, path), lfDone);
        std::vector<std::uint8_t> bytes = file.Bytes;
        // Patches go into a copy of the emitted bytes, so each case changes one count only.
        if (p.bytes == 2)
            PutU16(bytes, file.At(p.field), static_cast<std::uint16_t>(p.value));
        else
            PutU32(bytes, file.At(p.field), p.value);
        WriteBytes(path, bytes);
        std::string message;
        EXPECT_EQ(ReadLevelFile(*level, path, &message), lfRefused);
        EXPECT_EQ(message, path + ": " + p.message);
        ExpectCleared(*level);
    }
}

// 32767 pages is within the page limit and 0x7FFFFFFF within the sample range, yet both need far
// more bytes than the file has. The read must hit the end of the file and clear the model.
TEST_P(LevelFileKinds, HugeBlockCountsAreNotAllocated) {
    // A page or sample count far beyond the file's size is met with the end of the file, not an allocation.
    const auto [kind, name] = GetParam();
    const TEmittedFile file = EmitLevel(SampleLevel(kind), kind);
    const std::string path = dir.File(name);
    std::vector<std::string> fields = {"NumTextiles"};
    if (kind <= gkTR1UB) fields.push_back("NumSampleBytes");
    for (const auto& field : fields) {
        SCOPED_TRACE(field);
        std::vector<std::uint8_t> bytes = file.Bytes;
        PutU32(bytes, file.At(field), field == "NumTextiles" ? 32767 : 0x7FFFFFFF);
        WriteBytes(path, bytes);
        EXPECT_THROW(ReadLevelFile(*level, path), EInOutError);
        ExpectCleared(*level);
    }
}

// Room 0 keeps a wrong count on reading, but writing recomputes it. Room 0 has 3 vertices, 2
// rectangles, 1 triangle and 1 sprite: (24 + 20 + 8 + 4 + 8) / 2 = 32 words short, or 38 long.
// Room 1 is left with only its four counts, 8 / 2 = 4 words.
TEST_P(LevelFileKinds, WriterRecomputesTheRoomWordCount) {
    const auto [kind, name] = GetParam();
    TEmitLevel want = SampleLevel(kind);
    want.Rooms[0].NumDataWords = 12345;
    // A room with no geometry: its four counts alone.
    want.Rooms[1].Vertices.clear();
    want.Rooms[1].Rectangles.clear();
    want.Rooms[1].Triangles.clear();
    want.Rooms[1].Sprites.clear();
    EmitLevelFile(dir.File(name), want, kind);
    ASSERT_EQ(ReadLevelFile(*level, dir.File(name)), lfDone);
    EXPECT_EQ(level->Rooms[0].NumDataWords, 12345u);
    ASSERT_EQ(WriteLevelFile(*level, dir.File(std::string("out-") + name)), lfDone);

    const std::uint32_t room0 = (3 * (kind >= gkTR2 ? 12 : 8) + 2 * 10 + 1 * 8 + 1 * 4 + 8) / 2;
    EXPECT_EQ(level->Rooms[0].NumDataWords, room0);
    EXPECT_EQ(level->Rooms[1].NumDataWords, 4u);
    // With the override gone the emitter applies the same formula, so the whole file must match
    // the writer's output.
    want.Rooms[0].NumDataWords.reset();
    EXPECT_EQ(ReadBytes(dir.File(std::string("out-") + name)), EmitLevel(want, kind).Bytes);
}

// The writer writes NumZones entries per slot whatever the box count. The expected file is the
// emitted one with each zone array cut to two entries.
TEST_P(LevelFileKinds, WriterTakesTheZoneLengthFromNumZones) {
    const auto [kind, name] = GetParam();
    const TEmitLevel want = SampleLevel(kind);
    const TEmittedFile in = EmitLevelFile(dir.File(name), want, kind);
    ASSERT_EQ(ReadLevelFile(*level, dir.File(name)), lfDone);
    level->NumZones = 2; // one entry short of the three boxes
    ASSERT_EQ(WriteLevelFile(*level, dir.File(std::string("out-") + name)), lfDone);

    // The file as emitted, with each zone array cut to its first two entries.
    std::vector<std::uint8_t> expected(in.Bytes.begin(), in.Bytes.begin() + in.At("Zones"));
    // Uses the same slot list as EmitLevel, so the spliced zone bytes stand where the writer puts
    // them.
    const std::vector<int> slots =
        kind >= gkTR2 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{0, 1, 4, 5, 6, 9};
    for (int slot : slots) {
        for (int i = 0; i < 2; ++i) {
            expected.push_back(static_cast<std::uint8_t>(want.Zones[slot][i]));
            expected.push_back(static_cast<std::uint8_t>(want.Zones[slot][i] >> 8));
        }
    }
    // Everything after the zones is unchanged, so it is copied from the emitted file.
    expected.insert(expected.end(), in.Bytes.begin() + in.At("NumAnimatedTextures"), in.Bytes.end());
    EXPECT_EQ(ReadBytes(dir.File(std::string("out-") + name)), expected);
    // Such a file does not read back as it was: the reader takes the zone length from the boxes.
}

// Runs every LevelFileKinds test once for each entry of KindCases, named Kind0 and so on.
INSTANTIATE_TEST_SUITE_P(All, LevelFileKinds, testing::ValuesIn(KindCases), KindName);

// The version word alone selects gkTR2 and gkTR3. For 0x20 the path decides between gkTR1 and
// gkTR1UB: ".tub" or ".TUB" anywhere in it means gkTR1UB, and mixed case does not. Unknown words
// give gkNone.
TEST(LevelFileKind, VersionWordAndPathDecide) {
    struct Case {
        std::uint32_t version;
        const char* path;
        std::int32_t kind;
    } cases[] = {
        {0x20, "level.phd", gkTR1},
        {0x20, "level.tub", gkTR1UB},
        {0x20, "LEVEL.TUB", gkTR1UB},
        {0x20, "dir.tub/level.phd", gkTR1UB}, // anywhere in the path
        {0x20, "a.tubular", gkTR1UB},         // a plain substring
        {0x20, "level.Tub", gkTR1},           // only the two exact forms
        {0x20, "tub", gkTR1},
        {0x20, "", gkTR1},
        {0x2D, "level.tub", gkTR2},
        {0xFF080038, "level.tr2", gkTR3},
        {0xFF180038, "level.phd", gkTR3},
        {0x2E, "level.tr2", gkNone},
        {0x38, "level.tr2", gkNone},
        {0, "level.phd", gkNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameKindOf(c.version, c.path), c.kind) << std::hex << c.version << " " << c.path;
        EXPECT_EQ(IsLevelVersion(c.version), c.kind != gkNone);
    }
}

// The writer takes the kind from the output path, so a short-form level changes palette placement
// when written under the other extension. The result must equal the sample emitted for the target
// kind.
TEST(LevelFileKind, PaletteMovesWithTheOutputPath) {
    TTempDir dir;
    TLevelPtr level = NewLevel();
    const std::string tubDir = dir.File("set.tub");
    std::filesystem::create_directory(tubDir);
    struct Case {
        std::string from;
        std::int32_t fromKind;
        std::string to;
        std::int32_t toKind;
    } cases[] = {
        {dir.File("a.tub"), gkTR1UB, dir.File("b.phd"), gkTR1},
        {dir.File("a.phd"), gkTR1, dir.File("b.TUB"), gkTR1UB},
        {dir.File("a.phd"), gkTR1, tubDir + "/b.phd", gkTR1UB}, // a folder name decides too
        {tubDir + "/a.phd", gkTR1UB, dir.File("b.Tub"), gkTR1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        EmitLevelFile(c.from, SampleLevel(c.fromKind), c.fromKind);
        ASSERT_EQ(ReadLevelFile(*level, c.from), lfDone);
        EXPECT_EQ(level->GameKind, c.fromKind);
        ASSERT_EQ(WriteLevelFile(*level, c.to), lfDone);
        EXPECT_EQ(level->GameKind, c.fromKind); // the writer leaves the model's kind alone
        EXPECT_EQ(ReadBytes(c.to), EmitLevel(SampleLevel(c.toKind), c.toKind).Bytes);
    }
}

// A level with VersionTR3b must read as gkTR3 and write back with the same version word.
TEST(LevelFileKind, SecondTr3VersionWordReads) {
    TTempDir dir;
    TLevelPtr level = NewLevel();
    TEmitLevel want = SampleLevel(gkTR3);
    want.Version = VersionTR3b;
    const TEmittedFile file = EmitLevelFile(dir.File("a.tr2"), want, gkTR3);
    ASSERT_EQ(ReadLevelFile(*level, dir.File("a.tr2")), lfDone);
    ExpectLevelHolds(*level, want, gkTR3);
    ASSERT_EQ(WriteLevelFile(*level, dir.File("b.tr2")), lfDone);
    EXPECT_EQ(ReadBytes(dir.File("b.tr2")), file.Bytes);
}

// Each case first reads a good file, then checks that a missing file, a directory or an unknown
// version word clears that held level.
TEST(LevelFileRead, MissingFileOrUnknownVersionClearsAHeldLevel) {
    TTempDir dir;
    TLevelPtr level = NewLevel();
    const std::string good = dir.File("good.phd");
    EmitLevelFile(good, SampleLevel(gkTR1), gkTR1);

    std::vector<std::uint8_t> badVersion = EmitLevel(SampleLevel(gkTR1), gkTR1).Bytes;
    PutU32(badVersion, 0, 0x21);
    WriteBytes(dir.File("bad.phd"), badVersion);
    std::filesystem::create_directory(dir.File("folder.phd"));

    struct Case {
        std::string path;
        std::uint8_t result;
        std::string message;
    } cases[] = {
        {dir.File("none.phd"), lfNoFile, dir.File("none.phd") + ": no such file"},
        {dir.File("folder.phd"), lfNoFile, dir.File("folder.phd") + ": no such file"},
        {dir.File("bad.phd"), lfBadVersion, dir.File("bad.phd") + ": unrecognised version word $00000021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(ReadLevelFile(*level, good), lfDone);
        std::string message;
        EXPECT_EQ(ReadLevelFile(*level, c.path, &message), c.result);
        EXPECT_EQ(message, c.message);
        ExpectCleared(*level); // Version 0, empty Signature, blocks released
    }
}

namespace {

// once holds a copy, so the appended range stays fixed while v grows. Two appends leave three
// equal runs.
template <class V> void Triple(V& v) {
    const V once = v;
    for (int i = 0; i < 2; ++i)
        v.insert(v.end(), once.begin(), once.end());
}

// The sample level with three times as many rooms and records of every kind, two texture pages and
// rooms of three times as many columns.
TEmitLevel LargerLevel(std::int32_t kind) {
    // Each room's sectors are tripled together with NumXSectors, so the grid still matches. Fields
    // some kinds omit get nonzero values, so a stale copy of them would show.
    TEmitLevel e = SampleLevel(kind);
    for (TEmitRoom& r : e.Rooms) {
        Triple(r.Vertices), Triple(r.Rectangles), Triple(r.Triangles), Triple(r.Sprites), Triple(r.Portals);
        Triple(r.Lights), Triple(r.Statics), Triple(r.Sectors);
        r.NumXSectors = std::uint16_t(r.NumXSectors * 3);
        r.AmbientIntensity2 = 77, r.LightMode = 5, r.WaterScheme = 9;
    }
    Triple(e.Rooms);
    Triple(e.FloorData), Triple(e.MeshData), Triple(e.MeshPointers), Triple(e.Animations);
    Triple(e.StateChanges), Triple(e.AnimDispatches), Triple(e.AnimCommands), Triple(e.MeshTrees);
    Triple(e.Frames), Triple(e.Moveables), Triple(e.StaticMeshes), Triple(e.ObjectTextures);
    Triple(e.SpriteTextures), Triple(e.SpriteSequences), Triple(e.Cameras), Triple(e.SoundSources);
    Triple(e.BoxesShort), Triple(e.BoxesLong), Triple(e.Overlaps), Triple(e.AnimatedTextures);
    for (auto& zone : e.Zones)
        Triple(zone);
    Triple(e.Entities), Triple(e.CinematicFrames), Triple(e.DemoData), Triple(e.SoundDetails);
    Triple(e.Samples), Triple(e.SampleIndices);
    // Doubles the texture data to two pages in both depths, matching the description's claim of
    // two texture pages.
    e.Textiles8.insert(e.Textiles8.end(), e.Textiles8.begin(), e.Textiles8.end());
    e.Textiles16.insert(e.Textiles16.end(), e.Textiles16.begin(), e.Textiles16.end());
    return e;
}

// What a build does to a level in memory: counts lowered below the read ones, records dropped in place,
// and records of its own written past the read ones.
void BuildInPlace(TLevel& level) {
    // Lowers several counts below the read ones, leaving records past them in memory. It then
    // appends 40 floor-data words and one rectangle past the read counts, as a build would.
    level.NumRooms = 1;
    TRoom& room = level.Rooms[0];
    room.NumVertices = 1, room.NumSprites = 0, room.NumLights = 0;
    room.Grid.NumXSectors = 1;
    level.NumCameras = 0;
    level.NumEntities = 1;
    level.NumBoxes = level.NumZones = 1;
    for (int i = 0; i < 40; ++i)
        level.FloorData[level.NumFloorData++] = 0xBEEF;
    room.Rectangles[room.NumRectangles++] = TRectangle{{1, 2, 3, 4}, 5};
}

// Byte equality of two models apart from where their heap blocks lie.
bool SameBesideBlocks(TLevel& a, TLevel& b) {
    // Nulls the three heap pointers in both models, compares the rest with SameLevel, then
    // restores the pointers, since each model still owns its blocks.
    std::uint8_t* pa[3] = {a.Textiles8, reinterpret_cast<std::uint8_t*>(a.Textiles16), a.Samples};
    std::uint8_t* pb[3] = {b.Textiles8, reinterpret_cast<std::uint8_t*>(b.Textiles16), b.Samples};
    a.Textiles8 = b.Textiles8 = nullptr, a.Textiles16 = b.Textiles16 = nullptr,
    a.Samples = b.Samples = nullptr;
    const bool same = SameLevel(a, b);
    a.Textiles8 = pa[0], a.Textiles16 = reinterpret_cast<std::uint16_t*>(pa[1]), a.Samples = pa[2];
    b.Textiles8 = pb[0], b.Textiles16 = reinterpret_cast<std::uint16_t*>(pb[1]), b.Samples = pb[2];
    return same;
}

} // namespace

// The reader clears only what the model can hold, the records up to its counts and up to the counts of
// its last read; whatever read and build came before, a read gives the model the file and nothing else.
TEST(LevelFileRead, AReadAfterALargerLevelAndABuildLeavesNothingOfIt) {
    // The pairs mix short and long forms in both directions, so fields of the other form must also
    // be cleared.
    TTempDir dir;
    struct Case {
        std::int32_t larger, smaller;
    };
    for (const Case c : {Case{gkTR3, gkTR1}, Case{gkTR1, gkTR3}, Case{gkTR2, gkTR2}, Case{gkTR1UB, gkTR2}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.larger << " then kind " << c.smaller);
        const std::string large = dir.File(c.larger == gkTR1UB ? "large.tub" : "large.tr2");
        const std::string small = dir.File(c.smaller == gkTR1UB ? "small.tub" : "small.tr2");
        EmitLevelFile(large, LargerLevel(c.larger), c.larger);
        EmitLevelFile(small, SampleLevel(c.smaller), c.smaller);
        TLevelPtr fresh = NewLevel();
        // A fresh model read from the small file is the reference the reused model must equal.
        ASSERT_EQ(ReadLevelFile(*fresh, small), lfDone);

        TLevelPtr level = NewLevel();
        // The large file is read again before each pass, so each pass starts from a model holding
        // a larger level.
        for (bool build : {false, true}) {
            SCOPED_TRACE(build ? "with a build between" : "one read after the other");
            ASSERT_EQ(ReadLevelFile(*level, large), lfDone);
            if (build) BuildInPlace(*level);
            ASSERT_EQ(ReadLevelFile(*level, small), lfDone);
            EXPECT_TRUE(SameBesideBlocks(*level, *fresh));
        }
        // A read that fails leaves the model empty, past every count too.
        ASSERT_EQ(ReadLevelFile(*level, large), lfDone);
        BuildInPlace(*level);
        const std::vector<std::uint8_t> bytes = ReadBytes(small);
        // Cutting the last 9 bytes leaves the small file too short, so this read raises after the
        // build has left records past the counts.
        WriteBytes(small, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 9));
        EXPECT_THROW(ReadLevelFile(*level, small), EInOutError);
        ExpectCleared(*level);
    }
}

// Five bytes appended after the last field must be ignored on reading, and the rewritten file must
// have the original length.
TEST(LevelFileRead, BytesAfterTheLastFieldAreIgnored) {
    TTempDir dir;
    TLevelPtr level = NewLevel();
    std::vector<std::uint8_t> bytes = EmitLevel(SampleLevel(gkTR2), gkTR2).Bytes;
    const std::size_t size = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    WriteBytes(dir.File("a.tr2"), bytes);
    ASSERT_EQ(ReadLevelFile(*level, dir.File("a.tr2")), lfDone);
    ASSERT_EQ(WriteLevelFile(*level, dir.File("b.tr2")), lfDone);
    EXPECT_EQ(ReadBytes(dir.File("b.tr2")).size(), size);
}

// Each spoiled model must fail with the given result and message. The target keeps its old bytes,
// and no other file is left in the directory.
TEST(LevelFileWrite, FailuresLeaveTheExistingFileAlone) {
    TTempDir dir;
    TLevelPtr level = NewLevel();
    const std::string target = dir.File("target.phd");
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    EmitLevelFile(dir.File("in.phd"), SampleLevel(gkTR1), gkTR1);

    struct Case {
        const char* what;
        void (*spoil)(TLevel&);
        std::uint8_t result;
        std::string message;
    } cases[] = {
        {"unknown version", [](TLevel& l) { l.Version = 0x21; }, lfBadVersion,
         ": unrecognised version word $00000021"},
        {"vertices over capacity", [](TLevel& l) { l.Rooms[1].NumVertices = 2001; }, lfRefused,
         ": room 1: 2001 vertices, at most 2000"},
        {"too many rooms", [](TLevel& l) { l.NumRooms = 201; }, lfRefused, ": 201 rooms, at most 200"},
        {"sectors over capacity", [](TLevel& l) { l.Rooms[0].Grid.NumXSectors = 400; }, lfRefused,
         ": room 0: 1200 sectors, at most 1024"},
        {"negative count", [](TLevel& l) { l.NumEntities = -1; }, lfRefused, ": -1 entities, at most 300"},
        {"page count", [](TLevel& l) { l.NumTextiles = INT32_MAX; }, lfRefused,
         ": 2147483647 texture pages, at most 32767"},
        {"zones over capacity", [](TLevel& l) { l.NumZones = 5001; }, lfRefused,
         ": 5001 zone entries, at most 5000"},
        {"page block size", [](TLevel& l) { l.TextileBytes = 5; }, lfRefused,
         ": 1 texture pages but 5 bytes of 8-bit pages"},
        {"samples missing",
         [](TLevel& l) {
             // Releasing the blocks drops the samples. Zeroing the page count and size keeps the
             // page checks passing, so the missing samples are what gets refused.
             ReleaseLevelBlocks(l);
             l.NumTextiles = l.TextileBytes = 0;
         },
         lfRefused, ": no sample bytes held"},
        {"16-bit pages missing", [](TLevel& l) { l.Version = VersionTR2; }, lfRefused,
         ": no 16-bit texture pages held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(target, old);
        ASSERT_EQ(ReadLevelFile(*level, dir.File("in.phd")), lfDone);
        c.spoil(*level);
        std::string message;
        EXPECT_EQ(WriteLevelFile(*level, target, &message), c.result);
        EXPECT_EQ(message, target + c.message);
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.phd", "target.phd"}));
    }
    // The last case set VersionTR2 on a model read from a short-form file, and that refusal left
    // the version word in place.
    EXPECT_EQ(level->Version, VersionTR2); // the last case left a good version word
    level->Version = 0x21;
    WriteLevelFile(*level, target);
    EXPECT_EQ(level->Version, 0u); // a refused version word is cleared in the model

    ASSERT_EQ(ReadLevelFile(*level, dir.File("in.phd")), lfDone);
    // A path whose folder does not exist makes the writer raise EInOutError rather than return a
    // result code.
    EXPECT_THROW(WriteLevelFile(*level, dir.File("no/such/folder/out.phd")), EInOutError);
}

TEST(LevelFileRead, HostileBytesAreReadRefusedOrRaisedButNeverOverrun) {
    // Random byte changes outside the texture pages, mostly hitting counts; under the sanitizers this
    // shows any read or write past an array. A level that does read is written back as well.
    TTempDir dir;
    TLevelPtr level = NewLevel();
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so the same mutations happen on every
    // run; the shift drops the weakest low bits.
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int results[4] = {0, 0, 0, 0};
    int raised = 0;
    for (const auto& c : KindCases) {
        const TEmittedFile file = EmitLevel(SampleLevel(c.kind), c.kind);
        // Changes start at Reserved32, so the version word, palettes and texture pages stay intact
        // and the file keeps its kind.
        const std::size_t first = file.At("Reserved32");
        const std::string path = dir.File(c.name);
        for (int round = 0; round < 150; ++round) {
            std::vector<std::uint8_t> bytes = file.Bytes;
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < changes; ++k) {
                const std::size_t at = first + random() % (bytes.size() - first);
                // One change in four sets 0xFF, which tends to push a count's high byte far out of
                // range; the others write a random byte.
                bytes[at] = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random());
            }
            // Every fifth round also truncates the file at a random point past Reserved32, to
            // provoke reads beyond the end.
            if (round % 5 == 0) bytes.resize(first + random() % (bytes.size() - first));
            WriteBytes(path, bytes);
            try {
                const std::uint8_t result = ReadLevelFile(*level, path);
                // Result codes below 4 index results. A read that completes must write back
                // cleanly, and one that returns another result must clear the model.
                ASSERT_LT(result, 4);
                ++results[result];
                if (result != lfDone) {
                    ExpectCleared(*level);
                } else if (results[lfDone] <= 10) { // each write waits for the disk
                    EXPECT_EQ(WriteLevelFile(*level, dir.File("out.tr2")), lfDone);
                }
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.Code(), ioReadBeyondEnd);
                ExpectCleared(*level);
                ++raised;
            }
        }
    }
    // The mix shows the mutations reach all three outcomes.
    std::printf("read %d, refused %d, raised %d\n", results[lfDone], results[lfRefused], raised);
    // Each of the three outcomes must occur at least once, so the mutations reach the success,
    // refusal and end-of-file paths.
    EXPECT_GT(results[lfDone], 0);
    EXPECT_GT(results[lfRefused], 0);
    EXPECT_GT(raised, 0);
}
