/*
 * Carries out the statements that change a level directly: placing items and cameras, adding a
 * kill word to a sector's floor data, sharing one sector's floor-data index with another, and
 * linking alternate rooms. Each statement reads the parameters ParseScriptLine left in
 * ScriptParams, checks room and sector numbers (counted from 1) through ScriptRoom and
 * ScriptSector, and on a fault sets ScriptError and returns -1.
 */
#include "script/script_level.h"
#include "script/trscript.h"

int ScriptFail(const char* text) {
    ScriptError = text;
    return -1;
}

int ScriptFailLine(const char* text) {
    ScriptError = std::string(text) + ScriptCurrentLine;
    return -1;
}

TRoom* ScriptRoom(TLevel& level, int room) {
    // Valid rooms run from 1 to the smaller of NumRooms and MaxRooms; script room n is Rooms[n -
    // 1].
    if (room < 1 || room > level.NumRooms || room > MaxRooms) return nullptr;
    return &level.Rooms[room - 1];
}

TSector* ScriptSector(TLevel& level, int room, int x, int z) {
    TRoom* r = ScriptRoom(level, room);
    if (!r) return nullptr;
    const TSectorGrid& g = r->Grid;
    if (long(g.NumZSectors) * g.NumXSectors > MaxSectors) return nullptr; // more than the record holds
    if (x < 1 || x > g.NumXSectors || z < 1 || z > g.NumZSectors) return nullptr;
    // Sectors are stored column by column: in a grid with NumZSectors 4, sector (2, 3) is entry (2
    // - 1) * 4 + 3 - 1 = 6.
    return &r->Grid.Sectors[(x - 1) * g.NumZSectors + z - 1];
}

int CheckScriptSector(TLevel& level, int room, int x, int z) {
    if (!ScriptRoom(level, room)) return ScriptFailLine(ErrInvalidRoom);
    if (!ScriptSector(level, room, x, z)) return ScriptFailLine(ErrInvalidSector);
    return 0;
}

namespace {

std::int32_t P(int slot) {
    return slot <= ScriptParamCount ? ScriptParams[slot] : 0;
}

// World X and Z of the centre of sector (x, z) and Y the given number of clicks above its floor; the
// sums wrap at 32 bits as the game's fields do.
struct TSpot {
    std::int32_t X, Y, Z;
};
TSpot SectorSpot(const TRoom& r, const TSector& s, std::int32_t x, std::int32_t z, std::int32_t height) {
    TSpot p;
    // Sectors are 1024 units wide and 512 moves to the centre: room X 5120 and x 2 give 5120 +
    // 1024 + 512 = 6656.
    p.X = static_cast<std::int32_t>(std::int64_t(r.X) + std::int64_t(x - 1) * 1024 + 512);
    p.Z = static_cast<std::int32_t>(std::int64_t(r.Z) + std::int64_t(z - 1) * 1024 + 512);
    // Floor is in clicks of 256 and height is subtracted, so a raised spot has a smaller Y: floor
    // 3 and height 1 give 768 - 256 = 512.
    p.Y = static_cast<std::int32_t>(std::int64_t(s.Floor) * 256 - std::int64_t(height) * 256);
    return p;
}

} // namespace

int ScriptPutItem(TLevel& level) {
    if (ScriptParamCount < 7) return ScriptFail(ErrNotEnoughParams);
    const std::int32_t room = P(1), x = P(2), z = P(3), height = P(4), type = P(5), turns = P(6),
                       placement = P(7);
    // Optional parameters: flags default to 0, copies to 1 and intensity to 16.
    const std::int32_t flags = ScriptParamCount >= 8 ? P(8) : 0;
    const std::int32_t copies = ScriptParamCount >= 9 ? P(9) : 1;
    const std::int32_t intensity = ScriptParamCount >= 10 ? P(10) : 16;
    if (CheckScriptSector(level, room, x, z) != 0) return -1;
    // A copy count of zero or less places nothing but still succeeds once the sector is valid.
    const int count = copies > 0 ? copies : 0;
    // Written as count > MaxEntities - NumEntities so the sum cannot overflow; all copies must fit
    // before any is written.
    if (level.NumEntities < 0 || count > MaxEntities - level.NumEntities)
        return ScriptFailLine(ErrTooManyItems);

    const TRoom& r = *ScriptRoom(level, room);
    TSpot p = SectorSpot(r, *ScriptSector(level, room, x, z), x, z, height);
    // Placements 1 to 4 move the spot half a sector from the centre to one edge; any other value
    // keeps the centre.
    switch (placement) {
    case 1:
        p.Z = static_cast<std::int32_t>(std::int64_t(p.Z) + 512);
        break;
    case 2:
        p.Z = static_cast<std::int32_t>(std::int64_t(p.Z) - 512);
        break;
    case 3:
        p.X = static_cast<std::int32_t>(std::int64_t(p.X) - 512);
        break;
    case 4:
        p.X = static_cast<std::int32_t>(std::int64_t(p.X) + 512);
        break;
    default:
        break;
    }
    // Angle and Intensity take an 8-bit value in their high byte; Angle's low byte stays 0.
    const auto angle = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(turns) * 64u) << 8));
    // As with the angle, where turns 1 gives 64 and so 0x4000 and turns 5 wraps to the same, only
    // the low 8 bits of intensity count: 16 gives 0x10FF.
    const auto light = static_cast<std::int16_t>(
        static_cast<std::uint16_t>((static_cast<std::uint8_t>(intensity) << 8) | 0xFF));
    // TR2 and TR3 levels keep entities in the long record with its second intensity; other game
    // kinds use the short record.
    const bool longForm = level.GameKind == gkTR2 || level.GameKind == gkTR3;
    for (int i = 0; i < count; ++i) {
        const int n = level.NumEntities;
        if (longForm) {
            TEntityLong& e = level.EntitiesLong[n];
            e.TypeID = static_cast<std::int16_t>(type);
            e.Room = static_cast<std::int16_t>(room - 1);
            e.X = p.X;
            e.Y = p.Y;
            e.Z = p.Z;
            e.Angle = angle;
            e.Intensity = light;
            e.Intensity2 = static_cast<std::int16_t>(0xFF0F);
            e.Flags = static_cast<std::uint16_t>(flags);
        } else {
            TEntityShort& e = level.EntitiesShort[n];
            e.TypeID = static_cast<std::int16_t>(type);
            e.Room = static_cast<std::int16_t>(room - 1);
            e.X = p.X;
            e.Y = p.Y;
            e.Z = p.Z;
            e.Angle = angle;
            e.Intensity = light;
            e.Flags = static_cast<std::uint16_t>(flags);
        }
        level.NumEntities = n + 1;
    }
    return 0;
}

int ScriptAddCamera(TLevel& level) {
    if (ScriptParamCount < 4) return ScriptFail(ErrNotEnoughParams);
    const std::int32_t room = P(1), x = P(2), z = P(3), height = P(4);
    const std::int32_t flags = ScriptParamCount >= 5 ? P(5) : 0;
    if (CheckScriptSector(level, room, x, z) != 0) return -1;
    if (level.NumCameras < 0 || level.NumCameras >= MaxCameras) return ScriptFailLine(ErrTooManyCameras);
    TSpot p = SectorSpot(*ScriptRoom(level, room), *ScriptSector(level, room, x, z), x, z, height);
    TLevelCamera& c = level.Cameras[level.NumCameras];
    c.X = p.X;
    c.Y = p.Y;
    c.Z = p.Z;
    c.Room = static_cast<std::int16_t>(room - 1);
    c.Flags = static_cast<std::uint16_t>(flags);
    ++level.NumCameras;
    return 0;
}

int ScriptKillLara(TLevel& level) {
    if (ScriptParamCount < 3) return ScriptFail(ErrNotEnoughParams);
    if (CheckScriptSector(level, P(1), P(2), P(3)) != 0) return -1;
    const std::uint8_t kill[2] = {0x05, 0x80}; // the single word $8005
    if (InsertSectorFloorData(level, P(1), P(2), P(3), kill, 2) != 0) return ScriptFailLine(ErrFloorDataFull);
    return 0;
}

int ScriptCopyTrigger(TLevel& level) {
    if (ScriptParamCount < 3) return ScriptFail(ErrNotEnoughParams);
    if (CheckScriptSector(level, P(1), P(2), P(3)) != 0) return -1;
    // Only the index is kept, not the floor data it points to.
    TriggerClipboard = ScriptSector(level, P(1), P(2), P(3))->FloorDataIndex;
    return 0;
}

int ScriptPasteTrigger(TLevel& level) {
    if (ScriptParamCount < 3) return ScriptFail(ErrNotEnoughParams);
    if (CheckScriptSector(level, P(1), P(2), P(3)) != 0) return -1;
    // The sector now points at the copied chain itself, so both sectors share one floor-data
    // chain; with no earlier Copy_Trigger the index is 0.
    ScriptSector(level, P(1), P(2), P(3))->FloorDataIndex = TriggerClipboard;
    return 0;
}

int ScriptPutAlternate(TLevel& level) {
    if (ScriptParamCount < 2) return ScriptFail(ErrNotEnoughParams);
    TRoom* r = ScriptRoom(level, P(1));
    if (!r) return ScriptFailLine(ErrInvalidRoom);
    // The alternate is a 0-based level room, or -1 for none.
    const std::int32_t alternate = P(2);
    // The room in P(1) counts from 1 while the alternate counts from 0, so linking script room 2
    // to script room 3 takes parameters 2 and 2.
    if (alternate < -1 || alternate >= level.NumRooms || alternate >= MaxRooms)
        return ScriptFailLine(ErrInvalidRoom);
    r->AlternateRoom = static_cast<std::int16_t>(alternate);
    return 0;
}
