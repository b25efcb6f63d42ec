// Level files of the four game kinds (.phd, .tub, .tr2): the reader loads a file whole into the level
// model, the writer writes the model back as a file of the kind its version word and the output path name.
#pragma once

#include <cstdint>
#include <string>

#include "level/level_model.h"

// Result codes of ReadLevelFile and WriteLevelFile.
enum : std::uint8_t {
    lfDone = 0,
    lfNoFile = 1,     // reader: no file at the path
    lfBadVersion = 2, // the version word is none of the four
    lfRefused = 3,    // a count does not fit the model's capacity (or, writing, the model is inconsistent)
};

// True for the four version words of the game kinds.
bool IsLevelVersion(std::uint32_t version);

// The game kind of a level file from its version word and its path: $20 is kind 2 when the path holds
// ".TUB" or ".tub" anywhere (exactly these two forms), else kind 1; $2D kind 3; $FF080038 and $FF180038
// kind 4; anything else gkNone.
std::int32_t GameKindOf(std::uint32_t version, const std::string& path);

// Reads the level file at path into level. The model is cleared first (the previous level's heap blocks
// released) and is left cleared by every failure. Returns lfDone, lfNoFile, lfBadVersion (Version 0) or
// lfRefused; message, when given, then says what is wrong and names the file, e.g.
// "level.phd: room 3: 2400 vertices, at most 2000" (rooms numbered from 0, as in the level data).
// A file shorter than its counts demand raises EInOutError "Read beyond end of file"; other
// input/output errors raise EInOutError as well.
std::uint8_t ReadLevelFile(TLevel& level, const std::string& path, std::string* message = nullptr);

// Writes level to path as a file of the kind given by level.Version and path (level.GameKind is neither
// read nor changed) and recomputes every room's NumDataWords. Nothing is written unless the whole file
// can be: an unknown version word gives lfBadVersion (and sets level.Version to 0), a count beyond its
// capacity or a missing texture or sample block gives lfRefused (with message); the file is replaced
// atomically, so an input/output error (EInOutError) leaves an existing file as it was.
std::uint8_t WriteLevelFile(TLevel& level, const std::string& path, std::string* message = nullptr);
