// Script lines: the parser, the integer syntax, the line reader and the keyword lookup.
#include <gtest/gtest.h>

#include <optional>

#include "script/script.h"
#include "script/trscript.h"
#include "test_support.h"

namespace {

struct TParseCase {
    const char* Line;
    const char* Name;
    std::vector<std::int32_t> Params;
    const char* Error = nullptr; // the conversion error's message, when the line raises it
};

// Parameters are stored from ScriptParams[1], so this copies indices 1 through ScriptParamCount.
std::vector<std::int32_t> ParsedParams() {
    return std::vector<std::int32_t>(ScriptParams + 1, ScriptParams + 1 + ScriptParamCount);
}

// Names come back upper-cased, and blanks inside parentheses are removed before conversion, so "1
// 2" reads as 12. Hex input wraps to 32 bits: $FFFFFFFF is -1, and leading zeros are allowed. A
// line without parentheses gives an empty name. Text after the closing parenthesis is ignored.
// Error messages quote the value as upper-cased, and tabs are not removed.
TEST(ScriptParser, ParseTable) {
    const TParseCase cases[] = {
        {"Put_Item ( 2, 3 ,4,0, 110,2,0)", "PUT_ITEM", {2, 3, 4, 0, 110, 2, 0}},
        {"end()", "END", {}},
        {"End", "", {}},
        {"Item(1 2)", "ITEM", {12}},
        {"Item($1F)", "ITEM", {31}},
        {"Item(0x1f)", "ITEM", {31}},
        {"Item(x1F)", "ITEM", {31}},
        {"Item($FFFFFFFF)", "ITEM", {-1}},
        {"Item($80000000)", "ITEM", {INT32_MIN}},
        {"Item($000000001F)", "ITEM", {31}},
        {"Item(-2147483648,2147483647,+7,-0)", "ITEM", {INT32_MIN, INT32_MAX, 7, 0}},
        {"Item(1,)", "ITEM", {1}},
        {"Item(5)xyz", "ITEM", {5}},
        {"Item(5", "", {}},
        {"Item", "", {}},
        {"(3)", "", {3}},
        {"Do_with_Activate(62,0,0)", "DO_WITH_ACTIVATE", {62, 0, 0}},
        {"Item(,1)", nullptr, {}, "'' is not a valid integer value"},
        {"Item(1,,2)", nullptr, {}, "'' is not a valid integer value"},
        {"Item(5);note,more", nullptr, {}, "'5);NOTE' is not a valid integer value"},
        {"Item(a)", nullptr, {}, "'A' is not a valid integer value"},
        {"Item(\t1)", nullptr, {}, "'\t1' is not a valid integer value"},
        {"Item(2147483648)", nullptr, {}, "'2147483648' is not a valid integer value"},
        {"Item(-2147483649)", nullptr, {}, "'-2147483649' is not a valid integer value"},
        {"Item($100000000)", nullptr, {}, "'$100000000' is not a valid integer value"},
        {"Item($)", nullptr, {}, "'$' is not a valid integer value"},
        {"Item(-)", nullptr, {}, "'-' is not a valid integer value"},
        {"Item(-$1)", nullptr, {}, "'-$1' is not a valid integer value"},
        {"Item($1G)", nullptr, {}, "'$1G' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // An error case passes only if EConvertError is thrown with exactly the expected message.
        // Returning normally counts as a failure.
        if (c.Error) {
            try {
                ParseScriptLine(c.Line);
                ADD_FAILURE() << "no conversion error";
            } catch (const EConvertError& e) {
                EXPECT_STREQ(e.what(), c.Error);
            }
            continue;
        }
        EXPECT_EQ(ParseScriptLine(c.Line), c.Name);
        EXPECT_EQ(ParsedParams(), c.Params);
    }
}

TEST(ScriptParser, HundredParametersFitAndOneMoreIsRefused) {
    std::string line = "Item(";
    // This builds "Item(1,2,...,100)", with a comma after each value except the last.
    for (int i = 1; i <= 100; ++i)
        line += std::to_string(i) + (i < 100 ? "," : ")");
    EXPECT_EQ(ParseScriptLine(line), "ITEM");
    ASSERT_EQ(ScriptParamCount, 100);
    EXPECT_EQ(ScriptParams[100], 100);
    // The ')' becomes ',' and "101)" is added, which makes 101 values.
    line.back() = ',';
    line += "101)";
    EXPECT_THROW(ParseScriptLine(line), ETooManyParameters);
    // Also when the closing parenthesis is missing: the parameters are stored as they come.
    line.pop_back();
    // Without ')', the text "...,101,1" still holds more than 100 values.
    EXPECT_THROW(ParseScriptLine(line + ",1"), ETooManyParameters);
}

TEST(ScriptStrings, Routines) {
    EXPECT_EQ(StrLeft("abcdef", 3), "abc");
    EXPECT_EQ(StrLeft("ab", 5), "ab");
    EXPECT_EQ(StrLeft("ab", 0), "");
    // StrRight, like StrLeft, returns the whole string when asked for more characters than it
    // holds.
    EXPECT_EQ(StrRight("abcdef", 2), "ef");
    EXPECT_EQ(StrRight("ab", 5), "ab");
    EXPECT_EQ(StrLength("abc"), 3);
    // StrFind gives a 1-based position of the first match, or 0 when there is none.
    EXPECT_EQ(StrFind("cd", "abcdcd"), 3);
    EXPECT_EQ(StrFind("x", "abc"), 0);
    EXPECT_EQ(StrMid("abcdef", 3, 2), "cd");
    // A count of 0 takes the rest of the string, and a start past the end gives "".
    EXPECT_EQ(StrMid("abcdef", 3, 0), "cdef");
    EXPECT_EQ(StrMid("abc", 4, 0), "");
    // Removal goes on until nothing is left, also for occurrences that a removal brings together.
    EXPECT_EQ(StrRemoveAll("ab", "aabbx"), "x");
    EXPECT_EQ(StrRemoveAll(" ", " a b  c "), "abc");
    // An empty pattern leaves the text unchanged.
    EXPECT_EQ(StrRemoveAll("", "abc"), "abc");
}

// Reads every statement line of a file as (line number, line) pairs, ending with the -1 of the end.
std::vector<std::pair<int, std::string>> ReadAll(const std::string& path) {
    TScriptFile file;
    // OpenScriptFile returns false on success and true when the file is missing.
    EXPECT_FALSE(OpenScriptFile(file, path));
    EXPECT_EQ(ScriptLineNumber, 0);
    std::vector<std::pair<int, std::string>> out;
    // The guard stops after 1000 reads, so a reader that never returns -1 cannot hang the test.
    for (int guard = 0; guard < 1000; ++guard) {
        // "junk" is placed in advance so the test shows that each read overwrites the line, with
        // "" at the end.
        std::string line = "junk";
        int n = ReadScriptLine(file, line);
        out.emplace_back(n, line);
        if (n == -1) break;
    }
    CloseScriptFile(file);
    return out;
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

using TLines = std::vector<std::pair<int, std::string>>;

// Line numbers count every line end, including a lone carriage return or a lone line feed. Blank
// and comment lines are skipped, and surrounding blanks and control characters are trimmed.
TEST(ScriptReader, LineEndsCommentsBlanksAndCtrlZ) {
    TTempDir dir;
    const std::string path = dir.File("a.scp");
    WriteBytes(path, Bytes("; head\r\n"              // 1
                           "\r\n"                    // 2
                           "  Item(1) \t\r"          // 3: carriage return alone
                           "Item(2)\n"               // 4: line feed alone
                           "\t; c\r\n"               // 5
                           "Item(3)\r\n"             // 6
                           "   \n"                   // 7
                           "\x01Put_Item(1)\x7f\r\n" // 8: control characters trimmed, DEL kept
                           "\xE9t\xE9(1)\r\n"        // 9: ANSI letters are no blanks
                           "Item(4)\x1A"             // 10, then Ctrl+Z ends the file
                           "Item(5)\r\n"));
    EXPECT_EQ(ReadAll(path), (TLines{{3, "Item(1)"},
                                     {4, "Item(2)"},
                                     {6, "Item(3)"},
                                     {8, "Put_Item(1)\x7f"},
                                     {9, "\xE9t\xE9(1)"},
                                     {10, "Item(4)"},
                                     {-1, ""}}));
}

TEST(ScriptReader, EndsOfFiles) {
    TTempDir dir;
    const std::string path = dir.File("a.scp");
    struct {
        const char* Text;
        TLines Want;
    } cases[] = {
        {"", {{-1, ""}}},
        {"\x1A"
         "Item(1)\r\n",
         {{-1, ""}}},
        {"Item(1)", {{1, "Item(1)"}, {-1, ""}}},
        // A statement on line 12 and three comment lines after it.
        {"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nEnd()\r\n;a\r\n;b\r\n;c\r\n",
         {{12, "End()"}, {-1, ""}}},
        // A line feed before a carriage return ends two lines.
        {"\n\rItem(1)", {{3, "Item(1)"}, {-1, ""}}},
    };
    // The same path is rewritten for each case, so each read sees only that case's bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteBytes(path, Bytes(c.Text));
        EXPECT_EQ(ReadAll(path), c.Want);
    }
}

TEST(ScriptReader, MissingFileIsReported) {
    TTempDir dir;
    TScriptFile file;
    ScriptLineNumber = 7;
    // A missing file leaves the line number as it was and the file marked not open.
    EXPECT_TRUE(OpenScriptFile(file, dir.File("none.scp")));
    EXPECT_EQ(ScriptLineNumber, 7);
    EXPECT_FALSE(file.Open);
}

TEST(ScriptKeywords, TableAndLookup) {
    // The table has 36 rows. Rows with an empty name and section -1 are gaps between the named
    // commands.
    ASSERT_EQ(ScriptCommands.size(), 36u);
    EXPECT_EQ(ScriptCommands[0].Name, "Start_Trigger");
    EXPECT_EQ(ScriptCommands[20].Name, "End_Trigger");
    EXPECT_EQ(ScriptCommands[20].Code, 10);
    EXPECT_EQ(ScriptCommands[20].Section, 1);
    EXPECT_EQ(ScriptCommands[35].Name, "End");
    EXPECT_EQ(ScriptCommands[35].Code, 12);
    for (int row : {7, 8, 9, 10, 21, 22, 23}) {
        EXPECT_EQ(ScriptCommands[row].Name, "");
        EXPECT_EQ(ScriptCommands[row].Section, -1);
    }
    // Lookup ignores case and returns the row index, or -1. An empty name gives -1 even though the
    // gap rows have empty names.
    const std::pair<const char*, int> lookups[] = {
        {"do_WITH_activate", 11},
        {"START_TRIGGER", 0},
        {"Put_Alternate", 6},
        {"If_Item_at_Sector_Do_with_Activate_Else_with_Deactivate", 19},
        {"ITEM", 24},
        {"SWITCH_CAMERA", 25},
        {"FOUND_SECRET", 34},
        {"END", 35},
        {"room_Flag**pendiente", -1},
        {" room_Flag**pendiente", 28}, // only a name with its blank, which no parsed line holds
        {"", -1},
        {"ENDX", -1},
    };
    for (const auto& [name, row] : lookups)
        EXPECT_EQ(FindScriptCommand(name, ScriptCommands), row) << name;
}

} // namespace
