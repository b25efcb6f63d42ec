// JPEG pictures into bitmaps, through libjpeg (decompression only).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/bitmap.h"

// A picture that cannot be decoded; the message names the source and what is wrong with it.
class EJpegError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest width or height taken, so that a damaged header cannot ask for gigabytes.
constexpr int MaxJpegSide = 4096;
// The largest file ReadJpegFile reads.
constexpr std::size_t MaxJpegFileBytes = 32u << 20;

// Decodes a whole JPEG picture held in memory into a 24-bit bitmap; source names it in error messages.
// Whatever damage the decoder notices, a stream cut short included, is an error: no half-decoded picture
// comes back. Greyscale pictures come back as grey RGB.
TBitmap DecodeJpeg(const void* data, std::size_t size, const std::string& source);

// Reads and decodes a JPEG file; errors name the file.
TBitmap ReadJpegFile(const std::string& path);
