// Build Level: the build dialog, then the build of the project into a level file.
#include "editor/editor_globals.h"
#include "editor/main_window.h"

void TForm1::BuildLevel1Click(TObject*) {}
