/*
 * Exercises the 8-bit image buffers: creating, re-creating and freeing owning images and
 * pixel-less headers, the fixed screen image that these calls never alter, and the clipped
 * rectangle copy, the pixel store and line drawing. Every owning image here holds Width x Height
 * bytes, row after row with no padding, and is cleared to 0 when created. The values drawn or
 * copied in are never 0, so a test can tell written pixels from cleared ones by value alone.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "level/xebgraph.h"

namespace {

// An owning image that is freed at the end of the test.
struct TOwnedImage {
    // Value-initialised first, so CreateImageBuffer starts from a zeroed record.
    TImageBuffer Image{};
    TOwnedImage(int width, int height) { CreateImageBuffer(Image, width, height); }
    ~TOwnedImage() { FreeImageBuffer(Image); }
    // Rows are unpadded, so (x, y) is byte y x Width + x.
    std::uint8_t At(int x, int y) const { return Image.Pixels[y * Image.Width + x]; }
};

// True when every byte of the record matches a value-initialised one, as a freed or untouched
// record does.
bool AllZero(const TImageBuffer& image) {
    TImageBuffer zero{};
    return std::memcmp(&image, &zero, sizeof image) == 0;
}

std::uint8_t SourceValue(int x, int y) {
    // Gives 1..251 and never 0, so copied pixels differ from the cleared destination; (63, 63)
    // gives (441 + 819) mod 251 + 1 = 6.
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 251 + 1);
}

} // namespace

TEST(ImageBuffer, ScreenImageIsSetAtStartUp) {
    // The screen image is ready before any test runs: 320 x 200 at the screen address, with no
    // palette.
    EXPECT_EQ(ScreenImage.Width, 320);
    EXPECT_EQ(ScreenImage.Height, 200);
    EXPECT_EQ(ScreenImage.Pixels, ScreenAddress);
    EXPECT_EQ(ScreenImage.Palette, nullptr);
    EXPECT_TRUE(IsValidImage(ScreenImage));
    EXPECT_FALSE(IsNotScreen(ScreenImage));
}

TEST(ImageBuffer, CreateRecreateAndFree) {
    TImageBuffer image{};
    EXPECT_FALSE(IsValidImage(image));
    CreateImageBuffer(image, 64, 48);
    ASSERT_TRUE(IsValidImage(image));
    EXPECT_TRUE(image.Signature == "VALIDO");
    EXPECT_EQ(image.Width, 64);
    EXPECT_EQ(image.Height, 48);
    EXPECT_EQ(image.Palette, nullptr);
    ASSERT_NE(image.Pixels, nullptr);
    // A new 64 x 48 image holds 3072 zero bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(image.Pixels, image.Pixels + 3072),
              std::vector<std::uint8_t>(3072, 0));

    // Re-creating releases the first block and its palette (the leak checker sees any that is not).
    std::uint8_t palette[ImagePaletteBytes] = {};
    AttachPalette(image, palette);
    std::memset(image.Pixels, 9, 3072);
    // Re-creating at 32 x 32 drops the palette and gives 1024 fresh zero bytes, although the old
    // ones were set to 9.
    CreateImageBuffer(image, 32, 32);
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Palette, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(image.Pixels, image.Pixels + 1024),
              std::vector<std::uint8_t>(1024, 0));

    AttachPalette(image, palette);
    FreeImageBuffer(image);
    // Freeing also releases the attached palette and zeroes the whole record.
    EXPECT_TRUE(AllZero(image));
    EXPECT_FALSE(IsValidImage(image));

    // A zero-sized image is valid.
    CreateImageBuffer(image, 64, 0);
    EXPECT_TRUE(IsValidImage(image));
    FreeImageBuffer(image);
}

TEST(ImageBuffer, FreeLeavesInvalidAndScreenImagesAlone) {
    TImageBuffer zero{};
    // Freeing a zeroed record does nothing.
    FreeImageBuffer(zero);
    EXPECT_TRUE(AllZero(zero));

    TImageBuffer before = ScreenImage;
    // Free, create and header calls on the screen image change none of its bytes.
    FreeImageBuffer(ScreenImage);
    CreateImageBuffer(ScreenImage, 10, 10);
    CreateImageHeader(ScreenImage, 10, 10);
    EXPECT_EQ(std::memcmp(&before, &ScreenImage, sizeof before), 0);

    // Another record pointing at the screen is left alone as well.
    TImageBuffer screen{};
    // A record counts as the screen by its pixel address: this 320 x 200 header pointed at the
    // screen address comes through free and create unchanged.
    CreateImageHeader(screen, 320, 200);
    screen.Pixels = ScreenAddress;
    TImageBuffer copy = screen;
    FreeImageBuffer(screen);
    CreateImageBuffer(screen, 4, 4);
    EXPECT_EQ(std::memcmp(&copy, &screen, sizeof copy), 0);
}

TEST(ImageBuffer, HeaderNeverReleasesBorrowedPixels) {
    std::vector<std::uint8_t> borrowed(256 * 512, 7);
    TImageBuffer header{};
    // A header is valid but has no pixels until the caller lends some.
    CreateImageHeader(header, 256, 512);
    EXPECT_TRUE(IsValidImage(header));
    EXPECT_EQ(header.Pixels, nullptr);
    header.Pixels = borrowed.data();

    // Re-creating as an owning image and freeing a header must not release the borrowed block (the
    // sanitizer reports a bad free if they do); a palette attached to a header is the header's own.
    CreateImageBuffer(header, 8, 8);
    // Re-creating as an owning image swaps in a new block and leaves the borrowed one to its
    // owner.
    EXPECT_NE(header.Pixels, borrowed.data());
    FreeImageBuffer(header);

    CreateImageHeader(header, 256, 512);
    header.Pixels = borrowed.data();
    std::uint8_t palette[ImagePaletteBytes] = {};
    AttachPalette(header, palette);
    CreateImageHeader(header, 256, 512);
    header.Pixels = borrowed.data();
    FreeImageBuffer(header);
    EXPECT_TRUE(AllZero(header));
    // The borrowed bytes are still all 7 after the header was re-made and freed.
    EXPECT_EQ(borrowed, std::vector<std::uint8_t>(256 * 512, 7));
}

TEST(ImageBuffer, FailedCreateLeavesTheImage) {
    TOwnedImage image(4, 4);
    image.Image.Pixels[5] = 3;
    std::uint8_t* pixels = image.Image.Pixels;
    // A width of -1 makes the allocation throw std::bad_alloc, and the image keeps its block, size
    // and pixels.
    EXPECT_THROW(CreateImageBuffer(image.Image, -1, 10), std::bad_alloc);
    EXPECT_EQ(image.Image.Pixels, pixels);
    EXPECT_EQ(image.Image.Width, 4);
    EXPECT_EQ(image.At(1, 1), 3);
}

// Copies a source rectangle of a 64 x 64 image into a cleared 64 x 128 one; the expected result is the
// destination rectangle (left, top, w, h) filled from the source at (fromX, fromY), everything else 0.
struct TCopyCase {
    // Name of the case, used in failure messages and as the test name.
    const char* Name;
    // Source corners and destination origin as doubles, which the copy truncates toward zero, as
    // the fraction cases show.
    double X1, Y1, X2, Y2, DestX, DestY;
    // The expected destination rectangle and the source pixel that lands at its top-left corner.
    int Left, Top, W, H, FromX, FromY;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TCopyCase& c, std::ostream* os) {
    *os << c.Name;
}

class CopyImageRectTable : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(CopyImageRectTable, CopiesTheClippedRectangle) {
    const TCopyCase& c = GetParam();
    TOwnedImage source(64, 64), dest(64, 128);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            source.Image.Pixels[y * 64 + x] = SourceValue(x, y);

    // The destination starts all 0, so every pixel outside the expected rectangle must still be 0
    // afterwards.
    CopyImageRect(source.Image, dest.Image, c.X1, c.Y1, c.X2, c.Y2, c.DestX, c.DestY);

    int wrong = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= c.Left && x < c.Left + c.W && y >= c.Top && y < c.Top + c.H;
            std::uint8_t want = inside ? SourceValue(c.FromX + x - c.Left, c.FromY + y - c.Top) : 0;
            // Only the first 5 wrong pixels are reported one by one, while the count catches the
            // rest.
            if (dest.At(x, y) != want && wrong++ < 5)
                ADD_FAILURE() << c.Name << ": pixel (" << x << ", " << y << ") is " << int(dest.At(x, y))
                              << ", expected " << int(want);
        }
    EXPECT_EQ(wrong, 0) << c.Name;
}

// Traces: bottom cut puts 64 rows at y 100 of a 128-row image and keeps 28; left cut by 8 at x -8
// keeps 56 columns from source x 8; reversed corners 20..10 copy 11 columns starting at x 20;
// source above and left drops 4 columns and 2 rows, moving the destination to (14, 12).
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyImageRectTable,
    ::testing::Values(
        TCopyCase{"whole", 0, 0, 63, 63, 0, 0, 0, 0, 64, 64, 0, 0},
        TCopyCase{"bottom cut to 28 rows", 0, 0, 63, 63, 0, 100, 0, 100, 64, 28, 0, 0},
        TCopyCase{"at the bottom edge", 0, 0, 63, 63, 0, 128, 0, 0, 0, 0, 0, 0},
        TCopyCase{"below the bottom", 0, 0, 63, 63, 0, 129, 0, 0, 0, 0, 0, 0},
        TCopyCase{"right of the right edge", 0, 0, 63, 63, 65, 0, 0, 0, 0, 0, 0, 0},
        TCopyCase{"left cut by 8", 0, 0, 63, 63, -8, 0, 0, 0, 56, 64, 8, 0},
        TCopyCase{"top cut by 10", 0, 0, 63, 63, 0, -10, 0, 0, 64, 54, 0, 10},
        TCopyCase{"right cut", 0, 0, 63, 63, 40, 3, 40, 3, 24, 64, 0, 0},
        TCopyCase{"inner rectangle", 10, 20, 19, 29, 5, 7, 5, 7, 10, 10, 10, 20},
        TCopyCase{"fractions truncate toward zero", 10.9, 20.7, 19.2, 29.9, 5.99, 7.5, 5, 7, 10, 10, 10, 20},
        TCopyCase{"negative fraction is 0", 10, 20, 19, 29, -0.75, -0.5, 0, 0, 10, 10, 10, 20},
        TCopyCase{"one pixel in the last corner", 5, 5, 5, 5, 63, 127, 63, 127, 1, 1, 5, 5},
        TCopyCase{"reversed corners start at x1", 20, 0, 10, 0, 0, 0, 0, 0, 11, 1, 20, 0},
        TCopyCase{"source cut to its last column and row", 32, 40, 80, 80, 0, 0, 0, 0, 32, 24, 32, 40},
        TCopyCase{"source right of the source", 70, 0, 80, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        TCopyCase{"source below the source", 0, 64, 10, 70, 0, 0, 0, 0, 0, 0, 0, 0},
        TCopyCase{"left cut past the rectangle", 0, 0, 7, 7, -20, 0, 0, 0, 0, 0, 0, 0},
        TCopyCase{"source above and left of the source", -4, -2, 9, 9, 10, 10, 14, 12, 10, 10, 0, 0},
        TCopyCase{"far-out coordinates", -1e300, 0, 1e300, 3, 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.Name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(CopyImageRect, NothingWithAnInvalidImage) {
    TOwnedImage source(8, 8), dest(8, 8);
    std::memset(source.Image.Pixels, 5, 64);
    TImageBuffer invalid{};
    CopyImageRect(invalid, dest.Image, 0, 0, 7, 7, 0, 0);
    CopyImageRect(source.Image, invalid, 0, 0, 7, 7, 0, 0);
    // No invalid record and no screen image on either side puts anything into dest, and the
    // invalid record stays zeroed.
    CopyImageRect(source.Image, ScreenImage, 0, 0, 7, 7, 0, 0);
    CopyImageRect(ScreenImage, dest.Image, 0, 0, 7, 7, 0, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(dest.Image.Pixels, dest.Image.Pixels + 64),
              std::vector<std::uint8_t>(64, 0));
    EXPECT_TRUE(AllZero(invalid));
}

TEST(PutPixel, StoresOnlyInsideTheImage) {
    TOwnedImage image(4, 3);
    struct {
        int X, Y;
        bool Stored;
    } cases[] = {{0, 0, true}, {3, 2, true}, {4, 0, false}, {-1, 0, false}, {0, 3, false}, {0, -1, false}};
    for (auto c : cases) {
        std::memset(image.Image.Pixels, 0, 12);
        PutPixel(c.X, c.Y, 9, image.Image);
        int set = 0;
        for (int i = 0; i < 12; ++i)
            set += image.Image.Pixels[i] == 9;
        EXPECT_EQ(set, c.Stored ? 1 : 0) << c.X << ", " << c.Y;
        if (c.Stored) {
            EXPECT_EQ(image.At(c.X, c.Y), 9);
        }
    }
    PutPixel(0, 0, 9, ScreenImage); // the screen address is never written through
}

TEST(SignOf, GivesTheSign) {
    EXPECT_EQ(SignOf(-3.5), -1);
    // Negative zero counts as zero.
    EXPECT_EQ(SignOf(-0.0), 0);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(1e-9), 1);
    EXPECT_EQ(SignOf(64), 1);
}

namespace {

// Collects nonzero pixels row by row, left to right, so they are ordered by y and then x; the
// straight-line checks index into that order.
std::vector<std::pair<int, int>> SetPixels(const TOwnedImage& image) {
    std::vector<std::pair<int, int>> set;
    for (int y = 0; y < image.Image.Height; ++y)
        for (int x = 0; x < image.Image.Width; ++x)
            if (image.At(x, y)) set.emplace_back(x, y);
    return set;
}

} // namespace

TEST(DrawLine, StraightLinesCoverEveryPixelBetweenTheEnds) {
    TOwnedImage image(64, 16);
    // A full-width row gives exactly the 64 pixels of y 15, in x order.
    DrawLine(0, 15, 63, 15, 1, image.Image);
    auto set = SetPixels(image);
    ASSERT_EQ(set.size(), 64u);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(set[x], std::make_pair(x, 15));

    TOwnedImage column(8, 16);
    // Drawn upward from y 12 to y 2, the column still covers both ends: 11 pixels.
    DrawLine(3, 12, 3, 2, 1, column.Image);
    set = SetPixels(column);
    ASSERT_EQ(set.size(), 11u);
    for (int y = 2; y <= 12; ++y)
        EXPECT_EQ(set[y - 2], std::make_pair(3, y));

    TOwnedImage point(4, 4);
    // Equal ends draw one pixel.
    DrawLine(2, 1, 2, 1, 1, point.Image);
    EXPECT_EQ(SetPixels(point), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(DrawLine, SlantedLinesTakeOnePixelAStepAlongTheLongExtent) {
    struct {
        int X1, Y1, X2, Y2;
    } cases[] = {{0, 15, 63, 0}, {63, 0, 0, 15}, {0, 7, 63, 0}, {0, 0, 15, 15}, {0, 63, 15, 0}};
    for (auto c : cases) {
        TOwnedImage image(64, 64);
        DrawLine(c.X1, c.Y1, c.X2, c.Y2, 1, image.Image);
        auto set = SetPixels(image);
        // The long extent is the larger of the x and y spans, such as 63 for (0, 15) to (63, 0),
        // which gives 64 pixels.
        int longExtent = std::max(std::abs(c.X2 - c.X1), std::abs(c.Y2 - c.Y1));
        EXPECT_EQ(set.size(), static_cast<std::size_t>(longExtent + 1));
        EXPECT_TRUE(image.At(c.X1, c.Y1)) << "start";
        EXPECT_TRUE(image.At(c.X2, c.Y2)) << "end";
        // One pixel in each column (or row) of the long extent, each next to the one before.
        bool alongX = std::abs(c.X2 - c.X1) > std::abs(c.Y2 - c.Y1);
        std::vector<int> perLine(64, 0), across(64, -1);
        for (auto [x, y] : set) {
            ++perLine[alongX ? x : y];
            across[alongX ? x : y] = alongX ? y : x;
        }
        int lo = alongX ? std::min(c.X1, c.X2) : std::min(c.Y1, c.Y2);
        for (int i = lo; i <= lo + longExtent; ++i) {
            EXPECT_EQ(perLine[i], 1) << i;
            if (i > lo) {
                EXPECT_LE(std::abs(across[i] - across[i - 1]), 1) << i;
            }
        }
    }
}

TEST(DrawLine, ClipsAtTheImageEdges) {
    TOwnedImage image(16, 16);
    // A line from x -10 to 30 on a 16-wide image keeps only x 0 to 15 of row 5.
    DrawLine(-10, 5, 30, 5, 1, image.Image);
    EXPECT_EQ(SetPixels(image).size(), 16u);
    DrawLine(0, 0, 10, 10, 2, ScreenImage); // the screen address is never written through
}
