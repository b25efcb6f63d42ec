// Module Script: reads a trigger scripting file line by line, parses statement lines of the form
// NAME(p1,...,pn) into a keyword name and integer parameters, and looks keywords up in a keyword table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// String routines; positions count from 1.
std::string StrLeft(const std::string& s, int n);
std::string StrRight(const std::string& s, int n);
int StrLength(const std::string& s);
int StrFind(const std::string& sub, const std::string& s); // 0 when absent
// count 0 means everything from position from to the end.
std::string StrMid(const std::string& s, int from, int count);
// Removes occurrences of sub from the left, again and again, until s holds none.
std::string StrRemoveAll(const std::string& sub, const std::string& s);
std::string StrUpperAscii(std::string s);

// The run-time's conversion error: "'%s' is not a valid integer value".
class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(const std::string& text);
    // The whole message, as bytes: what() ends at the first NUL byte the parameter text may hold.
    const std::string& Message() const { return Text; }

  private:
    std::string Text;
};

// A line with more parameters than ScriptParams holds.
class ETooManyParameters : public std::runtime_error {
  public:
    ETooManyParameters();
};

// A signed 32-bit integer in decimal, or hexadecimal after "$", "0X" or "X" (taken as its 32-bit pattern).
std::int32_t ScriptStrToInt(const std::string& text);

// The scripting file: read whole when opened, closed by CloseScriptFile or at destruction.
struct TScriptFile {
    std::vector<std::uint8_t> Bytes;
    std::size_t Pos = 0;
    std::size_t End = 0; // the first Ctrl+Z or the size: nothing after it is read
    bool Open = false;
    std::string Name;
};

// False when the file exists and is now open (ScriptLineNumber becomes 0); true when there is no such file.
// Raises EInOutError when the file exists but cannot be read.
bool OpenScriptFile(TScriptFile& file, const std::string& name);
void CloseScriptFile(TScriptFile& file);
// The next statement line, trimmed, and its line number; -1 with an empty line at the end of the file.
int ReadScriptLine(TScriptFile& file, std::string& line);

constexpr int MaxScriptParams = 100;
// Slots 1..ScriptParamCount hold the parameters of the last parsed line (slot 0 is unused).
extern std::int32_t ScriptParams[MaxScriptParams + 1];
extern std::int32_t ScriptParamCount;
// Physical line number of the last line returned; 0 right after opening; -1 at the end of the file.
extern std::int32_t ScriptLineNumber;

// The keyword name (upper case, blanks removed; empty when the line is no statement). Sets ScriptParams
// and ScriptParamCount. Raises EConvertError for a parameter that is no integer, ETooManyParameters
// past slot 100.
std::string ParseScriptLine(const std::string& line);

// One keyword. Section: 0 statement, 1 trigger kind or end of block, 2 action, -1 empty row.
struct Tscp_tabla {
    std::string Name;
    std::int32_t Code = 0;
    std::int32_t Section = 0;
};
using Tscp_command_table = std::vector<Tscp_tabla>;

// The row of the first entry whose Name equals name without regard to ASCII case; -1 for an empty name
// or no match.
int FindScriptCommand(const std::string& name, const Tscp_command_table& table);
