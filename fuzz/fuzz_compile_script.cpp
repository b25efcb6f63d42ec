// libFuzzer target: CompileScript on a small level. The first input byte picks the game kind (bit 0) and
// a nearly full floor data (bit 1) with 0 to 63 words left (bits 2-7); the rest is the scripting file. After
// every run the level must still keep within the model's capacities and every sector must point into the
// floor data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "level/level_model.h"
#include "script/trscript.h"

namespace {

TLevel& Fresh() {
    static TLevel* level = static_cast<TLevel*>(std::calloc(1, sizeof(TLevel)));
    return *level;
}

int BaseFloorData = 0;

void SetUp(TLevel& l, bool longForms, bool fullFloorData, int wordsLeft) {
    l.Signature.Assign(LevelSignature);
    l.GameKind = longForms ? gkTR2 : gkTR1;
    l.NumRooms = 3;
    const int sizes[3][2] = {{4, 5}, {1, 1}, {32, 32}}; // columns, rows
    for (int r = 0; r < 3; ++r) {
        TRoom& room = l.Rooms[r];
        room.X = r * 40000 - 2147483000; // near the edge of 32 bits: positions must wrap, not overflow
        room.Z = r * 1024;
        room.AlternateRoom = -1;
        room.Grid.NumXSectors = static_cast<std::uint16_t>(sizes[r][0]);
        room.Grid.NumZSectors = static_cast<std::uint16_t>(sizes[r][1]);
        for (int k = 0; k < MaxSectors; ++k) {
            room.Grid.Sectors[k] = TSector{};
            room.Grid.Sectors[k].Floor = static_cast<std::int8_t>(k * 7);
        }
    }
    // Template words: a slope entry and a kill, a trigger with a camera action, an unfinished chain.
    const std::uint16_t fd[] = {12,     0x0002, 0x0203, 0x8005, 0x8304, 0x0100,
                                0x0004, 0x0401, 0x8100, 0x0001, 0x0007, 0x0004};
    int n = 0;
    for (std::uint16_t w : fd)
        l.FloorData[n++] = w;
    if (fullFloorData)
        while (n < MaxFloorData - wordsLeft)
            l.FloorData[n++] = static_cast<std::uint16_t>(n * 2654435761u);
    l.NumFloorData = BaseFloorData = n;
    l.Rooms[0].Grid.Sectors[0].FloorDataIndex = 1;
    l.Rooms[0].Grid.Sectors[1].FloorDataIndex = 4;
    l.Rooms[0].Grid.Sectors[2].FloorDataIndex = 9;
    l.Rooms[0].Grid.Sectors[3].FloorDataIndex = 11;
    l.Rooms[2].Grid.Sectors[1023].FloorDataIndex = 1;
    l.NumEntities = 250;
    l.NumCameras = 95;
}

std::string ScriptPath() {
    const char* dir = std::getenv("FUZZ_TMP");
    return std::string(dir ? dir : "/tmp") + "/fuzz_script_" + std::to_string(::getpid()) + ".scp";
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::string path = ScriptPath();
    static const int cleanup = std::atexit([] { ::unlink(path.c_str()); });
    (void)cleanup;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    TLevel& l = Fresh();
    SetUp(l, data[0] & 1, data[0] & 2, data[0] >> 2);
    ScriptError.clear();
    int result = CompileScript(path, l);

    Check(result == 0 || result == -1, "result");
    Check(result == 0 ? ScriptLineNumber == -1 : !ScriptError.empty(), "error report");
    Check(l.NumFloorData >= BaseFloorData && l.NumFloorData <= MaxFloorData, "floor data count");
    Check(l.FloorData[0] == 12, "build word count");
    Check(l.NumEntities >= 250 && l.NumEntities <= MaxEntities, "entity count");
    Check(l.NumCameras >= 95 && l.NumCameras <= MaxCameras, "camera count");
    for (int r = 0; r < l.NumRooms; ++r) {
        const TRoom& room = l.Rooms[r];
        Check(room.AlternateRoom >= -1 && room.AlternateRoom < l.NumRooms, "alternate room");
        for (int k = 0; k < room.Grid.NumXSectors * room.Grid.NumZSectors; ++k)
            Check(room.Grid.Sectors[k].FloorDataIndex < l.NumFloorData, "sector floor-data index");
    }
    return 0;
}
