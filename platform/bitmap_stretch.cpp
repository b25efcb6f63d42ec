/*
 * Scales a source rectangle onto a destination rectangle by nearest pixel, picking for each
 * destination pixel the source pixel under its centre; rows and columns outside either bitmap are
 * skipped one by one.
 */
#include "platform/bitmap_stretch.h"

void StretchCopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& sourceRect) {
    const long long dw = destRect.Width(), dh = destRect.Height();
    const long long sw = sourceRect.Width(), sh = sourceRect.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const bool toColour = dest.PixelFormat() == TPixelFormat::pf24bit;
    const bool fromIndices = source.PixelFormat() == TPixelFormat::pf8bit;
    // An 8-bit destination can only take palette indices, so a 24-bit source draws nothing.
    if (!toColour && !fromIndices) return;

    for (long long row = 0; row < dh; ++row) {
        const long long dy = destRect.Top + row;
        if (dy < 0 || dy >= dest.Height()) continue;
        // The centre of destination row r maps to source row (2r + 1) * sh / (2 * dh): with sh = 3
        // and dh = 6, rows 0 to 5 take source rows 0, 0, 1, 1, 2, 2.
        const long long sy = sourceRect.Top + (2 * row + 1) * sh / (2 * dh);
        if (sy < 0 || sy >= source.Height()) continue;
        for (long long col = 0; col < dw; ++col) {
            const long long dx = destRect.Left + col;
            if (dx < 0 || dx >= dest.Width()) continue;
            const long long sx = sourceRect.Left + (2 * col + 1) * sw / (2 * dw);
            if (sx < 0 || sx >= source.Width()) continue;
            std::uint8_t* to = dest.Row(static_cast<int>(dy)) + dx * dest.BytesPerPixel();
            if (toColour) {
                const TRgb c = source.Pixel(static_cast<int>(sx), static_cast<int>(sy));
                to[0] = c.Red;
                to[1] = c.Green;
                to[2] = c.Blue;
            } else {
                *to = source.Row(static_cast<int>(sy))[sx];
            }
        }
    }
}
