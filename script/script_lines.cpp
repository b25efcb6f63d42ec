#include "level/binfile.h"
#include "script/script.h"

std::int32_t ScriptLineNumber = 0;

namespace {

constexpr std::uint8_t CtrlZ = 0x1A;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

bool AtEnd(const TScriptFile& file) {
    return !file.Open || file.Pos >= file.End;
}

// One physical line without its end. A line ends at a carriage return (with a line feed after it
// belonging to the same end) or at a line feed alone, so files written on Linux read line by line too.
std::string ReadPhysicalLine(TScriptFile& file) {
    std::size_t start = file.Pos;
    while (file.Pos < file.End && file.Bytes[file.Pos] != CR && file.Bytes[file.Pos] != LF)
        ++file.Pos;
    std::string line(reinterpret_cast<const char*>(file.Bytes.data()) + start, file.Pos - start);
    if (file.Pos < file.End) {
        std::uint8_t c = file.Bytes[file.Pos++];
        if (c == CR && file.Pos < file.End && file.Bytes[file.Pos] == LF) ++file.Pos;
    }
    return line;
}

// Trims every character up to and including the blank (codes 0 to 32) at both ends.
std::string TrimControls(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

} // namespace

bool OpenScriptFile(TScriptFile& file, const std::string& name) {
    if (!FileExists(name)) return true;
    CloseScriptFile(file);
    file.Bytes = LoadFile(name);
    file.Pos = 0;
    file.End = file.Bytes.size();
    for (std::size_t i = 0; i < file.Bytes.size(); ++i)
        if (file.Bytes[i] == CtrlZ) {
            file.End = i;
            break;
        }
    file.Name = name;
    file.Open = true;
    ScriptLineNumber = 0;
    return false;
}

void CloseScriptFile(TScriptFile& file) {
    file.Bytes.clear();
    file.Bytes.shrink_to_fit();
    file.Pos = file.End = 0;
    file.Open = false;
}

int ReadScriptLine(TScriptFile& file, std::string& line) {
    line.clear();
    if (AtEnd(file)) ScriptLineNumber = -1;
    while (!AtEnd(file) && line.empty()) {
        line = TrimControls(ReadPhysicalLine(file));
        ++ScriptLineNumber;
        if (!line.empty() && line[0] == ';') line.clear();
    }
    if (line.empty()) ScriptLineNumber = -1;
    return ScriptLineNumber;
}
