// The five dialogs on the headless editor: their texts and start values, the rules of their buttons, the
// build dialog's Browse buttons, and the JPEG decoder behind the about picture.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/about_picture.h"
#include "editor_fixture.h"
#include "platform/jpeg_image.h"
#include "test_support.h"

namespace {

// Every label caption among a form's controls, at any depth, in the order made.
void CollectCaptions(const TWinControl& parent, std::vector<std::string>& out) {
    // Each cast is tried on its own rather than as an else-if chain, so a control that matches
    // several types adds each matching caption. Any control that is also a TWinControl is searched
    // after its own caption is taken, which puts a container's caption before its children's. The
    // form's own caption is never collected.
    for (const TControl* c : parent.Controls()) {
        if (auto* label = dynamic_cast<const TLabel*>(c)) out.push_back(label->Caption());
        if (auto* group = dynamic_cast<const TGroupBox*>(c)) out.push_back(group->Caption);
        if (auto* box = dynamic_cast<const TCheckBox*>(c)) out.push_back(box->Caption);
        if (auto* button = dynamic_cast<const TButton*>(c)) out.push_back(button->Caption);
        if (auto* win = dynamic_cast<const TWinControl*>(c)) CollectCaptions(*win, out);
    }
}

// Flattens the whole control tree into one list, so a test can ask whether a text appears anywhere
// in the dialog without knowing which group holds it.
std::vector<std::string> Captions(const TForm& form) {
    std::vector<std::string> out;
    CollectCaptions(form, out);
    return out;
}

// Exact, case-sensitive match over the whole string, so captions with trailing spaces, such as
// "Room Heigth ", must be given with those spaces.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each control lies inside its parent, with a size, and overlaps none of its siblings.
void ExpectLaidOut(const TWinControl& parent, int width, int height, const std::string& where) {
    // Children are checked against a box given only by width and height, not by the parent's
    // position, so their Left and Top are treated as relative to the parent.
    const auto& controls = parent.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const TControl& c = *controls[i];
        const std::string name = where + " control " + std::to_string(i);
        // A control of zero width or height fails here even if it lies inside its parent.
        EXPECT_GT(c.Width, 0) << name;
        EXPECT_GT(c.Height, 0) << name;
        EXPECT_GE(c.Left, 0) << name;
        EXPECT_GE(c.Top, 0) << name;
        // The right and bottom edges may touch the parent's edge: a control at Left 10 with Width
        // 20 fits a parent 30 wide.
        EXPECT_LE(c.Left + c.Width, width) << name;
        EXPECT_LE(c.Top + c.Height, height) << name;
        // Each pair is compared once, since j starts after i.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const TControl& d = *controls[j];
            // Two rectangles count as apart when one ends at or before the other starts on either
            // axis, so shared edges are allowed: a control at Left 0 with Width 10 and one at Left
            // 10 do not overlap.
            const bool apart = c.Left + c.Width <= d.Left || d.Left + d.Width <= c.Left ||
                               c.Top + c.Height <= d.Top || d.Top + d.Height <= c.Top;
            EXPECT_TRUE(apart) << name << " overlaps control " << j;
        }
        // Recursion uses the child's own size as the bounds, and the failure name grows at each
        // level, so a message points to a nested path such as "Add new Room control 3 control 1".
        if (auto* win = dynamic_cast<const TWinControl*>(&c)) ExpectLaidOut(*win, c.Width, c.Height, name);
    }
}

using DialogsTest = EditorTest;

// Checks that all five dialogs keep a fixed, non-resizable window whose controls all fit its
// client area.
TEST_F(DialogsTest, EveryDialogIsLaidOutInsideItsFixedClientArea) {
    struct TCase {
        TForm* Form;
        int Width, Height; // 0: any
    };
    // Form4 is listed with zero sizes, so only its resizability and layout are checked, not its
    // exact client size.
    const TCase cases[] = {
        {Form3, 298, 417}, {Form4, 0, 0}, {Form5, 461, 423}, {Form6, 435, 406}, {Form7, 515, 356},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Form->Caption());
        // A zero width skips both size checks; a case's height is only read when its width is set.
        if (c.Width) {
            EXPECT_EQ(c.Form->ClientWidth, c.Width);
            EXPECT_EQ(c.Form->ClientHeight, c.Height);
        }
        EXPECT_FALSE(c.Form->Resizable);
        // The bounds are ClientWidth and ClientHeight, the same values just checked.
        ExpectLaidOut(*c.Form, c.Form->ClientWidth, c.Form->ClientHeight, c.Form->Caption());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Room dialog

TEST_F(DialogsTest, RoomDialogOpensWithItsTextsRangesAndStartValues) {
    // Reads the room dialog straight after the fixture made it, so every value here is its start
    // state before any user input.
    TForm3& f = *Form3;
    EXPECT_EQ(f.Caption(), "Add new Room");
    // The OK button holds the focus when the dialog opens.
    EXPECT_EQ(f.ActiveControl, &f.Button1);
    EXPECT_EQ(f.Button1.Caption, "OK");
    EXPECT_EQ(f.Button2.Caption, "CANCEL");

    struct TSpin {
        TSpinEdit* Spin;
        const char* Label;
        int Min, Max, Value;
    };
    // Each row pairs a spinner with the caption expected somewhere in the dialog and with its
    // minimum, maximum and start value. "Top" and "Walls" appear twice, and Has only checks
    // presence, so one caption of each satisfies both rows.
    const TSpin spins[] = {
        {&f.SpinEdit1, "Long", 1, 31, 10},           {&f.SpinEdit2, "Width", 1, 31, 10},
        {&f.SpinEdit10, "X-Position", 0, 200, 100},  {&f.SpinEdit3, "Y-Position", 1, 63, 32},
        {&f.SpinEdit11, "Z-Position", 0, 200, 100},  {&f.SpinEdit4, "Room Heigth ", 1, 63, 3},
        {&f.SpinEdit5, "Ambient Ligtht", 0, 31, 16}, {&f.SpinEdit6, "Top", 0, 3500, 1},
        {&f.SpinEdit8, "Walls", 0, 3500, 1},         {&f.SpinEdit7, "Top", 0, 3500, 1},
        {&f.SpinEdit9, "Walls", 0, 3500, 1},
    };
    const std::vector<std::string> captions = Captions(f);
    for (const TSpin& s : spins) {
        EXPECT_EQ(s.Spin->MinValue(), s.Min) << s.Label;
        EXPECT_EQ(s.Spin->MaxValue(), s.Max) << s.Label;
        EXPECT_EQ(s.Spin->Value(), s.Value) << s.Label;
        // The label is not tied to the spinner's position: the test only proves that the text
        // exists in the dialog.
        EXPECT_TRUE(Has(captions, s.Label)) << s.Label;
    }
    // Group, label and check box captions share one search, since CollectCaptions gathers all of
    // them.
    for (const char* text : {"Room Dimension", "Room's Name", "Flags", "Defaults", "Texture Floor",
                             "Texture Ceiling", "Water", "Sky", "Wind/Rain", "Quicksand", "ReBuild"})
        EXPECT_TRUE(Has(captions, text)) << text;
    EXPECT_EQ(f.CheckBox1.Caption, "Water");
    EXPECT_EQ(f.CheckBox2.Caption, "Sky");
    EXPECT_EQ(f.CheckBox3.Caption, "Wind/Rain");
    EXPECT_EQ(f.CheckBox4.Caption, "Quicksand");
    // CheckBox5 is in the unchecked list although it is hidden and its caption is not checked.
    for (TCheckBox* box : {&f.CheckBox1, &f.CheckBox2, &f.CheckBox3, &f.CheckBox4, &f.CheckBox5})
        EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(f.CheckBox5.Visible());
    // Edit1 starts empty and accepts at most 40 characters.
    EXPECT_EQ(f.Edit1.Text(), "");
    EXPECT_EQ(f.Edit1.MaxLength, 40);
}

TEST_F(DialogsTest, RoomDialogTextureSpinnersKeepTheTextureRange) {
    // The file keeps 16 bits of a texture number: the dialog takes no number it cannot keep.
    struct TCase {
        const char* Typed;
        int Value; // read, and shown after leaving the control
    };
    // Each case gives what is typed and the value expected, both right away and after leaving:
    // "abc" reads as the minimum 0, "40000" is held at the maximum 3500, and "-40000" at the
    // minimum 0.
    const TCase cases[] = {{"0", 0}, {"abc", 0}, {"3500", 3500}, {"40000", 3500}, {"-40000", 0}, {"17", 17}};
    for (const TCase& c : cases) {
        // All four texture spinners get every case; each keeps the last case's text until the next
        // UserSetText replaces it.
        for (TSpinEdit* s : {&Form3->SpinEdit6, &Form3->SpinEdit7, &Form3->SpinEdit8, &Form3->SpinEdit9}) {
            // Value already reflects the clamp while the typed text is still shown; only UserExit
            // rewrites the text, so "40000" becomes "3500" on exit.
            s->UserSetText(c.Typed);
            EXPECT_EQ(s->Value(), c.Value) << c.Typed;
            s->UserExit();
            EXPECT_EQ(s->Text(), std::to_string(c.Value)) << c.Typed;
        }
    }
}

TEST_F(DialogsTest, RoomDialogRefusesARoomReachingAboveTheWorld) {
    // The message is compared whole, including its leading and trailing spaces.
    const std::string tooHigh = " Room too high: Y-Position + Room Heigth must not pass 64 ";
    struct TCase {
        const char* Y;
        const char* Height;
        bool Accepted;
    };
    // A room is accepted when Y-Position plus Room Heigth is at most 64: 61 + 3 = 64 passes and 62
    // + 3 = 65 is refused, while 1 + 63 = 64 passes and 2 + 63 = 65 does not. Typed values are
    // first held to the spinners' maximum of 63, so "99" with "1" gives 63 + 1 = 64 and is
    // accepted.
    const TCase cases[] = {
        {"32", "3", true},   {"61", "3", true},  {"62", "3", false}, {"1", "63", true},
        {"63", "63", false}, {"2", "63", false}, {"99", "1", true}, // 99 reads as 63
        {"40", "99", false},                                        // 99 reads as 63
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Y) + " + " + c.Height);
        int afterOk = -1;
        // The answer runs while the dialog is modal and plays the user. It returns mrNone, so the
        // dialog's own buttons decide what ShowModal returns.
        Backend().AnswerModal(*Form3, [&](TForm&) {
            Form3->SpinEdit3.UserSetText(c.Y);
            Form3->SpinEdit4.UserSetText(c.Height);
            Form3->Button1.UserClick();
            // ModalResult read right after OK tells a refusal from a close: mrOk means accepted,
            // and mrNone means the dialog is still open.
            afterOk = Form3->ModalResult;
            if (afterOk == mrNone) Form3->Button2.UserClick(); // still open: give up
            return mrNone;
        });
        const int result = Form3->ShowModal();
        // afterOk starts at -1, so a callback that never ran fails both outcomes.
        EXPECT_EQ(afterOk, c.Accepted ? mrOk : mrNone);
        EXPECT_EQ(result, c.Accepted ? mrOk : mrCancel);
        // Taking the messages empties the backend's list, so each case sees only the message boxes
        // its own click raised.
        const std::vector<std::string> messages = TakeMessages();
        if (c.Accepted)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::string>{tooHigh});
    }

    // Refused, corrected, accepted: the dialog stayed open for the correction.
    Backend().AnswerModal(*Form3, [&](TForm&) {
        // 62 + 3 = 65 is refused first; lowering the height to 2 gives 64, which the second OK
        // accepts in the same modal run.
        Form3->SpinEdit3.UserSetText("62");
        Form3->SpinEdit4.UserSetText("3");
        Form3->Button1.UserClick();
        EXPECT_EQ(Form3->ModalResult, mrNone); // still open
        Form3->SpinEdit4.UserSetText("2");
        Form3->Button1.UserClick();
        return mrNone;
    });
    EXPECT_EQ(Form3->ShowModal(), mrOk);
    // Only the first click, the refused one, showed a message.
    EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(DialogsTest, RoomDialogButtonsGiveTheirResults) {
    // Cancel, the close box and OK each end the modal run on their own. The first two give
    // mrCancel and only OK gives mrOk.
    Backend().AnswerModal(*Form3, [](TForm&) {
        Form3->Button2.UserClick();
        return mrNone;
    });
    EXPECT_EQ(Form3->ShowModal(), mrCancel);
    Backend().AnswerModal(*Form3, [](TForm& f) {
        // Closing the window without a button counts as a cancel.
        f.UserClose();
        return mrNone;
    });
    EXPECT_EQ(Form3->ShowModal(), mrCancel);
    Backend().AnswerModal(*Form3, [](TForm&) {
        Form3->Button1.UserClick();
        return mrNone;
    });
    EXPECT_EQ(Form3->ShowModal(), mrOk);
    EXPECT_TRUE(Form3->Button2.Cancel);
}

// ---------------------------------------------------------------------------------------------------------
// Rebuild warning, about, keys guide

TEST_F(DialogsTest, RebuildWarningShowsThreeBoldLinesAndTwoButtons) {
    // Start state of the rebuild warning, the one dialog whose client size the layout test leaves
    // open.
    TForm4& f = *Form4;
    EXPECT_EQ(f.Caption(), "WARNING !!!");
    // Captions are compared exactly, so Label1's trailing space is part of the expected text.
    EXPECT_EQ(f.Label1.Caption(), "WARNING: ALL THE WORK THAT YOU ");
    EXPECT_EQ(f.Label2.Caption(), "MADE FOR THIS ROOM WILL BE LOST!!");
    EXPECT_EQ(f.Label3.Caption(), "DO YOU REALLY WANT TO REBUILD THE ROOM?");
    for (TLabel* l : {&f.Label1, &f.Label2, &f.Label3})
        EXPECT_TRUE(l->Bold);
    EXPECT_EQ(f.Button1.Caption, "OK.");
    EXPECT_EQ(f.Button2.Caption, "CANCEL");
    // OK holds the focus when the warning opens.
    EXPECT_EQ(f.ActiveControl, &f.Button1);

    // Pairs each button with the result it must give. The button pointer is captured by value, so
    // each answer clicks the button of its own iteration.
    for (auto [button, result] : {std::pair{&f.Button1, mrOk}, std::pair{&f.Button2, mrCancel}}) {
        Backend().AnswerModal(f, [button](TForm&) {
            button->UserClick();
            return mrNone;
        });
        EXPECT_EQ(f.ShowModal(), result);
    }
}

TEST_F(DialogsTest, AboutWindowShowsItsTitleAndTheDecodedPicture) {
    TForm5& f = *Form5;
    EXPECT_EQ(f.Caption(), "About...");
    EXPECT_EQ(f.Label1.Caption(), "Velmoran3D");
    EXPECT_TRUE(f.Label1.Bold);
    EXPECT_EQ(f.Label2.Caption(), "Version 1.0 Revision B.");
    // The two remaining labels are only required to hold some text.
    EXPECT_FALSE(f.Label3.Caption().empty());
    EXPECT_FALSE(f.Label4.Caption().empty());
    EXPECT_EQ(f.Button1.Caption, "OK");

    EXPECT_TRUE(f.Image1.Stretch);
    // The image control's size equals the decoded picture's size, so stretching does not rescale
    // it.
    EXPECT_EQ(f.Image1.Width, 376);
    EXPECT_EQ(f.Image1.Height, 254);
    const TBitmap& picture = f.Image1.Picture();
    // ASSERT rather than EXPECT stops the test before the pixel loops if the size differs, so
    // Pixel is never called outside the picture.
    ASSERT_EQ(picture.Width(), 376);
    ASSERT_EQ(picture.Height(), 254);
    EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
    // A picture, not a blank: the white title on the dark top, and more than one colour.
    const TRgb title = picture.Pixel(0, 0);
    // The top-left pixel must be dark: its three channels must sum to under 200 out of 765.
    EXPECT_LT(title.Red + title.Green + title.Blue, 200);
    int bright = 0;
    // Scans rows 20 to 69 across the full width, 18800 pixels, and counts those with every channel
    // above 220. More than 500 near-white pixels show that the title was decoded.
    for (int x = 0; x < 376; ++x)
        for (int y = 20; y < 70; ++y) {
            const TRgb p = picture.Pixel(x, y);
            if (p.Red > 220 && p.Green > 220 && p.Blue > 220) ++bright;
        }
    EXPECT_GT(bright, 500);

    // OK closes it; a closed modal window gives 2.
    Backend().AnswerModal(f, [&](TForm&) {
        f.Button1.UserClick();
        return mrNone;
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    // Once ShowModal has returned, the window is no longer showing.
    EXPECT_FALSE(f.Showing());
}

// Lines are compared one by one and exactly, leading and trailing spaces included, so any change
// to the memo's text must be copied here.
TEST_F(DialogsTest, KeysGuideHoldsItsTwentyOneLinesInAnEditableMemo) {
    const std::vector<std::string> expected = {
        "============================================================== ",
        "              Velmoran3D Version 1.0 Revision A.  23-October-2000.",
        "==============================================================",
        " - RIGHT MOUSE BUTTON                  =    Rotate de Room.                          ",
        " - CTRL+RIGHT MOUSE BUTTON       =    Zoom In/Out.",
        " - SHIFT+RIGHT MOUSE BUTTON      =    Pan Room.",
        "",
        " - CLICK                                                  =    Put Floor Shape.",
        " - CTRL+CLICK                                       =    Put Ceiling Shape",
        " - SHIFT+CLICK                                      =    Put inverted Floor Shape",
        "-  SHIFT+CTRL+CLICK                           =    Put inverted Ceiling Shape. ",
        "-  ALT+CLICK                                          =    Put the current portal view.",
        "",
        " - CURSOR UP/DOWN  KEY                 =    Up/Down the Height Selector.",
        " - CLICK (over the neighbor room)           =    Make the Neighbor room  current.",
        "",
        " In TEXTURE PANEL window:  Point a Texture and press 1,2,3 or 4 key to",
        " select the texture to the floor, wall-floor, ceiling and ceiling-wall texture.",
        "",
        "In the Render window: point a sector a press SPACEBAR for get the Textures ",
        "from that sector.",
    };
    TForm6& f = *Form6;
    EXPECT_EQ(f.Caption(), "Keys Guide");
    // The count is asserted first, so the loop never indexes past the memo's lines.
    ASSERT_EQ(f.Memo1.Lines.size(), 21u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(f.Memo1.Lines[i], expected[i]) << "line " << i + 1;
    // The memo stays editable.
    EXPECT_FALSE(f.Memo1.ReadOnly);
    EXPECT_EQ(f.Memo1.Width, 383);
    EXPECT_EQ(f.Memo1.Height, 297);
    EXPECT_EQ(f.Button1.Caption, "OK");

    Backend().AnswerModal(f, [&](TForm&) {
        f.Button1.UserClick();
        return mrNone;
    });
    // As with the about window, OK here gives mrCancel and hides the form.
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_FALSE(f.Showing());
}

// ---------------------------------------------------------------------------------------------------------
// Build dialog

TEST_F(DialogsTest, BuildDialogShowsItsLabelsAndButtons) {
    TForm7& f = *Form7;
    EXPECT_EQ(f.Caption(), "Build Level File");
    EXPECT_EQ(f.GroupBox1.Caption, "Auxiliar Files");
    const std::vector<std::string> captions = Captions(f);
    for (const char* text : {"Level's Descrip", "Comments", "Base Level", "Items Table", "Meshes File",
                             "Scripting File", "File's Name"})
        EXPECT_TRUE(Has(captions, text)) << text;
    // Five Browse buttons; Button2 is the one left out of the group check that follows.
    for (TButton* b : {&f.Button1, &f.Button5, &f.Button6, &f.Button7, &f.Button2})
        EXPECT_EQ(b->Caption, "Browse");
    // The four input paths and their Browse buttons are in the group.
    for (TControl* c : std::initializer_list<TControl*>{&f.Edit3, &f.Edit5, &f.Edit6, &f.Edit7, &f.Button1,
                                                        &f.Button5, &f.Button6, &f.Button7})
        EXPECT_EQ(c->Parent(), &f.GroupBox1);
    EXPECT_EQ(f.Button3.Caption, "Build Level");
    // Button3 carries the Default flag and Button4 the Cancel flag.
    EXPECT_TRUE(f.Button3.Default);
    EXPECT_EQ(f.Button4.Caption, "Cancel");
    EXPECT_TRUE(f.Button4.Cancel);
}

TEST_F(DialogsTest, BuildDialogClosesWithOkOnlyWithAnOutputName) {
    struct TCase {
        const char* Output;
        bool Closes;
    };
    // Any text with a non-blank character closes the dialog, with or without spaces around or
    // inside it. Empty text, or text made only of spaces and tabs, keeps it open.
    const TCase cases[] = {
        {"", false},   {"   ", false}, {"\t", false},     {" \t  ", false},
        {" x ", true}, {"x", true},    {"out.tr2", true}, {"  /levels/new level.phd", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Output + "\"");
        int afterBuild = -1;
        Backend().AnswerModal(*Form7, [&](TForm&) {
            Form7->Edit4.UserSetText(c.Output);
            Form7->Button3.UserClick();
            // ModalResult right after the click tells a refused build (mrNone, still open) from a
            // closing one. A refused run is then ended with Cancel, so ShowModal returns.
            afterBuild = Form7->ModalResult;
            if (afterBuild == mrNone) Form7->Button4.UserClick();
            return mrNone;
        });
        // The other edits stay empty: the build checks them itself.
        EXPECT_EQ(Form7->ShowModal(), c.Closes ? mrOk : mrCancel);
        EXPECT_EQ(afterBuild, c.Closes ? mrOk : mrNone);
        // A refused output name raises no message box; the dialog simply stays open.
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(Form7->Edit4.Text(), c.Output); // kept as typed
    }
}

TEST_F(DialogsTest, BrowseButtonsPutAConfirmedFilesPathIntoTheirEdit) {
    struct TCase {
        TButton* Browse;
        TFileDialog* Dialog;
        TEdit* Edit;
    };
    TForm7& f = *Form7;
    // Each Browse button is paired with the main window's file dialog it runs and the edit it
    // fills. Four use open dialogs, and Button2 uses SaveDialog2.
    const TCase cases[] = {
        {&f.Button1, &Form1->OpenDialog2, &f.Edit3}, {&f.Button5, &Form1->OpenDialog3, &f.Edit5},
        {&f.Button6, &Form1->OpenDialog4, &f.Edit6}, {&f.Button7, &Form1->OpenDialog5, &f.Edit7},
        {&f.Button2, &Form1->SaveDialog2, &f.Edit4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dialog->Filter);
        c.Edit->SetText("/old/path");
        // FileAnswers is a queue of answers for the next file dialogs. std::nullopt is a cancelled
        // dialog, which must leave the edit's old text.
        Backend().FileAnswers.push_back(std::nullopt); // cancelled
        c.Browse->UserClick();
        // Checked before back(), so an empty list fails the test instead of reading from an empty
        // vector.
        ASSERT_FALSE(Backend().DialogsRun.empty());
        EXPECT_EQ(Backend().DialogsRun.back(), c.Dialog);
        EXPECT_EQ(c.Edit->Text(), "/old/path");

        // A confirmed answer replaces the edit's text whole, spaces in the path included.
        Backend().FileAnswers.push_back("/work/levels/chosen file.ext");
        c.Browse->UserClick();
        EXPECT_EQ(Backend().DialogsRun.back(), c.Dialog);
        EXPECT_EQ(c.Edit->Text(), "/work/levels/chosen file.ext");
    }
    // Five buttons are clicked twice each, and every click runs its dialog, cancelled or not,
    // giving 10 runs.
    EXPECT_EQ(Backend().DialogsRun.size(), 10u);
    // Only its own edit changes.
    EXPECT_EQ(f.Edit1.Text(), "");
    EXPECT_EQ(f.Edit2.Text(), "");
}

TEST_F(DialogsTest, OutputFileDialogDefaultsToTheBaseLevelsExtension) {
    struct TCase {
        const char* Base;
        const char* DefaultExt;
    };
    // The default extension is taken from the base level's path only when it ends in .tr2, .phd or
    // .tub, in any letter case, and it keeps the case as typed: "CAVES.PHD" gives "PHD". An empty
    // path, another extension, no extension, or a dot only in a folder name ("/levels.phd/base")
    // all give "".
    const TCase cases[] = {
        {"/levels/city.tr2", "tr2"}, {"/levels/CAVES.PHD", "PHD"}, {"/levels/egypt.tub", "tub"}, {"", ""},
        {"/levels/notes.txt", ""},   {"/levels.phd/base", ""},     {"/projects/a.vlm", ""},      {"base", ""},
    };
    for (const TCase& c : cases) {
        Form7->Edit3.SetText(c.Base);
        // Reset to "vlm" before every click, so an expected "" proves that the click cleared the
        // extension rather than leaving an earlier one.
        Form1->SaveDialog2.DefaultExt = "vlm";
        // The dialog is cancelled; the default extension is already set by the time it runs.
        Backend().FileAnswers.push_back(std::nullopt);
        Form7->Button2.UserClick();
        EXPECT_EQ(Form1->SaveDialog2.DefaultExt, c.DefaultExt) << c.Base;
    }
}

// ---------------------------------------------------------------------------------------------------------
// JPEG decoder

// An 8 x 8 greyscale picture, black at the top row to white at the bottom.
const std::uint8_t GreyJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03,
    0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08,
    0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b,
    0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18,
    0x12, 0x14, 0x15, 0x14, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
    0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0xff, 0xc4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x65, 0xa3, 0xff, 0xda, 0x00, 0x08,
    0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x15, 0x84, 0x8c, 0xcf, 0xff, 0xd9,
};

TEST(JpegDecoder, DecodesTheAboutPictureFromFileAndFromTheProgram) {
    // VELMORAN_ABOUT_JPG is a path given at build time; ReadBytes loads the whole file.
    const std::vector<std::uint8_t> file = ReadBytes(VELMORAN_ABOUT_JPG);
    // The program holds the file's bytes as they are.
    ASSERT_EQ(AboutPictureJpegSize, file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), AboutPictureJpeg));
    // The picture must stay under 30 KiB, that is 30720 bytes.
    EXPECT_LT(file.size(), 30u * 1024);

    const TBitmap fromFile = ReadJpegFile(VELMORAN_ABOUT_JPG);
    // The last argument is the name that errors are prefixed with, as the damaged-data test shows
    // with "damaged: ".
    const TBitmap fromMemory = DecodeJpeg(AboutPictureJpeg, AboutPictureJpegSize, "about picture");
    EXPECT_EQ(fromFile.Width(), 376);
    EXPECT_EQ(fromFile.Height(), 254);
    EXPECT_EQ(fromFile.PixelFormat(), TPixelFormat::pf24bit);
    // Equal buffer sizes are asserted first, so the byte comparison cannot read past fromMemory's
    // bits.
    ASSERT_EQ(fromFile.BitsSize(), fromMemory.BitsSize());
    // Both paths must give identical pixels, byte for byte.
    EXPECT_TRUE(std::equal(fromFile.Bits(), fromFile.Bits() + fromFile.BitsSize(), fromMemory.Bits()));
}

TEST(JpegDecoder, DecodesGreyscaleAsGreyRgb) {
    const TBitmap grey = DecodeJpeg(GreyJpeg, sizeof GreyJpeg, "grey");
    ASSERT_EQ(grey.Width(), 8);
    ASSERT_EQ(grey.Height(), 8);
    // last starts at -1, so the first row passes even if its value is 0.
    int last = -1;
    for (int y = 0; y < 8; ++y) {
        // Only column 3 is sampled, since the picture is expected to change from top to bottom
        // only.
        const TRgb p = grey.Pixel(3, y);
        // Equal channels show that the single grey channel was copied into red, green and blue.
        EXPECT_EQ(p.Red, p.Green);
        EXPECT_EQ(p.Green, p.Blue);
        EXPECT_GT(p.Red, last); // darker to lighter, top to bottom
        last = p.Red;
    }
    // The ends come close to pure black and white: under 10 on the top row and over 245 on the
    // bottom row.
    EXPECT_LT(grey.Pixel(0, 0).Red, 10);
    EXPECT_GT(grey.Pixel(0, 7).Red, 245);
}

TEST(JpegDecoder, DamagedPicturesAreRefusedWithTheFilesNameAndNoPicture) {
    const std::vector<std::uint8_t> good = ReadBytes(VELMORAN_ABOUT_JPG);
    TTempDir dir;
    // cut(n) keeps the first n bytes of the good file, making a truncated copy.
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    // A header that asks for a picture far larger than any we show.
    std::vector<std::uint8_t> huge = good;
    const std::uint8_t sofMarker[] = {0xFF, 0xC0};
    // In a JPEG frame header the marker is followed by a two-byte length and one precision byte.
    // Then come the height and width, two big-endian bytes each, at offsets 5 to 8 from the
    // marker. Writing 0xF0 into all four gives 0xF0F0 for both sides.
    const auto sof = std::search(huge.begin(), huge.end(), std::begin(sofMarker), std::end(sofMarker));
    // ASSERT stops the test before sof is dereferenced if the good file has no such marker.
    ASSERT_NE(sof, huge.end());
    sof[5] = sof[6] = sof[7] = sof[8] = 0xF0; // 61680 x 61680
    // Bytes that start like a PNG file, so the decoder is given a file that is not JPEG at all.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Says; // a part of the message after the file's name
    };
    // Says is searched for in the message, and an empty Says matches any message. The two short
    // cuts are therefore only checked for the path prefix and the length.
    const TCase cases[] = {
        {"empty.jpg", {}, "empty"},
        {"png.jpg", png, "Not a JPEG file"},
        {"two.jpg", cut(2), ""},
        {"header.jpg", cut(100), ""},
        {"half.jpg", cut(good.size() / 2), "Premature end of JPEG file"},
        {"noend.jpg", cut(good.size() - 2), "Premature end of JPEG file"},
        {"huge.jpg", huge, "at most 4096 a side"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(c.Name);
        // Each case is written to its own file, so the message can be checked for that file's
        // path.
        WriteBytes(path, c.Bytes);
        try {
            ReadJpegFile(path);
            // Reached only if ReadJpegFile threw no exception.
            ADD_FAILURE() << "decoded";
        } catch (const EJpegError& e) {
            const std::string message = e.what();
            // rfind with a start of 0 only looks at position 0, so this checks that the message
            // begins with the path, a colon and a space.
            EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Says), std::string::npos) << message;
            // At least two characters must follow "path: ", so a message naming only the file
            // fails.
            EXPECT_GT(message.size(), path.size() + 3) << message;
        }
    }

    // Data damaged inside the picture either decodes to a picture of the right size or is refused; it
    // never takes the program down.
    for (std::size_t at = 400; at + 8 < good.size(); at += good.size() / 9) {
        std::vector<std::uint8_t> bytes = good;
        for (std::size_t i = at; i < at + 8; ++i)
            bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x5A);
        // Either outcome passes, but any exception other than EJpegError escapes the catch and
        // fails the test.
        try {
            const TBitmap b = DecodeJpeg(bytes.data(), bytes.size(), "damaged");
            EXPECT_EQ(b.Width(), 376);
            EXPECT_EQ(b.Height(), 254);
        } catch (const EJpegError& e) {
            // A decode error names the source name given to DecodeJpeg.
            EXPECT_EQ(std::string(e.what()).rfind("damaged: ", 0), 0u);
        }
    }

    // A null buffer with size zero must throw rather than crash.
    EXPECT_THROW(DecodeJpeg(nullptr, 0, "nothing"), EJpegError);
    try {
        ReadJpegFile(dir.File("missing.jpg"));
        ADD_FAILURE() << "read a missing file";
    } catch (const EJpegError& e) {
        // A missing file gives exactly this message, with no "path: " prefix, unlike the decode
        // errors above.
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing.jpg"));
    }
}

} // namespace
