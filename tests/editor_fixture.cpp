/*
 * Resets the editor's shared globals, makes the forms, and takes them down again, so each test
 * starts from an empty project and no recent files.
 */
#include "editor_fixture.h"

#include "level/level_model.h"
#include "project/project_file.h"
#include "project/recent_files.h"

void EditorTest::SetUp() {
    ClearProject(Project);
    ProjectFileName.clear();
    RecentFiles.clear();
    LoadedBasePath.clear();
    ViewCompiles = 0;
    CreateEditorForms();
}

void EditorTest::TearDown() {
    DestroyEditorForms();
    ClearLevel(Level);
}

std::vector<std::string> EditorTest::TakeMessages() {
    // Swapping hands over the messages and leaves the backend's list empty, so the next call
    // returns only newer ones.
    std::vector<std::string> out;
    out.swap(Backend().Messages);
    return out;
}
