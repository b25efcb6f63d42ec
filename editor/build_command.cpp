// Build Level: the build dialog, then the build of the project into a level file.
#include <string>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "level/level_model.h"
#include "levelbuild/build_level.h"
#include "platform/application.h"
#include "project/project_model.h"

void TForm1::BuildLevel1Click(TObject*) {
    if (Form7->ShowModal() != mrOk) {
        SetScreenCursor(TCursor::crDefault);
        return;
    }
    // The picture behind the closed dialog is drawn before the build holds the program.
    Viewport->Render();
    TCursorGuard hourglass;
    const TBuildPaths paths{Form7->Edit4.Text(), Form7->Edit3.Text(), Form7->Edit5.Text(),
                            Form7->Edit6.Text(), Form7->Edit7.Text()};
    TBuildContext context{ExeDir, LoadedBasePath, [](TLevel& level) { BuildTextureStrips(level); },
                          [](const std::string& message) { ShowMessage(message); }};
    try {
        BuildLevel(Level, Project, paths, context);
    } catch (...) {
        // A refused project (EBuildError names the room and the sector or view), an I/O error (named with
        // its file: a missing "floor.dat", a failing write) or anything else ends the build before the
        // level file is written; an existing output stays. Shown here, whoever ran the command, with the
        // editor's texts, and the cursor comes back with the guard.
        Application.ShowException(std::current_exception());
    }
}
