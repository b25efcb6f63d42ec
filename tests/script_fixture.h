// A small level for the trigger compiler's tests, and helpers that compile a script text into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_model.h"
#include "test_support.h"

// Room 1: a grid of 4 columns by 5 rows at world (2048, 4096), sector k with floor -k clicks.
// Room 2: 3 by 3 at (0, 0), floors 0. Floor data as a build leaves it: FloorData[0] = 5, a slope entry
// $0002 $0203 and the kill word $8005 at 1..3 (shared by sectors (1, 1) and (2, 2) of room 1), the
// closing zero at 4. One entity (Lara), no cameras.
constexpr int ScriptLevelFloorData = 5;
TLevelPtr NewScriptLevel(std::int32_t gameKind);

TSector& SectorOf(TLevel& level, int room, int x, int z);

struct TScriptRun {
    int Result;
    std::string Error;
    int Line;
};
// Writes text to a scripting file and compiles it into level.
TScriptRun CompileText(TLevel& level, const std::string& text);

// FloorData[from .. NumFloorData - 1].
std::vector<std::uint16_t> FloorWords(const TLevel& level, int from);
