// Texture upload, stretching and the texture-coordinate planes, on real GL.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gl_test_support.h"
#include "level/xebgraph.h" // the bitmap and the GL surface headers must live side by side

namespace {

// Width and height of level 0 of the texture bound to GL_TEXTURE_2D, as GL reports them.
struct TTexSize {
    GLint Width;
    GLint Height;
};

// Queries level 0 of whatever 2D texture is bound now, so callers bind the texture they mean
// first; both fields start at 0, so a query that writes nothing reads as an empty texture.
TTexSize BoundTextureSize() {
    TTexSize s{0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s.Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &s.Height);
    return s;
}

// The bound texture as blue, green, red bytes, row by row as uploaded, tightly packed.
std::vector<std::uint8_t> BoundTextureBgr() {
    const TTexSize s = BoundTextureSize();
    std::vector<std::uint8_t> bytes(std::size_t(s.Width) * s.Height * 3);
    // Pack alignment 1 makes GL write rows with no padding, which matches the width x 3 buffer; at
    // the default alignment of 4 a row of 15 bytes would take 16 and the read would run past the
    // vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Reads one texel from tightly packed BGR rows: texel (63, 63) of a 64-wide texture starts at byte
// (63 x 64 + 63) x 3 = 12285.
std::array<std::uint8_t, 3> TexelBgr(const std::vector<std::uint8_t>& bgr, int width, int x, int y) {
    const std::uint8_t* p = bgr.data() + (std::size_t(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
}

// An image in four quadrants (top-left red, top-right green, bottom-left blue, bottom-right white), in
// the given channel order, with each row padded to an even length by a junk byte.
std::vector<std::uint8_t> Quadrants(int width, int height, GLenum format) {
    // Three bytes a pixel for the BGR and RGB orders, four for RGBA.
    const int bpp = format == GL_RGBA ? 4 : 3;
    // Rounds the row length up to an even byte count: width 5 in BGR gives 15 + 1 = 16 bytes, and
    // width 6 stays at 18.
    const std::size_t stride = (std::size_t(width) * bpp + 1) & ~std::size_t(1);
    // Every byte starts as the fill value, so the padding byte that no pixel overwrites keeps it.
    std::vector<std::uint8_t> image(stride * height, 0xA5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A pixel is in the right or bottom half from the middle on: for width 5, x = 3 and 4
            // are right (2 x 3 = 6 >= 5) and x = 0 to 2 are left.
            const bool right = 2 * x >= width, bottom = 2 * y >= height;
            std::array<std::uint8_t, 3> rgb = !bottom ? (right ? std::array<std::uint8_t, 3>{0, 255, 0}
                                                               : std::array<std::uint8_t, 3>{255, 0, 0})
                                                      : (right ? std::array<std::uint8_t, 3>{255, 255, 255}
                                                               : std::array<std::uint8_t, 3>{0, 0, 255});
            std::uint8_t* p = image.data() + y * stride + std::size_t(x) * bpp;
            // BGR stores blue first, while the RGB and RGBA orders store red first.
            if (format == GL_BGR_EXT) {
                p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
            } else {
                p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
            }
            // RGBA pixels are opaque.
            if (bpp == 4) p[3] = 255;
        }
    return image;
}

// Each test gets its own 64 x 64 offscreen surface, and its GL context is made current before the
// body runs; the ASSERT in SetUp stops the test if that fails.
class GLTextures : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(panel.Offscreen().MakeCurrent()); }
    TOffscreenPanel panel{64, 64};
};

TEST_F(GLTextures, SizesThatAreTextureSidesUploadUnchangedAndOthersBecome64By64) {
    struct TCase {
        int Width, Height, WantWidth, WantHeight;
    };
    // The cases show which sizes are kept: power-of-two sides from 8 to 256 pass through, even
    // when the two sides differ, while a side of 48, 4, 512, 300, 5, 3 or 1 turns the whole
    // texture into 64 x 64.
    const TCase cases[] = {
        {64, 64, 64, 64},   {256, 8, 256, 8}, {8, 256, 8, 256},   {16, 128, 16, 128}, {48, 64, 64, 64},
        {512, 512, 64, 64}, {4, 4, 64, 64},   {128, 300, 64, 64}, {5, 3, 64, 64},     {1, 1, 64, 64},
    };
    // Each case uploads under a new name from 10 up, so no case reads a texture left by another.
    GLuint name = 10;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        const std::vector<std::uint8_t> image = Quadrants(c.Width, c.Height, GL_BGR_EXT);
        MakeTexture(name, std::uint16_t(c.Width), std::uint16_t(c.Height), GL_BGR_EXT, image.data(), 0);
        // The explicit bind makes the queries below read the texture just made, whatever
        // MakeTexture leaves bound.
        glBindTexture(GL_TEXTURE_2D, name);
        const TTexSize s = BoundTextureSize();
        EXPECT_EQ(s.Width, c.WantWidth);
        EXPECT_EQ(s.Height, c.WantHeight);
        const std::vector<std::uint8_t> bgr = BoundTextureBgr();
        // A 1-pixel-wide image has no right half and a 1-row one has no bottom half, so the corner
        // checks run only when both sides are at least 2.
        if (c.Width == c.WantWidth && c.Height == c.WantHeight) {
            // Unchanged: the texture holds the caller's rows (these have no padding: 3 x width is even).
            EXPECT_EQ(bgr, image);
        } else if (c.Width >= 2 && c.Height >= 2) {
            // Stretched: the whole image fills the texture, each quadrant in its corner.
            using B = std::array<std::uint8_t, 3>;
            // Texture row 0 is the first uploaded row, the top of the image, so red sits at texel
            // (0, 0) and white at (63, 63); red reads back as the blue, green, red bytes 0, 0,
            // 255.
            EXPECT_EQ(TexelBgr(bgr, 64, 0, 0), (B{0, 0, 255}));       // red
            EXPECT_EQ(TexelBgr(bgr, 64, 63, 0), (B{0, 255, 0}));      // green
            EXPECT_EQ(TexelBgr(bgr, 64, 0, 63), (B{255, 0, 0}));      // blue
            EXPECT_EQ(TexelBgr(bgr, 64, 63, 63), (B{255, 255, 255})); // white
        }
        ++name;
    }
    // After the uploads the unpack alignment is 2, the even row length that Quadrants pads to;
    // later uploads in the same context inherit it.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
}

TEST_F(GLTextures, StretchingKeepsTheColoursOfEveryPixelFormat) {
    // The same 6 x 6 quadrant image in each channel order must come out of the stretch with the
    // same colours, so the stretch has to read each order as what it is.
    for (GLenum format : {GLenum(GL_BGR_EXT), GLenum(GL_RGB), GLenum(GL_RGBA)}) {
        SCOPED_TRACE(format);
        const std::vector<std::uint8_t> image = Quadrants(6, 6, format);
        // 6 is not a kept side, so each upload is stretched to 64 x 64 and the texels are read at
        // that width.
        MakeTexture(30, 6, 6, format, image.data(), 0);
        glBindTexture(GL_TEXTURE_2D, 30);
        const std::vector<std::uint8_t> bgr = BoundTextureBgr();
        using B = std::array<std::uint8_t, 3>;
        EXPECT_EQ(TexelBgr(bgr, 64, 0, 0), (B{0, 0, 255}));
        EXPECT_EQ(TexelBgr(bgr, 64, 63, 0), (B{0, 255, 0}));
        EXPECT_EQ(TexelBgr(bgr, 64, 0, 63), (B{255, 0, 0}));
    }
}

TEST_F(GLTextures, AnRgbaImageOfTextureSidesKeepsItsAlpha) {
    // 8 x 8 is a kept size, so no stretch happens and the bytes come back as given.
    std::vector<std::uint8_t> image(8 * 8 * 4);
    for (std::size_t i = 0; i < image.size(); i += 4)
        image[i] = 10, image[i + 1] = 20, image[i + 2] = 30, image[i + 3] = 40;
    MakeTexture(31, 8, 8, GL_RGBA, image.data(), 0);
    glBindTexture(GL_TEXTURE_2D, 31);
    std::vector<std::uint8_t> back(image.size());
    // Reading back as GL_RGBA compares all four bytes, so an alpha other than 40 would fail the
    // check.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, image);
}

TEST_F(GLTextures, UploadingAgainReplacesImageAndSettingsAndLeavesTheTextureState) {
    // Both images are built in BGR byte order: red sets the third byte of each pixel and blue the
    // first.
    std::vector<std::uint8_t> red(64 * 64 * 3), blue(16 * 16 * 3);
    for (std::size_t i = 0; i < red.size(); i += 3)
        red[i + 2] = 255;
    for (std::size_t i = 0; i < blue.size(); i += 3)
        blue[i] = 255;
    MakeTexture(7, 64, 64, GL_BGR_EXT, red.data(), 0);
    glBindTexture(GL_TEXTURE_2D, 7);
    // This filter is changed between the uploads, and the second MakeTexture must set it back to
    // GL_NEAREST.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Uploading again under the same name at 16 x 16 replaces both the size and the pixels.
    MakeTexture(7, 16, 16, GL_BGR_EXT, blue.data(), 0);
    glBindTexture(GL_TEXTURE_2D, 7);
    EXPECT_EQ(BoundTextureSize().Width, 16);
    EXPECT_EQ(BoundTextureBgr(), blue);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_REPEAT);
    // The texture environment and the generation of texture coordinates are checked as well:
    // modulate, and object-linear for S and T.
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &value);
    EXPECT_EQ(value, GL_OBJECT_LINEAR);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &value);
    EXPECT_EQ(value, GL_OBJECT_LINEAR);
}

TEST_F(GLTextures, BitmapUploadStretchesLikeTheImageUpload) {
    const std::vector<std::uint8_t> image = Quadrants(48, 20, GL_BGR_EXT);
    // The bitmap path gets the same 48 x 20 rows with their even-padded stride, so after both are
    // stretched to 64 wide the two textures must match byte for byte.
    MakeTextureFromBitmap(40, TBitmapBits{48, 20, image.data()}, 0);
    MakeTexture(41, 48, 20, GL_BGR_EXT, image.data(), 0);
    glBindTexture(GL_TEXTURE_2D, 40);
    const std::vector<std::uint8_t> fromBitmap = BoundTextureBgr();
    glBindTexture(GL_TEXTURE_2D, 41);
    EXPECT_EQ(fromBitmap, BoundTextureBgr());
    EXPECT_EQ(BoundTextureSize().Width, 64);
}

TEST_F(GLTextures, PlaneTableAndSwitchingGenerationOff) {
    // Expected S and T object planes for faces 0 to 5, each row of four being (a, b, c, d) of a
    // plane equation.
    const GLfloat want[6][2][4] = {
        {{1, 0, 0, 0}, {0, -1, 0, 0}},  {{-1, 0, 0, 0}, {0, -1, 0, 0}}, {{0, 0, 1, 0}, {0, -1, 0, 0}},
        {{0, 0, -1, 0}, {0, -1, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 1, 0}},   {{1, 0, 0, 0}, {0, 0, -1, 0}},
    };
    // Object planes are stored as given (not transformed by the model-view matrix, unlike eye planes).
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The model-view matrix is not the identity, so any transform applied to the planes would show
    // up as changed values.
    glTranslatef(3, 4, 5);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // With false as the first argument, each face switches S and T generation on and loads its
        // two planes.
        SetTexGenPlanes(false, face);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
        GLfloat s[4], t[4];
        glGetTexGenfv(GL_S, GL_OBJECT_PLANE, s);
        glGetTexGenfv(GL_T, GL_OBJECT_PLANE, t);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s[i], want[face][0][i]) << "S " << i;
            EXPECT_EQ(t[i], want[face][1][i]) << "T " << i;
        }
    }
    // For faces 0 and 5 generation is first switched on through face 2, and the call with true
    // must then switch S and T off again.
    for (int face : {0, 5}) {
        SetTexGenPlanes(false, 2);
        SetTexGenPlanes(true, face);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    }
}

TEST(GLSetup, PixelFormatAndTheStateOfANewContext) {
    TOffscreenView view;
    // The chosen format must be double-buffered and RGBA, with 24 colour bits and at least 24
    // depth bits.
    const TGLPixelFormat chosen = SetupPixelFormat(view.Surface());
    EXPECT_TRUE(chosen.DoubleBuffer);
    EXPECT_TRUE(chosen.Rgba);
    EXPECT_EQ(chosen.ColorBits, 24);
    EXPECT_GE(chosen.DepthBits, 24);

    // The queries below read the state that the viewport's Start leaves in the new context.
    view.Start();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint value[2] = {0, 0};
    glGetIntegerv(GL_CULL_FACE_MODE, value);
    // Back faces are culled and clockwise winding counts as front, matching the vertex order of
    // NamedQuad.
    EXPECT_EQ(value[0], GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, value);
    EXPECT_EQ(value[0], GL_CW);
    glGetIntegerv(GL_POLYGON_MODE, value);
    // Polygons draw as outlines on both sides until a render procedure switches them to fill.
    EXPECT_EQ(value[0], GL_LINE);
    EXPECT_EQ(value[1], GL_LINE);
    glGetIntegerv(GL_VIEWPORT, value);
    GLint rect[4];
    glGetIntegerv(GL_VIEWPORT, rect);
    // The GL viewport covers the whole 200 x 150 panel.
    EXPECT_EQ(rect[2], TOffscreenView::W);
    EXPECT_EQ(rect[3], TOffscreenView::H);
    // Texture coordinates are object-linear before any texture is made.
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, value);
    EXPECT_EQ(value[0], GL_OBJECT_LINEAR);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, value);
    EXPECT_EQ(value[0], GL_OBJECT_LINEAR);
}

TEST(GLSetup, ANewContextGetsTheTexturesMadeBefore) {
    std::vector<std::uint8_t> green(32 * 32 * 3);
    for (std::size_t i = 0; i < green.size(); i += 3)
        green[i + 1] = 200;
    {
        // This first context is destroyed at the end of the block, and the GL object of texture
        // 4000 goes with it.
        TOffscreenPanel first(32, 32);
        ASSERT_TRUE(first.Offscreen().MakeCurrent());
        MakeTexture(4000, 32, 32, GL_BGR_EXT, green.data(), 0);
    }
    // A context of its own (nothing shared with the first): the viewport's set-up uploads it again.
    TOffscreenView view;
    view.Start();
    // The new view never called MakeTexture, yet name 4000 exists and holds the green pixels, so
    // Start uploads textures made earlier once more.
    ASSERT_TRUE(glIsTexture(4000));
    glBindTexture(GL_TEXTURE_2D, 4000);
    EXPECT_EQ(BoundTextureBgr(), green);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The upload made again leaves the same unpack alignment of 2 as a direct upload.
    EXPECT_EQ(alignment, 2);
}

} // namespace
