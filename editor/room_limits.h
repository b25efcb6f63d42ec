// Where a room may lie: the bounds that the tool window's spinners and the room commands keep a room's
// position in, and the room limit's message.
#pragma once

#include <algorithm>

// Add and Clone with every room record in use.
inline constexpr const char* NoMoreRoomsMessage = " No more rooms: a project holds at most 128 ";

// X and Z in sectors, as the position spinners show them.
constexpr int MaxRoomPosition = 200;
// The world is 64 blocks high.
constexpr int WorldTop = 64;

inline int ClampRoomPosition(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, MaxRoomPosition));
}

// The bottom of a room of `height` blocks so that its top stays inside the world (a height of 64 or more,
// from a file, leaves bottom 1).
inline int ClampRoomBottom(long long bottom, int height) {
    const int highest = std::max(1, WorldTop - height);
    return static_cast<int>(std::clamp<long long>(bottom, 1, highest));
}

// Whether tr_scene::InitRoomGrid lays a grid out at this bottom and height (it refuses silently).
inline bool GridLayoutAccepts(int bottom, int height) {
    return height >= 1 && bottom >= 1 && bottom + height <= WorldTop;
}
