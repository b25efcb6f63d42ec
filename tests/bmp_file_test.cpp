// Bitmap files into bitmaps: the forms the loader takes, and files that are refused with the file's name.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "bmp_writer.h"
#include "platform/bmp_file.h"
#include "test_support.h"

namespace {

// Splits a $RRGGBB value into its red, green and blue bytes, the same form BmpBytes takes for
// true-colour pixels and palette entries.
TRgb Rgb(std::uint32_t c) {
    return {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
}

// Any refusal escapes as an exception and fails the calling test. The name "pic.bmp" is only what
// a refusal message would carry.
TBitmap Load(const std::vector<std::uint8_t>& bytes) {
    TBitmap b;
    LoadBitmapBytes(b, bytes.data(), bytes.size(), "pic.bmp");
    return b;
}

// A pattern that tells every pixel from its neighbours and from its mirror images.
std::uint32_t Colour(int x, int y) {
    // The column moves the red byte and the row moves the green byte, and the low byte mixes both,
    // so a swapped or flipped pixel shows. For example, (1, 0) gives 0x201115 while (0, 1) gives
    // 0x102203.
    return std::uint32_t(0x100000 * (x + 1) + 0x001100 * (y + 1) + 0x000003 * (x * 7 + y));
}

} // namespace

// At 24 bits, width 1 is 3 bytes padded to 4 and width 6 is 18 padded to 20. At 32 bits no row
// needs padding. A height of -3 is the top-down form of the same three rows.
TEST(BmpFile, TrueColourRowsComeOutTopRowFirst) {
    // Odd widths pad their rows; the bottom-up and the top-down forms give the same picture, and so do
    // 24 and 32 bits a pixel.
    for (int bits : {24, 32})
        for (int height : {3, -3})
            for (int width : {1, 5, 6}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " x " << height);
                TBmpLayout layout;
                layout.Width = width;
                layout.Height = height;
                layout.Bits = bits;
                layout.Pixel = Colour;
                const TBitmap b = Load(BmpBytes(layout));
                ASSERT_EQ(b.Width(), width);
                // A negative stored height still loads as a positive height of 3.
                ASSERT_EQ(b.Height(), 3);
                // 32-bit files are also expected to come out as pf24bit.
                EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(b.Pixel(x, y), Rgb(Colour(x, y))) << x << ", " << y;
            }
}

TEST(BmpFile, PaletteBitmapsKeepTheirIndicesAndColours) {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x123456,
                                                0xFFFFFF, 0x654321, 0x0A0B0C, 0xC0B0A0, 0x111111, 0x222222,
                                                0x333333, 0x444444, 0x555555, 0x666666};
    struct TCase {
        int Bits, HeaderBytes;
        std::uint32_t ColoursUsed;
    };
    for (TCase c : {TCase{1, 40, 0}, TCase{4, 40, 0}, TCase{4, 40, 9}, TCase{8, 40, 16}, TCase{8, 12, 0},
                    TCase{8, 124, 16}}) {
        SCOPED_TRACE(testing::Message()
                     << c.Bits << " bits, header " << c.HeaderBytes << ", colours " << c.ColoursUsed);
        // Expected table size: ColoursUsed when it is set, or else 2 entries at 1 bit, 16 at 4
        // bits and 256 at 8 bits.
        const int colours = c.ColoursUsed ? int(c.ColoursUsed) : std::min(1 << c.Bits, 256);
        TBmpLayout layout;
        layout.Width = 13; // not a whole byte of 1-bit or 4-bit pixels
        layout.Height = 3;
        layout.Bits = c.Bits;
        // A header of 12 bytes is the core form with 3-byte table entries. A header of 124 bytes
        // carries zero padding after the usual 40 bytes of fields.
        layout.HeaderBytes = c.HeaderBytes;
        layout.ColoursUsed = c.ColoursUsed;
        layout.Palette = palette;
        // Indices wrap at 16 at most, because only 16 palette colours are given. With ColoursUsed
        // 9, pixel (2, 1) is (2 + 3) % 9 = 5.
        auto index = [colours](int x, int y) { return std::uint32_t((x + 3 * y) % std::min(colours, 16)); };
        layout.Pixel = index;
        const TBitmap b = Load(BmpBytes(layout));
        // Palette files load as pf8bit at any depth, with the file's indices kept in the rows.
        ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf8bit);
        ASSERT_NE(b.Palette(), nullptr);
        EXPECT_EQ(b.Palette()->NumEntries, colours);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x) {
                ASSERT_EQ(b.Row(y)[x], index(x, y)) << x << ", " << y;
                ASSERT_EQ(b.Pixel(x, y), Rgb(palette[index(x, y)]));
            }
    }
}

TEST(BmpFile, LastRowWithoutItsPaddingIsTaken) {
    TBmpLayout layout;
    layout.Width = 3; // 9 bytes a row, padded to 12
    layout.Height = 2;
    layout.Pixel = Colour;
    std::vector<std::uint8_t> bytes = BmpBytes(layout);
    // Rows are written bottom-up, so the last row in the file is the top row, y = 0. Dropping its
    // 3 padding bytes leaves all 9 pixel bytes of that row.
    bytes.resize(bytes.size() - 3);
    const TBitmap b = Load(bytes);
    EXPECT_EQ(b.Pixel(2, 0), Rgb(Colour(2, 0)));
}

TEST(BmpFile, BadFilesAreRefusedNamingTheFileAndLeaveTheBitmap) {
    TBmpLayout good;
    good.Width = 8;
    good.Height = 8;
    auto with = [&](auto change) {
        TBmpLayout s = good;
        change(s);
        return BmpBytes(s);
    };
    // Overwrites 4 little-endian bytes of a copy. The offsets used are 0 for the signature, 10 for
    // the pixel offset, 14 for the header size, 18 for the width, 22 for the height and 46 for the
    // colours used (14 + 32 into the 40-byte header).
    auto patch32 = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (8 * i));
        return b;
    };
    const std::vector<std::uint8_t> plain = BmpBytes(good);
    std::vector<std::uint8_t> cut = plain;
    cut.resize(cut.size() - 10);
    // Sides that ask for gigabytes in a file of a few bytes.
    const std::vector<std::uint8_t> hugeSides = patch32(patch32(plain, 18, 30000), 22, 30000);
    // 90000 bytes times 2000 rows is 180,000,000 bytes: expected to pass the size check, yet still
    // far beyond the bytes the file holds.
    const std::vector<std::uint8_t> longStrip = patch32(patch32(plain, 18, 30000), 22, 2000);
    TBmpLayout palette8;
    palette8.Bits = 8;
    palette8.ColoursUsed = 16;
    std::vector<std::uint8_t> cutPalette = BmpBytes(palette8);
    // The 16-entry table takes 64 bytes, but only 10 of them are left after the 54 header bytes.
    cutPalette.resize(14 + 40 + 10);

    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Says;
    } cases[] = {
        {"empty", {}, "no \"BM\" signature"},
        {"signature", patch32(plain, 0, 0x4D42 ^ 0x0101), "no \"BM\" signature"},
        {"header size", patch32(plain, 14, 20), "unknown bitmap header of 20 bytes"},
        {"header past the end", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 30),
         "truncated in its header"},
        {"planes", with([](TBmpLayout& s) { s.Planes = 3; }), "3 colour planes"},
        {"16 bits", with([](TBmpLayout& s) { s.Bits = 16; }), "16 bits a pixel"},
        {"run-length", with([](TBmpLayout& s) { s.Compression = 1; }), "compression 1"},
        {"width 0", with([](TBmpLayout& s) { s.Width = 0; }), "outside 1..32767"},
        {"width negative", patch32(plain, 18, std::uint32_t(-5)), "outside 1..32767"},
        {"height INT_MIN", patch32(plain, 22, std::uint32_t(INT_MIN)), "outside 1..32767"},
        {"width 40000", patch32(plain, 18, 40000), "outside 1..32767"},
        {"too many pixels", hugeSides, "too large"},
        {"sides beyond the pixels", longStrip, "truncated: its pixels need"},
        {"pixels cut", cut, "truncated: its pixels need"},
        {"pixel offset past the end", patch32(plain, 10, 1u << 30), "truncated"},
        {"colour table too long", with([](TBmpLayout& s) {
             s.Bits = 4;
             s.ColoursUsed = 17;
         }),
         "colour table of 17 entries for 4 bits a pixel"},
        {"colour table over 256", patch32(BmpBytes(palette8), 46, 300), "colour table of 300 entries"},
        {"colour table cut", cutPalette, "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap b;
        // The bitmap is given a size of its own first, so the checks after the load show that a
        // refusal leaves it untouched.
        b.SetWidth(2);
        b.SetHeight(5);
        try {
            LoadBitmapBytes(b, c.Bytes.data(), c.Bytes.size(), "/x/pic.bmp");
            ADD_FAILURE() << "accepted";
        } catch (const EBitmapFileError& e) {
            const std::string what = e.what();
            // An rfind at position 0 only matches a prefix, so this checks that the message begins
            // with the path.
            EXPECT_EQ(what.rfind("/x/pic.bmp: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.Says), std::string::npos) << what;
        }
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(b.Height(), 5);
    }
}

TEST(BmpFile, DamagedHeadersAndCutFilesNeverReadOutsideTheFile) {
    // Every header byte set to values that make sizes, counts and offsets hostile, and the file cut at
    // every length: each either loads or is refused (run under the address sanitizer, this shows that no
    // read goes past the bytes given).
    for (int bits : {4, 8, 24}) {
        TBmpLayout layout;
        layout.Width = 5;
        layout.Height = 3;
        layout.Bits = bits;
        layout.Pixel = [](int x, int y) { return std::uint32_t(x + y); };
        const std::vector<std::uint8_t> plain = BmpBytes(layout);
        auto tryLoad = [](const std::vector<std::uint8_t>& bytes) {
            // An exact-size heap copy, so that a read past its end is caught.
            std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), copy.get());
            TBitmap b;
            try {
                LoadBitmapBytes(b, copy.get(), bytes.size(), "pic.bmp");
            } catch (const EBitmapFileError&) {
            }
        };
        // The offsets cover the 14-byte file header, the 40-byte info header and the next 4 bytes.
        // These are the first table entry at 4 and 8 bits, and the first pixel bytes at 24 bits.
        // The chosen values are the byte extremes and the sign-bit boundary.
        for (std::size_t at = 0; at < 14 + 40 + 4; ++at)
            for (std::uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                std::vector<std::uint8_t> bytes = plain;
                if (at >= bytes.size()) break;
                bytes[at] = v;
                tryLoad(bytes);
            }
        // Every prefix length is tried, from 0 up to one byte short of the whole file.
        for (std::size_t n = 0; n < plain.size(); ++n)
            tryLoad(std::vector<std::uint8_t>(plain.begin(), plain.begin() + std::ptrdiff_t(n)));
    }
}

TEST(BmpFile, FilesThatCannotBeOpenedSayCannotOpenFile) {
    TTempDir dir;
    TBitmap b;
    // A missing file and a folder both fail at the open, before any parsing, so neither message
    // has the "path: " form.
    for (const std::string& path : {dir.File("missing.bmp"), dir.Path()}) {
        try {
            LoadBitmapFile(b, path);
            ADD_FAILURE() << path;
        } catch (const EBitmapFileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
    // A file on disk goes the same road as bytes in memory, and a bad one is named by its path.
    TBmpLayout layout;
    layout.Pixel = Colour;
    WriteBytes(dir.File("ok.bmp"), BmpBytes(layout));
    LoadBitmapFile(b, dir.File("ok.bmp"));
    EXPECT_EQ(b.Pixel(3, 3), Rgb(Colour(3, 3)));
    // The signature is present, but the header is cut after 5 bytes.
    WriteBytes(dir.File("bad.bmp"), {'B', 'M', 1, 2, 3});
    // The message is checked inside, and the error is rethrown so that EXPECT_THROW also confirms
    // its type.
    EXPECT_THROW(
        {
            try {
                LoadBitmapFile(b, dir.File("bad.bmp"));
            } catch (const EBitmapFileError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(dir.File("bad.bmp") + ": ", 0), 0u);
                throw;
            }
        },
        EBitmapFileError);
}

TEST(BmpFile, TheEditorsSolidPictureIsAPlain64By64Tile) {
    TBitmap b;
    // Only the size is compared exactly. The colours are compared pixel to pixel, with no values
    // assumed.
    LoadBitmapFile(b, VELMORAN_SOLID_BMP);
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.Height(), 64);
    EXPECT_EQ(b.Pixel(0, 0), b.Pixel(63, 63));   // the border
    EXPECT_EQ(b.Pixel(20, 20), b.Pixel(40, 50)); // the inside
    EXPECT_NE(b.Pixel(0, 0), b.Pixel(20, 20));
}
