// Palettes, the way the windowing platform models them: a logical palette that a caller fills in, and the
// platform palette made from it, which a handle owns. Plain standard C++, no toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

constexpr int PaletteEntries = 256;

struct TPaletteEntry {
    std::uint8_t Red, Green, Blue;
    std::uint8_t Flags;
};

// The logical palette a caller fills in before asking for a platform palette.
struct TLogPalette {
    std::uint16_t Version; // $300
    std::uint16_t NumEntries;
    std::array<TPaletteEntry, PaletteEntries> Entries;
};

constexpr std::uint16_t LogPaletteVersion = 0x300;

// A platform palette: up to 256 colours. Entries beyond NumEntries read as black.
struct TPalette {
    std::uint16_t NumEntries = 0;
    std::array<TPaletteEntry, PaletteEntries> Entries{};

    TPaletteEntry Entry(int i) const {
        return i >= 0 && i < NumEntries ? Entries[static_cast<std::size_t>(i)] : TPaletteEntry{};
    }
};

// Whoever holds the handle owns the palette.
using TPaletteHandle = std::unique_ptr<TPalette>;

// Makes a platform palette from a logical one; a count above 256 is taken as 256.
inline TPaletteHandle CreatePalette(const TLogPalette& log) {
    auto palette = std::make_unique<TPalette>();
    palette->NumEntries = log.NumEntries < PaletteEntries ? log.NumEntries : PaletteEntries;
    for (int i = 0; i < palette->NumEntries; ++i)
        palette->Entries[static_cast<std::size_t>(i)] = log.Entries[static_cast<std::size_t>(i)];
    return palette;
}
