// Build Level as the user runs it: the menu command, the build dialog answered by the test, the frame
// drawn before the build, the messages in message boxes, the cursor, and the level file written.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "level/binfile.h"
#include "level/level_file.h"
#include "level/level_model.h"
#include "level_emitter.h"
#include "levelbuild/build_level.h"
#include "test_support.h"

namespace {

// The editor has a NewProject of its own, so the rooms are made here rather than by the build fixture:
// room r (from 1) an open grid of nx columns by nz rows at block posY, every face textured.
TEditorRoom& AddRoom(TEditorProject& project, int r, int nx, int nz, int posY, int height) {
    TEditorRoom& room = project.Rooms[r - 1];
    std::memset(static_cast<void*>(&room), 0, sizeof(TEditorRoom));
    room.PosX = 10 * r;
    room.PosZ = 20 * r;
    room.PosY = static_cast<std::uint8_t>(posY);
    room.Height = static_cast<std::uint8_t>(height);
    room.Grid.NumXSectors = static_cast<std::uint16_t>(nx);
    room.Grid.NumZSectors = static_cast<std::uint16_t>(nz);
    for (int k = 0; k < nx * nz; ++k) {
        room.Grid.Sectors[k] = {0, 0xFFFF, 255, 0, 255, static_cast<std::int8_t>(height)};
        for (int i = 0; i < NumFaceSlots; ++i) {
            room.Styles[k].FloorTextures[i] = i;
            room.Styles[k].CeilingTextures[i] = 5 + i;
        }
    }
    if (project.RoomCount < r) project.RoomCount = static_cast<std::uint8_t>(r);
    return room;
}
TSector& EditorSector(TEditorRoom& room, int x, int z) {
    return room.Grid.Sectors[(x - 1) * room.Grid.NumZSectors + z - 1];
}
TSectorStyle& EditorStyle(TEditorRoom& room, int x, int z) {
    return room.Styles[(x - 1) * room.Grid.NumZSectors + z - 1];
}

using TCursors = std::vector<TCursor>;
const TCursors HourglassThenDefault = {TCursor::crHourGlass, TCursor::crDefault};

class BuildCommand : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The editor set its own folder; the template lies where the build copies it.
        ExeDir = VELMORAN_EDITOR_DIR "/";
        EmitLevelFile(base, SampleLevel(gkTR1), gkTR1);
        AddRoom(Project, 1, 3, 3, 32, 4);
        AddRoom(Project, 2, 2, 2, 30, 6);
    }

    TBuildPaths Paths() const { return {out, base, "", "", ""}; }

    // The next showing of the build dialog: the paths typed, then "Build Level".
    void AnswerDialog(const TBuildPaths& paths) {
        Backend().AnswerModal(*Form7, [paths](TForm& f) {
            auto& d = static_cast<TForm7&>(f);
            d.Edit4.SetText(paths.Output);
            d.Edit3.SetText(paths.BaseLevel);
            d.Edit5.SetText(paths.Items);
            d.Edit6.SetText(paths.Meshes);
            d.Edit7.SetText(paths.Script);
            d.Button3.Click();
            return mrOk;
        });
    }

    // Build Level from the File menu with the dialog answered; returns the messages shown.
    std::vector<std::string> Build(const TBuildPaths& paths) {
        AnswerDialog(paths);
        Backend().CursorLog.clear();
        Form1->BuildLevel1->UserClick();
        return TakeMessages();
    }

    int Frames() { return ViewPanel().Offscreen().SwapCount(); }

    TTempDir dir;
    std::string base = dir.File("base.phd");
    std::string out = dir.File("out.phd");
};

TEST_F(BuildCommand, CancelDoesNothing) {
    // The dialog's Cancel button, then its close box (no answer: the result is 2).
    Backend().AnswerModal(*Form7, [](TForm& f) {
        static_cast<TForm7&>(f).Button4.Click();
        return mrNone;
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int frames = Frames();
        Backend().CursorLog.clear();
        Form1->BuildLevel1->UserClick();
        EXPECT_EQ(Backend().ModalsShown.back(), Form7);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(Frames(), frames);
        EXPECT_EQ(Backend().CursorLog, TCursors{TCursor::crDefault});
        EXPECT_EQ(LoadedBasePath, "");
        EXPECT_EQ(Level.NumRooms, 0);
        EXPECT_FALSE(FileExists(out));
    }
}

TEST_F(BuildCommand, BaseLevelThatIsBlankOrMissingStops) {
    struct {
        std::string Base, Message;
    } cases[] = {
        {"   ", " Please type the Base Level name "},
        {dir.File("none.phd"), "Base Level file " + dir.File("none.phd") + " not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        // When the message shows, the view has drawn one frame and the hourglass is on.
        const int frames = Frames();
        int framesAtMessage = -1;
        TCursor cursorAtMessage = TCursor::crDefault;
        Backend().OnMessage = [&](const std::string&) {
            framesAtMessage = Frames();
            cursorAtMessage = Backend().Cursor;
        };
        TBuildPaths paths = Paths();
        paths.BaseLevel = c.Base;
        EXPECT_EQ(Build(paths), std::vector<std::string>{c.Message});
        EXPECT_EQ(framesAtMessage, frames + 1);
        EXPECT_EQ(cursorAtMessage, TCursor::crHourGlass);
        EXPECT_EQ(Frames(), frames + 1);
        EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
        EXPECT_EQ(LoadedBasePath, "");
        EXPECT_FALSE(FileExists(out));
    }
}

TEST_F(BuildCommand, BuildsTheLevelThatReadsBack) {
    // Room 1 has a door to room 2 in sector 5 and a view of room 2 on its low-z edge.
    TEditorRoom& room = Project.Rooms[0];
    EditorStyle(room, 2, 2).Kind = skSidePortal;
    EditorSector(room, 2, 2).RoomAbove = 1;
    room.PortalCount = 1;
    room.Portals[0] = {pvFront, 0, 2, 2, 3, 1, 2};
    Project.CurrentRoom = 2;
    AnswerDialog(Paths());
    Backend().CursorLog.clear();
    Form1->MainMenu1.UserShortCut({vkF10, {}});
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
    EXPECT_EQ(LoadedBasePath, base);

    TLevelPtr back = NewLevel();
    ASSERT_EQ(ReadLevelFile(*back, out), lfDone);
    EXPECT_EQ(back->NumRooms, 2);
    EXPECT_EQ(back->NumEntities, 1);
    EXPECT_EQ(back->EntitiesShort[0].Room, 1);
    EXPECT_EQ(back->NumCameras, 0);
    EXPECT_EQ(back->NumObjectTextures, 3); // from the base level
    ASSERT_EQ(back->Rooms[0].NumPortals, 1);
    EXPECT_EQ(back->Rooms[0].Portals[0].AdjoiningRoom, 1);
    const TSector& door = back->Rooms[0].Grid.Sectors[4];
    EXPECT_EQ(door.RoomAbove, 255);
    EXPECT_EQ(back->FloorData[door.FloorDataIndex], 0x8001);
    EXPECT_EQ(back->FloorData[door.FloorDataIndex + 1], 1);
    EXPECT_EQ(back->FloorData[0], back->NumFloorData);
}

TEST_F(BuildCommand, SecondBuildUsesTheBaseLevelReadByTheFirst) {
    ASSERT_TRUE(Build(Paths()).empty());
    const std::vector<std::uint8_t> first = ReadBytes(out);
    // Were the base read again, the build would stop on this.
    WriteBytes(base, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(Build(Paths()).empty());
    EXPECT_EQ(ReadBytes(out), first);
    EXPECT_EQ(LoadedBasePath, base);
    EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
}

TEST_F(BuildCommand, MissingFilesAreReportedInOrderAndTheLevelWritten) {
    TBuildPaths paths = Paths();
    paths.Items = dir.File("none.itm");
    paths.Meshes = dir.File("none.msh");
    paths.Script = dir.File("none.scp");
    EXPECT_EQ(Build(paths), (std::vector<std::string>{"Items file " + paths.Items + " not found",
                                                      "Meshes file " + paths.Meshes + " not found",
                                                      "Scripting file " + paths.Script + " not found"}));
    TLevelPtr back = NewLevel();
    EXPECT_EQ(ReadLevelFile(*back, out), lfDone);
    EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
}

TEST_F(BuildCommand, ScriptErrorIsShownWithItsLineAndTheLevelWritten) {
    const std::string text = "; the doors\r\n\r\nFoo(1)\r\n";
    TBuildPaths paths = Paths();
    paths.Script = dir.File("level.scp");
    WriteBytes(paths.Script, std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(Build(paths), std::vector<std::string>{"Error at Line 3:Invalid Command:->Foo(1)"});
    TLevelPtr back = NewLevel();
    EXPECT_EQ(ReadLevelFile(*back, out), lfDone);
    EXPECT_EQ(back->NumRooms, 2);
    EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
}

// Each refusal is shown in one message box, the cursor comes back, and the output of an earlier build
// stays as it was.
TEST_F(BuildCommand, RefusedBuildIsShownAndWritesNothing) {
    TTempDir noTemplate;
    struct {
        const char* Name;
        std::function<void()> Setup;
        std::string Message;
    } cases[] = {
        {"no floor.dat", [&] { ExeDir = noTemplate.Path() + "/"; },
         "File not found: " + noTemplate.File("floor.dat")},
        {"room deleted after links to it were painted",
         [] {
             AddRoom(Project, 3, 2, 2, 32, 4);
             EditorSector(Project.Rooms[0], 2, 2).RoomBelow = 2;
             EditorStyle(Project.Rooms[1], 1, 2).Kind = skSidePortal;
             EditorSector(Project.Rooms[1], 1, 2).RoomAbove = 2;
             Project.RoomCount = 2; // room 3 deleted
         },
         "room 1: sector 5: the room below, room 3, is not one of the project's 2 rooms"},
        {"new view not placed on a room of 2 x 2",
         [] {
             // As the Portals page adds it: row 2, column 3.
             Project.Rooms[1].PortalCount = 1;
             Project.Rooms[1].Portals[0] = {pvFront, 0, 1, 1, 1, 2, 3};
         },
         "room 2: portal view 1: column 3, but the room has columns 1..2"},
        {"view of its own room",
         [] {
             Project.Rooms[0].PortalCount = 1;
             Project.Rooms[0].Portals[0] = {pvBack, 0, 1, 1, 1, 1, 1};
         },
         "room 1: portal view 1: it shows its own room"},
        {"view without a facing",
         [] {
             Project.Rooms[0].PortalCount = 1;
             Project.Rooms[0].Portals[0] = {9, 0, 2, 1, 1, 1, 1};
         },
         "room 1: portal view 1: facing 9 is not one of 1..6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string keep = ExeDir;
        WriteBytes(out, {9, 9, 9});
        auto saved = std::make_unique<TEditorProject>(Project);
        c.Setup();
        EXPECT_EQ(Build(Paths()), std::vector<std::string>{c.Message});
        EXPECT_EQ(Backend().CursorLog, HourglassThenDefault);
        EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
        EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{9, 9, 9}));
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"base.phd", "out.phd"}));
        Project = *saved;
        ExeDir = keep;
    }
    // With the faults gone the same command builds.
    EXPECT_TRUE(Build(Paths()).empty());
    TLevelPtr back = NewLevel();
    EXPECT_EQ(ReadLevelFile(*back, out), lfDone);
}

} // namespace
