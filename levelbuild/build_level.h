// Build Level: turns the editor project into a playable level. The base level supplies everything the
// editor does not design (textures, meshes, animations, sounds); the project's rooms, the floor data
// from the "floor.dat" template plus the door portals, the AI boxes and one player entity replace the
// base level's, and the items, meshes and trigger scripting files are merged in when they are given.
//
// The menu handler shows the build dialog, renders the view and sets the cursor; everything else is
// here, without windows: BuildLevel runs the whole road, and the steps are routines of their own.
//
// Refusals: a project or room that does not fit the game's records raises EBuildError naming the room
// (from 1, as the editor counts) and the sector; an input/output error raises EInOutError. Either ends
// the build before the write, so no level file is written and an existing one stays as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level/level_model.h"
#include "level/room_mesh.h"
#include "project/project_model.h"

// The five paths of the build dialog, as typed.
struct TBuildPaths {
    std::string Output;    // "File's Name"
    std::string BaseLevel; // "Base Level"
    std::string Items;     // "Items Table"
    std::string Meshes;    // "Meshes File"
    std::string Script;    // "Scripting File"
};

// The floor-data template, found in the folder the caller names (the editor's own folder).
inline constexpr const char* FloorTemplateName = "floor.dat";
// The slope entries of the template end at word 288.
constexpr int MinFloorTemplateWords = 289;

// Floor-data words of the game: function 1 is a portal, its second word the 0-based room; bit 15 ends
// a sector's chain.
constexpr std::uint16_t FloorDataEndBit = 0x8000;
constexpr std::uint16_t FloorDataPortal = 0x0001;

// What the editor and the build share for the whole run.
struct TBuildContext {
    std::string TemplateFolder;  // where "floor.dat" is
    std::string& LoadedBasePath; // the base level that the level model now holds
    // After every read of a new base level: rebuilds the texture strips and the GL textures.
    std::function<void(TLevel&)> BaseLevelRead;
    // Shows one message (modal, with an OK button), at the moment the build reports it.
    std::function<void(const std::string&)> Show;
};

struct TBuildReport {
    std::vector<std::string> Messages; // every message shown, in order
    bool Stopped = false;              // the base level could not be used: nothing was built
    bool Written = false;              // the output file was written
};

// True when nothing but blanks remains of path after trimming. Every other test uses the path as typed.
bool IsBlankPath(const std::string& path);

// The whole build, after the dialog closed with OK: the base level is checked (a blank path or a
// missing file stops the build with its message) and read when its path is not the loaded one, the
// project is built into it, the optional files are merged (a missing one, or a script error, is
// reported and the build goes on), and the level is written to the output path. A base level that
// cannot be read, or a level the writer refuses, is reported with the reader's or writer's message.
TBuildReport BuildLevel(TLevel& level, const TEditorProject& project, const TBuildPaths& paths,
                        TBuildContext& context);

// The steps, in the order BuildLevel runs them.

// The project's rooms, the player entity, the floor data, the AI boxes and the long record forms, into
// a level that holds the base level; the cameras are emptied. A project without rooms is refused: the
// player entity would stand in a room the level does not have. CheckRoomLinks runs before the level is
// touched.
void BuildProjectIntoLevel(TLevel& level, const TEditorProject& project, const std::string& templateFolder);

// Every link from one room to another, which the game follows: a sector's room below, its room above
// (style kind 1) or its door's room (kind 2) must be one of the project's rooms (0-based, 255 none; a
// door must have one); a portal view must face one of the six ways, show another of the project's rooms
// and lie on its room's grid (a room deleted after links to it were painted, a view cloned along with
// its room, a new view not yet placed). Refused naming the room and the sector or the view.
void CheckRoomLinks(const TEditorProject& project);

// Editor room r (from 1) into level room r - 1: position, heights in clicks, grid, flags, faces and
// mesh, and the portals of its portal views. faces is the build's one face list. A portal view with a
// facing outside 1..6, off its room's grid or with a corner outside the 16-bit range is refused.
void BuildLevelRoom(TLevel& level, int r, const TEditorRoom& room, TFaceList& faces);

// The one player entity in the project's current room.
void PlacePlayer(TLevel& level, const TEditorProject& project);

// Replaces the level's floor data with the template file at path, word 0 onward.
void LoadFloorTemplate(TLevel& level, const std::string& path);

// Gives every side-portal sector a chain at the end of the floor data: copies of its slope entries
// (without their end bit), then the portal entry to its door room, which ends the chain.
void AddDoorPortals(TLevel& level, const TEditorProject& project);

// Appends the closing word 0 and stores the number of built words in FloorData[0].
void CloseFloorData(TLevel& level);

// The items, meshes and scripting files, each when its path is not blank; each message goes to say.
void MergeBuildFiles(TLevel& level, const TBuildPaths& paths,
                     const std::function<void(const std::string&)>& say);
