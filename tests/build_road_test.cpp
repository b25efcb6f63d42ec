// Build Level's whole road: a base level file from the emitter, the optional files, the messages and
// the level file written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "levelbuild/build_level.h"
#include "itemtool/items_writer.h"
#include "level/binfile.h"
#include "level/build_error.h"
#include "level/level_file.h"
#include "level_emitter.h"
#include "test_support.h"

namespace {

// Each test gets a fresh temporary folder, a project holding two rooms and an empty level, so
// counters and collected messages start at zero for every test.
struct BuildRoad : ::testing::Test {
    TTempDir dir;
    std::string base = dir.File("base.phd");
    std::string out = dir.File("out.phd");
    std::unique_ptr<TEditorProject> project = NewProject();
    TLevelPtr level = NewLevel();
    std::string loaded;
    int reads = 0;
    std::vector<std::string> shown;
    // The third argument is counted in reads, which the tests use as the number of base-level
    // reads. The fourth gets every message the build shows, collected in shown so it can be
    // compared with the report.
    TBuildContext context{EditorFolder(), loaded, [this](TLevel&) { ++reads; },
                          [this](const std::string& m) { shown.push_back(m); }};

    void SetUp() override {
        // The base file is a real level written by the emitter, so a build reads a valid base with
        // its own textures and entities.
        EmitLevelFile(base, SampleLevel(gkTR1), gkTR1);
        AddRoom(*project, 1, 3, 3, 32, 4);
        AddRoom(*project, 2, 2, 2, 30, 6);
    }
    // Items, meshes and script paths start blank, and blank paths are skipped without a message.
    TBuildPaths Paths() const { return {out, base, "", "", ""}; }
    TBuildReport Run(const TBuildPaths& paths) { return BuildLevel(*level, *project, paths, context); }
    // The written level, read back.
    TLevelPtr Written() {
        TLevelPtr back = NewLevel();
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_EQ(ReadLevelFile(*back, out), lfDone);
        return back;
    }
};

TEST_F(BuildRoad, BuildsAndWritesTheLevel) {
    TBuildReport report = Run(Paths());
    EXPECT_TRUE(report.Written);
    EXPECT_FALSE(report.Stopped);
    EXPECT_TRUE(report.Messages.empty());
    // After a good read, the context's loaded field holds the base path as typed.
    EXPECT_EQ(loaded, base);
    EXPECT_EQ(reads, 1);
    TLevelPtr back = Written();
    EXPECT_EQ(back->NumRooms, 2);
    EXPECT_EQ(back->NumEntities, 1);
    EXPECT_EQ(back->NumCameras, 0);
    EXPECT_EQ(back->FloorData[0], back->NumFloorData);
    EXPECT_EQ(back->Rooms[1].YBottom, 8 * 256);
    EXPECT_EQ(back->NumObjectTextures, 3); // carried through from the base level
}

// A second build from the same base reuses the level already loaded, so reads stays 1, and it
// writes byte-for-byte the same file.
TEST_F(BuildRoad, SecondBuildWithTheSameBaseReadsItOnce) {
    Run(Paths());
    const std::vector<std::uint8_t> first = ReadBytes(out);
    TBuildReport report = Run(Paths());
    EXPECT_TRUE(report.Written);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(ReadBytes(out), first);
}

// Blank or space-only names ask for a name. A trailing space is not trimmed, so that file is not
// found. The junk file is read once and refused: its first four bytes 1,2,3,4 read little-endian
// give $04030201.
TEST_F(BuildRoad, BaseLevelThatCannotBeUsedStopsTheBuild) {
    WriteBytes(dir.File("junk.phd"), {1, 2, 3, 4, 5, 6, 7, 8});
    struct {
        std::string Base;
        std::string Message;
        int Reads;
    } cases[] = {
        {"   ", " Please type the Base Level name ", 0},
        {"", " Please type the Base Level name ", 0},
        {base + " ", "Base Level file " + base + " " + " not found", 0}, // tested as typed
        {dir.File("none.phd"), "Base Level file " + dir.File("none.phd") + " not found", 0},
        {dir.File("junk.phd"), dir.File("junk.phd") + ": unrecognised version word $04030201", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        // These values are reset before each case, so a loaded still equal to "previous.phd"
        // proves that a refusal before any read left the model untouched.
        loaded = "previous.phd";
        reads = 0;
        shown.clear();
        // The snapshot lets a refusal before any read be checked against the level as it was.
        TLevelPtr before = SnapshotLevel(*level);
        TBuildPaths paths = Paths();
        paths.BaseLevel = c.Base;
        TBuildReport report = Run(paths);
        EXPECT_TRUE(report.Stopped);
        EXPECT_FALSE(report.Written);
        EXPECT_EQ(report.Messages, std::vector<std::string>{c.Message});
        // Every reported message has also gone through the show callback, in the same order.
        EXPECT_EQ(shown, report.Messages);
        EXPECT_EQ(reads, c.Reads);
        if (c.Reads == 0) {
            EXPECT_EQ(loaded, "previous.phd");
            EXPECT_TRUE(SameLevel(*level, *before));
        } else {
            EXPECT_EQ(loaded, ""); // the model holds no level now
        }
        // A stopped build never creates the output file.
        EXPECT_FALSE(FileExists(out));
    }
}

// Each missing optional file yields one message, in items, meshes, script order, and the level is
// still written with the base's single entity.
TEST_F(BuildRoad, MissingFilesAreReportedAndTheBuildGoesOn) {
    TBuildPaths paths = Paths();
    paths.Items = dir.File("none.itm");
    paths.Meshes = dir.File("none.msh");
    paths.Script = dir.File("none.scp");
    TBuildReport report = Run(paths);
    EXPECT_EQ(report.Messages, (std::vector<std::string>{"Items file " + paths.Items + " not found",
                                                         "Meshes file " + paths.Meshes + " not found",
                                                         "Scripting file " + paths.Script + " not found"}));
    EXPECT_TRUE(report.Written);
    EXPECT_EQ(Written()->NumEntities, 1);
    // Blank paths are skipped without a word.
    paths.Items = paths.Meshes = paths.Script = "  ";
    // Paths of spaces count as blank and produce no message at all.
    EXPECT_TRUE(Run(paths).Messages.empty());
}

TEST_F(BuildRoad, FilesThatAreRefusedAreReportedAndTheBuildGoesOn) {
    TBuildPaths paths = Paths();
    paths.Items = dir.File("junk.itm");
    paths.Meshes = dir.File("junk.msh");
    // Forty bytes of 'x' are not recognised as either format, so each file gets its own "is not"
    // message.
    WriteBytes(paths.Items, std::vector<std::uint8_t>(40, 'x'));
    WriteBytes(paths.Meshes, std::vector<std::uint8_t>(40, 'x'));
    TBuildReport report = Run(paths);
    EXPECT_EQ(report.Messages, (std::vector<std::string>{"Items file " + paths.Items + " is not an items file",
                                                         "Meshes file " + paths.Meshes + " is not a meshes file"}));
    EXPECT_TRUE(report.Written);
    EXPECT_EQ(Written()->NumEntities, 1);
}

TEST_F(BuildRoad, ScriptErrorIsShownAndTheLevelStillWritten) {
    std::string text;
    for (int i = 1; i < 12; ++i)
        text += "; line " + std::to_string(i) + "\r\n";
    text += "Foo(1)\r\n";
    TBuildPaths paths = Paths();
    paths.Script = dir.File("level.scp");
    WriteBytes(paths.Script, std::vector<std::uint8_t>(text.begin(), text.end()));
    TBuildReport report = Run(paths);
    EXPECT_EQ(report.Messages, std::vector<std::string>{"Error at Line 12:Invalid Command:->Foo(1)"});
    EXPECT_TRUE(report.Written);
    EXPECT_EQ(Written()->NumRooms, 2);
}

// The items file's 3 entities and 2 cameras replace the base's 1 entity and 0 cameras.
TEST_F(BuildRoad, ItemsFileReplacesThePlayerAndTheCameras) {
    TLevelPtr items = NewLevel();
    items->GameKind = gkTR1;
    items->NumEntities = 3;
    items->EntitiesShort[2].TypeID = 42;
    items->NumCameras = 2;
    items->NumFloorData = 1;
    items->FloorData[0] = 1;
    TBuildPaths paths = Paths();
    paths.Items = dir.File("level.itm");
    ASSERT_EQ(WriteItemsFile(*items, paths.Items), itwWritten);
    TBuildReport report = Run(paths);
    EXPECT_TRUE(report.Messages.empty());
    TLevelPtr back = Written();
    EXPECT_EQ(back->NumEntities, 3);
    EXPECT_EQ(back->EntitiesShort[2].TypeID, 42);
    EXPECT_EQ(back->NumCameras, 2);
}

// An invalid room makes BuildLevel throw EBuildError. The old output keeps its bytes and no other
// file is left in the folder.
TEST_F(BuildRoad, RefusedBuildLeavesTheOldOutputFile) {
    WriteBytes(out, {9, 9, 9});
    EditorStyle(project->Rooms[1], 1, 1).Kind = skSidePortal; // a door without a target room
    EXPECT_THROW(Run(Paths()), EBuildError);
    EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{9, 9, 9}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"base.phd", "out.phd"}));
}

} // namespace
