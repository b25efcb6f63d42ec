#include "editor/tool_window.h"

#include "editor/editor_globals.h"

namespace {

template <typename Form> auto Handler(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

} // namespace

TForm2::TForm2() {
    SetCaption("Tools Bar");
    ToolWindow = true;
    Resizable = false;
    ClientWidth = 205;
    ClientHeight = 393;

    RoomsPage.Caption = "Rooms";
    EditPage.Caption = "Edit";
    TexturesPage.Caption = "Textures";
    PortalsPage.Caption = "Portals";
    PageControl1.SetActivePageIndex(0);

    SpeedButton19.Caption = "Add";
    SpeedButton20.Caption = "Properties";
    SpeedButton21.Caption = "Delete";
    SpeedButton22.Caption = "Clone";
    RadioButton3.Caption = "Wireframe";
    RadioButton4.Caption = "Solid";
    RadioButton5.Caption = "Textured";
    RadioButton3.SetChecked(true);
    CheckBox1.Caption = "Current Only";
    Button4.Caption = "Center Camera";

    RadioButton1.Caption = "Back-Front";
    RadioButton2.Caption = "Left-Right";
    RadioButton1.SetChecked(true);
    for (TSpeedButton* b :
         {&SpeedButton5, &SpeedButton6, &SpeedButton7, &SpeedButton8, &SpeedButton9, &SpeedButton13,
          &SpeedButton14, &SpeedButton15, &SpeedButton16, &SpeedButton17, &SpeedButton18})
        b->GroupIndex = 1;
    SpeedButton5.SetDown(true);
    CheckBox2.Caption = "Shapes";
    CheckBox3.Caption = "Textures";
    CheckBox4.Caption = "Portals";
    CheckBox2.SetChecked(true);
    CheckBox3.SetChecked(true);
    CheckBox4.SetChecked(true);

    for (const char* facing : {"Front", "Back", "Left", "Right", "Ceiling", "Floor"})
        ComboBox1.Add(facing);
    Button1.Caption = "Add";
    Button2.Caption = "Replace";
    Button3.Caption = "Delete";
    CheckBox5.Caption = "Hide Portals";

    SpeedButton19.OnClick = Handler(this, &TForm2::SpeedButton19Click);
    SpeedButton20.OnClick = Handler(this, &TForm2::SpeedButton20Click);
    SpeedButton21.OnClick = Handler(this, &TForm2::SpeedButton21Click);
    SpeedButton22.OnClick = Handler(this, &TForm2::SpeedButton22Click);
    ListBox2.OnClick = Handler(this, &TForm2::ListBox2Click);
    SpinEdit5.OnChange = Handler(this, &TForm2::SpinEdit5Change);
    SpinEdit6.OnChange = Handler(this, &TForm2::SpinEdit6Change);
    SpinEdit7.OnChange = Handler(this, &TForm2::SpinEdit7Change);
    SpinEdit11.OnChange = Handler(this, &TForm2::SpinEdit11Change);
    CheckBox1.OnClick = Handler(this, &TForm2::CheckBox1Click);
    Button4.OnClick = Handler(this, &TForm2::Button4Click);
    RadioButton3.OnClick = Handler(this, &TForm2::RadioButton3Click);
    RadioButton4.OnClick = Handler(this, &TForm2::RadioButton4Click);
    RadioButton5.OnClick = Handler(this, &TForm2::RadioButton5Click);
    CheckBox5.OnClick = Handler(this, &TForm2::CheckBox5Click);

    SpeedButton5.OnClick = Handler(this, &TForm2::SpeedButton5Click);
    SpeedButton6.OnClick = Handler(this, &TForm2::SpeedButton6Click);
    SpeedButton7.OnClick = Handler(this, &TForm2::SpeedButton7Click);
    SpeedButton8.OnClick = Handler(this, &TForm2::SpeedButton8Click);
    SpeedButton9.OnClick = Handler(this, &TForm2::SpeedButton9Click);
    SpeedButton13.OnClick = Handler(this, &TForm2::SpeedButton13Click);
    SpeedButton14.OnClick = Handler(this, &TForm2::SpeedButton14Click);
    SpeedButton15.OnClick = Handler(this, &TForm2::SpeedButton15Click);
    SpeedButton16.OnClick = Handler(this, &TForm2::SpeedButton16Click);
    SpeedButton17.OnClick = Handler(this, &TForm2::SpeedButton17Click);
    SpeedButton18.OnClick = Handler(this, &TForm2::SpeedButton18Click);
    RadioButton1.OnClick = Handler(this, &TForm2::RadioButton1Click);
    RadioButton2.OnClick = Handler(this, &TForm2::RadioButton2Click);
    SpinEdit13.OnChange = Handler(this, &TForm2::SpinEdit13Change);
    SpinEdit14.OnChange = Handler(this, &TForm2::SpinEdit14Change);
    SpinEdit15.OnChange = Handler(this, &TForm2::SpinEdit15Change);
    Button1.OnClick = Handler(this, &TForm2::Button1Click);
    Button2.OnClick = Handler(this, &TForm2::Button2Click);
    Button3.OnClick = Handler(this, &TForm2::Button3Click);
    ListBox1.OnClick = Handler(this, &TForm2::ListBox1Click);

    // One routine previews the four texture spinners.
    for (TSpinEdit* s : {&SpinEdit1, &SpinEdit2, &SpinEdit3, &SpinEdit4})
        s->OnChange = Handler(this, &TForm2::SpinEdit1Change);

    FormCreate(this);
}

TForm2::~TForm2() = default;
