/*
 * Splits a script line of the form NAME(p1,p2,...) into its upper-case keyword and integer
 * parameters, kept in the shared ScriptParams array, and finds a keyword's row in a command table;
 * each call of ParseScriptLine resets the parameter count first.
 */
#include "script/script.h"

// Slot 0 is unused; parameters sit in slots 1 to ScriptParamCount.
std::int32_t ScriptParams[MaxScriptParams + 1];
std::int32_t ScriptParamCount = 0;

namespace {

// Stores the next parameter; count is the number stored so far.
void StoreParam(int& count, const std::string& text) {
    std::int32_t value = ScriptStrToInt(text);
    if (count >= MaxScriptParams) throw ETooManyParameters();
    ScriptParams[++count] = value;
}

} // namespace

std::string ParseScriptLine(const std::string& line) {
    ScriptParamCount = 0;
    // Spaces are removed everywhere, so "put item (1, 2)" yields the name "PUTITEM" and the
    // parameters 1 and 2.
    std::string s = StrUpperAscii(StrRemoveAll(" ", line));
    int open = StrFind("(", s);
    if (open == 0) return {};
    std::string name = StrLeft(s, open - 1);
    std::string rest = StrMid(s, open + 1, 0);

    int count = 0;
    for (int comma = StrFind(",", rest); comma != 0; comma = StrFind(",", rest)) {
        StoreParam(count, StrLeft(rest, comma - 1));
        rest = StrMid(rest, comma + 1, 0);
    }
    int close = StrFind(")", rest);
    if (close == 0) return {};
    std::string last = StrLeft(rest, close - 1);
    // An empty last part adds nothing, so "()" gives no parameters.
    if (!last.empty()) StoreParam(count, last);
    ScriptParamCount = count;
    return name;
}

int FindScriptCommand(const std::string& name, const Tscp_command_table& table) {
    if (name.empty()) return -1;
    std::string wanted = StrUpperAscii(name);
    for (std::size_t row = 0; row < table.size(); ++row)
        if (StrUpperAscii(table[row].Name) == wanted) return static_cast<int>(row);
    return -1;
}
