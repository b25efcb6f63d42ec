// The program's start-up and its main window: the start state, "solid.bmp" as texture 4000, the recent files
// in the File menu, the room panel's refresh, the menu commands of the main window, the main block, and the
// layout of the main window, the tool window and the texture viewer.
#include <algorithm>
#include <filesystem>
#include <map>

#include "bmp_writer.h"
#include "editor_fixture.h"
#include "project/project_file.h"
#include "project/recent_files.h"
#include "test_support.h"

namespace {

// The editor made with its start-up folder pointed at a scratch folder; the test puts "solid.bmp" and
// "rconfig.cnf" there (or not) and then calls Start().
class ProgramTest : public EditorTest {
  protected:
    // Does not call EditorTest::SetUp: the forms are made only in Start, so a test can first put
    // files into the scratch folder. The trailing slash matches what ExeDir is later expected to
    // equal.
    void SetUp() override {
        ExeDirOverride = folder_.Path() + "/";
        // Application is global, and an earlier test may have left it terminated.
        Application.Terminated = false;
    }
    // Each call makes a new set of forms, and Panel then follows the newest view.
    void Start() { EditorTest::SetUp(); }
    // The override is cleared after the forms are gone, so other tests see the normal start-up
    // folder.
    void TearDown() override {
        EditorTest::TearDown();
        ExeDirOverride.clear();
        Application.Terminated = false;
    }
    std::string Folder() const { return folder_.Path() + "/"; }
    // The view of the editor made last (a test may make it more than once).
    TOffscreenPanel& Panel() { return *Backend().Panels().back(); }
    // Writes a 64 x 64 BMP of one colour into the scratch folder, where start-up reads it.
    void PutSolid(std::uint32_t colour) {
        TBmpLayout layout;
        layout.Width = 64;
        layout.Height = 64;
        layout.Pixel = [colour](int, int) { return colour; };
        WriteBytes(Folder() + "solid.bmp", BmpBytes(layout));
    }
    // Writes the recent-files list byte for byte, so a test controls its line endings.
    void PutRecent(const std::string& text) {
        WriteBytes(Folder() + "rconfig.cnf", std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Room 1 of 4 x 4 sectors, current, in the given mode, framed in the view and drawn.
    void ShowOneRoom(std::uint8_t mode) {
        // Only the room count is set on the project. The scene gets its grid, current room and
        // mode before centring, and the viewport takes its bounds from the centred scene before
        // fitting, so the room ends up framed. Refresh draws, leaving the picture on the offscreen
        // front buffer.
        Project.RoomCount = 1;
        tr_scene& scene = *Form1->Scene;
        scene.InitRoomGrid(1, 4, 4, 30, 2);
        scene.CurrentRoom = 1;
        scene.RenderMode = mode;
        scene.CenterOnCurrentRoom();
        Form1->Viewport->SetBoundsFromFigure(scene);
        Form1->Viewport->FitView();
        Form1->Viewport->Refresh();
    }
    // Pixels of the picture that pass the test.
    template <typename Test> int CountPixels(Test test) {
        // Reads the front buffer, which is the picture as last shown.
        TOffscreenSurface& s = Panel().Offscreen();
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                const std::uint32_t p = s.FrontPixel(x, y);
                // Red is taken from the low byte, green from the next one and blue from the third;
                // the top byte is ignored.
                if (test(int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF))) ++n;
            }
        return n;
    }

    TTempDir folder_;
};

} // namespace

TEST_F(ProgramTest, StartsWithTheEmptyProjectAndAnEmptyRecentList) {
    // With solid.bmp present and no rconfig.cnf, start-up must show no message.
    PutSolid(0xC8C8C8);
    Start();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Form1->Caption(), "Quorvex's Velmoran3D");
    EXPECT_EQ(Form1->GroupBox1.Caption, "Height Selector");
    EXPECT_EQ(Form1->Label1.Caption(), "1");
    EXPECT_TRUE(Form1->Label1.Bold);
    EXPECT_EQ(Form1->GroupBox2.Caption, "Current Room");
    EXPECT_EQ(Form1->Label2.Caption(), "None");
    EXPECT_EQ(ExeDir, Folder());
    EXPECT_TRUE(LoadedBasePath.empty());
    EXPECT_TRUE(ProjectFileName.empty());
    EXPECT_EQ(Project.RoomCount, 0);
    // CurrentRoom starts at 1 although the project holds no rooms.
    EXPECT_EQ(Project.CurrentRoom, 1);
    const tr_scene& scene = *Form1->Scene;
    EXPECT_EQ(scene.Project, &Project);
    EXPECT_EQ(scene.CurrentRoom, 1);
    EXPECT_EQ(scene.NeighbourRoom, 0);
    EXPECT_EQ(scene.EditLevel, 0);
    EXPECT_EQ(scene.RenderMode, rmWireframe);
    EXPECT_EQ(scene.SolidTexture, 4000);
    EXPECT_EQ(Form1->Viewport->GetPanel(), Form1->Panel1);
    EXPECT_EQ(Form1->Viewport->GetCamera(), Form1->Camera);
    EXPECT_TRUE(Form1->Viewport->PickOnClickDisabled);
    EXPECT_TRUE(RecentFiles.empty());
    // With no recent files the File menu has ten items, ending in Exit at index 8 and a separator
    // at index 9; recent entries are added after it.
    ASSERT_EQ(Form1->File1->Count(), 10);
    EXPECT_EQ(Form1->File1->Item(8).Caption, "&Exit");
    EXPECT_TRUE(Form1->File1->Item(9).IsSeparator());

    // Showing the main window shows the tool window.
    EXPECT_FALSE(Form2->Showing());
    // Showing the main window also brings up Form2, but not Form8.
    Form1->Show();
    EXPECT_TRUE(Form2->Showing());
    EXPECT_FALSE(Form8->Showing());
}

TEST_F(ProgramTest, TheMenuHasEveryCaptionShortcutAndHandler) {
    Start();
    using TRow = std::tuple<std::string, TShortCut>;
    // Each row gives an item's caption and shortcut. An empty shortcut means none, and a caption
    // of "-" is a separator.
    const std::vector<std::pair<std::string, std::vector<TRow>>> menus = {
        {"&File",
         {{"&New", {}},
          {"&Open", {vkF3, {}}},
          {"&Save", {'S', ssCtrl}},
          {"Save &As...", {}},
          {"-", {}},
          {"Open &Base", {'B', ssCtrl}},
          {"Build &Level", {vkF10, {}}},
          {"-", {}},
          {"&Exit", {}},
          {"-", {}}}},
        {"&Rooms",
         {{"&Add Room", {vkInsert, ssShift}},
          {"&Edit Properties", {vkInsert, ssCtrl}},
          {"&Delete Room", {vkDelete, ssCtrl}},
          {"&Clone Room", {'C', ssCtrl}},
          {"-", {}},
          {"Send to &Front", {}},
          {"Send to &Back", {}},
          {"Send to &Left", {}},
          {"Send to &Right", {}},
          {"Send to &Down", {}},
          {"Send to &Up", {}},
          {"-", {}},
          {"&Show Tools bar", {}}}},
        {"&Textures", {{"&Show Textures", {'T', ssCtrl}}}},
        {"&Help", {{"&Keys Guide", {vkF1, {}}}, {"&About...", {}}}},
    };
    const TMenuItem& bar = Form1->MainMenu1.Items;
    // Counts are asserted before indexing, so a missing item fails without reading past the menu.
    ASSERT_EQ(bar.Count(), int(menus.size()));
    for (int m = 0; m < bar.Count(); ++m) {
        const TMenuItem& menu = bar.Item(m);
        EXPECT_EQ(menu.Caption, menus[m].first);
        ASSERT_EQ(menu.Count(), int(menus[m].second.size())) << menu.Caption;
        for (int i = 0; i < menu.Count(); ++i) {
            const auto& [caption, shortCut] = menus[m].second[i];
            const TMenuItem& item = menu.Item(i);
            EXPECT_EQ(item.Caption, caption);
            EXPECT_EQ(item.ShortCut, shortCut) << caption;
            // Every item except separators must have a click handler, and separators must have
            // none.
            EXPECT_EQ(bool(item.OnClick), !item.IsSeparator()) << caption;
        }
    }
}

TEST_F(ProgramTest, TheFileDialogsCarryTheirFiltersExtensionsOptionsAndTitle) {
    Start();
    // Shared option bits. OpenDialog1 adds ofFileMustExist, the two save dialogs add
    // ofOverwritePrompt, and the other open dialogs have no options at all.
    const unsigned sizing = ofHideReadOnly | ofEnableSizing;
    const struct {
        const TFileDialog* Dialog;
        bool Save;
        const char* Filter;
        const char* Ext;
        unsigned Options;
        const char* Title;
    } dialogs[] = {
        {&Form1->OpenDialog1, false, "Velmoran3d 's File  (*.VLM)|*.vlm", "Vlm", sizing | ofFileMustExist,
         "Open VLM file"},
        {&Form1->SaveDialog1, true, "Velmoran3d 's File  (*.VLM)|*.vlm", "vlm", sizing | ofOverwritePrompt,
         ""},
        {&Form1->OpenDialog2, false, "All Tomb Raider Files (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2", "", 0,
         ""},
        {&Form1->OpenDialog3, false, "XebItem file format  (*.itm)|*.itm", "", 0, ""},
        {&Form1->OpenDialog4, false, "Sorvu file format  (*.msh)|*.msh", "", 0, ""},
        {&Form1->SaveDialog2, true, "All Tomb Raider Files  (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2", "",
         sizing | ofOverwritePrompt, ""},
        {&Form1->OpenDialog5, false, "Scripting File  (*.scp)|*.scp", "", 0, ""},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.Filter);
        EXPECT_EQ(d.Dialog->Save, d.Save);
        EXPECT_EQ(d.Dialog->Filter, d.Filter);
        // Extensions are compared exactly, so OpenDialog1's "Vlm" and SaveDialog1's "vlm" are
        // different expectations.
        EXPECT_EQ(d.Dialog->DefaultExt, d.Ext);
        EXPECT_EQ(d.Dialog->Options, d.Options);
        EXPECT_EQ(d.Dialog->Title, d.Title);
    }
}

TEST_F(ProgramTest, RecentFilesFillTheFileMenuFromItemTen) {
    // Six lines: the list keeps the first five, the newest.
    PutRecent("/p/a.vlm\r\n/p/b.vlm\r\n/p/c.vlm\n/p/d.vlm\r\n/p/e.vlm\r\n/p/f.vlm\r\n");
    Start();
    const std::vector<std::string> five = {"/p/a.vlm", "/p/b.vlm", "/p/c.vlm", "/p/d.vlm", "/p/e.vlm"};
    EXPECT_EQ(RecentFiles, five);
    TMenuItem& file = *Form1->File1;
    // The five entries follow the ten fixed items, starting at FirstRecentMenuItem, right after
    // the separator.
    ASSERT_EQ(file.Count(), FirstRecentMenuItem + 5);
    EXPECT_TRUE(file.Item(FirstRecentMenuItem - 1).IsSeparator());
    for (int i = 0; i < 5; ++i) {
        const TMenuItem& item = file.Item(FirstRecentMenuItem + i);
        EXPECT_EQ(item.Caption, RecentFileCaption(std::size_t(i), five[std::size_t(i)]));
        // Index 0 gives "&1 /p/a.vlm": the number is one-based and comes before the full path.
        EXPECT_EQ(item.Caption, "&" + std::to_string(i + 1) + " " + five[std::size_t(i)]);
        // Every recent entry has a click handler.
        EXPECT_TRUE(item.OnClick) << item.Caption;
    }
    EXPECT_EQ(file.Item(FirstRecentMenuItem + 4).Caption, "&5 /p/e.vlm");
}

TEST_F(ProgramTest, ARecentFilesListThatIsNoFileCountsAsMissing) {
    PutSolid(0xC8C8C8);
    // A folder named rconfig.cnf stands where the list file would be.
    std::filesystem::create_directory(Folder() + "rconfig.cnf");
    Start();
    // It counts as a missing list: no message, no entries and no recent items in the menu.
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(RecentFiles.empty());
    EXPECT_EQ(Form1->File1->Count(), FirstRecentMenuItem);
    EXPECT_EQ(ExeDir, Folder());
}

TEST_F(ProgramTest, SolidModeFacesWearTheSolidPicture) {
    PutSolid(0x0000FF); // pure blue
    Start();
    ASSERT_TRUE(TakeMessages().empty());
    ShowOneRoom(rmSolid);
    // Blue pixels have no red or green and more than 60 of blue; grey ones have three equal
    // channels above 60. More than 1000 blue pixels, and fewer than a tenth as many grey ones,
    // show that the faces carry the picture.
    const int blue = CountPixels([](int r, int g, int b) { return b > 60 && r == 0 && g == 0; });
    const int grey = CountPixels([](int r, int g, int b) { return r > 60 && r == g && g == b; });
    EXPECT_GT(blue, 1000);
    EXPECT_LT(grey, blue / 10);
}

TEST_F(ProgramTest, AMissingOrBrokenSolidPictureIsReportedAndTheRestOfStartUpRuns) {
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes; // empty: no file
        std::string Message;             // the start of it
    };
    // A missing file gives "Cannot open file" with its path. A short file starting with "BM" gives
    // a message that begins with the path and ": ".
    const std::vector<TCase> cases = {
        {"missing", {}, "Cannot open file " + Folder() + "solid.bmp"},
        {"corrupt",
         {'B', 'M', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         Folder() + "solid.bmp: "},
    };
    // The recent list is present in every case, to show that start-up still reads it after the
    // picture fails.
    PutRecent("/p/one.vlm\r\n/p/two.vlm\r\n");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removed first so the missing case really has no file; removing an absent file is not an
        // error.
        std::filesystem::remove(Folder() + "solid.bmp");
        if (!c.Bytes.empty()) WriteBytes(Folder() + "solid.bmp", c.Bytes);
        ClearProject(Project);
        // Set so that start-up's emptying of the project can be seen.
        Project.RoomCount = 3; // start-up empties the project
        Start();
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 checks that the message starts with the expected text.
        EXPECT_EQ(messages[0].rfind(c.Message, 0), 0u) << messages[0];
        // Steps 7 to 9 ran.
        EXPECT_EQ(ExeDir, Folder());
        EXPECT_EQ(Project.RoomCount, 0);
        EXPECT_EQ(Form1->Scene->Project, &Project);
        EXPECT_EQ(RecentFiles, (std::vector<std::string>{"/p/one.vlm", "/p/two.vlm"}));
        EXPECT_EQ(Form1->File1->Count(), FirstRecentMenuItem + 2);
        // The solid view draws its faces untextured: plain grey shades, not black, not the last picture.
        ShowOneRoom(rmSolid);
        const int grey = CountPixels([](int r, int g, int b) { return r > 60 && r == g && g == b; });
        EXPECT_GT(grey, 1000);
        // The editor is taken down inside the loop, so the next Start makes a fresh one and Panel
        // returns the new view.
        EditorTest::TearDown();
    }
}

TEST_F(ProgramTest, RefreshRoomPanelLoadsTheToolWindowFromTheCurrentRoom) {
    Start();
    TForm2& t = *Form2;
    int xChanges = 0, yChanges = 0, zChanges = 0;
    // The counters show which spinners' change handlers run; a handler runs only when the value
    // really changes.
    t.SpinEdit5.OnChange = [&](TObject*) { ++xChanges; };
    t.SpinEdit6.OnChange = [&](TObject*) { ++yChanges; };
    t.SpinEdit7.OnChange = [&](TObject*) { ++zChanges; };
    Project.RoomCount = 2;
    Project.CurrentRoom = 2;
    // Rooms is indexed from 0, so Rooms[1] holds room 2, the current one.
    TEditorRoom& r = Project.Rooms[1];
    r.PosX = 12;
    r.PosY = 5;
    r.PosZ = 0; // the spinner shows 0 already: no change
    r.PortalCount = 3;
    // Three views are counted but only the first two are filled; the panel loads the first view's
    // values.
    r.Portals[0] = TPortalView{4, 0, 1, 2, 5, 2, 3};
    r.Portals[1] = TPortalView{2, 0, 1, 9, 9, 1, 1};
    t.ListBox2.Add("first");
    t.ListBox2.Add("second");
    // Label2 takes the text of the entry selected in ListBox2, here "second".
    t.ListBox2.SetItemIndex(1);
    // The stale entry shows that the portal list is rebuilt, with one "Door #n" entry per counted
    // view.
    t.ListBox1.Add("stale");
    t.ComboBox1.SetItemIndex(0);
    // Counts taken before the refresh, to show that it neither compiles nor swaps.
    const int compiles = ViewCompiles;
    const int swaps = Panel().Offscreen().SwapCount();

    Form1->RefreshRoomPanel();
    EXPECT_EQ(t.SpinEdit5.Value(), 12);
    EXPECT_EQ(t.SpinEdit6.Value(), 5);
    EXPECT_EQ(t.SpinEdit7.Value(), 0);
    // X goes from 0 to 12 and Y to 5, one change each; Z stays 0 and its handler does not run.
    EXPECT_EQ(std::tuple(xChanges, yChanges, zChanges), std::tuple(1, 1, 0));
    EXPECT_EQ(Form1->Label2.Caption(), "second");
    EXPECT_EQ(t.ListBox1.Items(), (std::vector<std::string>{"Door #1", "Door #2", "Door #3"}));
    // The first view is selected, and its values fill the spinners and the facing list.
    EXPECT_EQ(t.ListBox1.ItemIndex(), 0);
    EXPECT_EQ(t.SpinEdit9.Value(), 1);
    EXPECT_EQ(t.SpinEdit8.Value(), 2);
    EXPECT_EQ(t.SpinEdit10.Value(), 5);
    EXPECT_EQ(t.ComboBox1.ItemIndex(), 3); // Right
    // It does not draw.
    EXPECT_EQ(ViewCompiles, compiles);
    EXPECT_EQ(Panel().Offscreen().SwapCount(), swaps);

    // A room without portal views and no selected room: the list empties, the spinners show their lower
    // bound 1, the type list and the label keep what they had; unchanged spinners run no change handler.
    Project.CurrentRoom = 1;
    // Room 1 gets the position that room 2 had, so the spinners keep their values and no handler
    // runs.
    Project.Rooms[0].PosX = 12;
    Project.Rooms[0].PosY = 5;
    // With no room selected in ListBox2, Label2 keeps "second".
    t.ListBox2.SetItemIndex(-1);
    Form1->RefreshRoomPanel();
    EXPECT_EQ(std::tuple(xChanges, yChanges, zChanges), std::tuple(1, 1, 0));
    EXPECT_EQ(Form1->Label2.Caption(), "second");
    EXPECT_EQ(t.ListBox1.Count(), 0);
    EXPECT_EQ(t.ListBox1.ItemIndex(), -1);
    EXPECT_EQ(t.SpinEdit9.Value(), 1);
    EXPECT_EQ(t.SpinEdit8.Value(), 1);
    EXPECT_EQ(t.SpinEdit10.Value(), 1);
    EXPECT_EQ(t.ComboBox1.ItemIndex(), 3);
}

TEST_F(ProgramTest, RefreshRoomPanelReadsNothingOutsideTheRoomRecords) {
    Start();
    TForm2& t = *Form2;
    // A damaged project: a current room past the records, or a view count beyond the 20 places.
    Project.CurrentRoom = 200;
    t.ListBox1.Add("kept");
    Form1->RefreshRoomPanel();
    EXPECT_EQ(t.ListBox1.Items(), std::vector<std::string>{"kept"});

    // Room 128 is the record at index 127.
    Project.CurrentRoom = 128;
    // A count of 1000 is held to MaxPortalViews, so the last entry is "Door #20".
    Project.Rooms[127].PortalCount = 1000;
    // Facing 9 has no entry among the six facings, so the facing list keeps index 2.
    Project.Rooms[127].Portals[0].Facing = 9; // no such facing
    t.ComboBox1.SetItemIndex(2);
    Form1->RefreshRoomPanel();
    EXPECT_EQ(t.ListBox1.Count(), MaxPortalViews);
    EXPECT_EQ(t.ListBox1.Item(MaxPortalViews - 1), "Door #20");
    EXPECT_EQ(t.ComboBox1.ItemIndex(), 2);
}

TEST_F(ProgramTest, AboutAndKeysGuideAreModalThenTheViewIsDrawnOnceFromItsList) {
    Start();
    ShowOneRoom(rmWireframe);
    int compilesOfTheScene = 0;
    // Wraps the viewport's draw procedure to count how often the scene itself is drawn.
    const auto draw = Form1->Viewport->RenderProc;
    Form1->Viewport->RenderProc = [&] {
        ++compilesOfTheScene;
        draw();
    };
    const struct {
        const char* Name;
        TForm* Dialog;
        std::function<void()> Open;
    } cases[] = {
        {"About", Form5, [] { Form1->Credits1->UserClick(); }},
        {"Keys Guide", Form6, [] { Form1->keysGuide1->UserClick(); }},
        {"F1", Form6,
         [] {
             Form1->MainMenu1.UserShortCut({vkF1, {}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOffscreenSurface& surface = Panel().Offscreen();
        const int swaps = surface.SwapCount();
        const int compiles = ViewCompiles;
        int swapsWhileShown = -1;
        Backend().ModalsShown.clear();
        // Returning mrOk ends the dialog at once. The swap count read here shows whether a redraw
        // happened while the dialog was open.
        Backend().AnswerModal(*c.Dialog, [&](TForm&) {
            swapsWhileShown = surface.SwapCount();
            return mrOk;
        });
        c.Open();
        // Exactly one modal dialog ran, and it was the expected one.
        EXPECT_EQ(Backend().ModalsShown, std::vector<TForm*>{c.Dialog});
        EXPECT_EQ(swapsWhileShown, swaps);
        // There is one swap after the dialog, so the view is shown again once. Yet neither
        // ViewCompiles nor the wrapped procedure moves, so the view is redrawn from what was
        // compiled before.
        EXPECT_EQ(surface.SwapCount(), swaps + 1);
        EXPECT_EQ(ViewCompiles, compiles);
        EXPECT_EQ(compilesOfTheScene, 0);
    }
}

TEST_F(ProgramTest, TheRoomsItemsClickTheToolWindowsButtons) {
    Start();
    const struct {
        TMenuItem* Item;
        TSpeedButton* Button;
        TShortCut Key;
    } cases[] = {
        {Form1->AddRoom1, &Form2->SpeedButton19, {vkInsert, ssShift}},
        {Form1->EditProperties1, &Form2->SpeedButton20, {vkInsert, ssCtrl}},
        {Form1->DeleteRoom1, &Form2->SpeedButton21, {vkDelete, ssCtrl}},
        {Form1->Clone1, &Form2->SpeedButton22, {'C', ssCtrl}},
    };
    std::vector<TObject*> clicked;
    for (const auto& c : cases)
        c.Button->OnClick = [&clicked](TObject* sender) { clicked.push_back(sender); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item->Caption);
        clicked.clear();
        c.Item->UserClick();
        Form1->MainMenu1.UserShortCut(c.Key);
        // One entry comes from the click and one from the shortcut, both with the button as
        // sender.
        EXPECT_EQ(clicked, (std::vector<TObject*>{c.Button, c.Button}));
    }
}

TEST_F(ProgramTest, ShowToolsBarAndShowTexturesShowTheirWindowsNotModally) {
    Start();
    Form1->ShowTolbar1->UserClick();
    EXPECT_TRUE(Form2->Showing());
    // Hidden in between, so the second click must show it again.
    Form2->Hide();
    Form1->ShowTolbar1->UserClick();
    EXPECT_TRUE(Form2->Showing());
    Form1->MainMenu1.UserShortCut({'T', ssCtrl});
    EXPECT_TRUE(Form8->Showing());
    // Neither window was shown modally.
    EXPECT_TRUE(Backend().ModalsShown.empty());
}

TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgramWithTheOtherWindowsOpen) {
    Start();
    const struct {
        const char* Name;
        std::function<void()> Close;
    } cases[] = {
        {"Exit", [] { Form1->Exit1->UserClick(); }},
        {"close box", [] { Form1->UserClose(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both flags are reset in each case, since the previous case ended the program.
        Application.Terminated = false;
        Backend().Terminated = false;
        // The previous case hid the main window, so it is shown again along with the texture
        // viewer.
        Form1->Show();
        Form8->Show();
        ASSERT_TRUE(Form2->Showing());
        // Escape is no way to close it.
        Form1->UserKeyDown(vkEscape, {});
        EXPECT_TRUE(Form1->Showing());
        EXPECT_FALSE(Application.Terminated);
        c.Close();
        EXPECT_FALSE(Form1->Showing());
        EXPECT_TRUE(Application.Terminated);
        EXPECT_TRUE(Backend().Terminated);
    }
}

namespace {

// A backend whose event loop looks at the program as it runs, then closes the main window as a user would.
class TWatchingBackend : public THeadlessBackend {
  public:
    // Records the forms, which windows are showing and the main form as the loop starts. It then
    // clicks Exit as a user would, so RunEditor can return.
    void Run() override {
        for (TForm* f : Application.Forms)
            FormsAtRun.push_back(f);
        MainShown = Form1 && Form1->Showing();
        ToolsShown = Form2 && Form2->Showing();
        MainForm = Application.MainForm;
        if (Form1) Form1->Exit1->UserClick();
    }
    // Read by the test after RunEditor has returned and taken the editor down.
    std::vector<TForm*> FormsAtRun;
    TForm* MainForm = nullptr;
    bool MainShown = false, ToolsShown = false;
};

} // namespace

// Not a fixture test: RunEditor makes and destroys the forms itself, so the test clears the
// project and the recent list by hand.
TEST(EditorProgram, RunsTheEightWindowsUntilTheMainWindowCloses) {
    ClearProject(Project);
    RecentFiles.clear();
    TWatchingBackend backend;
    // RunEditor returns 0 once the main window has closed.
    EXPECT_EQ(RunEditor(backend), 0);
    ASSERT_EQ(backend.FormsAtRun.size(), 8u);
    // The main window first, the texture viewer last; all gone once the loop has ended.
    EXPECT_EQ(backend.MainForm, backend.FormsAtRun[0]);
    EXPECT_TRUE(backend.MainShown);
    EXPECT_TRUE(backend.ToolsShown);
    EXPECT_TRUE(backend.Terminated);
    // After the loop the form globals are null, and the application holds no forms and no backend.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form8, nullptr);
    EXPECT_TRUE(Application.Forms.empty());
    EXPECT_FALSE(Application.HasBackend());
    // Application is global and the Exit click left it terminated; with no fixture TearDown here,
    // the test resets it itself.
    Application.Terminated = false;
}

TEST_F(ProgramTest, FormsAreMadeInOrderIntoTheirGlobals) {
    Start();
    // The forms are made in the order of their numbered globals, and Form1 becomes the main form.
    const std::vector<TForm*> expected = {Form1, Form2, Form3, Form4, Form5, Form6, Form7, Form8};
    EXPECT_EQ(Application.Forms, expected);
    EXPECT_EQ(Application.MainForm, Form1);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

namespace {

// Edges are half-open: a rectangle ending at R = 10 and one starting at L = 10 share an edge
// without overlapping.
struct TRect {
    int L, T, R, B;
    bool Overlaps(const TRect& o) const { return L < o.R && o.L < R && T < o.B && o.T < B; }
};

// Turns a control's position and size into its four edges, in its parent's coordinates.
TRect RectOf(const TControl& c) {
    return {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height};
}

// Every control lies inside its parent and apart from its siblings (pages lie on top of each other).
void CheckLayout(const TWinControl& parent, int width, int height, const std::string& path) {
    // Unlike ExpectLaidOut, this skips main menus, lets tab sheets share space, and requires only
    // a positive width, not a positive height.
    const auto& children = parent.Controls();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const TControl& c = *children[i];
        // A main menu is listed among the controls but takes no place in the client area.
        if (dynamic_cast<const TMainMenu*>(&c)) continue;
        const TRect r = RectOf(c);
        const std::string name = path + "/" + std::to_string(i);
        EXPECT_GT(c.Width, 0) << name;
        EXPECT_TRUE(r.L >= 0 && r.T >= 0 && r.R <= width && r.B <= height)
            << name << " at " << r.L << "," << r.T << " .. " << r.R << "," << r.B << " outside " << width
            << " x " << height;
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const TControl& o = *children[j];
            if (dynamic_cast<const TMainMenu*>(&o)) continue;
            // Pages of a page control lie on one another, so two tab sheets are never compared; a
            // sheet is still compared with any other control.
            if (dynamic_cast<const TTabSheet*>(&c) && dynamic_cast<const TTabSheet*>(&o)) continue;
            EXPECT_FALSE(r.Overlaps(RectOf(o))) << name << " and " << path << "/" << j;
        }
        // Children are checked within their parent's own size, and the path grows by "/" and the
        // child's index.
        if (auto* w = dynamic_cast<const TWinControl*>(&c)) CheckLayout(*w, c.Width, c.Height, name);
    }
}

} // namespace

TEST_F(ProgramTest, NoControlLiesOverAnotherOrOutsideItsWindow) {
    Start();
    for (TForm* form : std::vector<TForm*>{Form1, Form2, Form8}) {
        SCOPED_TRACE(form->Caption());
        // Only the main window, the tool window and the texture viewer are checked here; the
        // dialogs have their own layout test.
        CheckLayout(*form, form->ClientWidth, form->ClientHeight, form->Caption());
    }
    // The GL picture fills the main window between the row of boxes and the status bar.
    EXPECT_EQ(Form1->ClientWidth, 422);
    EXPECT_EQ(Form1->ClientHeight, 417);
    EXPECT_EQ(std::tuple(Form1->Left, Form1->Top), std::tuple(218, 2));
    EXPECT_EQ(Panel().Width(), Form1->ClientWidth);
    EXPECT_EQ(Form1->InfoBar.Top + Form1->InfoBar.Height + Panel().Height(), Form1->StatusBar1.Top);
    // The status bar ends exactly at the bottom of the client area and holds one panel, 50 wide.
    EXPECT_EQ(Form1->StatusBar1.Top + Form1->StatusBar1.Height, Form1->ClientHeight);
    EXPECT_EQ(Form1->StatusBar1.PanelCount(), 1);
    EXPECT_EQ(Form1->StatusBar1.Panel(0).Width, 50);
}

TEST_F(ProgramTest, TheToolWindowShowsItsPagesAndTexts) {
    Start();
    TForm2& t = *Form2;
    EXPECT_EQ(t.Caption(), "Tools Bar");
    EXPECT_TRUE(t.ToolWindow);
    EXPECT_EQ(std::tuple(t.ClientWidth, t.ClientHeight), std::tuple(205, 393));
    ASSERT_EQ(t.PageControl1.PageCount(), 4);
    std::vector<std::string> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(t.PageControl1.Page(i)->Caption);
    EXPECT_EQ(pages, (std::vector<std::string>{"Rooms", "Edit", "Textures", "Portals"}));
    // The Rooms page is active at start.
    EXPECT_EQ(t.PageControl1.ActivePageIndex(), 0);

    const struct {
        const TGroupBox* Box;
        const char* Caption;
        const char* Hint;
        std::vector<std::string> Labels;
    } groups[] = {
        {&t.RoomManagerBox, "Room Manager", "", {}},
        {&t.RenderModeBox, "Render Mode", "Select the render mode", {}},
        {&t.RoomsBox, "Rooms Availibles", "", {"XPos", "YPos", "ZPos", "Neighbor"}},
        {&t.DirectionBox, "Direction", "", {"Replicatte"}},
        {&t.ShapesBox, "Shapes", "Select the shape to use", {}},
        {&t.PortalsAttribBox,
         "Portals Attrib",
         "Select the portals attrib",
         {"Room Above", "Room Side", "Room Below"}},
        {&t.WhenClickBox, "When Click put", "", {}},
        {&t.FloorsBox, "Floors", "The textures for the floor", {"Floor", "Walls"}},
        {&t.CeilingsBox, "Ceilings", "The texture for the ceiling", {"Ceiling", "Walls"}},
        {&t.PortalViewsBox, "Portal Views", "", {"Room #", "Width", "Height", "Type"}},
    };
    // Labels are gathered only from each box's direct children, in order, so a label inside a
    // nested control would not appear.
    for (const auto& g : groups) {
        SCOPED_TRACE(g.Caption);
        EXPECT_EQ(g.Box->Caption, g.Caption);
        // Hints are compared exactly, spelling included.
        EXPECT_EQ(g.Box->Hint, g.Hint);
        std::vector<std::string> labels;
        for (const TControl* c : g.Box->Controls())
            if (auto* l = dynamic_cast<const TLabel*>(c)) labels.push_back(l->Caption());
        EXPECT_EQ(labels, g.Labels);
    }

    const struct {
        const TControl* Control;
        std::string Caption, Hint;
    } texts[] = {
        {&t.SpeedButton19, "Add", "Add new room"},
        {&t.SpeedButton20, "Properties", "Edit room properties"},
        {&t.SpeedButton21, "Delete", "Delete the last room"},
        {&t.SpeedButton22, "Clone", "Clone the current room"},
        {&t.RadioButton3, "Wireframe", ""},
        {&t.RadioButton4, "Solid", ""},
        {&t.RadioButton5, "Textured", ""},
        {&t.ListBox2, "", "Make a room current"},
        {&t.SpinEdit5, "", "X position for the room"},
        {&t.SpinEdit6, "", "Y position for the room"},
        {&t.SpinEdit7, "", "Z position for the room"},
        {&t.SpinEdit11, "", "Select the neigboring room."},
        {&t.CheckBox1, "Current Only", "Render only the current room"},
        {&t.Button4, "Center Camera", "Center the camera at the current room"},
        {&t.RadioButton1, "Back-Front", "Replicate the rows"},
        {&t.RadioButton2, "Left-Right", "Replicate the columns"},
        {&t.SpinEdit12, "", "How much to replicatte"},
        {&t.CheckBox2, "Shapes", "Only put the shapes data"},
        {&t.CheckBox3, "Textures", "Only put textures data"},
        {&t.CheckBox4, "Portals", "Only put the portals data"},
        {&t.SpinEdit9, "", "What room the portal will show"},
        {&t.SpinEdit8, "", "the width in tiles for the portal view"},
        {&t.SpinEdit10, "", "The heigh or long in tiles for the portal view"},
        {&t.ComboBox1, "", "Where is facing the portal view"},
        {&t.Button1, "Add", "Add new portal view"},
        {&t.Button2, "Replace", "Replace the current portal view"},
        {&t.Button3, "Delete", "Delete the last portal view"},
        {&t.ListBox1, "", "Select the current  portal view"},
        {&t.CheckBox5, "Hide Portals", ""},
    };
    // Controls that are none of the four captioned types, such as list boxes and spinners, leave
    // caption empty, so their expected caption is "".
    for (const auto& x : texts) {
        std::string caption;
        if (auto* b = dynamic_cast<const TSpeedButton*>(x.Control)) caption = b->Caption;
        if (auto* b = dynamic_cast<const TButton*>(x.Control)) caption = b->Caption;
        if (auto* b = dynamic_cast<const TRadioButton*>(x.Control)) caption = b->Caption;
        if (auto* b = dynamic_cast<const TCheckBox*>(x.Control)) caption = b->Caption;
        EXPECT_EQ(caption, x.Caption) << x.Hint;
        EXPECT_EQ(x.Control->Hint, x.Hint) << x.Caption;
    }

    // Start values.
    EXPECT_TRUE(t.RadioButton3.Checked());
    EXPECT_TRUE(t.RadioButton1.Checked());
    EXPECT_TRUE(t.SpeedButton5.Down());
    EXPECT_TRUE(t.CheckBox2.Checked() && t.CheckBox3.Checked() && t.CheckBox4.Checked());
    EXPECT_FALSE(t.CheckBox1.Checked() || t.CheckBox5.Checked());
    // This order puts "Right" at index 3, which the room panel test expects for facing 3.
    EXPECT_EQ(t.ComboBox1.Items(),
              (std::vector<std::string>{"Front", "Back", "Left", "Right", "Ceiling", "Floor"}));
    EXPECT_EQ(t.ComboBox1.ItemIndex(), 0);
    // The four texture images start empty, with pictures of no width.
    for (const TImage* image : {&t.Image1, &t.Image2, &t.Image3, &t.Image4}) {
        EXPECT_EQ(std::tuple(image->Width, image->Height), std::tuple(73, 66));
        EXPECT_TRUE(image->Stretch);
        EXPECT_EQ(image->Picture().Width(), 0);
    }
}

TEST_F(ProgramTest, ShapeButtonsShowTheirShapes) {
    Start();
    TForm2& t = *Form2;
    // Button and the shape its picture shows (the "Back-Front" one).
    const std::vector<std::pair<TSpeedButton*, int>> buttons = {
        {&t.SpeedButton5, 1},   {&t.SpeedButton6, 2},  {&t.SpeedButton7, 3},  {&t.SpeedButton8, 4},
        {&t.SpeedButton9, 8},   {&t.SpeedButton13, 7}, {&t.SpeedButton14, 6}, {&t.SpeedButton15, 5},
        {&t.SpeedButton16, 10}, {&t.SpeedButton17, 9}, {&t.SpeedButton18, 0},
    };
    // The top-left pixel of SpeedButton5's picture is taken as the background of every glyph.
    const TRgb background = t.SpeedButton5.Glyph.Pixel(0, 0);
    // The painted area is the number of pixels that differ from that background.
    auto painted = [&](const TBitmap& g) {
        int n = 0;
        for (int y = 0; y < g.Height(); ++y)
            for (int x = 0; x < g.Width(); ++x)
                n += g.Pixel(x, y) == background ? 0 : 1;
        return n;
    };
    auto bytes = [](const TBitmap& g) {
        return std::vector<std::uint8_t>(g.Bits(), g.Bits() + g.BitsSize());
    };
    std::map<int, int> area;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const TSpeedButton& b = *buttons[i].first;
        SCOPED_TRACE(buttons[i].second);
        EXPECT_EQ(std::tuple(b.Width, b.Height), std::tuple(40, 40));
        EXPECT_EQ(std::tuple(b.Glyph.Width(), b.Glyph.Height()), std::tuple(40, 40));
        // All eleven buttons share SpeedButton5's group index, which must be nonzero.
        EXPECT_EQ(b.GroupIndex, t.SpeedButton5.GroupIndex);
        EXPECT_NE(b.GroupIndex, 0);
        // Each glyph is compared byte for byte with every earlier one, so no two buttons may show
        // the same picture.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(bytes(b.Glyph), bytes(buttons[j].first->Glyph))
                << "same picture as shape " << buttons[j].second;
        area[buttons[i].second] = painted(b.Glyph);
    }
    // Higher levels show taller blocks.
    EXPECT_LT(area[0], area[4]);
    EXPECT_LT(area[4], area[3]);
    EXPECT_LT(area[3], area[2]);
    EXPECT_LT(area[2], area[1]);
}

TEST_F(ProgramTest, TheTextureViewerHasThreeStripsUnderTheirLabels) {
    Start();
    TForm8& v = *Form8;
    EXPECT_EQ(v.Caption(), "TEXTURES");
    EXPECT_EQ(std::tuple(v.ClientWidth, v.ClientHeight), std::tuple(428, 442));
    EXPECT_TRUE(v.KeyPreview);
    const TScrollBox* boxes[] = {&v.ScrollBox1, &v.ScrollBox2, &v.ScrollBox3};
    const TImage* images[] = {&v.Image1, &v.Image2, &v.Image3};
    std::vector<std::string> labels;
    // Labels are taken in control order, and the n-th label is matched with the n-th strip.
    for (const TControl* c : v.Controls())
        if (auto* l = dynamic_cast<const TLabel*>(c)) {
            labels.push_back(l->Caption());
            // Each label stands over its strip.
            const TScrollBox& box = *boxes[labels.size() - 1];
            EXPECT_EQ(l->Left, box.Left);
            // A label must start at its strip's left edge, and its bottom must be at or above the
            // strip's top.
            EXPECT_LE(l->Top + l->Height, box.Top);
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"64x64", "64x32", "64x16"}));
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // Each strip starts at or after the point where the previous one ends, so the strips
            // stand side by side from left to right.
            EXPECT_GE(boxes[i]->Left, boxes[i - 1]->Left + boxes[i - 1]->Width);
        }
        EXPECT_EQ(boxes[i]->Top, boxes[0]->Top);
        EXPECT_GE(boxes[i]->Width, 96 + 16); // a band and the scroll bar
        // Each image lies inside its own strip.
        EXPECT_EQ(images[i]->Parent(), boxes[i]);
        EXPECT_TRUE(images[i]->Stretch);
    }
}

TEST_F(ProgramTest, TheProgramsFilesLieBesideIt) {
    // What CMake puts beside the program in build/editor/.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VELMORAN_EDITOR_DIR) + "/solid.bmp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VELMORAN_EDITOR_DIR) + "/floor.dat"));
}
