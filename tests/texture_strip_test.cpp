#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "level/texture_strip.h"
#include "test_support.h"

namespace {

constexpr int NumPages = 3;

// Page pixels are never colour 0, so cleared cells, separators and diagonals show.
std::uint8_t PageValue(int page, int x, int y) {
    return static_cast<std::uint8_t>(1 + (x + 3 * y + 17 * page) % 255);
}

TObjectTexture Rect(int tile, int x0, int y0, int w, int h) {
    TObjectTexture t{};
    t.Tile = static_cast<std::uint16_t>(tile);
    auto corner = [&](int i, int x, int y) {
        t.Vertices[i].Xpixel = static_cast<std::uint8_t>(x);
        t.Vertices[i].Ypixel = static_cast<std::uint8_t>(y);
    };
    corner(0, x0, y0);
    corner(1, x0 + w - 1, y0);
    corner(2, x0 + w - 1, y0 + h - 1);
    corner(3, x0, y0 + h - 1);
    return t;
}

TObjectTexture Triangle(int tile, int x0, int y0, int w, int h) {
    TObjectTexture t = Rect(tile, x0, y0, w, h);
    t.Vertices[3] = {};
    return t;
}

struct TStripPtr {
    std::unique_ptr<TTextureStrip> Strip = std::make_unique<TTextureStrip>();
    TStripPtr() { std::memset(static_cast<void*>(Strip.get()), 0, sizeof(TTextureStrip)); }
    ~TStripPtr() { FreeImageBuffer(Strip->Image); }
    TTextureStrip* operator->() { return Strip.get(); }
    TTextureStrip& operator*() { return *Strip; }
};

class TextureStrips : public ::testing::Test {
  protected:
    void SetUp() override {
        AllocateTextiles(*level, NumPages, false);
        level->NumTextiles = NumPages;
        level->TextileBytes = NumPages * TexturePageBytes8;
        for (int p = 0; p < NumPages; ++p)
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    level->Textiles8[p * 65536 + y * 256 + x] = PageValue(p, x, y);
        for (int i = 0; i < PaletteBytes; ++i)
            level->Palette[i] = static_cast<std::uint8_t>(i % 64);
        const TObjectTexture textures[] = {
            Rect(0, 0, 0, 64, 64),       // 1
            Rect(0, 64, 0, 64, 32),      // 2
            Rect(1, 0, 64, 64, 16),      // 3
            Triangle(0, 128, 0, 64, 64), // 4
            Rect(2, 64, 128, 64, 64),    // 5: a later page
            Rect(0, 0, 0, 64, 63),       // 6: fits no strip
            Rect(0, 0, 0, 32, 32),       // 7: fits no strip
            Rect(7, 0, 0, 64, 64),       // 8: names a page the level does not have
            Rect(1, 128, 200, 64, 32),   // 9
        };
        level->NumObjectTextures = static_cast<int>(std::size(textures));
        std::copy(std::begin(textures), std::end(textures), level->ObjectTextures);
    }

    std::vector<int> Indices(const TTextureStrip& strip) {
        return std::vector<int>(strip.Indices, strip.Indices + strip.Indices[0] + 1);
    }
    std::uint8_t At(const TTextureStrip& strip, int x, int y) {
        return strip.Image.Pixels[y * strip.Image.Width + x];
    }
    // Cell j (from 1) shows the page's w x h box at (x0, y0), all but its last row.
    void ExpectCellFromPage(const TTextureStrip& strip, int j, int page, int x0, int y0) {
        int wrong = 0;
        for (int r = 0; r < strip.Height - 1; ++r)
            for (int x = 0; x < strip.Width; ++x)
                wrong += At(strip, x, (j - 1) * strip.Height + r) != PageValue(page, x0 + x, y0 + r);
        EXPECT_EQ(wrong, 0) << "cell " << j;
    }
    void ExpectRowZero(const TTextureStrip& strip, int y) {
        for (int x = 0; x < strip.Width; ++x)
            EXPECT_EQ(At(strip, x, y), 0) << "row " << y << " x " << x;
    }

    TLevelPtr level = NewLevel();
};

} // namespace

TEST_F(TextureStrips, CollectsEachSizeInOrder) {
    TStripPtr s64, s32, s16;
    CollectTexturesOfSize(64, 64, *level, *s64);
    CollectTexturesOfSize(64, 32, *level, *s32);
    CollectTexturesOfSize(64, 16, *level, *s16);

    EXPECT_EQ(Indices(*s64), (std::vector<int>{4, 1, 4, 5, 8}));
    EXPECT_EQ(Indices(*s32), (std::vector<int>{2, 2, 9}));
    EXPECT_EQ(Indices(*s16), (std::vector<int>{1, 3}));
    EXPECT_EQ(s64->Width, 64);
    EXPECT_EQ(s64->Height, 64);
    EXPECT_EQ(s32->Height, 32);

    ASSERT_TRUE(IsValidImage(s64->Image));
    EXPECT_EQ(s64->Image.Width, 64);
    EXPECT_EQ(s64->Image.Height, 256);
    EXPECT_EQ(s32->Image.Height, 64);
    EXPECT_EQ(s16->Image.Height, 16);

    // Each strip has its own copy of the level's palette.
    ASSERT_NE(s64->Image.Palette, nullptr);
    EXPECT_EQ(std::memcmp(s64->Image.Palette, level->Palette, PaletteBytes), 0);
    EXPECT_NE(s64->Image.Palette, s32->Image.Palette);

    ExpectCellFromPage(*s64, 1, 0, 0, 0);
    ExpectCellFromPage(*s32, 1, 0, 64, 0);
    ExpectCellFromPage(*s32, 2, 1, 128, 200);
    ExpectCellFromPage(*s16, 1, 1, 0, 64);
    for (int y : {63, 127, 191, 255})
        ExpectRowZero(*s64, y);
    for (int y : {31, 63})
        ExpectRowZero(*s32, y);
    ExpectRowZero(*s16, 15);
}

TEST_F(TextureStrips, LaterPageTriangleAndMissingPage) {
    TStripPtr strip;
    CollectTexturesOfSize(64, 64, *level, *strip);
    ASSERT_EQ(strip->Indices[0], 4);

    // Cell 2, the triangle: a colour-0 diagonal from the cell's bottom left to its top right, the rest the
    // page.
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(At(*strip, k, 64 + 63 - k), 0) << k;
    int wrong = 0;
    for (int r = 0; r < 63; ++r)
        for (int x = 0; x < 64; ++x)
            if (x != 63 - r) wrong += At(*strip, x, 64 + r) != PageValue(0, 128 + x, r);
    EXPECT_EQ(wrong, 0);

    // Cell 3 comes from rows 640 to 703 of the page image: page 2 at (64, 128).
    ExpectCellFromPage(*strip, 3, 2, 64, 128);

    // Cell 4 names page 7 of a three-page level: it stays colour 0.
    for (int y = 192; y < 256; ++y)
        ExpectRowZero(*strip, y);
}

TEST_F(TextureStrips, RecollectingGivesTheSameStrip) {
    TStripPtr strip;
    CollectTexturesOfSize(64, 64, *level, *strip);
    std::vector<std::uint8_t> first(strip->Image.Pixels, strip->Image.Pixels + 64 * 256);
    std::vector<int> firstIndices = Indices(*strip);
    // The first image and palette are released (the leak checker sees any that is not).
    CollectTexturesOfSize(64, 64, *level, *strip);
    EXPECT_EQ(std::vector<std::uint8_t>(strip->Image.Pixels, strip->Image.Pixels + 64 * 256), first);
    EXPECT_EQ(Indices(*strip), firstIndices);

    // Another size reuses the same record.
    CollectTexturesOfSize(64, 16, *level, *strip);
    EXPECT_EQ(Indices(*strip), (std::vector<int>{1, 3}));
    EXPECT_EQ(strip->Image.Height, 16);
}

TEST_F(TextureStrips, NoTexturesOfTheSizeGiveAnEmptyStrip) {
    TStripPtr strip;
    CollectTexturesOfSize(128, 128, *level, *strip);
    EXPECT_EQ(strip->Indices[0], 0);
    EXPECT_TRUE(IsValidImage(strip->Image));
    EXPECT_EQ(strip->Image.Width, 128);
    EXPECT_EQ(strip->Image.Height, 0);

    // A level without pages or textures at all.
    TLevelPtr empty = NewLevel();
    CollectTexturesOfSize(64, 64, *empty, *strip);
    EXPECT_EQ(strip->Indices[0], 0);
    EXPECT_EQ(strip->Image.Height, 0);
}

TEST_F(TextureStrips, CollectsAtMost999) {
    level->NumObjectTextures = 1200;
    for (int i = 0; i < 1200; ++i)
        level->ObjectTextures[i] = Rect(i % NumPages, (i % 4) * 64, 0, 64, 16);
    TStripPtr strip; // on the heap, so the sanitizer sees a write past the list
    CollectTexturesOfSize(64, 16, *level, *strip);
    ASSERT_EQ(strip->Indices[0], 999);
    EXPECT_EQ(strip->Indices[999], 999);
    EXPECT_EQ(strip->Image.Height, 16 * 999);
    ExpectCellFromPage(*strip, 999, 998 % NumPages, (998 % 4) * 64, 0);
    ExpectRowZero(*strip, 16 * 999 - 1);
}
