#include "editor/dialogs.h"

TForm3::TForm3() {
    SetCaption("Add new Room");
    Button1.Caption = "OK";
    Button2.Caption = "CANCEL";
    Edit1.MaxLength = 40;
    CheckBox5.Caption = "ReBuild";
    CheckBox5.SetVisible(false);
    Button1.OnClick = [this](TObject* s) { Button1Click(s); };
    Button2.OnClick = [this](TObject* s) { Button2Click(s); };
    ActiveControl = &Button1;
}
TForm3::~TForm3() = default;
void TForm3::Button1Click(TObject*) {
    ModalResult = mrOk;
}
void TForm3::Button2Click(TObject*) {
    ModalResult = mrCancel;
}

TForm4::TForm4() {
    SetCaption("WARNING !!!");
    Button1.Caption = "OK.";
    Button2.Caption = "CANCEL";
    Button1.OnClick = [this](TObject* s) { Button1Click(s); };
    Button2.OnClick = [this](TObject* s) { Button2Click(s); };
    ActiveControl = &Button1;
}
TForm4::~TForm4() = default;
void TForm4::Button1Click(TObject*) {
    ModalResult = mrOk;
}
void TForm4::Button2Click(TObject*) {
    ModalResult = mrCancel;
}

TForm5::TForm5() {
    SetCaption("About...");
    Button1.Caption = "OK";
    Button1.OnClick = [this](TObject* s) { Button1Click(s); };
}
TForm5::~TForm5() = default;
void TForm5::Button1Click(TObject*) {
    Close();
}

TForm6::TForm6() {
    SetCaption("Keys Guide");
    Button1.Caption = "OK";
    Button1.OnClick = [this](TObject* s) { Button1Click(s); };
}
TForm6::~TForm6() = default;
void TForm6::Button1Click(TObject*) {
    Close();
}

TForm7::TForm7() {
    SetCaption("Build Level File");
    Button3.Caption = "Build Level";
    Button3.Default = true;
    Button4.Caption = "Cancel";
    Button1.OnClick = [this](TObject* s) { Button1Click(s); };
    Button2.OnClick = [this](TObject* s) { Button2Click(s); };
    Button3.OnClick = [this](TObject* s) { Button3Click(s); };
    Button4.OnClick = [this](TObject* s) { Button4Click(s); };
    Button5.OnClick = [this](TObject* s) { Button5Click(s); };
    Button6.OnClick = [this](TObject* s) { Button6Click(s); };
    Button7.OnClick = [this](TObject* s) { Button7Click(s); };
}
TForm7::~TForm7() = default;
void TForm7::Button1Click(TObject*) {}
void TForm7::Button2Click(TObject*) {}
void TForm7::Button3Click(TObject*) {
    ModalResult = mrOk;
}
void TForm7::Button4Click(TObject*) {
    ModalResult = mrCancel;
}
void TForm7::Button5Click(TObject*) {}
void TForm7::Button6Click(TObject*) {}
void TForm7::Button7Click(TObject*) {}
