// The AI box builder: one box for every open sector of every room, each box's list of the neighbouring
// boxes a creature can step to, zeroed zones, and every sector's box number in its BoxIndex.
#pragma once

#include "level/level_model.h"

// Wall mark in a sector's BoxIndex; kind 4 stores box numbers shifted left by 4, the mark too.
constexpr std::uint16_t BoxIndexWall = 0xFFFF;
constexpr std::uint16_t BoxIndexWallTR3 = 0xFFF0;
// Kind 4 keeps box numbers times 16 in 16 bits, and box 4095 would read as the wall mark.
constexpr int MaxBoxesTR3 = 4095;

// Replaces the level's boxes, overlaps and zone count; works on the rooms' level grids (signed
// clicks). A level that does not fit (more boxes or overlap words than the model holds, more than
// MaxBoxesTR3 boxes in kind 4, a grid of more than MaxSectors sectors) raises EBuildError before
// anything is changed.
void BuildBoxes(TLevel& level);
