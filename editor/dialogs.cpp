/*
 * Builds the editor's dialogs in code: the room dialog, the rebuild warning, the about window, the
 * keys guide and the build dialog. Each constructor sets a caption and a fixed client size, places
 * its controls with SetBounds, keeps labels that no handler reads in Statics through StaticLabel,
 * and binds button clicks through Handler. The room, warning and build dialogs end by setting
 * ModalResult, which the caller's ShowModal returns; BuildLevel1Click, for example, goes on only
 * on mrOk. The build dialog's Browse buttons use Form1's file dialogs, so Form1 must exist before
 * they are clicked.
 */
#include "editor/dialogs.h"

#include <algorithm>
#include <cctype>

#include "editor/about_picture.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "levelbuild/build_level.h"
#include "platform/jpeg_image.h"

namespace {

// Turns a member function into an OnClick callable: the lambda keeps the form pointer and the
// member pointer, and forwards the sender to that form's handler.
template <typename Form> auto Handler(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

// A label that no handler touches, kept in the form's Statics.
TLabel& StaticLabel(std::vector<std::unique_ptr<TControl>>& statics, TWinControl* parent,
                    const std::string& caption, int left, int top, int width) {
    // The label goes to the parent given, such as a group box, so its left and top are taken
    // inside that parent, not inside the form.
    auto label = std::make_unique<TLabel>(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, width, 17);
    // The reference is taken before the move, which empties label. It stays valid after the vector
    // grows, because the vector moves only the unique_ptr and not the label it points to.
    TLabel& result = *label;
    statics.push_back(std::move(label));
    return result;
}

// The world is 64 blocks high: a room must end at or below its top.
constexpr int WorldHeightBlocks = 64;
// Shown as written when Y-Position plus Room Heigth passes WorldHeightBlocks.
const char* const RoomTooHighMessage = " Room too high: Y-Position + Room Heigth must not pass 64 ";

// One element per line of the keys guide's memo; each empty string gives a blank line.
const char* const KeysGuideLines[] = {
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

// Runs a file dialog of the main window; a confirmed file's full path goes into the edit.
void BrowseInto(TFileDialog& dialog, TEdit& edit) {
    // When the dialog is cancelled, the edit keeps its text.
    if (dialog.Execute()) edit.SetText(dialog.FileName);
}

// The extension of a base-level path when it is one of the level files' ("phd", "tub", "tr2", as written),
// else empty.
std::string LevelExtension(const std::string& path) {
    // Only '/' counts as a separator, so a backslash path is taken as a single name.
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "/lv.old/city" gives "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::string lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compares in lower case but returns ext as typed: "/lv/city.PHD" gives "PHD", "/lv/city.tr4"
    // gives "".
    return lower == "phd" || lower == "tub" || lower == "tr2" ? ext : "";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Room dialog

TForm3::TForm3() {
    SetCaption("Add new Room");
    ClientWidth = 298;
    ClientHeight = 417;
    Resizable = false;

    DimensionBox.Caption = "Room Dimension";
    DimensionBox.SetBounds(8, 6, 282, 50);
    StaticLabel(Statics, &DimensionBox, "Long", 12, 22, 40);
    SpinEdit1.SetBounds(56, 19, 62, 22);
    StaticLabel(Statics, &DimensionBox, "Width", 148, 22, 44);
    SpinEdit2.SetBounds(196, 19, 62, 22);

    NameBox.Caption = "Room's Name";
    NameBox.SetBounds(8, 60, 282, 50);
    Edit1.SetBounds(12, 19, 258, 22);
    // Longer names cannot be typed in, so the name always fits the room record.
    Edit1.MaxLength = 40; // all the room record keeps

    PositionBox.SetBounds(8, 114, 282, 78);
    StaticLabel(Statics, &PositionBox, "X-Position", 8, 17, 82);
    SpinEdit10.SetBounds(92, 14, 48, 22);
    StaticLabel(Statics, &PositionBox, "Y-Position", 146, 17, 82);
    SpinEdit3.SetBounds(228, 14, 48, 22);
    StaticLabel(Statics, &PositionBox, "Z-Position", 8, 47, 82);
    SpinEdit11.SetBounds(92, 44, 48, 22);
    StaticLabel(Statics, &PositionBox, "Room Heigth ", 146, 47, 82);
    SpinEdit4.SetBounds(228, 44, 48, 22);

    FlagsBox.Caption = "Flags";
    FlagsBox.SetBounds(8, 196, 282, 46);
    CheckBox1.Caption = "Water";
    CheckBox1.SetBounds(10, 18, 62, 20);
    CheckBox2.Caption = "Sky";
    CheckBox2.SetBounds(74, 18, 50, 20);
    CheckBox3.Caption = "Wind/Rain";
    CheckBox3.SetBounds(126, 18, 78, 20);
    CheckBox4.Caption = "Quicksand";
    CheckBox4.SetBounds(204, 18, 74, 20);

    DefaultsBox.Caption = "Defaults";
    DefaultsBox.SetBounds(8, 246, 282, 124);
    StaticLabel(Statics, &DefaultsBox, "Ambient Ligtht", 10, 21, 110);
    SpinEdit5.SetBounds(122, 18, 48, 22);
    StaticLabel(Statics, &DefaultsBox, "Texture Floor", 10, 48, 128);
    StaticLabel(Statics, &DefaultsBox, "Top", 10, 70, 38);
    SpinEdit6.SetBounds(50, 67, 80, 22);
    StaticLabel(Statics, &DefaultsBox, "Walls", 10, 96, 38);
    SpinEdit8.SetBounds(50, 93, 80, 22);
    StaticLabel(Statics, &DefaultsBox, "Texture Ceiling", 146, 48, 128);
    StaticLabel(Statics, &DefaultsBox, "Top", 146, 70, 38);
    SpinEdit7.SetBounds(186, 67, 80, 22);
    StaticLabel(Statics, &DefaultsBox, "Walls", 146, 96, 38);
    SpinEdit9.SetBounds(186, 93, 80, 22);

    CheckBox5.Caption = "ReBuild";
    CheckBox5.SetBounds(14, 384, 80, 20);
    // Starts hidden when the dialog is built.
    CheckBox5.SetVisible(false);
    Button1.Caption = "OK";
    Button1.SetBounds(128, 381, 75, 26);
    Button2.Caption = "CANCEL";
    // With Cancel set, Escape clicks this button, so Escape ends the dialog with mrCancel.
    Button2.Cancel = true;
    Button2.SetBounds(211, 381, 75, 26);

    Button1.OnClick = Handler(this, &TForm3::Button1Click);
    Button2.OnClick = Handler(this, &TForm3::Button2Click);
    // OK has the focus when the dialog opens, so Enter confirms.
    ActiveControl = &Button1;
}

TForm3::~TForm3() = default;

// Example: Y-Position 60 with Room Heigth 5 gives 65, above 64, so the message shows and the
// dialog stays open; with Room Heigth 4 the sum is 64, which is accepted.
void TForm3::Button1Click(TObject*) {
    // A room reaching above the world's top cannot be laid out: keep the dialog open for a correction
    // rather than let Add count a room without a grid, or Properties store a height its grid cannot follow.
    if (SpinEdit3.Value() + SpinEdit4.Value() > WorldHeightBlocks) {
        ShowMessage(RoomTooHighMessage);
        return;
    }
    // Reached only after the height check passes, so the caller never receives mrOk for a room
    // above the world's top.
    ModalResult = mrOk;
}

void TForm3::Button2Click(TObject*) {
    // Leaves the dialog without checking any value.
    ModalResult = mrCancel;
}

// ---------------------------------------------------------------------------------------------------------
// Rebuild warning

TForm4::TForm4() {
    SetCaption("WARNING !!!");
    ClientWidth = 420;
    ClientHeight = 132;
    Resizable = false;

    // The warning is three bold labels placed 20 pixels apart, one for each line of the text.
    Label1.Bold = true;
    Label1.SetCaption("WARNING: ALL THE WORK THAT YOU ");
    Label1.SetBounds(16, 14, 388, 18);
    Label2.Bold = true;
    Label2.SetCaption("MADE FOR THIS ROOM WILL BE LOST!!");
    Label2.SetBounds(16, 34, 388, 18);
    Label3.Bold = true;
    Label3.SetCaption("DO YOU REALLY WANT TO REBUILD THE ROOM?");
    Label3.SetBounds(16, 54, 388, 18);

    Button1.Caption = "OK.";
    Button1.SetBounds(124, 92, 80, 26);
    Button2.Caption = "CANCEL";
    Button2.Cancel = true;
    Button2.SetBounds(216, 92, 80, 26);

    Button1.OnClick = Handler(this, &TForm4::Button1Click);
    Button2.OnClick = Handler(this, &TForm4::Button2Click);
    ActiveControl = &Button1;
}

TForm4::~TForm4() = default;

void TForm4::Button1Click(TObject*) {
    // mrOk is what lets the caller go on with the rebuild; any other result keeps the room as it
    // is.
    ModalResult = mrOk;
}

void TForm4::Button2Click(TObject*) {
    ModalResult = mrCancel;
}

// ---------------------------------------------------------------------------------------------------------
// About

TForm5::TForm5() {
    SetCaption("About...");
    ClientWidth = 461;
    ClientHeight = 423;
    Resizable = false;

    GroupBox1.SetBounds(8, 6, 445, 368);
    Label1.Bold = true;
    Label1.SetCaption("Velmoran3D");
    Label1.SetBounds(12, 16, 200, 18);
    Label2.SetCaption("Version 1.0 Revision B.");
    Label2.SetBounds(12, 36, 300, 17);
    Image1.Stretch = true;
    Image1.SetBounds(34, 60, 376, 254);
    // The picture is part of the program; should it ever fail to decode, the window shows an empty frame
    // rather than stop the editor's start-up with a message.
    try {
        Image1.SetPicture(DecodeJpeg(AboutPictureJpeg, AboutPictureJpegSize, "about picture"));
    } catch (const EJpegError&) {
    }
    Label3.SetCaption("Velmoran workshop, December 2026.");
    Label3.SetBounds(12, 322, 421, 17);
    Label4.SetCaption("Programmed by the Velmoran3D team: velmoran3d@example.org");
    Label4.SetBounds(12, 342, 421, 17);

    Button1.Caption = "OK";
    Button1.Cancel = true;
    Button1.SetBounds(193, 386, 75, 26);
    Button1.OnClick = Handler(this, &TForm5::Button1Click);
    ActiveControl = &Button1;
}

TForm5::~TForm5() = default;

void TForm5::Button1Click(TObject*) {
    // Button1 has Cancel set, so Escape closes the window through this handler as well.
    Close();
}

// ---------------------------------------------------------------------------------------------------------
// Keys guide

TForm6::TForm6() {
    SetCaption("Keys Guide");
    ClientWidth = 435;
    ClientHeight = 406;
    Resizable = false;

    Memo1.SetBounds(26, 16, 383, 297);
    Memo1.WordWrap = true;
    // Copies every element of KeysGuideLines, so a line added to the array appears with no count
    // to change.
    Memo1.Lines.assign(std::begin(KeysGuideLines), std::end(KeysGuideLines));

    Button1.Caption = "OK";
    Button1.Cancel = true;
    Button1.SetBounds(180, 334, 75, 26);
    Button1.OnClick = Handler(this, &TForm6::Button1Click);
    ActiveControl = &Button1;
}

TForm6::~TForm6() = default;

void TForm6::Button1Click(TObject*) {
    Close();
}

// ---------------------------------------------------------------------------------------------------------
// Build dialog

TForm7::TForm7() {
    SetCaption("Build Level File");
    ClientWidth = 515;
    ClientHeight = 356;
    Resizable = false;

    constexpr int EditLeft = 112, EditWidth = 390;
    StaticLabel(Statics, this, "Level's Descrip", 12, 17, 98);
    Edit1.SetBounds(EditLeft, 14, EditWidth, 22);
    StaticLabel(Statics, this, "Comments", 12, 47, 98);
    Edit2.SetBounds(EditLeft, 44, EditWidth, 22);

    GroupBox1.Caption = "Auxiliar Files";
    GroupBox1.SetBounds(8, 78, 499, 148);
    // Holds references to the member controls, so one loop lays out the four file rows of the
    // group box.
    struct TRow {
        const char* Label;
        TEdit& Edit;
        TButton& Browse;
    };
    const TRow rows[] = {
        {"Base Level", Edit3, Button1},
        {"Items Table", Edit5, Button5},
        {"Meshes File", Edit6, Button6},
        {"Scripting File", Edit7, Button7},
    };
    // The rows are 31 pixels apart, with tops at 20, 51, 82 and 113; the last edit ends at 135,
    // inside the box's 148.
    int top = 20;
    for (const TRow& row : rows) {
        StaticLabel(Statics, &GroupBox1, row.Label, 8, top + 3, 96);
        row.Edit.SetBounds(106, top, 300, 22);
        row.Browse.Caption = "Browse";
        // The Browse button starts one pixel above its edit and is two pixels taller, so it frames
        // the edit.
        row.Browse.SetBounds(414, top - 1, 75, 24);
        top += 31;
    }

    StaticLabel(Statics, this, "File's Name", 12, 245, 98);
    Edit4.SetBounds(EditLeft, 242, 302, 22);
    Button2.Caption = "Browse";
    Button2.SetBounds(422, 241, 75, 24);

    Button3.Caption = "Build Level";
    // Default makes Enter click Build Level, which goes through the same output-name check in
    // Button3Click.
    Button3.Default = true;
    Button3.SetBounds(158, 304, 96, 28);
    Button4.Caption = "Cancel";
    Button4.Cancel = true;
    Button4.SetBounds(262, 304, 96, 28);

    // Button1, Button5, Button6 and Button7 fill Edit3, Edit5, Edit6 and Edit7 from Form1's open
    // dialogs; Button2 fills the output name Edit4 through the save dialog.
    Button1.OnClick = Handler(this, &TForm7::Button1Click);
    Button2.OnClick = Handler(this, &TForm7::Button2Click);
    Button3.OnClick = Handler(this, &TForm7::Button3Click);
    Button4.OnClick = Handler(this, &TForm7::Button4Click);
    Button5.OnClick = Handler(this, &TForm7::Button5Click);
    Button6.OnClick = Handler(this, &TForm7::Button6Click);
    Button7.OnClick = Handler(this, &TForm7::Button7Click);
}

TForm7::~TForm7() = default;

void TForm7::Button1Click(TObject*) {
    BrowseInto(Form1->OpenDialog2, Edit3);
}

void TForm7::Button2Click(TObject*) {
    // A name typed without an extension gets the base level's, so the new level is named for the game
    // kind it is built in (the writer places the palette by the path's kind); without a base level, none.
    Form1->SaveDialog2.DefaultExt = LevelExtension(Edit3.Text());
    BrowseInto(Form1->SaveDialog2, Edit4);
}

void TForm7::Button3Click(TObject*) {
    // ModalResult stays unset, so ShowModal keeps running and the build cannot start without an
    // output file name.
    if (IsBlankPath(Edit4.Text())) return; // no output name: stay open, say nothing
    ModalResult = mrOk;
}

void TForm7::Button4Click(TObject*) {
    // With mrCancel, BuildLevel1Click resets the cursor and returns without building.
    ModalResult = mrCancel;
}

void TForm7::Button5Click(TObject*) {
    // The chosen file's path goes into Edit3 by way of BrowseInto, and a cancelled dialog leaves
    // the edit as it was.
    BrowseInto(Form1->OpenDialog3, Edit5);
}

void TForm7::Button6Click(TObject*) {
    BrowseInto(Form1->OpenDialog4, Edit6);
}

void TForm7::Button7Click(TObject*) {
    BrowseInto(Form1->OpenDialog5, Edit7);
}
