#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "script/script_level.h"
#include "script/trscript.h"

std::string ScriptError;
std::uint8_t TriggerBuffer[TriggerBufferBytes];
std::int32_t TriggerBufferLength = 0;
std::uint16_t TriggerClipboard = 0;
std::string ScriptCurrentLine;

namespace {

enum : std::int32_t { // statement codes
    stStartTrigger = 1,
    stCopyTrigger,
    stPasteTrigger,
    stPutItem,
    stKillLara,
    stAddCamera,
    stPutAlternate,
};
constexpr std::int32_t kindEndTrigger = 10;
enum : std::int32_t { // action codes
    acItem = 1,
    acSwitchCamera,
    acUnderwaterFlow,
    acAlternateRoom,
    acRoomFlag1,
    acRoomFlag2,
    acLookAtItem,
    acEndLevel,
    acPlaySoundTrack,
    acTimer,
    acFoundSecret,
    acEnd,
};

struct TTriggerKind {
    int MinParams;
    std::uint16_t TriggerType;
    bool HasItem; // an item word p4 - 1 follows the setup word
};
// By code 1..9; kinds with two minimum parameters take the setup's bit 15 from p2 and leave bits 0-7 clear.
constexpr TTriggerKind TriggerKinds[10] = {
    {0, 0, false}, {3, 0, false}, {2, 9, false}, {3, 1, false}, {2, 6, false},
    {3, 8, false}, {4, 3, true},  {4, 2, true},  {4, 4, true},  {4, 5, true},
};

constexpr std::uint16_t LastBit = 0x8000;
constexpr std::uint16_t FunctionTrigger = 4;
// Action operands fill bits 0-9; a larger value would change the action code or end the list.
constexpr std::int32_t MaxActionOperand = 0x3FF;

// Reads the next statement line and looks it up: false at the end of the file, cmd null for no keyword.
bool NextCommand(TScriptFile& file, const Tscp_tabla*& cmd) {
    std::string line;
    if (ReadScriptLine(file, line) == -1) return false;
    ScriptCurrentLine = line;
    int row = FindScriptCommand(ParseScriptLine(line), ScriptCommands);
    cmd = row < 0 ? nullptr : &ScriptCommands[static_cast<std::size_t>(row)];
    return true;
}

std::int32_t P(int slot) {
    return slot <= ScriptParamCount ? ScriptParams[slot] : 0;
}
std::uint16_t Low16(std::int64_t v) {
    return static_cast<std::uint16_t>(v);
}
std::uint8_t Low8(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}

bool ValidItem(std::int32_t item) {
    return item >= 1 && item <= MaxEntities;
}
bool ValidCamera(std::int32_t camera) {
    return camera >= 1 && camera <= MaxCameras;
}
bool ValidOperand(std::int64_t v) {
    return v >= 0 && v <= MaxActionOperand;
}

// An item or camera that a trigger names. Whether it exists is checked once the whole file is compiled,
// since a later Put_Item or Add_Camera may still create it.
struct TScriptReference {
    std::int32_t Number; // from 1
    std::int32_t LineNumber;
    std::string Line;
};
// The counts only grow, so a reference no higher than one noted before stands or falls with that earlier
// one: each list holds rising numbers only, at most one entry per item or camera.
std::vector<TScriptReference> ItemReferences, CameraReferences;

void NoteReference(std::vector<TScriptReference>& refs, std::int32_t number) {
    if (refs.empty() || number > refs.back().Number)
        refs.push_back({number, ScriptLineNumber, ScriptCurrentLine});
}

// The first reference (in file order) to a number beyond count, or null.
const TScriptReference* FirstMissing(const std::vector<TScriptReference>& refs, std::int32_t count) {
    for (const TScriptReference& r : refs)
        if (r.Number > count) return &r;
    return nullptr;
}

// Everything a compilation can change in the model, taken before the first statement so that a refusal
// found only at the end puts the level back as it was: the floor data from its end on, the entities, the
// cameras, the rooms' alternate rooms and the sectors' floor-data indices.
struct TScriptSnapshot {
    std::int32_t NumFloorData = 0, NumEntities = 0, NumCameras = 0;
    std::vector<std::uint16_t> FloorDataTail;
    std::vector<TEntityShort> EntitiesShort;
    std::vector<TEntityLong> EntitiesLong;
    std::vector<TLevelCamera> Cameras;
    std::vector<std::int16_t> AlternateRooms;
    std::vector<std::uint16_t> FloorDataIndices; // MaxSectors per room
};

int SnapshotRooms(const TLevel& level) {
    return std::min<int>(level.NumRooms, MaxRooms);
}
int SnapshotTailStart(std::int32_t numFloorData) {
    return std::clamp<std::int32_t>(numFloorData, 0, MaxFloorData);
}

void TakeSnapshot(const TLevel& level, TScriptSnapshot& s) {
    s.NumFloorData = level.NumFloorData;
    s.NumEntities = level.NumEntities;
    s.NumCameras = level.NumCameras;
    s.FloorDataTail.assign(level.FloorData + SnapshotTailStart(level.NumFloorData),
                           std::end(level.FloorData));
    s.EntitiesShort.assign(std::begin(level.EntitiesShort), std::end(level.EntitiesShort));
    s.EntitiesLong.assign(std::begin(level.EntitiesLong), std::end(level.EntitiesLong));
    s.Cameras.assign(std::begin(level.Cameras), std::end(level.Cameras));
    const int rooms = SnapshotRooms(level);
    s.AlternateRooms.resize(static_cast<std::size_t>(rooms));
    s.FloorDataIndices.resize(static_cast<std::size_t>(rooms) * MaxSectors);
    for (int r = 0; r < rooms; ++r) {
        s.AlternateRooms[r] = level.Rooms[r].AlternateRoom;
        for (int k = 0; k < MaxSectors; ++k)
            s.FloorDataIndices[r * MaxSectors + k] = level.Rooms[r].Grid.Sectors[k].FloorDataIndex;
    }
}

void RestoreSnapshot(TLevel& level, const TScriptSnapshot& s) {
    std::copy(s.FloorDataTail.begin(), s.FloorDataTail.end(),
              level.FloorData + SnapshotTailStart(s.NumFloorData));
    level.NumFloorData = s.NumFloorData;
    std::copy(s.EntitiesShort.begin(), s.EntitiesShort.end(), level.EntitiesShort);
    std::copy(s.EntitiesLong.begin(), s.EntitiesLong.end(), level.EntitiesLong);
    level.NumEntities = s.NumEntities;
    std::copy(s.Cameras.begin(), s.Cameras.end(), level.Cameras);
    level.NumCameras = s.NumCameras;
    const int rooms = SnapshotRooms(level);
    for (int r = 0; r < rooms; ++r) {
        level.Rooms[r].AlternateRoom = s.AlternateRooms[r];
        for (int k = 0; k < MaxSectors; ++k)
            level.Rooms[r].Grid.Sectors[k].FloorDataIndex = s.FloorDataIndices[r * MaxSectors + k];
    }
}

// After a compilation that went through: every item and camera a trigger names must exist, or the whole
// compilation is refused at the first reference that finds none.
int CheckReferences(TLevel& level, const TScriptSnapshot& before) {
    const TScriptReference* item = FirstMissing(ItemReferences, level.NumEntities);
    const TScriptReference* camera = FirstMissing(CameraReferences, level.NumCameras);
    if (!item && !camera) return 0;
    const bool isItem = item && (!camera || item->LineNumber < camera->LineNumber);
    const TScriptReference& r = isItem ? *item : *camera;
    ScriptLineNumber = r.LineNumber;
    ScriptError = std::string(isItem ? ErrInvalidItem : ErrInvalidCamera) + r.Line;
    RestoreSnapshot(level, before);
    return -1;
}

// Appends one word, low byte first; -1 when the block would outgrow the trigger buffer.
int AppendWord(std::uint16_t w) {
    if (TriggerBufferLength + 2 > TriggerBufferBytes) return ScriptFailLine(ErrTriggerTooLong);
    TriggerBuffer[TriggerBufferLength] = static_cast<std::uint8_t>(w & 0xFF);
    TriggerBuffer[TriggerBufferLength + 1] = static_cast<std::uint8_t>(w >> 8);
    TriggerBufferLength += 2;
    return 0;
}

void SetLastBitAt(std::int32_t byteOffset) {
    TriggerBuffer[byteOffset + 1] |= 0x80;
}

// The words of one action line.
int CompileAction(const Tscp_tabla& cmd) {
    auto need = [](int n) { return ScriptParamCount >= n; };
    switch (cmd.Code) {
    case acItem:
    case acLookAtItem: {
        if (!need(1)) return ScriptFail(ErrNotEnoughParams);
        if (!ValidItem(P(1))) return ScriptFailLine(ErrInvalidItem);
        NoteReference(ItemReferences, P(1));
        std::uint16_t code = cmd.Code == acItem ? 0x0000 : 0x1800;
        return AppendWord(static_cast<std::uint16_t>(Low16(P(1) - 1) | code));
    }
    case acSwitchCamera: {
        if (!need(1)) return ScriptFail(ErrNotEnoughParams);
        if (!ValidCamera(P(1))) return ScriptFailLine(ErrInvalidCamera);
        NoteReference(CameraReferences, P(1));
        std::uint16_t second = Low8(P(2));
        if (Low8(P(4)) != 0) second |= 0x0100;
        if (Low8(P(3)) != 0) second |= 0x1000;
        if (AppendWord(static_cast<std::uint16_t>(Low16(P(1) - 1) | 0x0400)) != 0) return -1;
        return AppendWord(second);
    }
    case acUnderwaterFlow:
    case acAlternateRoom:
    case acPlaySoundTrack:
    case acFoundSecret: {
        if (!need(1)) return ScriptFail(ErrNotEnoughParams);
        std::int64_t operand = cmd.Code == acFoundSecret ? std::int64_t(P(1)) - 1 : P(1);
        if (!ValidOperand(operand)) return ScriptFailLine(ErrInvalidValue);
        std::uint16_t code = cmd.Code == acUnderwaterFlow   ? 0x0800
                             : cmd.Code == acAlternateRoom  ? 0x0C00
                             : cmd.Code == acPlaySoundTrack ? 0x2000
                                                            : 0x2800;
        return AppendWord(static_cast<std::uint16_t>(Low16(operand) | code));
    }
    case acEndLevel:
        return AppendWord(0x1C00);
    default:
        return 0; // Timer and the reserved rows emit nothing
    }
}

} // namespace

int CompileActionList(TScriptFile& file, const TTriggerKindLine& kind) {
    for (;;) {
        const Tscp_tabla* cmd = nullptr;
        if (!NextCommand(file, cmd)) {
            // The file ended inside the list: the fault lies with the kind line that opened it.
            ScriptLineNumber = kind.LineNumber;
            ScriptError = std::string(ErrMissingEnd) + kind.Line;
            return -1;
        }
        if (!cmd) return ScriptFailLine(ErrInvalidCommand);
        if (cmd->Section != scpAction) return ScriptFailLine(ErrMissingEnd);
        if (cmd->Code == acEnd) {
            // Bit 15 must close an action word, never the kind's own setup or item word.
            if (TriggerBufferLength <= kind.WordsEnd) return ScriptFailLine(ErrEmptyActionList);
            SetLastBitAt(TriggerBufferLength - 2);
            return 0;
        }
        if (CompileAction(*cmd) != 0) return -1;
    }
}

int CompileStartTrigger(TScriptFile& file, TLevel& level) {
    std::memset(TriggerBuffer, 0, sizeof TriggerBuffer);
    TriggerBufferLength = 0;
    if (ScriptParamCount < 3) return ScriptFail(ErrNotEnoughParams);
    const int room = ScriptParams[1], x = ScriptParams[2], z = ScriptParams[3];
    if (CheckScriptSector(level, room, x, z) != 0) return -1;
    const std::string startLine = ScriptCurrentLine;
    const std::int32_t startLineNumber = ScriptLineNumber;

    std::int32_t entryStart = -1;
    for (;;) {
        const Tscp_tabla* cmd = nullptr;
        if (!NextCommand(file, cmd)) {
            ScriptLineNumber = startLineNumber;
            ScriptError = std::string(ErrMissingEndTrigger) + startLine;
            return -1;
        }
        if (!cmd) return ScriptFailLine(ErrInvalidCommand);
        if (cmd->Section != scpTriggerKind) return ScriptFailLine(ErrMissingEnd);

        if (cmd->Code == kindEndTrigger) {
            if (entryStart < 0) return ScriptFailLine(ErrEmptyTrigger);
            SetLastBitAt(entryStart);
            if (InsertSectorFloorData(level, room, x, z, TriggerBuffer, TriggerBufferLength) != 0)
                return ScriptFailLine(ErrFloorDataFull);
            return 0;
        }

        const TTriggerKind& kind = TriggerKinds[cmd->Code];
        if (ScriptParamCount < kind.MinParams) return ScriptFail(ErrNotEnoughParams);
        if (kind.HasItem && !ValidItem(P(4))) return ScriptFailLine(ErrInvalidItem);
        if (kind.HasItem) NoteReference(ItemReferences, P(4));
        const bool twoParams = kind.MinParams == 2;
        std::uint16_t setup = static_cast<std::uint16_t>((P(1) & 0x7F) << 8);
        if (!twoParams) setup |= Low8(P(2));
        if ((twoParams ? P(2) : P(3)) & 1) setup |= LastBit;

        const std::int32_t start = TriggerBufferLength;
        if (AppendWord(static_cast<std::uint16_t>(FunctionTrigger | (kind.TriggerType << 8))) != 0) return -1;
        if (AppendWord(setup) != 0) return -1;
        if (kind.HasItem && AppendWord(Low16(P(4) - 1)) != 0) return -1;
        entryStart = start;

        TTriggerKindLine kindLine{ScriptCurrentLine, ScriptLineNumber, TriggerBufferLength};
        if (CompileActionList(file, kindLine) != 0) return -1;
    }
}

int CompileScript(const std::string& fileName, TLevel& level) {
    TriggerClipboard = 0;
    TScriptFile file;
    if (OpenScriptFile(file, fileName)) {
        ScriptLineNumber = 0;
        ScriptError = "File not found: " + fileName;
        return -1;
    }
    ItemReferences.clear();
    CameraReferences.clear();
    TScriptSnapshot before;
    TakeSnapshot(level, before);
    int result = 0;
    try {
        for (;;) {
            const Tscp_tabla* cmd = nullptr;
            if (!NextCommand(file, cmd)) break;
            if (!cmd) {
                result = ScriptFailLine(ErrInvalidCommand);
                break;
            }
            if (cmd->Section != scpStatement) {
                result = ScriptFailLine(ErrMissingStartTrigger);
                break;
            }
            int r = 0;
            switch (cmd->Code) {
            case stStartTrigger:
                r = CompileStartTrigger(file, level);
                break;
            case stCopyTrigger:
                r = ScriptCopyTrigger(level);
                break;
            case stPasteTrigger:
                r = ScriptPasteTrigger(level);
                break;
            case stPutItem:
                r = ScriptPutItem(level);
                break;
            case stKillLara:
                r = ScriptKillLara(level);
                break;
            case stAddCamera:
                r = ScriptAddCamera(level);
                break;
            case stPutAlternate:
                r = ScriptPutAlternate(level);
                break;
            default:
                break;
            }
            if (r != 0) {
                result = -1;
                break;
            }
        }
    } catch (const EConvertError& e) {
        // Reported like any other fault of the line, so the caller keeps its line number.
        ScriptError = e.Message();
        result = -1;
    } catch (const ETooManyParameters&) {
        result = ScriptFailLine(ErrTooManyParams);
    }
    CloseScriptFile(file);
    if (result == 0) result = CheckReferences(level, before);
    return result;
}
