// Writes "floor.dat", the floor-data template that Build Level starts every level's floor data from:
//
//   make_floor_dat editor/data/floor.dat
//
// A sector's FloorDataIndex (set by sector painting from SlopeFloorDataIndex) points at a prepared chain
// of the game's slope entries for its floor and ceiling shapes. Layout, 289 words, little-endian:
//
//   word 0            overwritten by the build with the number of built words
//   2r - 1            floor slope code r = 1..8 alone:   $8002, slant
//   15 + 2c           ceiling slope code c = 1..8 alone: $8003, slant
//   33 + 4(8(r-1) + c-1)  both:  $0002, floor slant, $8003, ceiling slant
//
// Function 2 is the floor slant, 3 the ceiling slant, bit 15 ends the chain. The game reads a floor
// slant before a ceiling slant before a portal, which is also the order in which Build Level appends a
// door's portal after copies of these entries. A slant word holds the X slant in its low byte and the
// Z slant in its high byte, signed, in clicks across the sector. The game lowers a tilted floor from the
// sector's Floor (its highest corner, as Build Level stores it): for a positive slant towards the low
// end of the axis, for a negative one towards the high end. A tilted ceiling rises from the sector's
// Ceiling (its lowest corner) the same way along Z and the opposite way along X.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Slant word of an X and a Z slant.
std::uint16_t Slant(int x, int z) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(x) | (static_cast<std::uint8_t>(z) << 8));
}

// Slope codes 1..8 (high side, rise): 1 row z-1 by 2 clicks, 2 row z+1 by 2, 3 row z-1 by 4, 4 row z+1
// by 4, 5 column x+1 by 2, 6 column x-1 by 2, 7 column x+1 by 4, 8 column x-1 by 4. Rows run along Z,
// columns along X. The floor is highest, the ceiling lowest, on the high side.
std::uint16_t FloorSlant(int code) {
    const int slants[9][2] = {{0, 0}, {0, -2}, {0, 2}, {0, -4}, {0, 4}, {2, 0}, {-2, 0}, {4, 0}, {-4, 0}};
    return Slant(slants[code][0], slants[code][1]);
}
std::uint16_t CeilingSlant(int code) {
    const int slants[9][2] = {{0, 0}, {0, -2}, {0, 2}, {0, -4}, {0, 4}, {-2, 0}, {2, 0}, {-4, 0}, {4, 0}};
    return Slant(slants[code][0], slants[code][1]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_floor_dat floor.dat\n");
        return 2;
    }
    std::vector<std::uint16_t> words(289, 0);
    for (int r = 1; r <= 8; ++r) {
        words[2 * r - 1] = 0x8002;
        words[2 * r] = FloorSlant(r);
    }
    for (int c = 1; c <= 8; ++c) {
        words[15 + 2 * c] = 0x8003;
        words[16 + 2 * c] = CeilingSlant(c);
    }
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            const int at = 33 + 4 * (8 * (r - 1) + (c - 1));
            words[at] = 0x0002;
            words[at + 1] = FloorSlant(r);
            words[at + 2] = 0x8003;
            words[at + 3] = CeilingSlant(c);
        }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    for (std::uint16_t w : words) {
        const unsigned char b[2] = {static_cast<unsigned char>(w & 0xFF), static_cast<unsigned char>(w >> 8)};
        std::fwrite(b, 1, 2, f);
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
