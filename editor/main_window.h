// The main window: the 3D view of the current room, the height selector and current-room boxes, the
// status bar, the main menu and the seven file dialogs the other windows borrow.
#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/controls.h"
#include "view/gl_figure.h"
#include "view/gl_viewport.h"
#include "view/room_scene.h"

class TForm1 : public TForm {
  public:
    TForm1();
    ~TForm1() override;

    // The view's objects, made by the creation handler and kept for the window's life.
    tr_scene* Scene = nullptr;
    TGLCamera* Camera = nullptr;
    TGLViewport* Viewport = nullptr;

    // Controls. Panel1 is the GL panel, made by the backend.
    TPanelBox InfoBar{this}; // the row above the view that holds the two boxes
    TGroupBox GroupBox1{&InfoBar};
    TLabel Label1{&GroupBox1};
    TGroupBox GroupBox2{&InfoBar};
    TLabel Label2{&GroupBox2};
    TPanel* Panel1 = nullptr;
    TStatusBar StatusBar1{this, 1};
    TMainMenu MainMenu1{this};
    TOpenDialog OpenDialog1, OpenDialog2, OpenDialog3, OpenDialog4, OpenDialog5;
    TSaveDialog SaveDialog1, SaveDialog2;

    // Menu items, for tests and for the recent-files entries (File menu position 10 + i).
    TMenuItem* File1 = nullptr;
    TMenuItem* New1 = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* SaveAs1 = nullptr;
    TMenuItem* OpenBase1 = nullptr;
    TMenuItem* BuildLevel1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Rooms1 = nullptr;
    TMenuItem* AddRoom1 = nullptr;
    TMenuItem* EditProperties1 = nullptr;
    TMenuItem* DeleteRoom1 = nullptr;
    TMenuItem* Clone1 = nullptr;
    TMenuItem* SendtoFront1 = nullptr;
    TMenuItem* SendtoBack1 = nullptr;
    TMenuItem* SendtoLeft1 = nullptr;
    TMenuItem* SendtoRight1 = nullptr;
    TMenuItem* SendtoDown1 = nullptr;
    TMenuItem* SendtoUp1 = nullptr;
    TMenuItem* ShowTolbar1 = nullptr;
    TMenuItem* Textures1 = nullptr;
    TMenuItem* ShowTextures1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* keysGuide1 = nullptr;
    TMenuItem* Credits1 = nullptr;

    // Start-up and frame (main_window.cpp).
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void DrawSceneCallback();
    // Keeps the height selector inside the current room (0 .. Height - 1, 0 without a room) and its
    // label showing the level the next click paints with. Every drawing of the current room clamps the
    // selector too; this follows each drawing and each refresh, so the label never shows a level that
    // was clamped away.
    void KeepHeightSelectorInRoom();
    void RefreshRoomPanel();
    void ShowTextures1Click(TObject* sender);
    void ShowTolbar1Click(TObject* sender);
    void Credits1Click(TObject* sender);
    void keysGuide1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void AddRoom1Click(TObject* sender);
    void EditProperties1Click(TObject* sender);
    void DeleteRoom1Click(TObject* sender);
    void Clone1Click(TObject* sender);

    // Project commands and Open Base (project_commands.cpp).
    void New1Click(TObject* sender);
    void Open1Click(TObject* sender);
    void Save1Click(TObject* sender);
    void SaveAs1Click(TObject* sender);
    void Open_dinamic(TObject* sender);
    void OpenBase1Click(TObject* sender);

    // Build Level (build_command.cpp).
    void BuildLevel1Click(TObject* sender);

    // Sector picking and painting (painting.cpp).
    void Panel1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void FormKeyPress(TObject* sender, char& key);

    // Room placement (room_placement.cpp).
    void SendtoFront1Click(TObject* sender);
    void SendtoBack1Click(TObject* sender);
    void SendtoLeft1Click(TObject* sender);
    void SendtoRight1Click(TObject* sender);
    void SendtoDown1Click(TObject* sender);
    void SendtoUp1Click(TObject* sender);

  private:
    std::unique_ptr<tr_scene> scene_;
    std::unique_ptr<TGLCamera> camera_;
    std::unique_ptr<TGLViewport> viewport_;
};
