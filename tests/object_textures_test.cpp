// Object textures: GL texture i + 1 holds the box of object texture i cut from the level's pages,
// read back from a real GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "scene_gl_fixture.h"
#include "tests/test_support.h"
#include "view/object_textures.h"

namespace {

struct TTexImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

TTexImage ReadTexture(int name) {
    TTexImage t;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.rgb.assign(static_cast<std::size_t>(t.width) * t.height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, t.rgb.data());
    return t;
}

int Widen5(int c) {
    return (c << 3) | (c >> 2);
}

void SetBox(TObjectTexture& t, int tile, int x0, int y0, int x1, int y1) {
    t.Tile = static_cast<std::uint16_t>(tile);
    t.Vertices[0] = {0, std::uint8_t(x0), 0, std::uint8_t(y0)};
    t.Vertices[1] = {0, std::uint8_t(x1), 0, std::uint8_t(y0)};
    t.Vertices[2] = {0, std::uint8_t(x1), 0, std::uint8_t(y1)};
    t.Vertices[3] = {0, std::uint8_t(x0), 0, std::uint8_t(y1)};
}

// A 16-bit level of three pages whose pixel at (x, y) of the page image encodes its place:
// red = y mod 32, green = x mod 32, blue = (y / 32) mod 32, and bit 15 set (it must be ignored).
TLevelPtr PlaceCodedLevel() {
    TLevelPtr level = NewLevel();
    level->GameKind = gkTR2;
    level->NumTextiles = 3;
    AllocateTextiles(*level, 3, true);
    for (int y = 0; y < 3 * 256; ++y)
        for (int x = 0; x < 256; ++x)
            level->Textiles16[y * 256 + x] =
                static_cast<std::uint16_t>(0x8000 | ((y % 32) << 10) | ((x % 32) << 5) | ((y / 32) % 32));
    // The 8-bit pages and the palette are not used for these kinds.
    std::fill_n(level->Textiles8, 3 * TexturePageBytes8, 7);
    std::fill_n(level->Palette, PaletteBytes, 63);
    return level;
}

std::array<int, 3> PlaceCode(int x, int y) {
    return {Widen5(y % 32), Widen5(x % 32), Widen5((y / 32) % 32)};
}

using ObjectTextureTest = SceneGLTest;

TEST_F(ObjectTextureTest, CutsEachBoxFromThePagesOneToOne) {
    TLevelPtr level = PlaceCodedLevel();
    level->NumObjectTextures = 3;
    SetBox(level->ObjectTextures[0], 2, 0, 0, 63, 63);      // top left of page 2
    SetBox(level->ObjectTextures[1], 1, 96, 160, 127, 191); // 32 x 32 inside page 1
    // A triangle (corner 3 at 0, 0) takes its box from corners 0 to 2 alone.
    SetBox(level->ObjectTextures[2], 0, 200, 8, 215, 23);
    level->ObjectTextures[2].Vertices[3] = {0, 0, 0, 0};
    EXPECT_EQ(CreateObjectTextures(*level), 3);

    struct Case {
        int name, width, height, pageX, pageY;
    };
    for (Case c : {Case{1, 64, 64, 0, 512}, Case{2, 32, 32, 96, 256 + 160}, Case{3, 16, 16, 200, 8}}) {
        SCOPED_TRACE(c.name);
        const TTexImage t = ReadTexture(c.name);
        ASSERT_EQ(t.width, c.width);
        ASSERT_EQ(t.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(t.At(x, y), PlaceCode(c.pageX + x, c.pageY + y)) << x << ", " << y;
    }
}

TEST_F(ObjectTextureTest, StretchesBoxesThatAreNotPowersOfTwo) {
    TLevelPtr level = PlaceCodedLevel();
    level->NumObjectTextures = 2;
    SetBox(level->ObjectTextures[0], 0, 0, 0, 63, 47);
    SetBox(level->ObjectTextures[1], 0, 0, 0, 255, 7); // 256 x 8 is kept
    CreateObjectTextures(*level);
    const TTexImage stretched = ReadTexture(1);
    EXPECT_EQ(stretched.width, 64);
    EXPECT_EQ(stretched.height, 64);
    const TTexImage wide = ReadTexture(2);
    EXPECT_EQ(wide.width, 256);
    EXPECT_EQ(wide.height, 8);
}

TEST_F(ObjectTextureTest, EightBitPagesPassThroughThePaletteAndFiveBitsAChannel) {
    TLevelPtr level = NewLevel();
    level->GameKind = gkTR1UB;
    level->NumTextiles = 1;
    AllocateTextiles(*level, 1, false);
    for (int i = 0; i < TexturePageBytes8; ++i)
        level->Textiles8[i] = (i % 256) < 128 ? 1 : 2;
    const std::uint8_t palette[6] = {63, 32, 5, 1, 2, 62};
    std::copy(palette, palette + 6, level->Palette + 3);
    level->NumObjectTextures = 1;
    SetBox(level->ObjectTextures[0], 0, 120, 0, 135, 15);
    CreateObjectTextures(*level);
    const TTexImage t = ReadTexture(1);
    ASSERT_EQ(t.width, 16);
    // 6-bit components times 4, then cut to 5 bits: (252, 128, 20) -> (31, 16, 2); (4, 8, 248) -> (0, 1, 31).
    EXPECT_EQ(t.At(0, 0), (std::array<int, 3>{Widen5(31), Widen5(16), Widen5(2)}));
    EXPECT_EQ(t.At(15, 15), (std::array<int, 3>{0, Widen5(1), Widen5(31)}));
}

TEST_F(ObjectTextureTest, ATileBeyondThePagesGivesBlackAndReadsNothingOutside) {
    TLevelPtr level = PlaceCodedLevel();
    level->NumObjectTextures = 2;
    SetBox(level->ObjectTextures[0], 3, 0, 0, 31, 31);            // one page past the last
    SetBox(level->ObjectTextures[1], 0xFFFF, 224, 224, 255, 255); // far past it
    CreateObjectTextures(*level);
    for (int name : {1, 2}) {
        const TTexImage t = ReadTexture(name);
        ASSERT_EQ(t.width, 32);
        EXPECT_EQ(t.At(31, 31), (std::array<int, 3>{0, 0, 0}));
    }
    // No pages at all.
    ClearLevel(*level);
    level->GameKind = gkTR1;
    level->NumObjectTextures = 1;
    SetBox(level->ObjectTextures[0], 0, 0, 0, 7, 7);
    EXPECT_EQ(CreateObjectTextures(*level), 1);
    EXPECT_EQ(ReadTexture(1).At(0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ObjectTextureTest, ALaterLevelWithFewerTexturesLeavesTheHigherNames) {
    TLevelPtr level = PlaceCodedLevel();
    level->NumObjectTextures = 3;
    SetBox(level->ObjectTextures[0], 0, 0, 0, 7, 7);
    SetBox(level->ObjectTextures[1], 0, 0, 0, 15, 15);
    SetBox(level->ObjectTextures[2], 0, 32, 0, 63, 31);
    CreateObjectTextures(*level);
    level->NumObjectTextures = 1;
    SetBox(level->ObjectTextures[0], 0, 0, 0, 63, 63);
    EXPECT_EQ(CreateObjectTextures(*level), 1);
    EXPECT_EQ(ReadTexture(1).width, 64);
    EXPECT_EQ(ReadTexture(2).width, 16);
    const TTexImage third = ReadTexture(3);
    EXPECT_EQ(third.width, 32);
    EXPECT_EQ(third.At(0, 0), PlaceCode(32, 0));
    // A count from a file beyond the model's capacity is not followed past the records.
    level->NumObjectTextures = -5;
    EXPECT_EQ(CreateObjectTextures(*level), 0);
}

} // namespace
