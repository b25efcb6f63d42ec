/*
 * Checks how 8-bit image buffers with a 6-bit palette become toolkit bitmaps, along with the
 * palette and bit-copy helpers. Palette components are scaled by 4, so a 6-bit 63 becomes 252 and
 * 32 becomes 128, and 8-bit bitmap rows hold no padding.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "level/xebgraph.h"
#include "platform/bitmap.h"

namespace {

// A 6-bit palette whose entry i is (i mod 64, 63 - i mod 64, i div 4), with entry 5 = (63, 32, 0).
void FillPalette(std::uint8_t* palette) {
    // Entry i takes bytes 3i to 3i + 2, so bytes 15 to 17 rewritten below are entry 5; every value
    // stays within 0..63.
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i % 64);
        palette[3 * i + 1] = static_cast<std::uint8_t>(63 - i % 64);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    }
    palette[15] = 63;
    palette[16] = 32;
    palette[17] = 0;
}

} // namespace

TEST(ImageToBitmap, MakesAn8BitBitmapWithTheImagesPaletteAndRows) {
    // 5 pixels wide: rows are handed over one after another, without padding.
    TImageBuffer image{};
    CreateImageBuffer(image, 5, 3);
    for (int i = 0; i < 15; ++i)
        image.Pixels[i] = static_cast<std::uint8_t>(i * 17);
    // Pixel 7 is row 1, column 2 of the 5-wide image, and setting it to 5 points it at the entry
    // (63, 32, 0).
    image.Pixels[7] = 5;
    std::uint8_t palette[ImagePaletteBytes];
    FillPalette(palette);
    AttachPalette(image, palette);

    TBitmap bitmap;
    ImageToBitmap(image, bitmap);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    ASSERT_EQ(bitmap.BitsSize(), 15u);
    EXPECT_EQ(std::memcmp(bitmap.Bits(), image.Pixels, 15), 0);
    EXPECT_EQ(bitmap.Row(1)[2], 5);

    ASSERT_NE(bitmap.Palette(), nullptr);
    EXPECT_EQ(bitmap.Palette()->NumEntries, 256);
    TPaletteEntry e5 = bitmap.Palette()->Entry(5);
    EXPECT_EQ(e5.Red, 252);
    EXPECT_EQ(e5.Green, 128);
    EXPECT_EQ(e5.Blue, 0);
    EXPECT_EQ(bitmap.Pixel(2, 1), (TRgb{252, 128, 0}));

    // The toolkit's colour rows follow the palette.
    std::vector<std::uint8_t> rgb = BitmapRgbRows(bitmap);
    ASSERT_EQ(rgb.size(), 45u);
    EXPECT_EQ(rgb[3 * 7], 252);
    EXPECT_EQ(rgb[3 * 7 + 1], 128);
    EXPECT_EQ(rgb[3 * 7 + 2], 0);
    FreeImageBuffer(image);
}

TEST(ImageToBitmap, WithoutAPaletteNothingHappens) {
    TImageBuffer image{};
    CreateImageBuffer(image, 4, 4);
    TBitmap bitmap;
    // An image with no palette leaves this 24-bit 2 x 2 bitmap, and the byte written into it, as
    // they were.
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    bitmap.Row(0)[0] = 200;
    ImageToBitmap(image, bitmap);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.Palette(), nullptr);
    EXPECT_EQ(bitmap.Pixel(0, 0), (TRgb{200, 0, 0}));
    FreeImageBuffer(image);
}

TEST(MakeGdiPalette, EveryEntryIsFourTimesThe6BitComponents) {
    std::uint8_t palette[ImagePaletteBytes];
    FillPalette(palette);
    TPaletteHandle handle;
    MakeGdiPalette(palette, handle);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->NumEntries, 256);
    for (int i = 0; i < 256; ++i) {
        TPaletteEntry e = handle->Entry(i);
        EXPECT_EQ(e.Red, 4 * palette[3 * i]) << i;
        EXPECT_EQ(e.Green, 4 * palette[3 * i + 1]) << i;
        EXPECT_EQ(e.Blue, 4 * palette[3 * i + 2]) << i;
        EXPECT_EQ(e.Flags, 0) << i;
    }
    EXPECT_EQ(handle->Entry(63).Red, 252);
    EXPECT_EQ(handle->Entry(0).Green, 252);
}

TEST(Bitmap, SetBitmapBitsNeverWritesPastTheRows) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    bitmap.SetWidth(3);
    bitmap.SetHeight(2);
    std::vector<std::uint8_t> bits(100, 4);
    // Of the 100 bytes, only the 6 that a 3 x 2 8-bit bitmap holds are copied, and a null source
    // copies nothing.
    EXPECT_EQ(SetBitmapBits(bitmap, bits.size(), bits.data()), 6u);
    EXPECT_EQ(SetBitmapBits(bitmap, 2, nullptr), 0u);
    EXPECT_EQ(bitmap.Row(1)[2], 4);
    // No palette yet: every index shows black.
    EXPECT_EQ(bitmap.Pixel(1, 1), (TRgb{0, 0, 0}));
    // (3, 0) lies outside the 3-wide bitmap and also reads as black.
    EXPECT_EQ(bitmap.Pixel(3, 0), (TRgb{0, 0, 0}));
    // A negative width is held at 0, which leaves no bits.
    bitmap.SetWidth(-4);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.BitsSize(), 0u);
}
