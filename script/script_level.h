// Inside the trigger compiler: the checks that keep every statement within the level and the model's
// capacities, and the texts of the errors.
#pragma once

#include <string>

#include "level/level_model.h"

// The line being compiled, as read (trimmed, letter case unchanged), for the error texts.
extern std::string ScriptCurrentLine;

inline constexpr const char* ErrInvalidCommand = "Invalid Command:->";
inline constexpr const char* ErrMissingStartTrigger = "Missing Start_trigger commando:->";
inline constexpr const char* ErrMissingEnd = "Missing End() command:->";
inline constexpr const char* ErrNotEnoughParams = "Not enough parameters:->";
// Faults the compiler refuses so that the level stays sound.
inline constexpr const char* ErrMissingEndTrigger = "Missing End_Trigger() command:->";
inline constexpr const char* ErrTooManyParams = "Too many parameters:->";
inline constexpr const char* ErrInvalidRoom = "Invalid room:->";
inline constexpr const char* ErrInvalidSector = "Invalid sector:->";
inline constexpr const char* ErrInvalidItem = "Invalid item:->";
inline constexpr const char* ErrInvalidCamera = "Invalid camera:->";
inline constexpr const char* ErrInvalidValue = "Invalid value:->";
inline constexpr const char* ErrTooManyItems = "Too many items:->";
inline constexpr const char* ErrTooManyCameras = "Too many cameras:->";
inline constexpr const char* ErrFloorDataFull = "Floor data full:->";
inline constexpr const char* ErrTriggerTooLong = "Trigger too long:->";
inline constexpr const char* ErrEmptyActionList = "Empty action list:->";
inline constexpr const char* ErrEmptyTrigger = "Empty trigger:->";

// Sets ScriptError to the text alone and returns -1.
int ScriptFail(const char* text);
// Sets ScriptError to the text followed by the current line and returns -1.
int ScriptFailLine(const char* text);

// Room r (from 1) of the level, or null when the level has no such room.
TRoom* ScriptRoom(TLevel& level, int room);
// The sector in column x, row z (from 1) of room r, or null when it lies outside the room's grid.
TSector* ScriptSector(TLevel& level, int room, int x, int z);
// 0 when the sector exists; otherwise -1 with ScriptError naming the room or the sector.
int CheckScriptSector(TLevel& level, int room, int x, int z);
