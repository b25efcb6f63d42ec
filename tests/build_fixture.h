// Projects built in code for the Build Level tests, and the folder that holds the editor's floor.dat.
#pragma once

#include <memory>
#include <string>

#include "project/project_model.h"

// The project on the heap, zeroed (it is far too large for the stack).
std::unique_ptr<TEditorProject> NewProject();

// Sets editor room r (from 1) to an open room of nx columns by nz rows at block PosY, with Height blocks:
// every sector's floor 0 and ceiling Height, no room links, flat shapes, every face textured (texture
// slot number), lights 16. RoomCount grows to r; CurrentRoom is 1 when it was 0.
TEditorRoom& AddRoom(TEditorProject& project, int r, int nx, int nz, int posY, int height);

// Sector k (from 1) of room and its style.
TSector& EditorSector(TEditorRoom& room, int x, int z);
TSectorStyle& EditorStyle(TEditorRoom& room, int x, int z);

// Where the build finds the template copied next to the editor's program, and the template in the sources.
std::string EditorFolder();
std::string FloorTemplateSource();
