// Pixels and straight lines in image buffers.
#include <cstdlib>

#include "level/xebgraph.h"

namespace {

// The coordinates are 64-bit, so DrawLine's stepping cannot overflow. Points off the image are
// dropped one by one, which clips each line.
void SetPixel(std::int64_t x, std::int64_t y, std::uint8_t colour, TImageBuffer& image) {
    if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return;
    // Nothing lives at the screen address, nor behind a header not yet pointed anywhere.
    if (!image.Pixels || !IsNotScreen(image)) return;
    image.Pixels[y * image.Width + x] = colour;
}

} // namespace

void PutPixel(std::int32_t x, std::int32_t y, std::uint8_t colour, TImageBuffer& image) {
    SetPixel(x, y, colour, image);
}

// A NaN fails both comparisons and gives 0.
int SignOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
              TImageBuffer& image) {
    std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
    int sx = SignOf(static_cast<double>(dx)), sy = SignOf(static_cast<double>(dy));
    std::int64_t longExtent, shortExtent;
    int stepX, stepY;
    if (std::llabs(dx) > std::llabs(dy)) {
        longExtent = std::llabs(dx);
        shortExtent = std::llabs(dy);
        stepX = sx;
        stepY = 0;
    } else {
        longExtent = std::llabs(dy);
        shortExtent = std::llabs(dx);
        stepX = 0;
        stepY = sy;
    }
    // Starting halfway centres the minor-axis steps. From (0,0) to (4,1): error 2; the pixels are
    // (0,0), (1,0), (2,1), (3,1), (4,1), the step to y=1 coming when error reaches 4.
    std::int64_t error = longExtent / 2;
    std::int64_t x = x1, y = y1;
    // The loop plots longExtent+1 pixels with both ends included, so a line from a point to itself
    // plots one pixel.
    for (std::int64_t i = 0; i <= longExtent; ++i) {
        SetPixel(x, y, colour, image);
        error += shortExtent;
        if (error >= longExtent) {
            error -= longExtent;
            x += sx;
            y += sy;
        } else {
            x += stepX;
            y += stepY;
        }
    }
}
