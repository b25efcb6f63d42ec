/*
 * Tests the recent-files list of at most five paths, newest first. It covers adding a path,
 * building numbered menu captions, and storing the list as a text file with one path per line.
 * Matching a known path ignores letter case but no other difference, and a re-added path keeps the
 * spelling just used.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/recent_files.h"
#include "level/binfile.h"
#include "test_support.h"

using TList = std::vector<std::string>;

TEST(RecentFiles, NewPathsGoOnTopAndTheSixthEntryGoes) {
    TList list;
    for (const char* path : {"a.vlm", "b.vlm", "c.vlm", "d.vlm", "e.vlm"})
        AddRecentFile(list, path);
    EXPECT_EQ(list, (TList{"e.vlm", "d.vlm", "c.vlm", "b.vlm", "a.vlm"}));
    AddRecentFile(list, "f.vlm");
    // A sixth distinct path pushes out the oldest, a.vlm.
    EXPECT_EQ(list, (TList{"f.vlm", "e.vlm", "d.vlm", "c.vlm", "b.vlm"}));
}

// A path already in the list moves to the top without a duplicate, in the spelling just used.
TEST(RecentFiles, AKnownPathMovesToTheTop) {
    // In the third case, "/P/B.VLM" matches "/p/b.vlm" and is replaced by the lower-case spelling;
    // a trailing space makes a different path.
    struct Case {
        TList before;
        const char* path;
        TList after;
    } cases[] = {
        {{"/p/a.vlm", "/p/b.vlm", "/p/c.vlm"}, "/p/c.vlm", {"/p/c.vlm", "/p/a.vlm", "/p/b.vlm"}},
        {{"/p/a.vlm", "/p/b.vlm"}, "/p/a.vlm", {"/p/a.vlm", "/p/b.vlm"}},
        {{"/p/a.vlm", "/P/B.VLM"}, "/p/b.vlm", {"/p/b.vlm", "/p/a.vlm"}},
        {{"1", "2", "3", "4", "5"}, "5", {"5", "1", "2", "3", "4"}},
        {{"/p/\xC9t\xE9.vlm"}, "/P/\xE9T\xC9.VLM", {"/P/\xE9T\xC9.VLM"}},     // accented letters, ANSI
        {{"/p/a.vlm"}, "/p/a.vlm ", {"/p/a.vlm ", "/p/a.vlm"}},               // not the same path
        {{"/p/a\xD7.vlm"}, "/p/a\xF7.vlm", {"/p/a\xF7.vlm", "/p/a\xD7.vlm"}}, // signs, not letters
    };
    for (const Case& c : cases) {
        TList list = c.before;
        AddRecentFile(list, c.path);
        EXPECT_EQ(list, c.after) << c.path;
    }
}

TEST(RecentFiles, MenuCaptionsNumberTheEntriesFromOne) {
    // The caption is & before the one-based number (index 0 gives &1), then a space and the path
    // unchanged.
    EXPECT_EQ(RecentFileCaption(0, "C:\\levels\\one.vlm"), "&1 C:\\levels\\one.vlm");
    EXPECT_EQ(RecentFileCaption(4, "/x.vlm"), "&5 /x.vlm");
    EXPECT_EQ(FirstRecentMenuItem, 10);
}

TEST(RecentFiles, TheFileHoldsOnePathALineWithCrLf) {
    TTempDir dir;
    const std::string path = dir.File("rconfig.cnf");
    WriteRecentFiles({"/p/new.vlm", "/p/old.vlm"}, path);
    const std::string want = "/p/new.vlm\r\n/p/old.vlm\r\n";
    EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>(want.begin(), want.end()));
    EXPECT_EQ(ReadRecentFiles(path), (TList{"/p/new.vlm", "/p/old.vlm"}));

    // An empty list writes an empty file, and reading it gives no entries.
    WriteRecentFiles({}, path);
    EXPECT_TRUE(ReadBytes(path).empty());
    EXPECT_TRUE(ReadRecentFiles(path).empty());
    // Rewriting leaves only the one file in the folder.
    EXPECT_EQ(dir.Entries(), TList{"rconfig.cnf"});
}

TEST(RecentFiles, ReadingTakesAnyLineEndAndAtMostFiveLines) {
    // CR, LF and CRLF each end a line. A last line without an ending still counts, empty lines
    // stay as empty entries, and lines after the fifth are dropped.
    struct Case {
        std::string text;
        TList list;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", {"1", "2", "3", "4", "5"}},
        {"C:\\Levels\\My Level.vlm\r\n", {"C:\\Levels\\My Level.vlm"}},
    };
    TTempDir dir;
    const std::string path = dir.File("rconfig.cnf");
    for (const Case& c : cases) {
        WriteBytes(path, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
        EXPECT_EQ(ReadRecentFiles(path), c.list) << c.text;
    }
    // A missing file reads as an empty list rather than raising an error.
    EXPECT_TRUE(ReadRecentFiles(dir.File("missing.cnf")).empty());
}
