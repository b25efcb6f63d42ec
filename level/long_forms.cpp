/*
 * Copies each room's short vertices, each entity and each box into the long records, with every
 * loop clamped to its array's capacity, and zeroes the first NumZones entries of every zone array.
 * Rooms of gkTR3 levels get a grey second light from each vertex's light and vertex attributes
 * from the room's water and quicksand flags. Other game kinds get an all-ones second light and
 * zero attributes. Every room also gets LightMode 3.
 */
#include "level/long_forms.h"

#include <algorithm>

namespace {

// Loops stay inside the arrays even if a count has gone wrong.
int Bounded(int count, int capacity) {
    return std::clamp(count, 0, capacity);
}

// Attributes depend on flags of the whole room, so the first flag byte is read once and applied to
// every vertex.
void FillRoom(TRoom& room, std::int32_t kind) {
    const std::uint8_t flags = room.Flags[0];
    for (int i = 0; i < Bounded(room.NumVertices, MaxVertices); ++i) {
        const TVertexShort& s = room.VerticesShort[i];
        TVertexLong& l = room.VerticesLong[i];
        l.X = s.X;
        l.Y = s.Y;
        l.Z = s.Z;
        l.Lighting = s.Lighting;
        if (kind == gkTR3) {
            // A 5-5-5 grey from the face light in the high byte; a light above 31 wraps.
            const auto h = static_cast<std::uint16_t>(static_cast<std::uint16_t>(s.Lighting) >> 8);
            // For a high byte of 10, g is 21 and the three 5-bit fields give (21 << 10) | (21 <<
            // 5) | 21 = 22197.
            const auto g = static_cast<std::uint16_t>(31 - h);
            l.Lighting2 = static_cast<std::uint16_t>((g << 10) | (g << 5) | g);
            l.Attributes = (flags & RoomFlagWater) ? 0x2010 : 0x0010;
            // Quicksand is tested after water, so a room with both flags gets the quicksand value.
            if (flags & RoomFlagQuicksand) l.Attributes = 0x2000;
        } else {
            l.Lighting2 = 0xFFFF;
            l.Attributes = 0;
        }
    }
    // gkTR3 gets 0; every other kind gets all 16 bits set, which is -1 as a signed value.
    room.AmbientIntensity2 = kind == gkTR3 ? 0 : static_cast<std::int16_t>(0xFFFF);
    room.LightMode = 3;
}

} // namespace

void FillLongForms(TLevel& level) {
    for (int r = 0; r < Bounded(level.NumRooms, MaxRooms); ++r)
        FillRoom(level.Rooms[r], level.GameKind);

    for (int i = 0; i < Bounded(level.NumEntities, MaxEntities); ++i) {
        const TEntityShort& s = level.EntitiesShort[i];
        TEntityLong& l = level.EntitiesLong[i];
        l.TypeID = s.TypeID;
        l.Room = s.Room;
        l.X = s.X;
        l.Y = s.Y;
        l.Z = s.Z;
        l.Angle = s.Angle;
        l.Intensity = s.Intensity;
        l.Flags = s.Flags; // Intensity2 keeps what it holds
    }

    for (int i = 0; i < Bounded(level.NumBoxes, MaxBoxes); ++i) {
        const TBoxShort& s = level.BoxesShort[i];
        TBoxLong& l = level.BoxesLong[i];
        // World units to sectors, rounded toward zero, low 8 bits kept.
        l.Zmin = static_cast<std::uint8_t>(s.Zmin / 1024);
        l.Zmax = static_cast<std::uint8_t>(s.Zmax / 1024);
        l.Xmin = static_cast<std::uint8_t>(s.Xmin / 1024);
        l.Xmax = static_cast<std::uint8_t>(s.Xmax / 1024);
        l.TrueFloor = s.TrueFloor;
        l.OverlapIndex = s.OverlapIndex;
    }

    // Loops over entries and then over arrays: entry i of every zone array is cleared for each i
    // below the bounded NumZones.
    for (int i = 0; i < Bounded(level.NumZones, MaxZones); ++i) {
        for (auto& zone : level.Zones)
            zone[i] = 0;
    }
}
