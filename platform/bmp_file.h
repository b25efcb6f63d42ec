// Windows bitmap files (.bmp) into the platform's bitmap: what the windowing library's bitmap loads from a
// file. Uncompressed pictures only: 1, 4 and 8 bits a pixel with a colour table become an 8-bit bitmap with
// that palette; 24 and 32 bits a pixel become a 24-bit bitmap. Rows may be stored bottom-up (the usual way)
// or top-down. Plain standard C++, no toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/bitmap.h"

// A bitmap file that cannot be opened or is not a picture this loader takes. The message names the file:
// "Cannot open file <path>" when it cannot be opened, "<path>: <what is wrong>" otherwise.
class EBitmapFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Pictures larger than this are refused before anything is allocated.
constexpr int MaxBitmapSide = 32767;
constexpr std::int64_t MaxBitmapPixels = std::int64_t(1) << 26;
// Files larger than this are refused before they are read.
constexpr std::int64_t MaxBitmapFileBytes = std::int64_t(1) << 28;

// Replaces bitmap with the picture in the file at path. On any error the bitmap is left as it was.
void LoadBitmapFile(TBitmap& bitmap, const std::string& path);

// The same for a file's bytes already in memory; name is the file's name for the messages.
void LoadBitmapBytes(TBitmap& bitmap, const std::uint8_t* data, std::size_t size, const std::string& name);
