// The texture viewer's strips, hovers and keys, and the tool window's four texture previews, on levels
// with textures of the three sizes read through Open Base.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "editor/project_commands.h"
#include "editor_fixture.h"
#include "level/level_model.h"
#include "platform/bitmap_stretch.h"
#include "platform/offscreen/offscreen_surface.h"
#include "test_support.h"
#include "texture_levels.h"

namespace {

class TexturesTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ExeDir = dir_.Path() + "/";
        RememberProjectState();
    }

    // Open Base with the file dialog answered.
    void OpenBase(const std::string& path) {
        Backend().FileAnswers.push_back(path);
        Form1->OpenBase1->UserClick();
    }
    void OpenBase(const std::vector<TObjectTexture>& textures) {
        OpenBase(WriteTexturedLevel(dir_.File("base" + std::to_string(++levels_) + ".phd"), textures));
    }

    TTempDir dir_;
    int levels_ = 0;
};

TTextureBox Square(int tile, int x, int y) {
    return {tile, x, y, x + 63, y + 63};
}
TTextureBox Wide(int tile, int x, int y, int height) {
    return {tile, x, y, x + 63, y + height - 1};
}

// Textures 1..9 (as the spinners number them): squares 1, 3, 5; 64 x 32: 2, 8; 64 x 16: 4, 9; two
// squares whose corners 0 and 2 share x (6) or y (7), so the box takes corner 1 for the far side.
std::vector<TTextureBox> MixedBoxes() {
    return {Square(0, 0, 0),     Wide(0, 64, 0, 32),  Square(1, 64, 64),
            Wide(0, 128, 0, 16), Square(0, 0, 64),    Square(0, 64, 128),
            Square(1, 128, 128), Wide(1, 0, 192, 32), Wide(1, 192, 0, 16)};
}

std::vector<TObjectTexture> MixedLevel() {
    std::vector<TObjectTexture> textures;
    for (const TTextureBox& b : MixedBoxes())
        textures.push_back(BoxTexture(b));
    // Turned mappings: corner 2 lies on corner 0's column (texture 6) or row (texture 7).
    auto corner = [](int x, int y) {
        return TObjectTextureVertex{0, static_cast<std::uint8_t>(x), 0, static_cast<std::uint8_t>(y)};
    };
    textures[5].Vertices[0] = corner(64, 128);
    textures[5].Vertices[1] = corner(127, 191);
    textures[5].Vertices[2] = corner(64, 191);
    textures[5].Vertices[3] = corner(127, 128);
    textures[6].Vertices[0] = corner(128, 128);
    textures[6].Vertices[1] = corner(191, 191);
    textures[6].Vertices[2] = corner(191, 128);
    textures[6].Vertices[3] = corner(128, 191);
    return textures;
}

// The tile shows box stretched to 64 x 64: the centre of every 8 x 8 cell of the tile has the colour of the
// page pixel under it.
::testing::AssertionResult Shows(const TBitmap& tile, const TTextureBox& box) {
    if (tile.Width() != 64 || tile.Height() != 64)
        return ::testing::AssertionFailure() << "tile is " << tile.Width() << " x " << tile.Height();
    const int w = box.X1 - box.X0 + 1, h = box.Y1 - box.Y0 + 1;
    for (int py = 4; py < 64; py += 8)
        for (int px = 4; px < 64; px += 8) {
            const TRgb want = PageColour(box.X0 + px * w / 64, 256 * box.Tile + box.Y0 + py * h / 64);
            if (!(tile.Pixel(px, py) == want))
                return ::testing::AssertionFailure() << "pixel " << px << ", " << py << " differs";
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsBlank(const TBitmap& tile) {
    if (tile.Width() != 64 || tile.Height() != 64)
        return ::testing::AssertionFailure() << "tile is " << tile.Width() << " x " << tile.Height();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!(tile.Pixel(x, y) == TRgb{0, 0, 0})) return ::testing::AssertionFailure() << x << ", " << y;
    return ::testing::AssertionSuccess();
}

TSpinEdit* Spinner(int k) {
    TSpinEdit* s[4] = {&Form2->SpinEdit1, &Form2->SpinEdit2, &Form2->SpinEdit3, &Form2->SpinEdit4};
    return s[k];
}
TImage* Preview(int k) {
    TImage* p[4] = {&Form2->Image1, &Form2->Image2, &Form2->Image3, &Form2->Image4};
    return p[k];
}

TEST_F(TexturesTest, StripsShowEachBandHalfAgainAsLargeAndScrollOneBandAStep) {
    // Ten squares, three 64 x 32 and two 64 x 16, interleaved.
    std::vector<TObjectTexture> textures;
    for (int i = 0; i < 10; ++i) {
        textures.push_back(BoxTexture(Square(i % 2, 64 * (i % 4), 64 * (i / 4))));
        if (i < 3) textures.push_back(BoxTexture(Wide(0, 192, 32 * i, 32)));
        if (i < 2) textures.push_back(BoxTexture(Wide(1, 192, 192 + 16 * i, 16)));
    }
    OpenBase(textures);
    ASSERT_EQ(TakeMessages(), std::vector<std::string>{});

    struct Case {
        TImage& image;
        TScrollBox& box;
        const TTextureStrip& strip;
        int count, band, first;
    };
    for (const Case& c : {Case{Form8->Image1, Form8->ScrollBox1, TextureStrip1, 10, 64, 1},
                          Case{Form8->Image2, Form8->ScrollBox2, TextureStrip2, 3, 32, 2},
                          Case{Form8->Image3, Form8->ScrollBox3, TextureStrip3, 2, 16, 3}}) {
        SCOPED_TRACE(c.band);
        EXPECT_EQ(c.strip.Indices[0], c.count);
        EXPECT_EQ(c.strip.Indices[1], c.first);
        EXPECT_EQ(c.image.Width, 96);
        EXPECT_EQ(c.image.Height, c.band * 3 / 2 * c.count);
        EXPECT_EQ(c.box.VertIncrement, c.band * 3 / 2);
        // The picture is the strip itself, one band a texture, in the level's colours.
        EXPECT_EQ(c.image.Picture().Width(), 64);
        EXPECT_EQ(c.image.Picture().Height(), c.band * c.count);
        EXPECT_EQ(c.image.Picture().PixelFormat(), TPixelFormat::pf8bit);
        const TObjectTexture& t = Level.ObjectTextures[c.first - 1];
        EXPECT_EQ(c.image.Picture().Pixel(4, 4),
                  PageColour(t.Vertices[0].Xpixel + 4, 256 * t.Tile + t.Vertices[0].Ypixel + 4));
    }
    EXPECT_TRUE(Form1->Scene->TexturesReady);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

TEST_F(TexturesTest, HoverNamesTheTextureOfTheBandUnderThePointer) {
    std::vector<TObjectTexture> textures;
    for (int i = 0; i < 10; ++i)
        textures.push_back(BoxTexture(Square(0, 64 * (i % 4), 64 * (i / 4))));
    textures.push_back(BoxTexture(Wide(1, 0, 0, 32)));
    textures.push_back(BoxTexture(Wide(1, 0, 32, 32)));
    textures.push_back(BoxTexture(Wide(1, 64, 0, 16)));
    // A level with more squares first: its numbers stay in the list past the new count.
    OpenBase(std::vector<TObjectTexture>(12, BoxTexture(Square(0, 0, 0))));
    OpenBase(textures);
    EXPECT_EQ(HoveredStripHeight, 0);

    // Each row: the strip, the pointer's y in its image, then what the caption and the hovered texture
    // are after it. Rows past the last band (or above the first) leave both as the row before left them.
    struct Case {
        int strip, y;
        const char* caption;
        int hovered, height;
    };
    const Case cases[] = {
        {1, 200, "TEXTURE# 3", 3, 64},   {1, 0, "TEXTURE# 1", 1, 64},    {1, 959, "TEXTURE# 10", 10, 64},
        {1, 960, "TEXTURE# 10", 10, 64}, {1, -1, "TEXTURE# 10", 10, 64}, {2, 47, "TEXTURA# 11", 11, 32},
        {2, 48, "TEXTURA# 12", 12, 32},  {2, 96, "TEXTURA# 12", 12, 32}, {3, 23, "TEXTURA# 13", 13, 16},
        {3, 24, "TEXTURA# 13", 13, 16},
    };
    TImage* images[3] = {&Form8->Image1, &Form8->Image2, &Form8->Image3};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.strip) + " at " + std::to_string(c.y));
        images[c.strip - 1]->UserMouseMove({}, 10, c.y);
        EXPECT_EQ(Form8->Caption(), c.caption);
        EXPECT_EQ(HoveredTexture, c.hovered);
        EXPECT_EQ(HoveredStripHeight, c.height);
    }
}

TEST_F(TexturesTest, KeysOneToFourCopyTheHoveredNumberOnlyAfterAHover) {
    OpenBase(MixedLevel());
    Form2->SpinEdit1.UserSetText("2");
    Form8->UserKeyPress('1'); // nothing hovered yet
    EXPECT_EQ(Form2->SpinEdit1.Value(), 2);

    // The second 64 x 16 band is texture 9.
    Form8->Image3.UserMouseMove({}, 0, 30);
    ASSERT_EQ(HoveredTexture, 9);
    Form8->UserKeyPress('3');
    EXPECT_EQ(Form2->SpinEdit3.Value(), 9);
    EXPECT_TRUE(Shows(Form2->Image3.Picture(), MixedBoxes()[8]));
    for (char other : {'0', '5', 'a', ' '})
        Form8->UserKeyPress(other);
    EXPECT_EQ(Form2->SpinEdit1.Value(), 2);
    EXPECT_EQ(Form2->SpinEdit2.Value(), 1);
    EXPECT_EQ(Form2->SpinEdit4.Value(), 1);
    for (char key : {'1', '2', '4'})
        Form8->UserKeyPress(key);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Spinner(k)->Value(), 9) << k;
}

TEST_F(TexturesTest, PreviewShowsTheNamedTextureStretchedToTheTile) {
    OpenBase(MixedLevel());
    const std::vector<TTextureBox> boxes = MixedBoxes();
    struct Case {
        const char* typed;
        int shown; // the spinner's value after the change; 0 for the blank tile
        TTextureBox box;
    };
    const Case cases[] = {
        {"1", 1, boxes[0]}, {"2", 2, boxes[1]},  // 64 x 32, stretched
        {"4", 4, boxes[3]},                      // 64 x 16
        {"6", 6, boxes[5]},                      // corners 0 and 2 share x: corner 1 gives the far column
        {"7", 7, boxes[6]},                      // ... and the far row
        {"0", 0, {}},       {"50", 9, boxes[8]}, // above the count: the last texture
    };
    for (int k = 0; k < 4; ++k)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(k) + ": " + c.typed);
            Spinner(k)->UserSetText(c.typed);
            EXPECT_EQ(Spinner(k)->Value(), c.shown);
            if (c.shown == 0)
                EXPECT_TRUE(IsBlank(Preview(k)->Picture()));
            else
                EXPECT_TRUE(Shows(Preview(k)->Picture(), c.box));
        }
}

TEST_F(TexturesTest, AfterAReadAllFourSpinnersAndPreviewsShowTheFirstSquare) {
    // Without a level the numbers stay as typed, with a blank preview.
    for (int k = 0; k < 4; ++k) {
        Spinner(k)->UserSetText(k < 2 ? "2" : "7");
        EXPECT_EQ(Spinner(k)->Value(), k < 2 ? 2 : 7);
        EXPECT_TRUE(IsBlank(Preview(k)->Picture()));
    }
    Form8->Image1.UserMouseMove({}, 0, 0); // an empty strip: nothing to name
    EXPECT_EQ(Form8->Caption(), "TEXTURES");

    // Texture 1 is 64 x 32, so the first square is number 2: spinners 1 and 2 keep their text, and their
    // previews come from the strip's top band.
    std::vector<TObjectTexture> textures = {BoxTexture(Wide(0, 0, 0, 32)), BoxTexture(Square(1, 128, 64)),
                                            BoxTexture(Square(0, 64, 64))};
    OpenBase(textures);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Spinner(k)->Value(), 2);
        EXPECT_TRUE(Shows(Preview(k)->Picture(), Square(1, 128, 64)));
    }
    EXPECT_EQ(HoveredTexture, 2);

    // A level without squares: the four spinners show no texture rather than the last level's number.
    OpenBase({BoxTexture(Wide(0, 0, 0, 32)), BoxTexture(Wide(0, 0, 32, 16))});
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Spinner(k)->Value(), 0);
        EXPECT_TRUE(IsBlank(Preview(k)->Picture()));
    }
    EXPECT_EQ(HoveredTexture, 0);
    EXPECT_EQ(Form8->Image1.Height, 0);
}

TEST_F(TexturesTest, TexturesReadyFollowsWhetherTheLevelHasObjectTextures) {
    OpenBase(MixedLevel());
    EXPECT_TRUE(Form1->Scene->TexturesReady);
    OpenBase(std::vector<TObjectTexture>{});
    EXPECT_EQ(Level.NumObjectTextures, 0);
    EXPECT_FALSE(Form1->Scene->TexturesReady);
    EXPECT_EQ(TextureStrip1.Indices[0], 0);
}

TEST_F(TexturesTest, TheLevelsTexturesAreMadeInTheViewsContext) {
    // Another context is current when the command starts (as after drawing in another window).
    ASSERT_TRUE(ViewPanel().Surface().MakeCurrent());
    const GLuint first = 1;
    glDeleteTextures(1, &first);
    TOffscreenSurface other(8, 8);
    ASSERT_TRUE(other.MakeCurrent());

    OpenBase({BoxTexture({0, 0, 0, 127, 127})});

    ASSERT_TRUE(ViewPanel().Surface().MakeCurrent());
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, 1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 128);
}

TEST_F(TexturesTest, AStripOfTheMostTexturesKeepsItsSizeAndItsLastBand) {
    // 999 squares (the strip's room) and one more that no strip shows.
    std::vector<TObjectTexture> textures(1000, BoxTexture(Square(0, 0, 0)));
    OpenBase(textures);
    ASSERT_EQ(TextureStrip1.Indices[0], 999);
    // Far beyond the 32,767 pixels a window system draws in one piece: the backend shows it band by band.
    EXPECT_EQ(Form8->Image1.Height, 96 * 999);
    Form8->Image1.UserMouseMove({}, 0, 96 * 999 - 1);
    EXPECT_EQ(Form8->Caption(), "TEXTURE# 999");
    Form8->Image1.UserMouseMove({}, 0, 96 * 999);
    EXPECT_EQ(Form8->Caption(), "TEXTURE# 999");
    EXPECT_EQ(HoveredTexture, 999);
}

} // namespace

namespace {

TEST(StretchCopyRectTest, ScalesByNearestPixelAndLeavesOutWhatLiesOutside) {
    TBitmap source;
    source.SetPixelFormat(TPixelFormat::pf8bit);
    source.SetWidth(2);
    source.SetHeight(2);
    TLogPalette log{};
    log.NumEntries = 4;
    for (int i = 0; i < 4; ++i)
        log.Entries[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(10 * (i + 1)), 0, 0, 0};
    source.SetPalette(CreatePalette(log));
    for (int i = 0; i < 4; ++i)
        source.Bits()[i] = static_cast<std::uint8_t>(i); // 0 1 / 2 3

    auto red = [](const TBitmap& b, int x, int y) { return b.Pixel(x, y).Red; };
    TBitmap colour;
    colour.SetWidth(4);
    colour.SetHeight(4);
    StretchCopyRect(colour, {0, 0, 4, 4}, source, {0, 0, 2, 2});
    EXPECT_EQ(red(colour, 1, 1), 10);
    EXPECT_EQ(red(colour, 2, 1), 20);
    EXPECT_EQ(red(colour, 1, 2), 30);
    EXPECT_EQ(red(colour, 3, 3), 40);

    // Half of the destination lies off the bitmap, half of the source too: only the rest is drawn.
    TBitmap clipped;
    clipped.SetWidth(4);
    clipped.SetHeight(4);
    StretchCopyRect(clipped, {2, 2, 6, 6}, source, {1, 1, 3, 3});
    EXPECT_EQ(red(clipped, 2, 2), 40);
    EXPECT_EQ(red(clipped, 3, 3), 40);
    EXPECT_EQ(red(clipped, 1, 1), 0);
    StretchCopyRect(clipped, {0, 0, 2, 2}, source, {0, 0, 0, 2}); // empty source: nothing
    EXPECT_EQ(red(clipped, 0, 0), 0);

    // An 8-bit destination takes the indices.
    TBitmap indices;
    indices.SetPixelFormat(TPixelFormat::pf8bit);
    indices.SetWidth(2);
    indices.SetHeight(4);
    StretchCopyRect(indices, {0, 0, 2, 4}, source, {0, 0, 2, 2});
    EXPECT_EQ(indices.Row(3)[1], 3);
    EXPECT_EQ(indices.Row(0)[0], 0);
    EXPECT_EQ(indices.Row(1)[1], 1);
}

} // namespace
