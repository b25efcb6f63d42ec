// The about window's picture, a JPEG compiled into the program (made from editor/data/about.jpg), so the
// window shows it wherever the program runs from.
#pragma once

#include <cstddef>

extern const unsigned char AboutPictureJpeg[];
extern const std::size_t AboutPictureJpegSize;
