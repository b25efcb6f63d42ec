/*
 * Defines the editor's single in-memory project and its file name.
 */
#include "editor/project_model.h"

TEditorProject Project;
// Empty until a project is opened or saved; Save then asks for a name.
std::string ProjectFileName;
