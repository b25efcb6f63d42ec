// The project commands of the File menu, the recent-files entries and Open Base.
#include "editor/project_commands.h"

#include "editor/editor_globals.h"
#include "editor/main_window.h"

void NewProject() {}
std::uint8_t LoadProject() {
    return 0;
}
bool SaveProject() {
    return false;
}
void UpdateRecentFiles(const std::string&) {}
void ShowRecentFilesInMenu() {}
bool QuerySaveChanges() {
    return true;
}
void RememberProjectState() {}

void TForm1::New1Click(TObject*) {}
void TForm1::Open1Click(TObject*) {}
void TForm1::Save1Click(TObject*) {}
void TForm1::SaveAs1Click(TObject*) {}
void TForm1::Open_dinamic(TObject*) {}
void TForm1::OpenBase1Click(TObject*) {}
