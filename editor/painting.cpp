// Sector picking and painting: the left button on the view, the height selector keys and Space.
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"

void TForm1::Panel1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm1::FormKeyDown(TObject*, std::uint16_t&, TShiftState) {}
void TForm1::FormKeyPress(TObject*, char&) {}
