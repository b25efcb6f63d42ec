#include "editor/editor_globals.h"

#include <unistd.h>

#include <climits>
#include <exception>

#include "editor/dialogs.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "level/binfile.h"
#include "level/build_error.h"
#include "platform/application.h"

std::string ExeDir;
std::string LoadedBasePath;

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
TForm8* Form8 = nullptr;

std::int32_t SelectedShape = 1;
std::int32_t SlopeDirection = 0;

int ViewCompiles = 0;

namespace {

// The default handler's text: an I/O error names its file too.
std::string EditorExceptionText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const EInOutError& x) {
        return x.Describe();
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "Unknown exception";
    }
}

} // namespace

void CreateEditorForms() {
    Application.ExceptionText = EditorExceptionText;
    SelectedShape = 1;
    SlopeDirection = 0;
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form7 = new TForm7;
    Form8 = new TForm8;
}

void DestroyEditorForms() {
    delete Form8;
    delete Form7;
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
    Form8 = nullptr;
}

std::string ProgramFolder() {
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void RefreshView() {
    // One click may ask for several refreshes (the room switch sets four spinners, each refreshing): the
    // list is compiled once, when the event is over.
    Application.Defer("refresh view", [] {
        if (!Form1 || !Form1->Viewport) return;
        ++ViewCompiles;
        Form1->Viewport->Refresh();
        // Also where nothing was drawn (no GL, or textured mode before any level): the change that asked
        // for the refresh may have left the selector above the current room.
        Form1->KeepHeightSelectorInRoom();
    });
}
