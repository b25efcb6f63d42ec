// Module trscript: the trigger compiler. Turns a trigger scripting file into trigger entries in the floor
// data of chosen sectors, items, cameras, kill entries, shared trigger chains and alternate-room links.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_model.h"
#include "script/script.h"

// The 36-row keyword table, built at program start and never changed.
extern const Tscp_command_table ScriptCommands;

// Keyword sections.
enum : std::int32_t { scpEmpty = -1, scpStatement = 0, scpTriggerKind = 1, scpAction = 2 };

// The error text of the last failed compilation.
extern std::string ScriptError;

constexpr int TriggerBufferBytes = 256;
// The floor-data words of the block being compiled, each word low byte first.
extern std::uint8_t TriggerBuffer[TriggerBufferBytes];
extern std::int32_t TriggerBufferLength; // bytes used, always even
// The index remembered by Copy_Trigger; 0 at the start of every compilation.
extern std::uint16_t TriggerClipboard;

// 0 when the whole file was compiled; -1 after the first error, with ScriptError set and ScriptLineNumber
// holding the line at fault. After success ScriptLineNumber is -1. An item or camera that a trigger names
// but the level lacks at the end of the file is refused there, and the model is put back as it was before
// the call. A file that cannot be read raises EInOutError.
int CompileScript(const std::string& fileName, TLevel& level);

// Compiles one trigger block after a Start_Trigger line whose parameters are in ScriptParams.
int CompileStartTrigger(TScriptFile& file, TLevel& level);

// The trigger kind whose action list is being compiled: its line, and where its words end in the buffer.
struct TTriggerKindLine {
    std::string Line;
    std::int32_t LineNumber = 0;
    std::int32_t WordsEnd = 0;
};
// Compiles the action list of one trigger kind into TriggerBuffer.
int CompileActionList(TScriptFile& file, const TTriggerKindLine& kind);

// The statements; each acts on the parameters ParseScriptLine has just stored. 0, or -1 with ScriptError.
int ScriptPutItem(TLevel& level);
int ScriptAddCamera(TLevel& level);
int ScriptKillLara(TLevel& level);
int ScriptCopyTrigger(TLevel& level);
int ScriptPasteTrigger(TLevel& level);
int ScriptPutAlternate(TLevel& level);

// Gives sector (room, x, z) (script numbering, from 1) a fresh copy of its floor-data chain at the end of
// the floor data, followed by data. 0 when done; -1, with the model unchanged, when the sector lies
// outside the level or the result would not fit the floor data.
int InsertSectorFloorData(TLevel& level, int room, int x, int z, const std::uint8_t* data, int byteCount);
