// Texture previews of the tool window and the texture viewer's handlers.
#include "editor/editor_globals.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"

void TForm8::FormCreate(TObject*) {}
void TForm8::Image1MouseMove(TObject*, TShiftState, int, int) {}
void TForm8::Image2MouseMove(TObject*, TShiftState, int, int) {}
void TForm8::Image3MouseMove(TObject*, TShiftState, int, int) {}
void TForm8::FormKeyPress(TObject*, char&) {}
void BuildTextureStrips(TLevel&) {}
void TForm2::SpinEdit1Change(TObject*) {}
