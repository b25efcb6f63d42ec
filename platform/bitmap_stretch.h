// A canvas's stretched copy between bitmaps: a rectangle of one bitmap drawn, scaled, onto a rectangle of
// another, by nearest pixel (the platform's default stretch mode, which neither blends nor dithers).
#pragma once

#include "platform/bitmap.h"

// Left and top included, right and bottom excluded, as the windowing platform counts rectangles.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// Draws the source rectangle of source onto the destination rectangle of dest, each destination pixel
// taking the source pixel under its centre. Pixels outside either bitmap are left out (a source pixel outside
// source leaves its destination pixel as it was); an empty rectangle draws nothing. A 24-bit destination
// takes the source's colours (through its palette for 8 bits); an 8-bit destination takes an 8-bit source's
// palette indices and is left as it is by a 24-bit source.
void StretchCopyRect(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& sourceRect);
