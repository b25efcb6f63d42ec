// The tool window's painting settings (shapes, direction, room links) and portal views.
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"

void TForm2::FormCreate(TObject*) {}
void TForm2::SpeedButton5Click(TObject*) {}
void TForm2::SpeedButton6Click(TObject*) {}
void TForm2::SpeedButton7Click(TObject*) {}
void TForm2::SpeedButton8Click(TObject*) {}
void TForm2::SpeedButton9Click(TObject*) {}
void TForm2::SpeedButton13Click(TObject*) {}
void TForm2::SpeedButton14Click(TObject*) {}
void TForm2::SpeedButton15Click(TObject*) {}
void TForm2::SpeedButton16Click(TObject*) {}
void TForm2::SpeedButton17Click(TObject*) {}
void TForm2::SpeedButton18Click(TObject*) {}
void TForm2::RadioButton1Click(TObject*) {}
void TForm2::RadioButton2Click(TObject*) {}
void TForm2::SpinEdit13Change(TObject*) {}
void TForm2::SpinEdit14Change(TObject*) {}
void TForm2::SpinEdit15Change(TObject*) {}
void TForm2::Button1Click(TObject*) {}
void TForm2::Button2Click(TObject*) {}
void TForm2::Button3Click(TObject*) {}
void TForm2::ListBox1Click(TObject*) {}
