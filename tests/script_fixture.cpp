/*
 * Builds the two-room level described in the header and wraps the script compiler for tests.
 * CompileText writes the text to a temporary file, compiles it into the level, and returns the
 * result together with the error text and line number. FloorWords returns the floor data from a
 * given word to the end. Tests compare it to see what a compile appended after the fixture's five
 * words.
 */
#include "script_fixture.h"

#include "script/trscript.h"

TLevelPtr NewScriptLevel(std::int32_t gameKind) {
    TLevelPtr level = NewLevel();
    TLevel& l = *level;
    l.Signature.Assign(LevelSignature);
    l.GameKind = gameKind;
    l.NumRooms = 2;
    TRoom& r1 = l.Rooms[0];
    r1.X = 2048;
    r1.Z = 4096;
    r1.Grid.NumXSectors = 4;
    r1.Grid.NumZSectors = 5;
    // 4 columns by 5 rows makes 20 sectors, and each gets its own floor, down to -20 for sector
    // 20.
    for (int k = 1; k <= 20; ++k) {
        r1.Grid.Sectors[k - 1].Floor = static_cast<std::int8_t>(-k);
        r1.Grid.Sectors[k - 1].BoxIndex = 0xFFFF;
    }
    r1.AlternateRoom = -1;
    TRoom& r2 = l.Rooms[1];
    r2.Grid.NumXSectors = 3;
    r2.Grid.NumZSectors = 3;
    r2.AlternateRoom = -1;
    const std::uint16_t fd[] = {5, 0x0002, 0x0203, 0x8005, 0x0000};
    for (int i = 0; i < 5; ++i)
        l.FloorData[i] = fd[i];
    l.NumFloorData = ScriptLevelFloorData;
    // With 5 rows, sector (1, 1) is index 0 and (2, 2) is (2 - 1) * 5 + 1 = 6.
    SectorOf(l, 1, 1, 1).FloorDataIndex = 1;
    SectorOf(l, 1, 2, 2).FloorDataIndex = 1;
    l.NumEntities = 1;
    return level;
}

TSector& SectorOf(TLevel& level, int room, int x, int z) {
    TSectorGrid& g = level.Rooms[room - 1].Grid;
    return g.Sectors[(x - 1) * g.NumZSectors + z - 1];
}

TScriptRun CompileText(TLevel& level, const std::string& text) {
    TTempDir dir;
    const std::string path = dir.File("test.scp");
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    // Clearing the message first means a compile with no error reports an empty message, not one
    // left from an earlier run.
    ScriptError.clear();
    int result = CompileScript(path, level);
    return {result, ScriptError, ScriptLineNumber};
}

std::vector<std::uint16_t> FloorWords(const TLevel& level, int from) {
    // A start at or past the end gives an empty list instead of a reversed range.
    if (from >= level.NumFloorData) return {};
    return std::vector<std::uint16_t>(level.FloorData + from, level.FloorData + level.NumFloorData);
}
