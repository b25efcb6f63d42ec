// 8-bit palette images in memory (module Xebgraph): the level's texture pages seen as one tall image,
// rectangles cut out of them, lines and pixels drawn into them, and their conversion into platform bitmaps
// and palettes.
#pragma once

#include <cstdint>

#include "level/shortstring.h"
#include "platform/bitmap.h"
#include "platform/palette.h"

constexpr int ImagePaletteBytes = 768; // 256 x (R, G, B), 6-bit components

// Plain record; all zero reads as not valid, so clear a record before its first create call.
struct TImageBuffer {
    std::int32_t Width;
    std::int32_t Height;
    std::uint8_t* Pixels;        // Width x Height palette indices, rows from the top
    std::uint8_t* Palette;       // null or ImagePaletteBytes; owned by the image once attached
    TShortString<255> Signature; // "VALIDO" while valid
    // False for a header-only image, whose pixels belong to someone else and are never released here.
    bool OwnsPixels;
};

inline constexpr const char* ImageSignature = "VALIDO";

// The screen address: a mark that no image owns and nothing ever reads or writes through.
extern std::uint8_t* const ScreenAddress;
// 320 x 200 at the screen address, no palette, valid; set at start-up and never changed.
extern TImageBuffer ScreenImage;

bool IsValidImage(const TImageBuffer& image);
bool IsNotScreen(const TImageBuffer& image);

// Releases what a valid owning image held, then gives it Width x Height pixels of colour 0 and no palette.
// An image at the screen address is left untouched.
void CreateImageBuffer(TImageBuffer& image, std::int32_t width, std::int32_t height);
// The same without a pixel block: the caller points Pixels at memory that stays its own.
void CreateImageHeader(TImageBuffer& image, std::int32_t width, std::int32_t height);
// A valid image not at the screen address releases its palette, and its pixels when it owns them, and
// becomes all zero; any other image is left unchanged.
void FreeImageBuffer(TImageBuffer& image);
// Attaches a new copy of a 768-byte palette, releasing a palette the image held before.
void AttachPalette(TImageBuffer& image, const std::uint8_t* palette);

// Copies the source rectangle (x1, y1)-(x2, y2) to the destination at (destX, destY), clipped to both
// images. Coordinates are truncated toward zero.
void CopyImageRect(const TImageBuffer& source, TImageBuffer& dest, double x1, double y1, double x2, double y2,
                   double destX, double destY);

// With a palette: the bitmap becomes an 8-bit bitmap of the image's size, palette and pixels. Without one,
// nothing happens.
void ImageToBitmap(const TImageBuffer& image, TBitmap& bitmap);
// A new platform palette of 256 entries from a 6-bit palette; the caller owns the handle.
void MakeGdiPalette(const std::uint8_t (&palette)[ImagePaletteBytes], TPaletteHandle& handle);

void PutPixel(std::int32_t x, std::int32_t y, std::uint8_t colour, TImageBuffer& image);
int SignOf(double v);
// The straight line from (x1, y1) to (x2, y2), both ends included.
void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
              TImageBuffer& image);
