// The File menu's project commands (New, Open, Save, Save As, the recent entries), the question before a
// command drops a changed project, and Open Base, driven as a user drives them.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/project_commands.h"
#include "editor_fixture.h"
#include "level/level_model.h"
#include "project/project_file.h"
#include "project/recent_files.h"
#include "test_support.h"
#include "texture_levels.h"

namespace {

// The main window's caption begins with this; the tests expect " - " and the project path after
// it, or only a trailing space once New has left the project without a name.
const std::string Caption = "Quorvex's Velmoran3D";
// The only question a command asks before it drops a changed project; tests compare the whole list
// of asked questions against a list holding just this.
const std::string SaveQuestion = "Save changes to the project?";

// The project as ClearProject leaves it, on the heap; its file bytes are what New must leave in
// memory.
std::unique_ptr<TEditorProject> EmptyProject() {
    auto p = std::make_unique<TEditorProject>();
    ClearProject(*p);
    return p;
}

// A project of rooms with these names (2 x 3 sectors each, one portal view in the second), the current
// room the last, and the seven texts made from tag.
std::unique_ptr<TEditorProject> RoomsProject(const std::vector<std::string>& names, const std::string& tag,
                                             const std::string& base = "") {
    // Starting from the cleared project, every field not set below keeps its cleared value, so two
    // calls with the same arguments give byte-equal files.
    auto p = EmptyProject();
    p->Description.Assign("description " + tag);
    p->Comments.Assign("comments " + tag);
    p->BaseLevelPath.Assign(base);
    p->ItemsPath.Assign(tag + ".itm");
    p->MeshesPath.Assign(tag + ".msh");
    p->ScriptPath.Assign(tag + ".scp");
    p->OutputPath.Assign(tag + ".phd");
    // Both counts are bytes, so more than 255 names would wrap. CurrentRoom counts from 1: with
    // names {"a", "b"} it is 2, the last room; with no names it is still 1.
    p->RoomCount = static_cast<std::uint8_t>(names.size());
    p->CurrentRoom = static_cast<std::uint8_t>(names.empty() ? 1 : names.size());
    for (std::size_t r = 0; r < names.size(); ++r) {
        TEditorRoom& room = p->Rooms[r];
        room.Name.Assign(names[r]);
        // Rooms differ in PosX (10 for the first, 11 for the second), so a shifted or swapped room
        // changes the file bytes.
        room.PosX = 10 + static_cast<int>(r);
        room.PosZ = 20;
        room.PosY = 30;
        room.Height = 4;
        room.DefaultTextures[0] = -1;
        room.Grid.NumZSectors = 2;
        room.Grid.NumXSectors = 3;
        // Six sectors fill the 2 x 3 grid; sector k gets floor k and surface texture k, so sector
        // 4 has floor 4 and texture 4, and each sector writes different bytes.
        for (int k = 0; k < 6; ++k) {
            room.Grid.Sectors[k].Floor = static_cast<std::int8_t>(k);
            room.Styles[k].FloorTextures[texSurface] = k;
        }
        // Only the room at index 1 gets the portal view, so a project of one name has none.
        if (r == 1) {
            room.PortalCount = 1;
            room.Portals[0] = {pvBack, 0, 1, 2, 3, 1, 1};
        }
    }
    return p;
}

class ProjectCommandsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The recent-files list is written into ExeDir, so each test keeps it inside its own
        // temporary folder.
        ExeDir = dir_.Path() + "/";
        // The state taken over from the fixture counts as unchanged, so no save question comes up
        // until a test changes something.
        RememberProjectState();
        // Exit and Close set this; it is cleared so each test can see whether its own command
        // ended the application.
        Application.Terminated = false;
        // Each click on Button4 is counted; the tests read centerClicks_ to see whether an open
        // went as far as pressing it.
        Form2->Button4.OnClick = [this](TObject*) { ++centerClicks_; };
    }

    std::string File(const std::string& name) const { return dir_.File(name); }
    // Writes p into the temporary folder and returns the full path, ready for Open or a recent
    // entry.
    std::string Write(const std::string& name, const TEditorProject& p) {
        WriteProjectFile(p, File(name));
        return File(name);
    }
    // Texture i is a 64 x 64 box placed on a 4 x 4 grid: column i % 4, row i / 4 % 4. For i = 5
    // that is x 64..127, y 64..127; from i = 16 on the boxes repeat.
    std::string WriteBase(const std::string& name, int textures) {
        std::vector<TObjectTexture> t;
        for (int i = 0; i < textures; ++i)
            t.push_back(
                BoxTexture({0, 64 * (i % 4), 64 * (i / 4 % 4), 64 * (i % 4) + 63, 64 * (i / 4 % 4) + 63}));
        return WriteTexturedLevel(File(name), t);
    }
    // The dialog answer is queued before the click because the click runs the dialog at once; an
    // empty optional makes the dialog come back cancelled.
    void Open(const std::optional<std::string>& path) {
        Backend().FileAnswers.push_back(path);
        Form1->Open1->UserClick();
    }
    // The same for Open Base, which runs its own dialog, OpenDialog2.
    void OpenBase(const std::string& path) {
        Backend().FileAnswers.push_back(path);
        Form1->OpenBase1->UserClick();
    }
    // Every File menu item from FirstRecentMenuItem on is a recent entry; with no entries the
    // result is empty.
    std::vector<std::string> RecentCaptions() const {
        std::vector<std::string> out;
        for (int i = FirstRecentMenuItem; i < Form1->File1->Count(); ++i)
            out.push_back(Form1->File1->Item(i).Caption);
        return out;
    }
    // The build dialog's seven texts in edit order: description, comments, base level, output,
    // items, meshes, script.
    std::vector<std::string> Edits() const {
        return {Form7->Edit1.Text(), Form7->Edit2.Text(), Form7->Edit3.Text(), Form7->Edit4.Text(),
                Form7->Edit5.Text(), Form7->Edit6.Text(), Form7->Edit7.Text()};
    }
    // The recent-files list as it stands on disk, each path ended by CR LF.
    std::string RecentFilesText() const { return FileText(ExeDir + RecentFilesFileName); }
    static std::string FileText(const std::string& path) {
        const std::vector<std::uint8_t> b = ReadBytes(path);
        return std::string(b.begin(), b.end());
    }

    // Removed with the fixture, so files written by one test never reach another.
    TTempDir dir_;
    int centerClicks_ = 0;
};

TEST_F(ProjectCommandsTest, NewEmptiesTheProjectAndItsWindowsInOrder) {
    auto old = RoomsProject({"hall"}, "old");
    // Puts the project in place by copying its bytes over the global Project, so no command runs
    // and nothing is asked or shown.
    std::memcpy(static_cast<void*>(&Project), old.get(), sizeof(TEditorProject));
    ProjectFileName = "old.vlm";
    Form2->ListBox2.Add("hall");
    Form2->ListBox1.Add("Door #1");
    Form2->SpinEdit5.SetValue(7);
    Form2->SpinEdit6.SetValue(9);
    Form2->SpinEdit7.SetValue(8);
    Form2->SpinEdit11.SetValue(2);
    Form1->Label1.SetCaption("3");
    Form1->SetCaption(Caption + " - old.vlm");
    Form1->Scene->CurrentRoom = 1;
    Form1->Scene->NeighbourRoom = 2;
    Form1->Scene->EditLevel = 2;
    Form7->Edit1.SetText("kept");
    RecentFiles = {"one.vlm"};
    Level.NumObjectTextures = 4;
    // Everything set above counts as unchanged, which is why New asks nothing.
    RememberProjectState();

    // What each spinner's change sees: the lists already empty, the caption and the project not yet.
    struct TSeen {
        int lists;
        std::string caption;
        int rooms;
    };
    // New must empty both lists before it resets the spinners, and change the caption and clear
    // the project only after; each spinner records what it sees at the moment its value changes.
    std::vector<TSeen> seen;
    for (TSpinEdit* s : {&Form2->SpinEdit5, &Form2->SpinEdit6, &Form2->SpinEdit7, &Form2->SpinEdit11})
        s->OnChange = [&](TObject*) {
            seen.push_back(
                {Form2->ListBox1.Count() + Form2->ListBox2.Count(), Form1->Caption(), Project.RoomCount});
        };
    const int compiles = ViewCompiles;
    Form1->New1->UserClick();

    // One entry per spinner: each was set above to a value New replaces (7, 9, 8, 2 become 0, 1,
    // 0, 0), so each changes exactly once.
    ASSERT_EQ(seen.size(), 4u);
    for (const TSeen& s : seen) {
        EXPECT_EQ(s.lists, 0);
        EXPECT_EQ(s.caption, Caption + " - old.vlm");
        EXPECT_EQ(s.rooms, 1);
    }
    EXPECT_EQ(Form2->SpinEdit5.Value(), 0);
    EXPECT_EQ(Form2->SpinEdit6.Value(), 1);
    EXPECT_EQ(Form2->SpinEdit7.Value(), 0);
    EXPECT_EQ(Form2->SpinEdit11.Value(), 0);
    // "1" is the bottom of the height selector, matching EditLevel 0 below.
    EXPECT_EQ(Form1->Label1.Caption(), "1");
    EXPECT_EQ(Form1->Caption(), Caption + " ");
    // Comparing file bytes makes any field New leaves behind show up.
    EXPECT_EQ(ProjectFileBytes(Project), ProjectFileBytes(*EmptyProject()));
    // The room's grid is checked by itself as well as through the file bytes.
    EXPECT_EQ(Project.Rooms[0].Grid.NumZSectors, 0);
    EXPECT_TRUE(ProjectFileName.empty());
    EXPECT_EQ(Form1->Scene->CurrentRoom, 1);
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 0);
    EXPECT_EQ(Form1->Scene->EditLevel, 0);
    // Left alone: the build dialog's texts, the level, the recent files.
    EXPECT_EQ(Form7->Edit1.Text(), "kept");
    EXPECT_EQ(Level.NumObjectTextures, 4);
    EXPECT_EQ(RecentFiles, std::vector<std::string>{"one.vlm"});
    // New recompiles the view exactly once.
    EXPECT_EQ(ViewCompiles, compiles + 1);
    EXPECT_TRUE(Backend().Questions.empty());
    // The hourglass is the first cursor New sets, and the default cursor is back when it returns.
    EXPECT_EQ(Backend().CursorLog.front(), TCursor::crHourGlass);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

// Open and New start the height selector at the bottom of the new project, label and level alike.
TEST_F(ProjectCommandsTest, OpenAndNewPutTheHeightSelectorAtTheBottom) {
    const std::string path = Write("rooms.vlm", *RoomsProject({"hall", "cellar"}, "rooms"));
    // Each command is tried on the project opened at 331; for Open the same file is opened a
    // second time.
    for (TMenuItem* command : {Form1->Open1, Form1->New1}) {
        Open(path);
        // Three presses of Up lift the selector from 1 to 4, so the test can see the command put
        // it back.
        for (int i = 0; i < 3; ++i)
            Form1->UserKeyDown(vkUp, {});
        ASSERT_EQ(Form1->Label1.Caption(), "4");
        if (command == Form1->Open1)
            Open(path);
        else
            command->UserClick();
        EXPECT_EQ(Form1->Scene->EditLevel, 0);
        EXPECT_EQ(Form1->Label1.Caption(), "1");
    }
}
TEST_F(ProjectCommandsTest, OpenReadsTheProjectIntoTheWindowsWithItsBaseLevel) {
    const std::string base = WriteBase("base.phd", 6);
    auto p = RoomsProject({"first", "second"}, "two", base);
    const std::string path = Write("two.vlm", *p);
    // A neighbour room is set so the test can see Open clear it.
    Form1->Scene->NeighbourRoom = 4;

    Open(path);

    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(Backend().DialogsRun.back(), &Form1->OpenDialog1);
    EXPECT_EQ(ProjectFileBytes(Project), ProjectFileBytes(*p));
    EXPECT_EQ(ProjectFileName, path);
    EXPECT_EQ(Form1->Caption(), Caption + " - " + path);
    EXPECT_EQ(Form2->ListBox2.Items(), (std::vector<std::string>{"first", "second"}));
    // Index 1 selects the second name, matching current room 2: rooms count from 1, list items
    // from 0.
    EXPECT_EQ(Form2->ListBox2.ItemIndex(), 1);
    EXPECT_EQ(Edits(), (std::vector<std::string>{"description two", "comments two", base, "two.phd",
                                                 "two.itm", "two.msh", "two.scp"}));
    EXPECT_EQ(LoadedBasePath, base);
    // The six textures written by WriteBase; the texture strip is refreshed to the same count.
    EXPECT_EQ(Level.NumObjectTextures, 6);
    EXPECT_EQ(TextureStrip1.Indices[0], 6);
    EXPECT_TRUE(Form1->Scene->TexturesReady);
    EXPECT_EQ(Form2->SpinEdit1.Value(), 1);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 0);
    // A successful open presses Button4 once.
    EXPECT_EQ(centerClicks_, 1);
    EXPECT_EQ(RecentFiles, std::vector<std::string>{path});
    EXPECT_EQ(RecentFilesText(), path + "\r\n");
    // Item 9 is the separator in front of the recent entries; item 8 is Exit (see 578).
    EXPECT_EQ(Form1->File1->Item(9).Caption, "-");
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + path});
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    EXPECT_TRUE(Backend().Questions.empty());

    // A cancelled dialog does nothing.
    Open(std::nullopt);
    // Nothing changed, and Button4 was not pressed again.
    EXPECT_EQ(ProjectFileName, path);
    EXPECT_EQ(centerClicks_, 1);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

TEST_F(ProjectCommandsTest, OpenReadsTheBaseLevelWhenItsFileExistsEvenWhenAlreadyHeld) {
    const std::string base = WriteBase("base.phd", 3);
    // A base level is held first, so the test can see whether the opens below keep or replace it.
    OpenBase(base);
    ASSERT_EQ(Level.NumObjectTextures, 3);

    // A base level that is not there: nothing is read.
    Open(Write("missing.vlm", *RoomsProject({"a"}, "m", File("gone.phd"))));
    // A project naming a base file that is absent opens without a message and keeps the level
    // already held.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(LoadedBasePath, base);
    EXPECT_EQ(Level.NumObjectTextures, 3);

    // The same path as the level held, now with other contents: read again.
    WriteBase("base.phd", 5);
    // The project names the path already held, now holding five textures; Open reads it again and
    // does not skip it because LoadedBasePath matches.
    Open(Write("same.vlm", *RoomsProject({"a"}, "s", base)));
    EXPECT_EQ(Level.NumObjectTextures, 5);
    EXPECT_EQ(TextureStrip1.Indices[0], 5);
    EXPECT_EQ(LoadedBasePath, base);
}

TEST_F(ProjectCommandsTest, ABaseLevelThatCannotBeReadIsShownAndTheOpenStillFinishes) {
    const std::string good = WriteBase("good.phd", 4);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message; // after the path
    };
    // A valid level cut to half its bytes, so reading runs past the end.
    std::vector<std::uint8_t> truncated = EmitLevel(TexturedLevel({}), gkTR1).Bytes;
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"version.phd", {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}, ": unrecognised version word"},
        {"short.phd", truncated, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a good level held, so the test can see the failed read drop it.
        OpenBase(good);
        ASSERT_EQ(TextureStrip1.Indices[0], 4);
        const std::string bad = File(c.name);
        WriteBytes(bad, c.bytes);
        const std::string path = Write(std::string(c.name) + ".vlm", *RoomsProject({"r"}, "bad", bad));
        centerClicks_ = 0;

        Open(path);

        const std::vector<std::string> messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        // An empty expected message means the I/O error, which is a fixed prefix and the path;
        // otherwise the message must begin with the path and the expected text, since rfind at 0
        // tests for a prefix.
        if (c.message.empty())
            EXPECT_EQ(messages[0], "Read beyond end of file: " + bad);
        else
            EXPECT_EQ(messages[0].rfind(bad + c.message, 0), 0u) << messages[0];
        // Nothing claims the emptied level, and the viewer no longer shows the one before.
        EXPECT_EQ(LoadedBasePath, "");
        // The level is emptied rather than left half-read, and the texture strip and the view
        // follow.
        EXPECT_EQ(Level.NumObjectTextures, 0);
        EXPECT_EQ(TextureStrip1.Indices[0], 0);
        EXPECT_FALSE(Form1->Scene->TexturesReady);
        // The open itself went through.
        EXPECT_EQ(ProjectFileName, path);
        EXPECT_EQ(Form1->Caption(), Caption + " - " + path);
        EXPECT_EQ(RecentFiles.front(), path);
        EXPECT_EQ(centerClicks_, 1);
        EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    }
}

TEST_F(ProjectCommandsTest, AFailedOpenLeavesTheProjectItsNameAndTheSceneAsTheyWere) {
    auto before = RoomsProject({"kept", "too"}, "kept");
    const std::string kept = Write("kept.vlm", *before);
    Open(kept);
    ASSERT_EQ(ProjectFileName, kept);
    // Set so the test can see that no failed open clears it.
    Form1->Scene->NeighbourRoom = 3;

    const std::vector<std::uint8_t> good = ProjectFileBytes(*RoomsProject({"x"}, "x"));
    // Each copy of the good bytes differs in one byte only, so only the field held there is wrong.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        std::vector<std::uint8_t> b = good;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> bytes; // none: no such file
        std::string message;                            // "%s" stands for the path
        bool centred, recent;
    };
    // The first three files fail before Button4 is pressed or the path is recorded; the room-count
    // and old-format files get far enough for Button4 but are not recorded; the foreign file is
    // both centred and added to the recent list.
    const Case cases[] = {
        {"missing.vlm", std::nullopt, "File not found: %s", false, false},
        {"tiny.vlm", std::vector<std::uint8_t>(10, 16), "Read beyond end of file: %s", false, false},
        {"cut.vlm", std::vector<std::uint8_t>(good.begin(), good.begin() + 500),
         "Read beyond end of file: %s", false, false},
        {"rooms.vlm", patched(876, 200), "%s: 200 rooms, at most 128", true, false},
        {"old.vlm", patched(17, 3), " Old 2D file format not supported ", true, false},
        {"foreign.vlm", std::vector<std::uint8_t>(1000, 'x'), "Error Opening the file!", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.name);
        if (c.bytes) WriteBytes(path, *c.bytes);
        // Kept so the cases that must leave the list alone can compare against it.
        const std::vector<std::string> recent = RecentFiles;
        centerClicks_ = 0;

        Open(path);

        std::string message = c.message;
        // Only the first "%s" is replaced; the old-format and foreign messages have none and stay
        // as written.
        if (const std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{message});
        // The failed open leaves the project in memory byte for byte as the kept file.
        EXPECT_EQ(ProjectFileBytes(Project), ProjectFileBytes(*before));
        EXPECT_EQ(ProjectFileName, kept);
        EXPECT_EQ(Form1->Caption(), Caption + " - " + kept);
        EXPECT_EQ(Form2->ListBox2.Items(), (std::vector<std::string>{"kept", "too"}));
        EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
        EXPECT_EQ(Form1->Scene->NeighbourRoom, 3);
        EXPECT_EQ(centerClicks_, c.centred ? 1 : 0);
        // A recorded path leads the list in memory, the list file and the menu alike.
        if (c.recent) {
            EXPECT_EQ(RecentFiles.front(), path);
            EXPECT_EQ(RecentFilesText().rfind(path + "\r\n", 0), 0u);
            EXPECT_EQ(RecentCaptions().front(), "&1 " + path);
        } else {
            EXPECT_EQ(RecentFiles, recent);
        }
        EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    }
}

TEST_F(ProjectCommandsTest, AVersionFourFileOpensWithoutAScriptPathAndSavesAsVersionFive) {
    auto p = RoomsProject({"old"}, "four");
    std::vector<std::uint8_t> bytes = ProjectFileBytes(*p);
    // The byte that must read 5 after the save (520) is set to 4.
    bytes[17] = 4;
    bytes.erase(bytes.begin() + 673, bytes.begin() + 774); // no script path
    const std::string path = File("four.vlm");
    WriteBytes(path, bytes);
    Form7->Edit7.SetText("left from before");

    Open(path);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    // The script text is emptied on open, not kept from before.
    EXPECT_EQ(Form7->Edit7.Text(), "");
    EXPECT_EQ(Form7->Edit5.Text(), "four.itm");

    Form1->Save1->UserClick();
    // The expected project has an empty script path: saving writes the full layout with that field
    // empty, and the version byte becomes 5.
    p->ScriptPath = TShortString<100>{};
    EXPECT_EQ(ReadBytes(path), ProjectFileBytes(*p));
    EXPECT_EQ(ReadBytes(path)[17], 5);
}

TEST_F(ProjectCommandsTest, RecentEntriesOpenTheirFilesNewestFirst) {
    std::vector<std::string> paths;
    // Six projects are opened in turn; the list keeps five, newest first, so p1 drops off
    // (captions 6 to 2 and five menu items).
    for (int i = 1; i <= 6; ++i) {
        paths.push_back(
            Write("p" + std::to_string(i) + ".vlm", *RoomsProject({"r" + std::to_string(i)}, "p")));
        Open(paths.back());
    }
    // order lists project numbers counted from 1; entry i gets RecentFileCaption(i, path of that
    // project).
    auto captions = [&](std::vector<int> order) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < order.size(); ++i)
            out.push_back(RecentFileCaption(i, paths[static_cast<std::size_t>(order[i] - 1)]));
        return out;
    };
    EXPECT_EQ(RecentCaptions(), captions({6, 5, 4, 3, 2}));
    EXPECT_EQ(Form1->File1->Count(), FirstRecentMenuItem + 5);

    // The third entry (p4) opens and goes to the top.
    centerClicks_ = 0;
    // In the order 6, 5, 4, 3, 2 the third entry is p4.
    Form1->File1->Item(FirstRecentMenuItem + 2).UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(ProjectFileName, paths[3]);
    EXPECT_EQ(Form2->ListBox2.Items(), std::vector<std::string>{"r4"});
    EXPECT_EQ(centerClicks_, 1);
    EXPECT_EQ(RecentCaptions(), captions({4, 6, 5, 3, 2}));
    std::string text;
    for (int i : {4, 6, 5, 3, 2})
        text += paths[static_cast<std::size_t>(i - 1)] + "\r\n";
    EXPECT_EQ(RecentFilesText(), text);

    // An entry whose file is gone: the message, and nothing else.
    std::filesystem::remove(paths[1]);
    // paths[1] is p2, the fifth entry in 4, 6, 5, 3, 2. Its file is gone: only the message, with
    // the order and centre count unchanged.
    Form1->File1->Item(FirstRecentMenuItem + 4).UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{" File not Found! "});
    EXPECT_EQ(ProjectFileName, paths[3]);
    EXPECT_EQ(RecentCaptions(), captions({4, 6, 5, 3, 2}));
    EXPECT_EQ(centerClicks_, 1);

    // An entry that is no project file now: the project stays, the entry goes to the top.
    WriteBytes(paths[2], std::vector<std::uint8_t>(100, 'z'));
    // paths[2] is p3, the fourth entry. It is no project file now, yet, as with the foreign file
    // in the failed-open test, Button4 is pressed and the entry moves to the top.
    Form1->File1->Item(FirstRecentMenuItem + 3).UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error Opening the file!"});
    EXPECT_EQ(ProjectFileName, paths[3]);
    EXPECT_EQ(Form2->ListBox2.Items(), std::vector<std::string>{"r4"});
    EXPECT_EQ(RecentCaptions(), captions({3, 4, 6, 5, 2}));
    EXPECT_EQ(centerClicks_, 2);
}

TEST_F(ProjectCommandsTest, TheRecentFilesGoIntoTheFileMenuAfterASeparator) {
    // As the start-up puts them there: while the main window is being made, Form1 does not name it yet.
    RecentFiles = {File("gone.vlm"), "b.vlm"};
    // Form1 is null during the call and restored after it, so the entries must be built without
    // going through Form1.
    TForm1* const main = Form1;
    Form1 = nullptr;
    ShowRecentFilesInMenu();
    Form1 = main;
    ASSERT_EQ(Form1->File1->Count(), FirstRecentMenuItem + 2);
    EXPECT_EQ(Form1->File1->Item(8).Caption, "&Exit");
    EXPECT_TRUE(Form1->File1->Item(9).IsSeparator());
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"&1 " + File("gone.vlm"), "&2 b.vlm"}));

    // Again after the list changed: captions follow, no second separator, one item more.
    RecentFiles = {"c.vlm", File("gone.vlm"), "b.vlm"};
    // A second call rebuilds the entries: one more item, and captions renumbered from &1.
    ShowRecentFilesInMenu();
    EXPECT_EQ(Form1->File1->Count(), FirstRecentMenuItem + 3);
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"&1 c.vlm", "&2 " + File("gone.vlm"), "&3 b.vlm"}));

    // Each entry opens its own file.
    Form1->File1->Item(FirstRecentMenuItem + 1).UserClick();
    // The second entry is the missing file, so the message shows the click used that entry's own
    // path and not b.vlm's.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{" File not Found! "});
}

TEST_F(ProjectCommandsTest, SaveAsksForANameOnlyWhenTheProjectHasNone) {
    // After New the project has no name, so Save runs the save dialog; cancelling it writes
    // nothing and keeps the caption.
    Form1->New1->UserClick();
    Backend().FileAnswers.push_back(std::nullopt);
    Form1->Save1->UserClick();
    EXPECT_EQ(Backend().DialogsRun.back(), &Form1->SaveDialog1);
    EXPECT_TRUE(ProjectFileName.empty());
    EXPECT_EQ(Form1->Caption(), Caption + " ");
    EXPECT_TRUE(dir_.Entries().empty());

    const std::string first = File("first.vlm");
    auto p = RoomsProject({"a", "b"}, "one");
    std::memcpy(static_cast<void*>(&Project), p.get(), sizeof(TEditorProject));
    const std::vector<std::string> texts = {"d",         "c",          "base.phd",  "out.phd",
                                            "items.itm", "meshes.msh", "script.scp"};
    TEdit* edits[7] = {&Form7->Edit1, &Form7->Edit2, &Form7->Edit3, &Form7->Edit4,
                       &Form7->Edit5, &Form7->Edit6, &Form7->Edit7};
    // The texts are typed as a user would, so Save must take them from the edits into the project
    // (616 to 622).
    for (int i = 0; i < 7; ++i)
        edits[i]->UserSetText(texts[static_cast<std::size_t>(i)]);
    Backend().FileAnswers.push_back(first);
    Form1->Save1->UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(ProjectFileName, first);
    EXPECT_EQ(Form1->Caption(), Caption + " - " + first);
    EXPECT_EQ(Project.Description, "d");
    EXPECT_EQ(Project.Comments, "c");
    EXPECT_EQ(Project.BaseLevelPath, "base.phd");
    EXPECT_EQ(Project.OutputPath, "out.phd");
    EXPECT_EQ(Project.ItemsPath, "items.itm");
    EXPECT_EQ(Project.MeshesPath, "meshes.msh");
    EXPECT_EQ(Project.ScriptPath, "script.scp");
    EXPECT_EQ(ReadBytes(first), ProjectFileBytes(Project));
    EXPECT_EQ(RecentFilesText(), first + "\r\n");
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + first});

    // With a name: no dialog. A description of 120 characters keeps its first 100.
    const std::size_t dialogs = Backend().DialogsRun.size();
    Form7->Edit1.UserSetText(std::string(120, 'd'));
    Form1->Save1->UserClick();
    EXPECT_EQ(Backend().DialogsRun.size(), dialogs);
    EXPECT_EQ(Project.Description, std::string(100, 'd'));
    EXPECT_EQ(ReadBytes(first), ProjectFileBytes(Project));

    // Save As always asks.
    const std::string second = File("second.vlm");
    // Save As runs the dialog even though the project already has a name.
    Backend().FileAnswers.push_back(second);
    Form1->SaveAs1->UserClick();
    EXPECT_EQ(Backend().DialogsRun.back(), &Form1->SaveDialog1);
    EXPECT_EQ(ProjectFileName, second);
    EXPECT_EQ(Form1->Caption(), Caption + " - " + second);
    EXPECT_EQ(ReadBytes(second), ProjectFileBytes(Project));
    // The newer save leads the list in the file.
    EXPECT_EQ(RecentFilesText(), second + "\r\n" + first + "\r\n");
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    EXPECT_NE(std::find(Backend().CursorLog.begin(), Backend().CursorLog.end(), TCursor::crHourGlass),
              Backend().CursorLog.end());
}

TEST_F(ProjectCommandsTest, ASaveThatCannotBeMadeLeavesTheEarlierFile) {
    const std::string path = File("kept.vlm");
    auto p = RoomsProject({"a"}, "kept");
    std::memcpy(static_cast<void*>(&Project), p.get(), sizeof(TEditorProject));
    Backend().FileAnswers.push_back(path);
    Form1->SaveAs1->UserClick();
    const std::vector<std::uint8_t> earlier = ReadBytes(path);

    // A path the file cannot hold would come back as another path: refused, naming the edit.
    struct Case {
        TEdit& edit;
        const char* label;
    };
    // Each path edit in turn gets 101 bytes; the refusal names that edit's label.
    for (const Case& c : {Case{Form7->Edit3, "Base Level"}, Case{Form7->Edit4, "File's Name"},
                          Case{Form7->Edit5, "Items Table"}, Case{Form7->Edit6, "Meshes File"},
                          Case{Form7->Edit7, "Scripting File"}}) {
        SCOPED_TRACE(c.label);
        const std::string text = c.edit.Text();
        c.edit.UserSetText(std::string(101, 'p'));
        Form1->Save1->UserClick();
        EXPECT_EQ(TakeMessages(),
                  std::vector<std::string>{"The project was not saved: \"" + std::string(c.label) +
                                           "\" is 101 bytes long, at most 100."});
        // A refused save leaves the file from before byte for byte.
        EXPECT_EQ(ReadBytes(path), earlier);
        // Save As to a new name: nothing written there, and the name stays the old one.
        Backend().FileAnswers.push_back(File("new.vlm"));
        // Save As with the bad edit writes nothing at the new path and keeps both the old name and
        // the project in memory.
        Form1->SaveAs1->UserClick();
        TakeMessages();
        EXPECT_FALSE(std::filesystem::exists(File("new.vlm")));
        EXPECT_EQ(ProjectFileName, path);
        EXPECT_EQ(Form1->Caption(), Caption + " - " + path);
        EXPECT_EQ(ProjectFileBytes(Project), earlier);
        EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
        // The old text goes back so the next case has only one bad edit.
        c.edit.UserSetText(text);
    }
    // Exactly 100 bytes is saved.
    Form7->Edit3.UserSetText(std::string(100, 'p'));
    // 100 bytes is the limit and is accepted.
    Form1->Save1->UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(Project.BaseLevelPath, std::string(100, 'p'));

    // A file that cannot be made: the I/O error names it, the name and caption stay.
    const std::string nowhere = File("no/such/folder.vlm");
    Backend().FileAnswers.push_back(nowhere);
    Form1->SaveAs1->UserClick();
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(ProjectFileName, path);
    EXPECT_EQ(Form1->Caption(), Caption + " - " + path);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

TEST_F(ProjectCommandsTest, AnUnwritableRecentFilesListOnlyWarns) {
    WriteBytes(File("plain"), {1});
    // ExeDir points below a plain file, so writing the recent-files list fails.
    ExeDir = File("plain") + "/"; // a "folder" that is a file
    const std::string path = File("saved.vlm");
    Backend().FileAnswers.push_back(path);
    Form1->SaveAs1->UserClick();

    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The recent files could not be kept: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(RecentFilesFileName), std::string::npos) << messages[0];
    // The save stands.
    EXPECT_EQ(ReadBytes(path), ProjectFileBytes(Project));
    EXPECT_EQ(ProjectFileName, path);
    EXPECT_EQ(Form1->Caption(), Caption + " - " + path);
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + path});
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

// The commands that drop the project in memory.
enum class TCommand { New, Open, Recent, Exit, Close };

// Five commands, each answered Yes, No and Cancel: fifteen cases.
TEST_F(ProjectCommandsTest, CommandsThatDropAChangedProjectAskToSaveItFirst) {
    const std::string other = Write("other.vlm", *RoomsProject({"o"}, "o"));
    struct Case {
        TCommand command;
        int answer;
    };
    std::vector<Case> cases;
    for (TCommand c : {TCommand::New, TCommand::Open, TCommand::Recent, TCommand::Exit, TCommand::Close})
        for (int a : {mrYes, mrNo, mrCancel})
            cases.push_back({c, a});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + " answered " + std::to_string(c.answer));
        // work.vlm is written anew each case, because a Yes answer saved the changed project into
        // it.
        const std::string path = Write("work.vlm", *RoomsProject({"w"}, "w"));
        RememberProjectState(); // whatever the case before left
        Open(path);
        RecentFiles = {path, other};
        ShowRecentFilesInMenu();
        Application.Terminated = false;
        Backend().Questions.clear();
        const std::vector<std::uint8_t> saved = ReadBytes(path);
        // Moving a room is enough to count as a change; changed is what a Yes must write.
        Project.Rooms[0].PosX += 1;
        const std::vector<std::uint8_t> changed = ProjectFileBytes(Project);
        Backend().Answers = {c.answer};

        switch (c.command) {
        case TCommand::New:
            Form1->New1->UserClick();
            break;
        case TCommand::Open:
            Open(other);
            break;
        case TCommand::Recent:
            // The list is {path, other}, so the second entry opens other.
            Form1->File1->Item(FirstRecentMenuItem + 1).UserClick();
            break;
        case TCommand::Exit:
            Form1->Exit1->UserClick();
            break;
        case TCommand::Close:
            Form1->UserClose();
            break;
        }

        EXPECT_EQ(Backend().Questions, std::vector<std::string>{SaveQuestion});
        // Only Yes writes the changed bytes; No and Cancel leave the file as written at 735.
        EXPECT_EQ(ReadBytes(path), c.answer == mrYes ? changed : saved);
        bool ran = false;
        switch (c.command) {
        case TCommand::New:
            // Each command is judged by its own result: New empties the rooms, an open names
            // other, Exit and Close end the application.
            ran = Project.RoomCount == 0;
            break;
        case TCommand::Open:
        case TCommand::Recent:
            ran = ProjectFileName == other;
            break;
        case TCommand::Exit:
        case TCommand::Close:
            ran = Application.Terminated;
            break;
        }
        EXPECT_EQ(ran, c.answer != mrCancel);
        if (c.answer == mrCancel) {
            // Cancel leaves the changed project in memory.
            EXPECT_EQ(ProjectFileBytes(Project), changed);
        }
        // Open stopped before its dialog, so the queued answer was never taken; it is cleared so
        // it cannot answer a later dialog.
        if (c.command == TCommand::Open && c.answer == mrCancel) Backend().FileAnswers.clear(); // never asked
        TakeMessages();
    }
}

TEST_F(ProjectCommandsTest, NothingIsAskedWhileTheProjectIsAsLastOpenedSavedOrMadeNew) {
    const std::string path = Write("work.vlm", *RoomsProject({"w"}, "w"));
    // At the start, after New, after an open, after a save.
    Form1->New1->UserClick();
    // Opening, New again and opening again, all with no change, ask nothing.
    Open(path);
    Form1->New1->UserClick();
    Open(path);
    // The change is saved, so the project counts as unchanged again before the recent entry and
    // Exit run.
    Project.Rooms[0].PosZ += 1;
    Form1->Save1->UserClick();
    Form1->File1->Item(FirstRecentMenuItem).UserClick();
    Form1->Exit1->UserClick();
    EXPECT_TRUE(Backend().Questions.empty());
    EXPECT_TRUE(Application.Terminated);

    // A changed text of the build dialog is a change too.
    Open(path);
    // Typing in the build dialog counts as a change, though the project itself was not touched.
    Form7->Edit2.UserSetText("new comments");
    Form1->New1->UserClick();
    EXPECT_EQ(Backend().Questions, std::vector<std::string>{SaveQuestion});
    // The command went on, so the question was not cancelled.
    EXPECT_EQ(Project.RoomCount, 0); // answered No

    // Yes without a name asks for one; cancelling that stops the command.
    Backend().Questions.clear();
    // A project with no name, copied in without any command.
    auto p = RoomsProject({"unsaved"}, "u");
    std::memcpy(static_cast<void*>(&Project), p.get(), sizeof(TEditorProject));
    Backend().Answers = {mrYes};
    Backend().FileAnswers.push_back(std::nullopt);
    // Yes runs the save dialog because there is no name; its cancel stops New, so the room stays.
    Form1->New1->UserClick();
    EXPECT_EQ(Backend().Questions, std::vector<std::string>{SaveQuestion});
    EXPECT_EQ(Backend().DialogsRun.back(), &Form1->SaveDialog1);
    EXPECT_EQ(Project.RoomCount, 1);
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
}

TEST_F(ProjectCommandsTest, OpenBaseReadsALevelAndKeepsTheOneHeldWhenTheFileCannotBeRead) {
    auto p = RoomsProject({"r"}, "p");
    std::memcpy(static_cast<void*>(&Project), p.get(), sizeof(TEditorProject));
    ProjectFileName = "p.vlm";
    const std::string good = WriteBase("good.phd", 5);
    // Open Base runs its own dialog, OpenDialog2.
    OpenBase(good);
    EXPECT_EQ(Backend().DialogsRun.back(), &Form1->OpenDialog2);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(LoadedBasePath, good);
    // The base path goes into the build dialog's edit.
    EXPECT_EQ(Form7->Edit3.Text(), good);
    EXPECT_EQ(Level.NumObjectTextures, 5);
    EXPECT_EQ(TextureStrip1.Indices[0], 5);
    EXPECT_EQ(Form2->SpinEdit1.Value(), 1);
    // The project is unchanged; only the edit holds the new base path.
    EXPECT_EQ(ProjectFileBytes(Project), ProjectFileBytes(*p));
    EXPECT_EQ(ProjectFileName, "p.vlm");
    EXPECT_EQ(Backend().Cursor, TCursor::crDefault);

    // A valid level cut to 1000 bytes, so reading runs past the end.
    std::vector<std::uint8_t> truncated = EmitLevel(TexturedLevel({}), gkTR1).Bytes;
    truncated.resize(1000);
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string message; // after the path; empty: an I/O error
    };
    const Case cases[] = {
        {"none.phd", std::nullopt, ": no such file"},
        {"version.phd", std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, ": unrecognised version word"},
        {"short.phd", truncated, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = File(c.name);
        if (c.bytes) WriteBytes(bad, *c.bytes);
        OpenBase(bad);
        const std::vector<std::string> messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        if (c.message.empty())
            EXPECT_EQ(messages[0], "Read beyond end of file: " + bad);
        else
            EXPECT_EQ(messages[0].rfind(bad + c.message, 0), 0u) << messages[0];
        // Each failed read keeps the good level held: path, edit, textures, strip and view.
        EXPECT_EQ(LoadedBasePath, good);
        EXPECT_EQ(Form7->Edit3.Text(), good);
        EXPECT_EQ(Level.NumObjectTextures, 5);
        EXPECT_NE(Level.Textiles8, nullptr);
        EXPECT_EQ(TextureStrip1.Indices[0], 5);
        EXPECT_TRUE(Form1->Scene->TexturesReady);
        EXPECT_EQ(Backend().Cursor, TCursor::crDefault);
    }

    // A cancelled dialog does nothing.
    Backend().FileAnswers.push_back(std::nullopt);
    // A cancelled dialog keeps the level held.
    Form1->OpenBase1->UserClick();
    EXPECT_EQ(LoadedBasePath, good);
}

} // namespace
