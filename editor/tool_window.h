// The tool window: four pages of settings that the main window's editing handlers read at each event.
// "Rooms": the room manager, render mode, rooms list, position and neighbour spinners; "Edit": replicate
// direction and count, the shape buttons, the room links, what a click puts; "Textures": the four texture
// spinners with their previews; "Portals": the portal views of the current room.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls.h"

class TForm2 : public TForm {
  public:
    TForm2();
    ~TForm2() override;

    TPageControl PageControl1{this};
    TTabSheet RoomsPage{&PageControl1};
    TTabSheet EditPage{&PageControl1};
    TTabSheet TexturesPage{&PageControl1};
    TTabSheet PortalsPage{&PageControl1};

    // "Rooms"
    TGroupBox RoomManagerBox{&RoomsPage};
    TSpeedButton SpeedButton19{&RoomManagerBox}; // Add
    TSpeedButton SpeedButton20{&RoomManagerBox}; // Properties
    TSpeedButton SpeedButton21{&RoomManagerBox}; // Delete
    TSpeedButton SpeedButton22{&RoomManagerBox}; // Clone
    TGroupBox RenderModeBox{&RoomsPage};
    TRadioButton RadioButton3{&RenderModeBox}; // Wireframe
    TRadioButton RadioButton4{&RenderModeBox}; // Solid
    TRadioButton RadioButton5{&RenderModeBox}; // Textured
    TGroupBox RoomsBox{&RoomsPage};
    TListBox ListBox2{&RoomsBox};
    TSpinEdit SpinEdit5{&RoomsBox, 0, 200, 0};  // XPos
    TSpinEdit SpinEdit6{&RoomsBox, 1, 64, 1};   // YPos
    TSpinEdit SpinEdit7{&RoomsBox, 0, 200, 0};  // ZPos
    TSpinEdit SpinEdit11{&RoomsBox, 0, 128, 0}; // Neighbor
    TCheckBox CheckBox1{&RoomsBox};             // Current Only
    TButton Button4{&RoomsBox};                 // Center Camera

    // "Edit"
    TGroupBox DirectionBox{&EditPage};
    TRadioButton RadioButton1{&DirectionBox};        // Back-Front
    TRadioButton RadioButton2{&DirectionBox};        // Left-Right
    TSpinEdit SpinEdit12{&DirectionBox, 1, 1000, 1}; // Replicatte
    TGroupBox ShapesBox{&EditPage};
    TSpeedButton SpeedButton5{&ShapesBox};  // 1
    TSpeedButton SpeedButton6{&ShapesBox};  // 2
    TSpeedButton SpeedButton7{&ShapesBox};  // 3
    TSpeedButton SpeedButton8{&ShapesBox};  // 4
    TSpeedButton SpeedButton9{&ShapesBox};  // 8
    TSpeedButton SpeedButton13{&ShapesBox}; // 7
    TSpeedButton SpeedButton14{&ShapesBox}; // 6
    TSpeedButton SpeedButton15{&ShapesBox}; // 5
    TSpeedButton SpeedButton16{&ShapesBox}; // 10
    TSpeedButton SpeedButton17{&ShapesBox}; // 9
    TSpeedButton SpeedButton18{&ShapesBox}; // 0
    TGroupBox PortalsAttribBox{&EditPage};
    TSpinEdit SpinEdit13{&PortalsAttribBox, 0, 128, 0}; // Room Above
    TSpinEdit SpinEdit14{&PortalsAttribBox, 0, 128, 0}; // Room Side
    TSpinEdit SpinEdit15{&PortalsAttribBox, 0, 128, 0}; // Room Below
    TGroupBox WhenClickBox{&EditPage};
    TCheckBox CheckBox2{&WhenClickBox}; // Shapes
    TCheckBox CheckBox3{&WhenClickBox}; // Textures
    TCheckBox CheckBox4{&WhenClickBox}; // Portals

    // "Textures"
    TGroupBox FloorsBox{&TexturesPage};
    TSpinEdit SpinEdit1{&FloorsBox, 0, 3500, 1}; // Floor
    TSpinEdit SpinEdit2{&FloorsBox, 0, 3500, 1}; // floor Walls
    TImage Image1{&FloorsBox};
    TImage Image2{&FloorsBox};
    TGroupBox CeilingsBox{&TexturesPage};
    TSpinEdit SpinEdit3{&CeilingsBox, 0, 3500, 1}; // Ceiling
    TSpinEdit SpinEdit4{&CeilingsBox, 0, 3500, 1}; // ceiling Walls
    TImage Image3{&CeilingsBox};
    TImage Image4{&CeilingsBox};

    // "Portals"
    TGroupBox PortalViewsBox{&PortalsPage};
    TSpinEdit SpinEdit9{&PortalViewsBox, 1, 128, 1}; // Room #
    TSpinEdit SpinEdit8{&PortalViewsBox, 1, 32, 1};  // Width
    TSpinEdit SpinEdit10{&PortalViewsBox, 1, 32, 1}; // Height
    TComboBox ComboBox1{&PortalViewsBox};            // Type
    TButton Button1{&PortalViewsBox};                // Add
    TButton Button2{&PortalViewsBox};                // Replace
    TButton Button3{&PortalViewsBox};                // Delete
    TListBox ListBox1{&PortalViewsBox};
    TCheckBox CheckBox5{&PortalViewsBox}; // Hide Portals

    // Static labels and other controls no handler names, made by the layout.
    std::vector<std::unique_ptr<TControl>> Statics;

    // Layout and creation (tool_window.cpp).
    void FormCreate(TObject* sender);

    // Rooms page (rooms_page.cpp).
    void SpeedButton19Click(TObject* sender);
    void SpeedButton20Click(TObject* sender);
    void SpeedButton21Click(TObject* sender);
    void SpeedButton22Click(TObject* sender);
    void ListBox2Click(TObject* sender);
    void SpinEdit5Change(TObject* sender);
    void SpinEdit6Change(TObject* sender);
    void SpinEdit7Change(TObject* sender);
    void SpinEdit11Change(TObject* sender);
    void CheckBox1Click(TObject* sender);
    void Button4Click(TObject* sender);
    void RadioButton3Click(TObject* sender);
    void RadioButton4Click(TObject* sender);
    void RadioButton5Click(TObject* sender);
    void CheckBox5Click(TObject* sender);

    // Edit and Portals pages (edit_page.cpp).
    void SpeedButton5Click(TObject* sender);
    void SpeedButton6Click(TObject* sender);
    void SpeedButton7Click(TObject* sender);
    void SpeedButton8Click(TObject* sender);
    void SpeedButton9Click(TObject* sender);
    void SpeedButton13Click(TObject* sender);
    void SpeedButton14Click(TObject* sender);
    void SpeedButton15Click(TObject* sender);
    void SpeedButton16Click(TObject* sender);
    void SpeedButton17Click(TObject* sender);
    void SpeedButton18Click(TObject* sender);
    void RadioButton1Click(TObject* sender);
    void RadioButton2Click(TObject* sender);
    void SpinEdit13Change(TObject* sender);
    void SpinEdit14Change(TObject* sender);
    void SpinEdit15Change(TObject* sender);
    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
    void Button3Click(TObject* sender);
    void ListBox1Click(TObject* sender);

    // Texture previews (textures.cpp): one routine for the four spinners.
    void SpinEdit1Change(TObject* sender);
};
