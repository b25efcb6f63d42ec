// Velmoran3D: the room editor on real windows. Everything but the choice of the windowing backend lives in
// the editor library (RunEditor), so the same start-up runs in the tests on the headless backend.
#include "editor/editor_globals.h"
#include "platform/fltk/fltk_backend.h"

int main() {
    TFltkBackend backend;
    // The name a desktop shows and groups the windows under, however the program file is named.
    backend.SetWindowClass("Velmoran3D");
    return RunEditor(backend);
}
