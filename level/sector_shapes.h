// The 17 sector shapes that a floor or a ceiling can take, and the table that turns the slope codes of a
// sector's floor and ceiling into the floor-data index of a prepared slope entry. Constant data, ready
// before any code runs; nothing writes them.
#pragma once

#include <array>
#include <cstdint>

constexpr int NumSectorShapes = 17;
constexpr int NumSlopeCodes = 9;

// Corner slots of TSectorShape::Heights: 0..3 are the surface (low x low z, high x low z, high x high z,
// low x high z); 4..7 repeat corners 3, 0, 1, 2 for the wall edges towards column x - 1 and x + 1.
enum : int {
    slotLowXLowZ = 0,
    slotHighXLowZ = 1,
    slotHighXHighZ = 2,
    slotLowXHighZ = 3,
    slotLeftHighZ = 4,  // edge towards column x - 1, row z + 1 end
    slotLeftLowZ = 5,   // edge towards column x - 1, row z - 1 end
    slotRightLowZ = 6,  // edge towards column x + 1, row z - 1 end
    slotRightHighZ = 7, // edge towards column x + 1, row z + 1 end
};

// Plain alignment: no file stores it, and callers may point into Heights.
struct TSectorShape {
    std::uint8_t Flag;       // 16 in record 0, otherwise 0; nothing reads it
    std::uint8_t Clicks;     // rise in clicks: the highest corner height / 256
    std::int32_t Heights[8]; // corner heights in world units, 0..1024
    std::uint16_t SlopeCode; // 0 level, 1..8 the slope classes
    std::uint8_t Spare;      // always 0
};

using TSectorShapeTable = std::array<TSectorShape, NumSectorShapes>;
using TSlopeIndexTable = std::array<std::array<std::uint16_t, NumSlopeCodes>, NumSlopeCodes>;

// Indexed by shape number 0..16.
extern const TSectorShapeTable SectorShapes;
// [floor slope code][ceiling slope code] -> word index into the floor-data template; 0 = no slope entry.
extern const TSlopeIndexTable SlopeFloorDataIndex;
