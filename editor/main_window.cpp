/*
 * Builds the main window and starts the editor. The constructor lays out the info bar, GL panel,
 * status bar, menus and file dialogs, binds each menu item and window event to a TForm1 member,
 * and then runs FormCreate. FormCreate makes the viewport, scene and camera, uploads the
 * solid-view texture, sets ExeDir, resets the project and reads the recent files. Each frame goes
 * through DrawSceneCallback, which renders the scene and then clamps the height selector to the
 * current room. RunEditor strings it together: backend, the eight windows, the event loop, then
 * teardown.
 */
#include "editor/main_window.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/project_commands.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "platform/bmp_file.h"
#include "project/project_model.h"
#include "project/recent_files.h"
#include "view/gl_setup.h"
#include "view/room_access.h"

// Empty in normal runs; StartupFolder reads it once, during FormCreate.
std::string ExeDirOverride;

namespace {

// Heights of the bars above and below the GL panel; with a client height of 417 the panel gets 417
// - 48 - 22 = 347 pixels.
constexpr int InfoBarHeight = 48;
constexpr int StatusBarHeight = 22;
// The upload below and Scene->SolidTexture both use this name, so the scene finds the picture
// under it.
constexpr GLuint SolidTextureName = 4000;

// The folder start-up reads its files from, ending in '/'.
std::string StartupFolder() {
    if (ExeDirOverride.empty()) return ProgramFolder();
    // A folder given without its trailing slash gets one, so "tests/data" becomes "tests/data/"
    // and file names can be appended directly.
    return ExeDirOverride.back() == '/' ? ExeDirOverride : ExeDirOverride + "/";
}

// Texture 4000 from a bitmap: blue, green, red, rows padded to an even length, top row first.
void UploadSolidTexture(const TBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    // Three bytes a pixel, rounded up to an even count: a width of 5 gives 15 bytes padded to 16,
    // a width of 4 gives 12 unchanged; padding bytes stay 0.
    const std::size_t stride = (std::size_t(w) * 3 + 1) & ~std::size_t(1);
    std::vector<std::uint8_t> bits(stride * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row y of the bitmap lands in row y of the buffer, so the first row read is the first
            // row uploaded.
            const TRgb c = bitmap.Pixel(x, y);
            std::uint8_t* p = bits.data() + std::size_t(y) * stride + std::size_t(x) * 3;
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
        }
    MakeTextureFromBitmap(SolidTextureName, TBitmapBits{w, h, bits.data()}, 0);
}

// Without a picture the solid view draws its faces in their plain colours: a white texture 4000 leaves
// them as they are (a texture name without an image has no defined look).
void UploadPlainSolidTexture() {
    TBitmap white;
    white.SetWidth(8);
    white.SetHeight(8);
    // Every byte set to 255 gives the all-white picture that the comment above relies on.
    std::fill(white.Bits(), white.Bits() + white.BitsSize(), std::uint8_t(255));
    UploadSolidTexture(white);
}

} // namespace

TForm1::TForm1() {
    SetCaption("Quorvex's Velmoran3D");
    Left = 218;
    Top = 2;
    ClientWidth = 422;
    ClientHeight = 417;

    InfoBar.Align = TAlign::alTop;
    InfoBar.SetBounds(0, 0, ClientWidth, InfoBarHeight);
    GroupBox1.Caption = "Height Selector";
    GroupBox1.SetBounds(4, 2, 110, 42);
    Label1.Bold = true;
    Label1.SetCaption("1");
    Label1.SetBounds(10, 18, 90, 18);
    GroupBox2.Caption = "Current Room";
    GroupBox2.SetBounds(118, 2, 300, 42);
    Label2.SetCaption("None");
    Label2.SetBounds(10, 18, 280, 18);
    StatusBar1.Align = TAlign::alBottom;
    StatusBar1.SetBounds(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    StatusBar1.SetPanelWidth(0, 50);

    Panel1 = &Application.Backend().CreateGLPanel(*this, 0, InfoBarHeight, ClientWidth,
                                                  ClientHeight - InfoBarHeight - StatusBarHeight);

    // Turns a member-function pointer into an event callback bound to this window, so each menu
    // item below calls its TForm1 handler.
    auto on = [this](void (TForm1::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    // The order of the File items fixes their positions, which the recent-files entries count
    // from; an item added here moves those entries.
    File1 = &MainMenu1.Items.Add("&File");
    New1 = &File1->Add("&New", {}, on(&TForm1::New1Click));
    Open1 = &File1->Add("&Open", {vkF3, {}}, on(&TForm1::Open1Click));
    Save1 = &File1->Add("&Save", {'S', ssCtrl}, on(&TForm1::Save1Click));
    SaveAs1 = &File1->Add("Save &As...", {}, on(&TForm1::SaveAs1Click));
    File1->Add("-");
    OpenBase1 = &File1->Add("Open &Base", {'B', ssCtrl}, on(&TForm1::OpenBase1Click));
    BuildLevel1 = &File1->Add("Build &Level", {vkF10, {}}, on(&TForm1::BuildLevel1Click));
    File1->Add("-");
    Exit1 = &File1->Add("&Exit", {}, on(&TForm1::Exit1Click));
    Rooms1 = &MainMenu1.Items.Add("&Rooms");
    // These four room commands have tool window buttons; their menu handlers just click those
    // buttons.
    AddRoom1 = &Rooms1->Add("&Add Room", {vkInsert, ssShift}, on(&TForm1::AddRoom1Click));
    EditProperties1 = &Rooms1->Add("&Edit Properties", {vkInsert, ssCtrl}, on(&TForm1::EditProperties1Click));
    DeleteRoom1 = &Rooms1->Add("&Delete Room", {vkDelete, ssCtrl}, on(&TForm1::DeleteRoom1Click));
    Clone1 = &Rooms1->Add("&Clone Room", {'C', ssCtrl}, on(&TForm1::Clone1Click));
    Rooms1->Add("-");
    SendtoFront1 = &Rooms1->Add("Send to &Front", {}, on(&TForm1::SendtoFront1Click));
    SendtoBack1 = &Rooms1->Add("Send to &Back", {}, on(&TForm1::SendtoBack1Click));
    SendtoLeft1 = &Rooms1->Add("Send to &Left", {}, on(&TForm1::SendtoLeft1Click));
    SendtoRight1 = &Rooms1->Add("Send to &Right", {}, on(&TForm1::SendtoRight1Click));
    SendtoDown1 = &Rooms1->Add("Send to &Down", {}, on(&TForm1::SendtoDown1Click));
    SendtoUp1 = &Rooms1->Add("Send to &Up", {}, on(&TForm1::SendtoUp1Click));
    Rooms1->Add("-");
    ShowTolbar1 = &Rooms1->Add("&Show Tools bar", {}, on(&TForm1::ShowTolbar1Click));
    Textures1 = &MainMenu1.Items.Add("&Textures");
    ShowTextures1 = &Textures1->Add("&Show Textures", {'T', ssCtrl}, on(&TForm1::ShowTextures1Click));
    Help1 = &MainMenu1.Items.Add("&Help");
    keysGuide1 = &Help1->Add("&Keys Guide", {vkF1, {}}, on(&TForm1::keysGuide1Click));
    Credits1 = &Help1->Add("&About...", {}, on(&TForm1::Credits1Click));

    OpenDialog1.Filter = "Velmoran3d 's File  (*.VLM)|*.vlm";
    OpenDialog1.DefaultExt = "Vlm";
    OpenDialog1.Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    OpenDialog1.Title = "Open VLM file";
    SaveDialog1.Filter = "Velmoran3d 's File  (*.VLM)|*.vlm";
    SaveDialog1.DefaultExt = "vlm";
    SaveDialog1.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    OpenDialog2.Filter = "All Tomb Raider Files (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2";
    OpenDialog3.Filter = "XebItem file format  (*.itm)|*.itm";
    OpenDialog4.Filter = "Sorvu file format  (*.msh)|*.msh";
    SaveDialog2.Filter = "All Tomb Raider Files  (*.phd, *.tub, *.tr2)|*.phd;*.tub;*.tr2";
    SaveDialog2.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    OpenDialog5.Filter = "Scripting File  (*.scp)|*.scp";

    OnShow = on(&TForm1::FormShow);
    OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) {
        FormKeyDown(sender, key, shift);
    };
    OnKeyPress = [this](TObject* sender, char& key) { FormKeyPress(sender, key); };
    // Closing waits on QuerySaveChanges; a false answer keeps the window open.
    OnCloseQuery = [](TObject*, bool& canClose) { canClose = QuerySaveChanges(); };
    // The editing handler must be in place before the viewport hooks the panel: the viewport keeps it
    // and calls it after its own work.
    Panel1->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        Panel1MouseDown(sender, button, shift, x, y);
    };
    // Runs last, after the panel's mouse handler and the other events are set, because FormCreate
    // attaches the viewport to the panel.
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(TObject*) {
    // The unique_ptrs own the view objects for the window's life; the public raw pointers are what
    // the other windows and the render callback use.
    viewport_ = std::make_unique<TGLViewport>(this);
    Viewport = viewport_.get();
    Viewport->AttachToPanel(Panel1);
    Viewport->RenderProc = [this] { DrawSceneCallback(); };
    scene_ = std::make_unique<tr_scene>();
    Scene = scene_.get();
    Scene->RenderMode = rmWireframe;
    camera_ = std::make_unique<TGLCamera>();
    Camera = camera_.get();
    Viewport->SetCamera(Camera);
    Viewport->PickOnClickDisabled = true;

    // A missing or broken picture is reported and start-up goes on: the steps after it are what every
    // later command needs (the folder, the project the scene draws, the recent files).
    const std::string folder = StartupFolder();
    // Set before the upload, so the scene names texture 4000 whether the picture or the white
    // fallback ends up there.
    Scene->SolidTexture = SolidTextureName;
    try {
        TBitmap solid;
        LoadBitmapFile(solid, folder + "solid.bmp");
        UploadSolidTexture(solid);
    } catch (...) {
        UploadPlainSolidTexture();
        Application.ShowException(std::current_exception());
    }

    // Assigned after the texture block, so a failed picture still leaves ExeDir set for the
    // recent-files read below.
    ExeDir = folder;

    ProjectFileName.clear();
    // With RoomCount 0 and CurrentRoom 1, KeepHeightSelectorInRoom finds no room (1 is above 0)
    // and holds the selector at 0.
    Project.RoomCount = 0;
    Project.CurrentRoom = 1;
    Scene->CurrentRoom = 1;
    Scene->NeighbourRoom = 0;
    Scene->Project = &Project;
    Scene->EditLevel = 0;

    RecentFiles.clear();
    try {
        RecentFiles = ReadRecentFiles(ExeDir + RecentFilesFileName);
    } catch (...) {
        // A failed read leaves the list empty rather than half filled.
        RecentFiles.clear();
        Application.ShowException(std::current_exception());
    }
    // The separator after "&Exit" is there even without recent files; entry i is item 10 + i.
    ShowRecentFilesInMenu();
    // The empty project is the one "made new": closing at once asks nothing.
    RememberProjectState();
}

void TForm1::FormShow(TObject*) {
    Form2->Show();
}

void TForm1::DrawSceneCallback() {
    Scene->Render();
    KeepHeightSelectorInRoom();
}

void TForm1::KeepHeightSelectorInRoom() {
    const TEditorRoom* room = Project.CurrentRoom >= 1 && Project.CurrentRoom <= Project.RoomCount
                                  ? ProjectRoom(Project, Project.CurrentRoom)
                                  : nullptr;
    // Example: a room of height 3 gives top 2, so a selector at 5 drops to 2 and the label reads
    // "3"; without a room the selector is 0 and the label "1".
    const int top = room ? std::max(room->Height - 1, 0) : 0;
    Scene->EditLevel = std::clamp(Scene->EditLevel, 0, top);
    const std::string shown = std::to_string(Scene->EditLevel + 1);
    // Setting the caption only when the text differs avoids re-captioning the label on every
    // frame.
    if (Label1.Caption() != shown) Label1.SetCaption(shown);
}

void TForm1::RefreshRoomPanel() {
    // A current room outside the records (only a damaged project could hold one) has nothing to show.
    const TEditorRoom* r = ProjectRoom(Project, Project.CurrentRoom);
    if (!r) return;
    // Each set runs the spinner's change handler when its text changes.
    Form2->SpinEdit5.SetValue(r->PosX);
    Form2->SpinEdit6.SetValue(r->PosY);
    Form2->SpinEdit7.SetValue(r->PosZ);

    // The current-room box takes its text from the room list's selected line; with no selection it
    // keeps its old caption.
    const int selected = Form2->ListBox2.ItemIndex();
    if (selected >= 0) Label2.SetCaption(Form2->ListBox2.Item(selected));

    const int views = std::clamp<int>(r->PortalCount, 0, MaxPortalViews);
    Form2->ListBox1.Clear();
    for (int i = 1; i <= views; ++i)
        Form2->ListBox1.Add("Door #" + std::to_string(i));
    // The first view is selected, and the spinners below take record 0's target room, width and
    // height.
    Form2->ListBox1.SetItemIndex(0);

    const TPortalView& first = r->Portals[0];
    Form2->SpinEdit9.SetValue(first.TargetRoom);
    Form2->SpinEdit8.SetValue(first.Width);
    Form2->SpinEdit10.SetValue(first.Height);
    // A facing outside the six leaves the type list's choice.
    if (views > 0 && first.Facing >= 1 && first.Facing <= Form2->ComboBox1.Count())
        Form2->ComboBox1.SetItemIndex(first.Facing - 1);
}

void TForm1::ShowTextures1Click(TObject*) {
    Form8->Show();
}

void TForm1::ShowTolbar1Click(TObject*) {
    Form2->Show();
}

// The dialogs lay over the view: draw it again from the list it has.
void TForm1::Credits1Click(TObject*) {
    Form5->ShowModal();
    Viewport->Render();
}

void TForm1::keysGuide1Click(TObject*) {
    Form6->ShowModal();
    Viewport->Render();
}

void TForm1::Exit1Click(TObject*) {
    Close();
}

void TForm1::AddRoom1Click(TObject*) {
    // Each room command clicks the tool window's button, so the menu item and the button run one
    // handler.
    Form2->SpeedButton19.Click();
}

void TForm1::EditProperties1Click(TObject*) {
    Form2->SpeedButton20.Click();
}

void TForm1::DeleteRoom1Click(TObject*) {
    Form2->SpeedButton21.Click();
}

void TForm1::Clone1Click(TObject*) {
    Form2->SpeedButton22.Click();
}

// The backend must be set before the forms are made, because the constructors create their GL
// panel through it; the forms are freed before it is cleared.
int RunEditor(TBackend& backend) {
    Application.SetBackend(&backend);
    CreateEditorForms();
    Form1->Show();
    // Returns when the main window closes; the exit code returned below is 0 in every case.
    Application.Run();
    DestroyEditorForms();
    Application.SetBackend(nullptr);
    return 0;
}
