// The five dialogs: room dialog, rebuild warning, about, keys guide and build dialog. Each is made once,
// keeps its controls' values between showings and is shown modally; its buttons set the modal result
// (1 OK, 2 cancel), and the close box gives 2.
#pragma once

#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"

// Room dialog: size, name, position, height, flags, ambient light and default textures of a room.
class TForm3 : public TForm {
  public:
    TForm3();
    ~TForm3() override;

    TGroupBox DimensionBox{this};
    TSpinEdit SpinEdit1{&DimensionBox, 1, 31, 10}; // Long
    TSpinEdit SpinEdit2{&DimensionBox, 1, 31, 10}; // Width
    TGroupBox NameBox{this};
    TEdit Edit1{&NameBox}; // Room's Name, at most 40
    TGroupBox PositionBox{this};
    TSpinEdit SpinEdit10{&PositionBox, 0, 200, 100}; // X-Position
    TSpinEdit SpinEdit3{&PositionBox, 1, 63, 32};    // Y-Position
    TSpinEdit SpinEdit11{&PositionBox, 0, 200, 100}; // Z-Position
    TSpinEdit SpinEdit4{&PositionBox, 1, 63, 3};     // Room Heigth
    TGroupBox FlagsBox{this};
    TCheckBox CheckBox1{&FlagsBox}; // Water
    TCheckBox CheckBox2{&FlagsBox}; // Sky
    TCheckBox CheckBox3{&FlagsBox}; // Wind/Rain
    TCheckBox CheckBox4{&FlagsBox}; // Quicksand
    TGroupBox DefaultsBox{this};
    TSpinEdit SpinEdit5{&DefaultsBox, 0, 31, 16};  // Ambient Ligtht
    TSpinEdit SpinEdit6{&DefaultsBox, 0, 3500, 1}; // Texture Floor, Top
    TSpinEdit SpinEdit8{&DefaultsBox, 0, 3500, 1}; // Texture Floor, Walls
    TSpinEdit SpinEdit7{&DefaultsBox, 0, 3500, 1}; // Texture Ceiling, Top
    TSpinEdit SpinEdit9{&DefaultsBox, 0, 3500, 1}; // Texture Ceiling, Walls
    TCheckBox CheckBox5{this};                     // ReBuild, shown by Properties only
    TButton Button1{this};                         // OK
    TButton Button2{this};                         // CANCEL
    std::vector<std::unique_ptr<TControl>> Statics;

    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
};

// "WARNING !!!": the rebuild of a room loses its sectors' work.
class TForm4 : public TForm {
  public:
    TForm4();
    ~TForm4() override;
    TLabel Label1{this};
    TLabel Label2{this};
    TLabel Label3{this};
    TButton Button1{this}; // OK.
    TButton Button2{this}; // CANCEL
    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
};

// "About..."
class TForm5 : public TForm {
  public:
    TForm5();
    ~TForm5() override;
    TGroupBox GroupBox1{this};
    TLabel Label1{&GroupBox1}; // Velmoran3D
    TLabel Label2{&GroupBox1}; // Version 1.0 Revision B.
    TImage Image1{&GroupBox1};
    TLabel Label3{&GroupBox1}; // place and date
    TLabel Label4{&GroupBox1}; // programmer and contact
    TButton Button1{this};     // OK
    void Button1Click(TObject* sender);
};

// "Keys Guide"
class TForm6 : public TForm {
  public:
    TForm6();
    ~TForm6() override;
    TMemo Memo1{this};
    TButton Button1{this}; // OK
    void Button1Click(TObject* sender);
};

// "Build Level File": the description, comments and the five paths of the build.
class TForm7 : public TForm {
  public:
    TForm7();
    ~TForm7() override;
    TGroupBox GroupBox1{this}; // Auxiliar Files
    TEdit Edit1{this};         // Level's Descrip
    TEdit Edit2{this};         // Comments
    TEdit Edit3{&GroupBox1};   // Base Level
    TButton Button1{&GroupBox1};
    TEdit Edit5{&GroupBox1}; // Items Table
    TButton Button5{&GroupBox1};
    TEdit Edit6{&GroupBox1}; // Meshes File
    TButton Button6{&GroupBox1};
    TEdit Edit7{&GroupBox1}; // Scripting File
    TButton Button7{&GroupBox1};
    TEdit Edit4{this}; // File's Name
    TButton Button2{this};
    TButton Button3{this}; // Build Level (Enter)
    TButton Button4{this}; // Cancel
    std::vector<std::unique_ptr<TControl>> Statics;

    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
    void Button3Click(TObject* sender);
    void Button4Click(TObject* sender);
    void Button5Click(TObject* sender);
    void Button6Click(TObject* sender);
    void Button7Click(TObject* sender);
};
