#include "level/sector_shapes.h"

namespace {

// A shape from its four surface corners; the wall-edge slots and the rise follow from them.
constexpr TSectorShape Shape(std::int32_t h0, std::int32_t h1, std::int32_t h2, std::int32_t h3,
                             std::uint16_t slopeCode) {
    TSectorShape s{};
    std::int32_t surface[4] = {h0, h1, h2, h3};
    std::int32_t highest = 0;
    for (int i = 0; i < 4; ++i) {
        s.Heights[i] = surface[i];
        if (surface[i] > highest) highest = surface[i];
    }
    s.Heights[slotLeftHighZ] = h3;
    s.Heights[slotLeftLowZ] = h0;
    s.Heights[slotRightLowZ] = h1;
    s.Heights[slotRightHighZ] = h2;
    s.Clicks = static_cast<std::uint8_t>(highest / 256);
    s.SlopeCode = slopeCode;
    return s;
}

constexpr TSectorShapeTable MakeShapes() {
    TSectorShapeTable t{
        Shape(0, 0, 0, 0, 0),             // 0 level, not raised
        Shape(1024, 1024, 1024, 1024, 0), // 1..4 level, raised by 4, 3, 2, 1 clicks
        Shape(768, 768, 768, 768, 0),
        Shape(512, 512, 512, 512, 0),
        Shape(256, 256, 256, 256, 0),
        Shape(512, 512, 0, 0, 1), // 5, 6 half ramps high at row z - 1
        Shape(1024, 1024, 512, 512, 1),
        Shape(512, 512, 1024, 1024, 2), // 7, 8 half ramps high at row z + 1
        Shape(0, 0, 512, 512, 2),
        Shape(1024, 1024, 0, 0, 3), // 9 full ramp high at row z - 1
        Shape(0, 0, 1024, 1024, 4), // 10 full ramp high at row z + 1
        Shape(0, 512, 512, 0, 5),   // 11..16: 5..10 turned a quarter turn
        Shape(512, 1024, 1024, 512, 5),
        Shape(1024, 512, 512, 1024, 6),
        Shape(512, 0, 0, 512, 6),
        Shape(0, 1024, 1024, 0, 7),
        Shape(1024, 0, 0, 1024, 8),
    };
    t[0].Flag = 16;
    return t;
}

// Floor-only entries two words apart from word 1, ceiling-only ones from word 17, combined entries
// four words apart from word 33, floor code first.
constexpr TSlopeIndexTable MakeSlopeIndex() {
    TSlopeIndexTable t{};
    for (int r = 0; r < NumSlopeCodes; ++r)
        for (int c = 0; c < NumSlopeCodes; ++c) {
            int v = 0;
            if (r > 0 && c == 0)
                v = 2 * r - 1;
            else if (r == 0 && c > 0)
                v = 15 + 2 * c;
            else if (r > 0 && c > 0)
                v = 33 + 4 * (8 * (r - 1) + (c - 1));
            t[r][c] = static_cast<std::uint16_t>(v);
        }
    return t;
}

} // namespace

constinit const TSectorShapeTable SectorShapes = MakeShapes();
constinit const TSlopeIndexTable SlopeFloorDataIndex = MakeSlopeIndex();
