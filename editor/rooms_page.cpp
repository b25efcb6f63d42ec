// The tool window's rooms page: add, properties, delete, clone, the rooms list, positions, neighbour,
// render mode, Center Camera and Hide Portals.
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"

void TForm2::SpeedButton19Click(TObject*) {}
void TForm2::SpeedButton20Click(TObject*) {}
void TForm2::SpeedButton21Click(TObject*) {}
void TForm2::SpeedButton22Click(TObject*) {}
void TForm2::ListBox2Click(TObject*) {}
void TForm2::SpinEdit5Change(TObject*) {}
void TForm2::SpinEdit6Change(TObject*) {}
void TForm2::SpinEdit7Change(TObject*) {}
void TForm2::SpinEdit11Change(TObject*) {}
void TForm2::CheckBox1Click(TObject*) {}
void TForm2::Button4Click(TObject*) {}
void TForm2::RadioButton3Click(TObject*) {}
void TForm2::RadioButton4Click(TObject*) {}
void TForm2::RadioButton5Click(TObject*) {}
void TForm2::CheckBox5Click(TObject*) {}
