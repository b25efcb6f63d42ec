// XEBITEM run as a program on files in a temporary folder: its lines, exit codes, and the files it
// changes and the ones it must leave alone; the save-then-restore cycle on levels of every kind.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "itemtool/items_writer.h"
#include "level/level_file.h"
#include "level_emitter.h"
#include "test_support.h"

namespace {

// Result of one tool run: the exit code, left at -1 when the child did not exit normally, and the
// full text of standard output and error.
struct TRun {
    int ExitCode = -1;
    std::string Out, Err;
};

std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the tool in folder cwd with the given arguments; standard output and error are captured apart.
TRun RunTool(const std::string& cwd, const std::vector<std::string>& args) {
    // The capture files go in the parent of cwd, so they never appear among the working folder's
    // entries that tests compare; O_TRUNC empties them on each run.
    const std::string out = cwd + "/../xebitem.out", err = cwd + "/../xebitem.err";
    pid_t pid = ::fork();
    // The child moves into cwd, then points descriptors 1 and 2 at the capture files. Any failure,
    // including a failed execv, ends with _exit(127), which skips the copied test process's exit
    // handlers and stdio flushing.
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) ::_exit(127);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        // argv[0] is fixed as XEBITEM; the given arguments follow, and a null pointer ends the
        // list, as execv requires.
        argv.push_back(const_cast<char*>("XEBITEM"));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(XEBITEM_PATH, argv.data());
        ::_exit(127);
    }
    // The parent waits for the child before reading its files, so the captured output is complete.
    int status = 0;
    ::waitpid(pid, &status, 0);
    TRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    return run;
}

// Banner that begins the standard output of every run; each expected output starts with it.
const std::string Header = "XEBITEM.EXE. V 3.0, Save/Restore Items in a PHD/TUB/TR2 level.\n"
                           "Linux port, part of the Velmoran3D project.\n"
                           "\n";
// Printed after Header when fewer than three arguments are given.
const std::string Usage = "Sintax: XEBITEM infile.phd/tub/tr2  items_file /S|/R\n"
                          "\n"
                          "/S will Save the Items from infile into items_file\n"
                          "/R will Restore the Items from items_file\n"
                          "\n"
                          "\n";

// The sample level with a build boundary of 5 in its floor data and three words of items after it;
// room 1's sectors 3 and 6 and room 2's sector 8 point into them, the others into the built part.
TEmitLevel ItemsLevel(std::int32_t kind) {
    TEmitLevel l = SampleLevel(kind);
    // Word 0 holds the boundary 5. Words 1 to 4 are the built part, and 0xC1, 0xC2 and 0xC3 at
    // indexes 5 to 7 are the items tail.
    l.FloorData = {5, 0x11, 0x12, 0x13, 0x14, 0xC1, 0xC2, 0xC3};
    // Every sector starts at index 1, inside the built part, before the four below are moved.
    for (auto& room : l.Rooms)
        for (auto& s : room.Sectors)
            s.FloorDataIndex = 1;
    // Index 4 is the last built word, just below the boundary, so a restore must leave this sector
    // alone, as the save-then-restore test expects.
    l.Rooms[0].Sectors[1].FloorDataIndex = 4;
    // Indexes 5, 7 and 6 are the tail's first, third and second words.
    l.Rooms[0].Sectors[2].FloorDataIndex = 5;
    l.Rooms[0].Sectors[5].FloorDataIndex = 7;
    l.Rooms[1].Sectors[7].FloorDataIndex = 6;
    return l;
}

// Any kind other than gkTR1 and gkTR1UB maps to level.tr2, so gkTR2 and gkTR3 share one file name.
const char* LevelName(std::int32_t kind) {
    return kind == gkTR1 ? "level.phd" : kind == gkTR1UB ? "level.tub" : "level.tr2";
}

// Each test gets a temporary folder whose work subfolder is where the tool runs; capture files and
// files written with top.File sit beside it, outside the listing.
class XebitemTest : public ::testing::Test {
  protected:
    TTempDir top;
    std::string dir;
    void SetUp() override {
        dir = top.File("work");
        // ASSERT in SetUp stops the test if the work folder cannot be made.
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    // Names in the work folder, sorted so comparisons do not depend on directory order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes the items level of kind 1 as level.phd and returns its bytes.
    std::vector<std::uint8_t> PutLevel(std::int32_t kind = gkTR1) {
        // The file is named for the kind, and its bytes are returned so tests can check that the
        // tool left it untouched.
        return EmitLevelFile(File(LevelName(kind)), ItemsLevel(kind), kind).Bytes;
    }
};

// The last list names a level that does not exist and still gets the usage, so the argument count
// is checked before any file is opened. Nothing is created in any round.
TEST_F(XebitemTest, TooFewArgumentsWriteTheUsage) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"level.phd"}, {"level.phd", "items.itm"}, {"none.phd", "items.itm"}}) {
        PutLevel();
        TRun run = RunTool(dir, args);
        EXPECT_EQ(run.Out, Header + Usage);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(Entries(), std::vector<std::string>{"level.phd"});
    }
}

TEST_F(XebitemTest, MissingFilesAreNamedAsGiven) {
    // The missing level is reported with its relative path as typed, before "Opening the file...",
    // and the folder stays empty.
    TRun run = RunTool(dir, {"sub/none.phd", "items.itm", "/S"});
    EXPECT_EQ(run.Out, Header + "File sub/none.phd Not Found!.\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Entries().empty());

    const auto level = PutLevel();
    // Both cases of the switch restore. The level is opened first, then the missing items file
    // ends the run with the level unchanged.
    for (const char* sw : {"/R", "/r"}) {
        run = RunTool(dir, {"level.phd", "none.itm", sw});
        EXPECT_EQ(run.Out, Header + "Opening the file...\nFile none.itm Not Found!.\n");
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(ReadBytes(File("level.phd")), level);
        EXPECT_EQ(Entries(), std::vector<std::string>{"level.phd"});
    }
}

TEST_F(XebitemTest, UnreadableLevelsTouchNothing) {
    // An unknown version word, and a count beyond the model's capacity.
    auto bytes = PutLevel();
    // Overwrites the first 32-bit word of the copy, the version word.
    PutU32(bytes, 0, 0x21);
    WriteBytes(File("bad.phd"), bytes);
    auto big = PutLevel();
    // Emitted again only to learn the byte offset of NumEntities in this layout.
    auto emitted = EmitLevel(ItemsLevel(gkTR1), gkTR1);
    PutU32(big, emitted.At("NumEntities"), 5000);
    WriteBytes(File("big.phd"), big);
    for (const char* name : {"bad.phd", "big.phd"}) {
        TRun run = RunTool(dir, {name, "items.itm", "/S"});
        EXPECT_EQ(run.Out, Header + "Opening the file...\nError Opening the file!.\n\n") << name;
        EXPECT_NE(run.Err.find(name), std::string::npos) << run.Err;
        EXPECT_EQ(run.ExitCode, 1);
    }
    // Both reads fail before anything is written: no items.itm appears.
    EXPECT_EQ(ReadBytes(File("bad.phd")), bytes);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bad.phd", "big.phd", "level.phd"}));
}

TEST_F(XebitemTest, ATruncatedLevelEndsWithTheRunTimeMessage) {
    auto bytes = PutLevel();
    // Cutting the file in half makes reads run past its end.
    bytes.resize(bytes.size() / 2);
    WriteBytes(File("level.phd"), bytes);
    TRun run = RunTool(dir, {"level.phd", "items.itm", "/S"});
    EXPECT_EQ(run.Out, Header + "Opening the file...\n");
    // The run-time's exception report begins standard error, and its message names the file.
    EXPECT_EQ(run.Err.rfind("Exception EInOutError in module XEBITEM at ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find("\nRead beyond end of file: level.phd\n"), std::string::npos) << run.Err;
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Entries(), std::vector<std::string>{"level.phd"});
}

TEST_F(XebitemTest, AnUnknownSwitchReadsTheLevelAndDoesNothingElse) {
    const auto level = PutLevel();
    // Anything but a bare /S or /R in either case, even /SR or an empty string, reads the level
    // and prints "Done.", yet still exits 1.
    for (const char* sw : {"/x", "/save", "S", "-s", "/SR", "/ S", ""}) {
        TRun run = RunTool(dir, {"level.phd", "items.itm", sw});
        EXPECT_EQ(run.Out, Header + "Opening the file...\nDone.\n") << sw;
        EXPECT_NE(run.Err.find("Unknown switch"), std::string::npos);
        EXPECT_EQ(run.ExitCode, 1) << sw;
    }
    EXPECT_EQ(ReadBytes(File("level.phd")), level);
    EXPECT_EQ(Entries(), std::vector<std::string>{"level.phd"});
}

TEST_F(XebitemTest, SaveWritesTheItemsOfTheLevel) {
    for (std::int32_t kind : {gkTR1, gkTR2}) {
        const auto level = PutLevel(kind);
        // The expected items file is made in process from the level as read and written outside
        // the work folder.
        TLevelPtr model = NewLevel();
        ASSERT_EQ(ReadLevelFile(*model, File(LevelName(kind))), lfDone);
        ASSERT_EQ(WriteItemsFile(*model, top.File("expect.itm")), itwWritten);
        for (const char* sw : {"/S", "/s"}) {
            // Removed first, so a file left by the previous switch cannot satisfy the comparison.
            std::filesystem::remove(File("items.itm"));
            // A fourth argument is accepted and does not change the output.
            TRun run = RunTool(dir, {LevelName(kind), "items.itm", sw, "ignored"});
            EXPECT_EQ(run.Out, Header + "Opening the file...\nSaving...\nDone.\n");
            EXPECT_EQ(run.Err, "");
            EXPECT_EQ(run.ExitCode, 0);
            EXPECT_EQ(ReadBytes(File("items.itm")), ReadBytes(top.File("expect.itm"))) << kind;
            EXPECT_EQ(ReadBytes(File(LevelName(kind))), level);
        }
        std::filesystem::remove(File(LevelName(kind)));
    }
}

TEST_F(XebitemTest, SaveRefusesABoundaryBeyondTheFloorData) {
    TEmitLevel l = ItemsLevel(gkTR1);
    l.FloorData[0] = 9; // eight words of floor data
    EmitLevelFile(File("level.phd"), l, gkTR1);
    // This earlier items file of three bytes must survive, so the refusal comes before the file is
    // created or truncated.
    WriteBytes(File("items.itm"), {1, 2, 3});
    TRun run = RunTool(dir, {"level.phd", "items.itm", "/S"});
    EXPECT_EQ(run.Out, Header + "Opening the file...\nSaving...\n");
    EXPECT_NE(run.Err.find("items.itm"), std::string::npos) << run.Err;
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(ReadBytes(File("items.itm")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(XebitemTest, AnItemsFileThatCannotBeCreatedEndsWithTheRunTimeMessage) {
    PutLevel();
    // A path through folders that do not exist cannot be created. The run-time's "File not found"
    // message follows, and nothing is left in the work folder.
    TRun run = RunTool(dir, {"level.phd", "no/such/items.itm", "/S"});
    EXPECT_EQ(run.Out, Header + "Opening the file...\nSaving...\n");
    EXPECT_NE(run.Err.find("\nFile not found: no/such/items.itm\n"), std::string::npos) << run.Err;
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Entries(), std::vector<std::string>{"level.phd"});
}

// A restore from an items file that is not valid leaves the level file byte for byte as it was.
TEST_F(XebitemTest, InvalidItemsFilesLeaveTheLevelFileIntact) {
    const auto level = PutLevel();
    // A real save gives the valid file from which the bad ones are made.
    ASSERT_EQ(RunTool(dir, {"level.phd", "good.itm", "/S"}).ExitCode, 0);
    const auto good = ReadBytes(File("good.itm"));

    auto badMagic = good;
    // Changes byte 1, inside the file's magic.
    badMagic[1] = 'q';
    auto badLink = good;
    const std::uint16_t link[] = {9, 1, 0}; // room 9 of a two-room level
    // Adds the three 16-bit words as six raw bytes in the host's byte order.
    badLink.insert(badLink.end(), reinterpret_cast<const std::uint8_t*>(link),
                   reinterpret_cast<const std::uint8_t*>(link) + 6);
    struct TCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    for (const TCase& c : {TCase{"magic.itm", badMagic}, TCase{"link.itm", badLink}}) {
        WriteBytes(File(c.name), c.bytes);
        TRun run = RunTool(dir, {"level.phd", c.name, "/R"});
        EXPECT_EQ(run.Out, Header + "Opening the file...\nRestoring...\nITM file is not valid!!!\n")
            << c.name;
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(ReadBytes(File("level.phd")), level) << c.name;
    }
    // Another run checks that standard error names the refused file followed by a colon.
    EXPECT_NE(RunTool(dir, {"level.phd", "link.itm", "/R"}).Err.find("link.itm: "), std::string::npos);

    // A file that ends inside a record: the run-time's message, exit 1, the level intact.
    WriteBytes(File("short.itm"), std::vector<std::uint8_t>(good.begin(), good.begin() + 20));
    TRun run = RunTool(dir, {"level.phd", "short.itm", "/R"});
    EXPECT_EQ(run.Out, Header + "Opening the file...\nRestoring...\n");
    EXPECT_NE(run.Err.find("Read beyond end of file: short.itm"), std::string::npos) << run.Err;
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(ReadBytes(File("level.phd")), level);
    // Restores add no files; only the ones the test wrote are present.
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"good.itm", "level.phd", "link.itm", "magic.itm", "short.itm"}));
}

// An items file saved from a level of one record form and restored into a level of the other is refused
// for its game kind, both ways; the level file stays byte for byte as it was. Within one form the kinds
// share their items files.
TEST_F(XebitemTest, ItemsOfTheOtherRecordFormAreRefusedForTheLevelsGameKind) {
    // Fixed parts of the refusal message; each case appends the target level's kind number.
    const std::string shortSaved =
        "it was saved from a level of game kind 1 or 2 (.phd, .tub), whose records "
        "are short, and this level is of game kind ";
    const std::string longSaved = "it was saved from a level of game kind 3 or 4 (.tr2), whose records are "
                                  "long, and this level is of game kind ";
    const struct {
        std::int32_t from, into;
        std::string says; // empty: restored
    } cases[] = {
        {gkTR1, gkTR2, shortSaved + "3"},
        {gkTR1UB, gkTR3, shortSaved + "4"},
        {gkTR2, gkTR1, longSaved + "1"},
        {gkTR3, gkTR1UB, longSaved + "2"},
        {gkTR1, gkTR1UB, ""},
        {gkTR3, gkTR2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " into " + std::to_string(c.into));
        // The source level gets a "from" prefix because gkTR3 and gkTR2 both map to level.tr2 and
        // would otherwise overwrite each other.
        EmitLevelFile(File("from") + LevelName(c.from), ItemsLevel(c.from), c.from);
        const std::string into = File(LevelName(c.into));
        const auto level = EmitLevelFile(into, ItemsLevel(c.into), c.into).Bytes;
        ASSERT_EQ(RunTool(dir, {std::string("from") + LevelName(c.from), "items.itm", "/S"}).ExitCode, 0);
        TRun run = RunTool(dir, {LevelName(c.into), "items.itm", "/R"});
        if (c.says.empty()) {
            EXPECT_EQ(run.Out, Header + "Opening the file...\nRestoring...\nDone.\n");
            EXPECT_EQ(run.ExitCode, 0);
            // An accepted restore must change the target file, since the tail is appended to it.
            EXPECT_NE(ReadBytes(into), level);
        } else {
            EXPECT_EQ(run.Out, Header + "Opening the file...\nRestoring...\nITM file is not valid!!!\n");
            EXPECT_EQ(run.Err,
                      "items.itm: the items file does not fit this level's game kind: " + c.says + "\n");
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(ReadBytes(into), level);
        }
        // Empties the work folder so each case starts from nothing.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(e.path());
    }
}

// Save, then restore into the same unchanged level: the tail is appended after the level's floor data, the
// linked sectors point at the copy, and everything else comes out as it was.
TEST_F(XebitemTest, SaveThenRestoreGivesTheItemsBack) {
    for (std::int32_t kind : {gkTR1, gkTR1UB, gkTR2, gkTR3}) {
        const char* name = LevelName(kind);
        PutLevel(kind);
        // Only gkTR2 uses the lower-case switches, so both cases are covered in one loop.
        const std::string save = kind == gkTR2 ? "/s" : "/S", restore = kind == gkTR2 ? "/r" : "/R";
        ASSERT_EQ(RunTool(dir, {name, "items.itm", save}).ExitCode, 0);
        TRun run = RunTool(dir, {name, "items.itm", restore});
        EXPECT_EQ(run.Out, Header + "Opening the file...\nRestoring...\nDone.\n");
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.ExitCode, 0);

        TEmitLevel expect = ItemsLevel(kind);
        // The tail goes after the eight existing words, at indexes 8 to 10, while the boundary
        // word stays 5. Each linked sector moves by 8 - 5 = 3, so 5 becomes 8, 7 becomes 10 and 6
        // becomes 9.
        expect.FloorData.insert(expect.FloorData.end(), {0xC1, 0xC2, 0xC3});
        expect.Rooms[0].Sectors[2].FloorDataIndex = 8;
        expect.Rooms[0].Sectors[5].FloorDataIndex = 10;
        expect.Rooms[1].Sectors[7].FloorDataIndex = 9;
        // Compared with a fresh emission of the expected model, so every other byte must match
        // too.
        EXPECT_EQ(ReadBytes(File(name)), EmitLevel(expect, kind).Bytes) << "kind " << kind;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"items.itm", name}));
        std::filesystem::remove(File(name));
        std::filesystem::remove(File("items.itm"));
    }
}

} // namespace
