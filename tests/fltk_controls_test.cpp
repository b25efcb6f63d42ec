// The FLTK backend of the control model under an Xvfb of its own: forms made from the model, driven with
// xdotool as a user would, and what the model saw.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_window.h"
#include "test_support.h"
#include "xvfb_harness.h"

namespace {

constexpr int MenuHeight = 25;

std::string Exact(const std::string& title) {
    return "^" + title + "$";
}

// Moves the pointer to (x, y) of the window titled title and clicks there.
void ClickIn(const std::string& title, int x, int y, int button = 1) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", Exact(title), "mousemove", "--window",
                       "%1", std::to_string(x), std::to_string(y), "click", std::to_string(button)}),
              0);
}

void PointAt(const std::string& title, int x, int y) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", Exact(title), "mousemove", "--window",
                       "%1", std::to_string(x), std::to_string(y)}),
              0);
}

void Type(const std::string& text) {
    ASSERT_EQ(Xdotool({"type", "--delay", "25", text}), 0);
}

void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"key", "--delay", "25"};
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_EQ(Xdotool(args), 0);
}

// xdotool started beside a modal loop: waits for the window, then acts on it.
std::vector<std::string> OnWindow(const std::string& title, std::vector<std::string> then) {
    std::vector<std::string> args{"xdotool", "search", "--sync", "--onlyvisible", "--name", Exact(title)};
    args.insert(args.end(), then.begin(), then.end());
    return args;
}

class FltkControls : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        xvfb_ = SharedXvfb(640, 480);
        ASSERT_NE(xvfb_, nullptr) << "Xvfb did not start";
        app_ = std::make_unique<TFltkApplication>();
    }
    void TearDown() override {
        app_.reset();
        Pump(0.05);
    }

    const TXvfb* xvfb_ = nullptr;
    std::unique_ptr<TFltkApplication> app_;
};

// The main test form: a menu, a spin edit, an edit, a list, a check box and a button.
struct TControlsForm : TForm {
    TControlsForm() {
        SetCaption("Controls");
        Left = 0, Top = 0, ClientWidth = 320, ClientHeight = 240;
        Spin.SetBounds(10, 10, 80, 22);
        Edit.SetBounds(10, 40, 120, 22);
        Edit.MaxLength = 4;
        List.SetBounds(150, 10, 150, 100);
        for (const char* item : {"Room one", "Room two", "Room three"})
            List.Add(item);
        Check.SetBounds(10, 70, 120, 20);
        Check.Caption = "Current Only";
        Button.SetBounds(10, 100, 100, 25);
        Button.Caption = "Center Camera";
        File = &Menu1.Items.Add("&File");
        Save = &File->Add("&Save", TShortCut{'S', ssCtrl});
        Status.Align = TAlign::alBottom;
    }
    TMainMenu Menu1{this};
    TSpinEdit Spin{this, 0, 200, 5};
    TEdit Edit{this};
    TListBox List{this};
    TCheckBox Check{this};
    TButton Button{this};
    TStatusBar Status{this};
    TMenuItem* File;
    TMenuItem* Save;
};

TEST_F(FltkControls, TypingIntoTheSpinEditRunsOnChangeAtEachKeystrokeAndTheButtonsStep) {
    TControlsForm form;
    std::vector<std::string> texts;
    std::vector<int> values;
    form.Spin.OnChange = [&](TObject*) {
        texts.push_back(form.Spin.Text());
        values.push_back(form.Spin.Value());
    };
    form.Show();
    // Select the whole text, then type.
    ClickIn("Controls", 30, MenuHeight + 20);
    Keys({"ctrl+a"});
    Type("123");
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 3; }, 5));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "12", "123"}));
    EXPECT_EQ(values, (std::vector<int>{1, 12, 123}));

    // A typed value past the range reads clamped; a letter reads as the minimum.
    Type("4");
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 4; }, 5));
    EXPECT_EQ(form.Spin.Text(), "1234");
    EXPECT_EQ(form.Spin.Value(), 200);
    Keys({"BackSpace", "BackSpace", "BackSpace"});
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 7; }, 5));
    EXPECT_EQ(form.Spin.Text(), "1");

    // The up button (upper half at the right) and the arrow keys step by one.
    texts.clear();
    ClickIn("Controls", 82, MenuHeight + 14);
    ASSERT_TRUE(PumpUntil([&] { return !texts.empty(); }, 5));
    EXPECT_EQ(form.Spin.Text(), "2");
    Keys({"Up", "Up", "Down"});
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 4; }, 5));
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "3", "4", "3"}));

    // A value set from code shows in the widget: typing goes on from it.
    form.Spin.SetValue(77);
    Pump(0.1);
    Keys({"End"});
    Type("5");
    ASSERT_TRUE(PumpUntil([&] { return form.Spin.Text() == "775"; }, 5)) << form.Spin.Text();
    EXPECT_EQ(form.Spin.Value(), 200);

    // Leaving the control forces the range.
    ClickIn("Controls", 60, MenuHeight + 50);
    ASSERT_TRUE(PumpUntil([&] { return form.Spin.Text() == "200"; }, 5)) << form.Spin.Text();
}

TEST_F(FltkControls, AnEditTakesAtMostItsMaxLengthAndEveryEditRunsOnChange) {
    TControlsForm form;
    int changes = 0;
    form.Edit.OnChange = [&](TObject*) { ++changes; };
    form.Show();
    ClickIn("Controls", 60, MenuHeight + 50);
    Type("abcdef");
    Pump(0.2);
    ASSERT_TRUE(PumpUntil([&] { return form.Edit.Text() == "abcd"; }, 5)) << form.Edit.Text();
    EXPECT_EQ(changes, 4);
    Keys({"BackSpace"});
    ASSERT_TRUE(PumpUntil([&] { return form.Edit.Text() == "abc"; }, 5)) << form.Edit.Text();
    EXPECT_EQ(changes, 5);
}

TEST_F(FltkControls, ClicksOnTheListTheCheckBoxAndTheButtonReachTheModel) {
    TControlsForm form;
    std::vector<int> listClicks;
    int checkClicks = 0, buttonClicks = 0;
    form.List.OnClick = [&](TObject*) { listClicks.push_back(form.List.ItemIndex()); };
    form.Check.OnClick = [&](TObject*) { ++checkClicks; };
    form.Button.OnClick = [&](TObject*) { ++buttonClicks; };
    // Set from code: no event.
    form.List.SetItemIndex(0);
    form.Show();

    // The second row (rows are about 16 pixels high), then the empty space below the last row.
    ClickIn("Controls", 200, MenuHeight + 10 + 24);
    ASSERT_TRUE(PumpUntil([&] { return listClicks.size() == 1; }, 5));
    ClickIn("Controls", 200, MenuHeight + 10 + 90);
    ASSERT_TRUE(PumpUntil([&] { return listClicks.size() == 2; }, 5));
    EXPECT_EQ(listClicks, (std::vector<int>{1, 1}));

    ClickIn("Controls", 18, MenuHeight + 80);
    ASSERT_TRUE(PumpUntil([&] { return checkClicks == 1; }, 5));
    EXPECT_TRUE(form.Check.Checked());
    ClickIn("Controls", 18, MenuHeight + 80);
    ASSERT_TRUE(PumpUntil([&] { return checkClicks == 2; }, 5));
    EXPECT_FALSE(form.Check.Checked());

    ClickIn("Controls", 50, MenuHeight + 112);
    ASSERT_TRUE(PumpUntil([&] { return buttonClicks == 1; }, 5));
}

TEST_F(FltkControls, MenuShortcutsWorkFromAnyControlAndItemsAddedLaterCanBeClicked) {
    TControlsForm form;
    std::vector<TObject*> senders;
    form.Save->OnClick = [&](TObject* sender) { senders.push_back(sender); };
    form.Show();

    // From the spin edit, which takes letters itself.
    ClickIn("Controls", 30, MenuHeight + 20);
    Keys({"ctrl+s"});
    ASSERT_TRUE(PumpUntil([&] { return senders.size() == 1; }, 5));
    EXPECT_EQ(senders[0], form.Save);
    EXPECT_EQ(form.Spin.Text(), "5");

    // An item appended at run time, clicked through the menu: File, then its third row.
    TMenuItem* recent = nullptr;
    form.File->Add("-");
    recent = &form.File->Add("&1 /tmp/a@b.vlm", {}, [&](TObject* sender) { senders.push_back(sender); });
    Pump(0.1);
    // The pulled-down menu runs a loop of its own: its item is clicked from beside the test.
    TBackground pick(OnWindow("Controls", {"sleep", "0.5", "mousemove", "--window", "%1", "30",
                                           std::to_string(MenuHeight + 29), "click", "1"}));
    ClickIn("Controls", 15, 12);
    ASSERT_TRUE(PumpUntil([&] { return senders.size() == 2; }, 5));
    EXPECT_EQ(pick.Wait(10), 0);
    EXPECT_EQ(senders[1], recent);
}

struct TDialog : TForm {
    TDialog() {
        SetCaption("Dialog");
        Left = 40, Top = 40, ClientWidth = 200, ClientHeight = 100;
        Resizable = false;
        Ok.SetBounds(10, 60, 80, 25);
        Ok.Caption = "OK";
        Ok.Default = true;
        Ok.OnClick = [this](TObject*) { ModalResult = mrOk; };
        Cancel.SetBounds(110, 60, 80, 25);
        Cancel.Caption = "CANCEL";
        Cancel.OnClick = [this](TObject*) { ModalResult = mrCancel; };
        Name.SetBounds(10, 10, 180, 22);
    }
    TButton Ok{this};
    TButton Cancel{this};
    TEdit Name{this};
};

TEST_F(FltkControls, AModalDialogEndsWithItsButtonsEnterEscapeAndTheCloseBox) {
    TControlsForm main;
    TDialog dialog;
    main.Show();

    TBackground click(OnWindow("Dialog", {"mousemove", "--window", "%1", "40", "72", "click", "1"}));
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    click.Wait(10);
    EXPECT_FALSE(dialog.Showing());

    // Enter while the edit has the focus presses the default button; the typing went to the edit.
    dialog.ActiveControl = &dialog.Name;
    // (xdotool's type takes every argument after it as text: a second command presses Return.)
    TBackground enter(
        {"sh", "-c",
         "xdotool search --sync --onlyvisible --name '^Dialog$' mousemove --window %1 100 50 && "
         "xdotool type --delay 25 ab && xdotool key Return"});
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    enter.Wait(10);
    EXPECT_EQ(dialog.Name.Text(), "ab");

    // Escape without a Cancel button counts as cancel.
    TBackground escape(OnWindow("Dialog", {"mousemove", "--window", "%1", "100", "50", "key", "Escape"}));
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    escape.Wait(10);

    // The close box.
    bool asked = false;
    dialog.OnCloseQuery = [&](TObject*, bool&) { asked = true; };
    const TXvfb& x = *xvfb_;
    TBackground close([&x] { return RequestClose(x, "Dialog"); }, 10);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(close.Wait(10), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(main.Showing());
}

struct TToolForm : TForm {
    TToolForm() {
        SetCaption("Tools Bar");
        Left = 350, Top = 0, ClientWidth = 205, ClientHeight = 200;
        ToolWindow = true;
        Pages.SetBounds(0, 0, 205, 200);
        One.Caption = "Rooms";
        Two.Caption = "Edit";
        OnTwo.SetBounds(20, 20, 120, 25);
        OnTwo.Caption = "Add";
    }
    TPageControl Pages{this};
    TTabSheet One{&Pages};
    TTabSheet Two{&Pages};
    TButton OnTwo{&Two};
};

TEST_F(FltkControls, EscapeLeavesAPlainFormShownAndClosingTheMainFormEndsRun) {
    TControlsForm main;
    TToolForm tools;
    std::vector<std::uint16_t> keys;
    main.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
    main.OnShow = [&](TObject*) { tools.Show(); };
    int queries = 0;
    main.OnCloseQuery = [&](TObject*, bool&) { ++queries; };

    // Escape on the main form (pointer on its button, which does not take Escape) and on the tool window.
    main.Show();
    ASSERT_TRUE(tools.Showing());
    PointAt("Controls", 50, MenuHeight + 112);
    Keys({"Escape"});
    PointAt("Tools Bar", 150, 150);
    Keys({"Escape"});
    Pump(0.3);
    EXPECT_TRUE(main.Showing());
    EXPECT_TRUE(tools.Showing());
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{vkEscape}));

    // Run shows nothing new; the close box of the main form ends it with the tool window still up.
    const TXvfb& x = *xvfb_;
    TBackground close([&x] { return RequestClose(x, "Controls"); }, 10);
    Application.Run();
    EXPECT_EQ(close.Wait(10), 0);
    EXPECT_EQ(queries, 1);
    EXPECT_FALSE(main.Showing());
    EXPECT_FALSE(tools.Showing());
}

TEST_F(FltkControls, PagesShowOneAtATimeChosenByTheirButtons) {
    TToolForm tools;
    int clicks = 0;
    tools.OnTwo.OnClick = [&](TObject*) { ++clicks; };
    tools.Show();
    // The second page's button is not shown while the first page is.
    ClickIn("Tools Bar", 60, 28 + 32);
    Pump(0.2);
    EXPECT_EQ(clicks, 0);
    // The second tab: "Rooms" is about 50 pixels wide.
    ClickIn("Tools Bar", 75, 12);
    ASSERT_TRUE(PumpUntil([&] { return tools.Pages.ActivePageIndex() == 1; }, 5));
    ClickIn("Tools Bar", 60, 28 + 32);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }, 5));
    // From code.
    tools.Pages.SetActivePageIndex(0);
    ClickIn("Tools Bar", 60, 28 + 32);
    Pump(0.2);
    EXPECT_EQ(clicks, 1);
}

// A strip of 999 cells of 64 x 64, each its own colour, shown 1.5 times as large: an image of 96 x 95,904.
struct TViewer : TForm {
    static TRgb CellColour(int i) {
        return {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 7) % 256), 200};
    }
    TViewer() {
        SetCaption("TEXTURES");
        Left = 0, Top = 0, ClientWidth = 200, ClientHeight = 300;
        Box.SetBounds(10, 10, 130, 280);
        Box.VertIncrement = 96;
        TBitmap strip;
        strip.SetWidth(64);
        strip.SetHeight(64 * 999);
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < 64; ++x) {
                const TRgb c = CellColour(y / 64);
                std::uint8_t* p = strip.Row(y) + x * 3;
                p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
            }
        Image.SetPicture(strip);
        Image.Stretch = true;
        Image.SetBounds(0, 0, 96, 96 * 999);
    }
    TScrollBox Box{this};
    TImage Image{&Box};
};

TEST_F(FltkControls, ATallImageInAScrollBoxShowsTheBandAtTheScrollPositionAndReportsItsOwnY) {
    TViewer viewer;
    std::vector<int> ys;
    viewer.Image.OnMouseMove = [&](TObject*, TShiftState, int, int y) { ys.push_back(y); };
    viewer.Box.SetVertPosition(96 * 500);
    viewer.Show();
    Pump(0.2);

    // The box's inside starts 2 pixels in; cell 500 is at its top, cell 501 just below 96 pixels.
    TScreenshot shot = Screenshot(*xvfb_);
    ASSERT_TRUE(shot.Valid());
    const TRgb c500 = TViewer::CellColour(500), c501 = TViewer::CellColour(501);
    EXPECT_EQ(shot.At(12 + 40, 12 + 40), (std::vector<int>{c500.Red, c500.Green, c500.Blue}));
    EXPECT_EQ(shot.At(12 + 40, 12 + 96 + 40), (std::vector<int>{c501.Red, c501.Green, c501.Blue}));

    PointAt("TEXTURES", 12 + 30, 12 + 10);
    ASSERT_TRUE(PumpUntil([&] { return !ys.empty(); }, 5));
    EXPECT_EQ(ys.back(), 96 * 500 + 10);

    // The scroll bar's down arrow moves by the increment; the far end is the image's last band.
    const int before = viewer.Box.VertPosition();
    ClickIn("TEXTURES", 10 + 130 - 10, 10 + 280 - 8);
    ASSERT_TRUE(PumpUntil([&] { return viewer.Box.VertPosition() != before; }, 5));
    EXPECT_EQ(viewer.Box.VertPosition(), before + 96);
    viewer.Box.SetVertPosition(1 << 30);
    Pump(0.2);
    EXPECT_EQ(viewer.Box.VertPosition(), 96 * 999 - 276);
    shot = Screenshot(*xvfb_);
    ASSERT_TRUE(shot.Valid());
    const TRgb last = TViewer::CellColour(998);
    EXPECT_EQ(shot.At(12 + 40, 12 + 270), (std::vector<int>{last.Red, last.Green, last.Blue}));
}

struct TMainWithPanel : TForm {
    TMainWithPanel() {
        SetCaption("Panel");
        Left = 0, Top = 0, ClientWidth = 300, ClientHeight = 200;
        Row.Align = TAlign::alTop;
        Row.Height = 40;
        Status.Align = TAlign::alBottom;
        Status.Height = 20;
        Label.SetBounds(10, 10, 0, 0);
        Label.SetCaption("1");
        Label.Bold = true;
    }
    TPanelBox Row{this};
    TLabel Label{&Row};
    TStatusBar Status{this};
};

TEST_F(FltkControls, TheGLPanelTakesTheFocusAndGivesItsKeysToTheForm) {
    TMainWithPanel form;
    TPanel& panel = app_->Backend.CreateGLPanel(form, 0, 40, 300, 140);
    std::vector<std::uint16_t> downs;
    std::string pressed;
    int clicks = 0;
    form.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { downs.push_back(key); };
    form.OnKeyPress = [&](TObject*, char& key) { pressed += key; };
    panel.OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    PointAt("Panel", 150, 100);
    Keys({"Up", "Down", "space"});
    ASSERT_TRUE(PumpUntil([&] { return downs.size() >= 3; }, 5));
    EXPECT_EQ(downs, (std::vector<std::uint16_t>{vkUp, vkDown, vkSpace}));
    EXPECT_EQ(pressed, " ");
    ClickIn("Panel", 150, 100);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }, 5));

    // Rows aligned to the top and bottom keep their height; the panel takes what is left.
    EXPECT_EQ(panel.Width(), 300);
    EXPECT_EQ(panel.Height(), 140);
    form.ClientWidth = 400;
    form.ClientHeight = 300;
    form.Changed();
    ASSERT_TRUE(PumpUntil([&] { return panel.Height() == 240; }, 5)) << panel.Height();
    EXPECT_EQ(panel.Width(), 400);
    EXPECT_EQ(form.Row.Width, 400);
    EXPECT_EQ(form.Row.Height, 40);
    EXPECT_EQ(form.Status.Top, 280);
}

TEST_F(FltkControls, MessageBoxesShowTheTextAsItIsAndAnswer) {
    Application.Title = "Velmoran test";
    TControlsForm main;
    main.Show();
    // Text with format directives and a symbol mark is shown, not interpreted.
    TBackground ok(OnWindow("Velmoran test", {"mousemove", "--window", "%1", "20", "20", "key", "Return"}));
    ShowMessage(" Invalid height!! %s %d @-> ");
    ok.Wait(10);

    TBackground cancel(
        OnWindow("Velmoran test", {"mousemove", "--window", "%1", "20", "20", "key", "Escape"}));
    EXPECT_EQ(AskYesNoCancel("Save changes to the project?"), mrCancel);
    cancel.Wait(10);
    // Enter is Yes (saving), never the loss of the edits.
    TBackground yes(OnWindow("Velmoran test", {"mousemove", "--window", "%1", "20", "20", "key", "Return"}));
    EXPECT_EQ(AskYesNoCancel("Save changes to the project?"), mrYes);
    yes.Wait(10);
    Application.Title.clear();
}

// The texture viewer's keys: the form sees them before its controls, and a key it takes goes no further.
TEST_F(FltkControls, WithKeyPreviewTheFormSeesKeysFirstAndCanTakeThem) {
    TDialog form;
    form.KeyPreview = true;
    form.ActiveControl = &form.Name;
    std::string pressed;
    std::vector<std::uint16_t> downs;
    form.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { downs.push_back(key); };
    form.OnKeyPress = [&](TObject*, char& key) {
        pressed += key;
        if (key == '1') key = 0;
    };
    form.Show();
    PointAt("Dialog", 100, 50);
    Type("1a");
    ASSERT_TRUE(PumpUntil([&] { return form.Name.Text() == "a"; }, 5)) << form.Name.Text();
    EXPECT_EQ(pressed, "1a");
    EXPECT_EQ(downs, (std::vector<std::uint16_t>{'1', 'A'}));
    // Enter still reaches the default button.
    int oks = 0;
    form.Ok.OnClick = [&](TObject*) { ++oks; };
    Keys({"Return"});
    ASSERT_TRUE(PumpUntil([&] { return oks == 1; }, 5));
}

TEST_F(FltkControls, ASaveDialogGivesTheFullPathWithTheDefaultExtensionAndAsksBeforeReplacing) {
    TTempDir dir;
    // FLTK's chooser keeps its settings under the home folder.
    ::setenv("HOME", dir.Path().c_str(), 1);
    WriteBytes(dir.File("old.vlm"), {1, 2, 3});
    TControlsForm main;
    main.Show();
    TSaveDialog save;
    save.Title = "Save project";
    save.Filter = "Velmoran3d 's File  (*.VLM)|*.vlm";
    save.DefaultExt = "vlm";
    save.Options = ofOverwritePrompt;

    // The chooser opens on the dialog's file name; Enter takes it.
    const auto keysOnDialog = [](const std::string& keys) {
        return std::vector<std::string>{"sh", "-c",
                                        "xdotool search --sync --onlyvisible --name '^Save project$' "
                                        "mousemove --window %1 40 40 && sleep 0.3 && " +
                                            keys};
    };
    save.FileName = dir.File("new");
    TBackground fresh(keysOnDialog("xdotool key Return"));
    ASSERT_TRUE(save.Execute());
    fresh.Wait(10);
    EXPECT_EQ(save.FileName, dir.File("new.vlm"));

    // An existing file: the question comes; Enter answers Yes.
    save.FileName = dir.File("old");
    TBackground replace(keysOnDialog("xdotool key Return && sleep 0.5 && xdotool key Return"));
    ASSERT_TRUE(save.Execute());
    replace.Wait(10);
    EXPECT_EQ(save.FileName, dir.File("old.vlm"));

    // Escape answers No: the chooser comes back, and Escape there cancels the dialog.
    save.FileName = dir.File("old");
    TBackground keep(keysOnDialog("xdotool key Return && sleep 0.5 && xdotool key Escape && sleep 0.5 && "
                                  "xdotool key Escape"));
    EXPECT_FALSE(save.Execute());
    keep.Wait(10);
    EXPECT_EQ(save.FileName, dir.File("old"));
}

// The seven file dialogs of the editor (Open, Save, Open Base, the items, meshes, script and output
// Browse buttons), and a folder of names each filter must or must not list.
struct TEditorFilter {
    const char* Filter;
    const char* Description;
    std::set<std::string> Listed;
};
const std::vector<std::string>& MixedNames() {
    static const std::vector<std::string> names{
        "a.phd", "B.PHD", "c.tr2",  "D.TR2", "e.tub", "F.TUB", "g.Tr2",  "x.vlm",   "X.VLM",     "y.Vlm",
        "i.itm", "J.ITM", "m.msh",  "N.MSH", "s.scp", "T.SCP", "phd",    "a.phdx",  "a.phd.bak", "phd.txt",
        "xphd",  "a.tr",  "a.tr22", "tr2",   "vlm",   "myvlm", "x.vlm~", "itm.txt", "a.ms",      "scp"};
    return names;
}
const std::vector<TEditorFilter>& EditorFilters() {
    static const std::set<std::string> levels{"a.phd", "B.PHD", "c.tr2", "D.TR2", "e.tub", "F.TUB", "g.Tr2"};
    static const std::vector<TEditorFilter> filters{
        {"Velmoran3d 's File  (*.VLM)|*.vlm", "Velmoran3d 's File  (*.VLM)", {"x.vlm", "X.VLM", "y.Vlm"}},
        {"Velmoran3d 's File  (*.VLM)|*.vlm", "Velmoran3d 's File  (*.VLM)", {"x.vlm", "X.VLM", "y.Vlm"}},
        {"All Tomb Raider Files (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2",
         "All Tomb Raider Files (*.phd, *.tub, *.tr2)", levels},
        {"XebItem file format  (*.itm)|*.itm", "XebItem file format  (*.itm)", {"i.itm", "J.ITM"}},
        {"Sorvu file format  (*.msh)|*.msh", "Sorvu file format  (*.msh)", {"m.msh", "N.MSH"}},
        {"All Tomb Raider Files  (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2",
         "All Tomb Raider Files  (*.phd, *.tub, *.tr2)", levels},
        {"Scripting File  (*.scp)|*.scp", "Scripting File  (*.scp)", {"s.scp", "T.SCP"}},
    };
    return filters;
}

TEST(FltkFileFilter, EachEditorFilterShowsItsDescriptionAndListsExactlyItsFilesInEitherCase) {
    for (const TEditorFilter& f : EditorFilters()) {
        const std::vector<TFltkFileFilter> entries = FltkFileFilters(f.Filter);
        ASSERT_EQ(entries.size(), 1u) << f.Filter;
        EXPECT_EQ(entries[0].Description, f.Description);
        for (const std::string& name : MixedNames())
            EXPECT_EQ(FltkPatternMatches(name, entries[0].Pattern), f.Listed.count(name) == 1)
                << f.Description << " / " << entries[0].Pattern << ": " << name;
    }
    // Several entries; a set in brackets stays a set; an entry without a pattern is left out.
    EXPECT_EQ(FltkFileFilters("Levels|*.phd;*.tr2|Any|*|None|"),
              (std::vector<TFltkFileFilter>{{"Levels", "{*.[pP][hH][dD],*.[tT][rR]2}"}, {"Any", "*"}}));
    EXPECT_EQ(FltkFileFilters("Backups|*.[ab]k"), (std::vector<TFltkFileFilter>{{"Backups", "*.[ab][kK]"}}));
    EXPECT_TRUE(FltkFileFilters("").empty());
}

TEST(FltkFileFilter, DefaultExtensionsAreAddedToBareNames) {
    struct TCase {
        const char* Path;
        const char* Ext;
        const char* Want;
    };
    for (const TCase& c :
         {TCase{"/tmp/a", "vlm", "/tmp/a.vlm"}, TCase{"/tmp/a.vlm", "Vlm", "/tmp/a.vlm"},
          TCase{"/tmp/a.phd", "vlm", "/tmp/a.phd"}, TCase{"/tmp/x.d/a", "vlm", "/tmp/x.d/a.vlm"},
          TCase{"/tmp/.a", "vlm", "/tmp/.a.vlm"}, TCase{"/tmp/a", "", "/tmp/a"},
          TCase{"/tmp/a", ".scp", "/tmp/a.scp"}})
        EXPECT_EQ(WithDefaultExtension(c.Path, c.Ext), c.Want) << c.Path << " + " << c.Ext;
}

// Runs the dialog; while its chooser is shown, keeps what it shows, and has xdotool act on it once it is
// up (its keys go to the file-name field, which has the focus). A chooser still up long after that (a
// name it refused) gets Escape, so that the test fails instead of waiting for ever.
TFileChooserView RunChooser(TFileDialog& dialog, const std::string& title, const std::string& keys,
                            bool& chosen) {
    using Clock = std::chrono::steady_clock;
    TFileChooserView seen;
    bool done = false, ended = false;
    std::vector<pid_t> escapes;
    auto deadline = Clock::now() + std::chrono::seconds(15);
    FltkRepeat(0.05, [&] {
        if (done) return ended = true;
        const TFileChooserView view = ShownFileChooser();
        if (view.Shown && escapes.empty()) seen = view;
        if (Clock::now() > deadline) {
            escapes.push_back(Spawn({"xdotool", "key", "Escape"}));
            deadline = Clock::now() + std::chrono::seconds(1);
        }
        return false;
    });
    TBackground act({"sh", "-c",
                     "xdotool search --sync --onlyvisible --name '^" + title +
                         "$' mousemove --window %1 60 60 && sleep 0.3 && " + keys});
    chosen = dialog.Execute();
    act.Wait(20);
    done = true;
    PumpUntil([&] { return ended; }, 5);
    for (const pid_t pid : escapes)
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    return seen;
}

std::set<std::string> ListedFiles(const TFileChooserView& view) {
    std::set<std::string> files;
    for (const std::string& name : view.Names)
        if (name.empty() || name.back() != '/') files.insert(name);
    return files;
}

// The working folder for the life of the object.
struct TWorkingFolder {
    explicit TWorkingFolder(const std::string& path) : Old(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~TWorkingFolder() { std::filesystem::current_path(Old); }
    std::filesystem::path Old;
};

TEST_F(FltkControls, TheChoosersOfOpenAndOpenBaseListEveryFileOfTheirFilterInEitherCase) {
    TTempDir dir;
    ::setenv("HOME", dir.Path().c_str(), 1);
    for (const std::string& name : MixedNames())
        WriteBytes(dir.File(name), {1});
    std::filesystem::create_directory(dir.File("levels.phd"));
    TControlsForm main;
    main.Show();
    // The editor's Open (OpenDialog1) and Open Base (OpenDialog2), first shown in the working folder.
    TWorkingFolder here(dir.Path());
    TOpenDialog open;
    open.Filter = EditorFilters()[0].Filter;
    open.DefaultExt = "Vlm";
    open.Title = "Open VLM file";
    open.Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    TOpenDialog base;
    base.Filter = EditorFilters()[2].Filter;
    for (auto [dialog, title, want] : {std::tuple{&open, "Open VLM file", &EditorFilters()[0]},
                                       std::tuple{&base, "Open", &EditorFilters()[2]}}) {
        bool chosen = true;
        const TFileChooserView view = RunChooser(*dialog, title, "xdotool key Escape", chosen);
        EXPECT_FALSE(chosen);
        ASSERT_TRUE(view.Shown) << title;
        EXPECT_EQ(view.Title, title);
        EXPECT_EQ(view.Filter, want->Description);
        EXPECT_EQ(ListedFiles(view), want->Listed) << title;
        // Folders are listed whatever their names.
        EXPECT_NE(std::find(view.Names.begin(), view.Names.end(), "levels.phd/"), view.Names.end());
    }
}

TEST_F(FltkControls, APathOrANameTypedIntoTheChooserAtAPersonsPaceOpensThatFile) {
    TTempDir dir;
    ::setenv("HOME", dir.Path().c_str(), 1);
    std::filesystem::create_directories(dir.File("user/levels"));
    for (const char* name : {"user/levels/x.tr2", "user/levels/y.TR2", "user/a.phd", "user/levels/x.tr22"})
        WriteBytes(dir.File(name), {1});
    TControlsForm main;
    main.Show();
    TOpenDialog base;
    base.Filter = EditorFilters()[2].Filter;
    struct TCase {
        std::string Start, Typed, Want;
    };
    // The chooser opens with the field's text selected: typed over at once, then Enter.
    for (const TCase& c : {
             // A whole path, from a chooser that shows another folder.
             TCase{dir.File("user/a.phd"), dir.File("user/levels/x.tr2"), dir.File("user/levels/x.tr2")},
             // A bare name counts in the folder shown, not the working folder.
             TCase{dir.File("user/levels/x.tr2"), "y.TR2", dir.File("user/levels/y.TR2")},
             // A name and a folder below the one shown.
             TCase{dir.File("user/a.phd"), "levels/x.tr2", dir.File("user/levels/x.tr2")},
         }) {
        base.FileName = c.Start;
        bool chosen = false;
        const TFileChooserView view = RunChooser(
            base, "Open", "xdotool type --delay 30 '" + c.Typed + "' && sleep 0.3 && xdotool key Return",
            chosen);
        ASSERT_TRUE(chosen) << c.Typed << ": the chooser showed " << view.FileName;
        EXPECT_EQ(base.FileName, c.Want) << c.Typed;
    }
}

} // namespace
