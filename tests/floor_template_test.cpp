// The floor-data template "floor.dat": at every index a sector's shapes can give, a chain of the game's
// slope entries that makes the game's floor and ceiling follow the shape's corner heights.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "levelbuild/build_level.h"
#include "test_support.h"
#include "level/sector_shapes.h"

namespace {

std::vector<std::uint16_t> Words(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    std::vector<std::uint16_t> words(bytes.size() / 2);
    std::memcpy(words.data(), bytes.data(), words.size() * 2);
    return words;
}

// The game's tilt of a sector, from a slant word: low byte X, high byte Z, signed clicks across the
// sector. The game lowers a floor from its highest point, the sector's Floor: along Z by the slant towards
// +Z when it is negative and towards -Z when positive, along X likewise. A ceiling rises from its lowest
// point, the sector's Ceiling, the same way along Z and the opposite way along X. x and z run 0..1024
// across the sector; the results are in world units.
int FloorDrop(std::uint16_t slant, int x, int z) {
    const int sx = static_cast<std::int8_t>(slant & 0xFF), sz = static_cast<std::int8_t>(slant >> 8);
    return (sz < 0 ? -sz * z : sz * (1024 - z)) / 4 + (sx < 0 ? -sx * x : sx * (1024 - x)) / 4;
}
int CeilingRise(std::uint16_t slant, int x, int z) {
    const int sx = static_cast<std::int8_t>(slant & 0xFF), sz = static_cast<std::int8_t>(slant >> 8);
    return (sz < 0 ? -sz * z : sz * (1024 - z)) / 4 + (sx < 0 ? -sx * (1024 - x) : sx * x) / 4;
}

// Corner slots 0..3 of the surface: (x, z) within the sector.
constexpr int CornerX[4] = {0, 1024, 1024, 0};
constexpr int CornerZ[4] = {0, 0, 1024, 1024};

TEST(FloorTemplate, TheCopyNextToTheEditorIsTheRepositorysFile) {
    EXPECT_EQ(ReadBytes(EditorFolder() + "/floor.dat"), ReadBytes(FloorTemplateSource()));
}

TEST(FloorTemplate, EverySlopeIndexHoldsTheShapesChain) {
    const std::vector<std::uint16_t> t = Words(FloorTemplateSource());
    ASSERT_EQ(t.size(), static_cast<std::size_t>(MinFloorTemplateWords));
    for (int fs = 0; fs < NumSectorShapes; ++fs)
        for (int cs = 0; cs < NumSectorShapes; ++cs) {
            SCOPED_TRACE("floor shape " + std::to_string(fs) + ", ceiling shape " + std::to_string(cs));
            const TSectorShape& f = SectorShapes[fs];
            const TSectorShape& c = SectorShapes[cs];
            const int at = SlopeFloorDataIndex[f.SlopeCode][c.SlopeCode];
            if (f.SlopeCode == 0 && c.SlopeCode == 0) {
                EXPECT_EQ(at, 0);
                continue;
            }
            // The chain: a floor slant, then a ceiling slant, each only when its shape slopes; the last
            // entry, and only it, ends the chain.
            std::vector<int> functions;
            std::uint16_t floorSlant = 0, ceilingSlant = 0;
            for (int i = at;; i += 2) {
                ASSERT_LT(i + 1, static_cast<int>(t.size()));
                const int function = t[i] & 0x1F;
                functions.push_back(function);
                (function == 2 ? floorSlant : ceilingSlant) = t[i + 1];
                EXPECT_EQ(t[i] & 0x7FE0, 0);
                if (t[i] & 0x8000) break;
            }
            std::vector<int> want;
            if (f.SlopeCode) want.push_back(2);
            if (c.SlopeCode) want.push_back(3);
            ASSERT_EQ(functions, want);
            for (int corner = 0; corner < 4; ++corner) {
                SCOPED_TRACE(corner);
                const int x = CornerX[corner], z = CornerZ[corner];
                if (f.SlopeCode) {
                    EXPECT_EQ(FloorDrop(floorSlant, x, z), f.Clicks * 256 - f.Heights[corner]);
                }
                if (c.SlopeCode) {
                    EXPECT_EQ(CeilingRise(ceilingSlant, x, z), c.Clicks * 256 - c.Heights[corner]);
                }
            }
        }
}

} // namespace
