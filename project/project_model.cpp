/*
 * Storage for the editor's one project and its file name.
 */
#include "project/project_model.h"

TEditorProject Project;
std::string ProjectFileName;
