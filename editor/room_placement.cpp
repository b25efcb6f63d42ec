// Send to: places the current room against the neighbour room.
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"

void TForm1::SendtoFront1Click(TObject*) {}
void TForm1::SendtoBack1Click(TObject*) {}
void TForm1::SendtoLeft1Click(TObject*) {}
void TForm1::SendtoRight1Click(TObject*) {}
void TForm1::SendtoDown1Click(TObject*) {}
void TForm1::SendtoUp1Click(TObject*) {}
