// Project files (*.vlm): the project's texts and paths and its rooms in use, written field by field.
//
// These are the file side of the project commands. The window side (the build dialog's edits, the rooms
// list, the caption, the cursor, the message boxes, the scene's fields, the recent-files menu) belongs to
// the callers: SaveProject copies the seven edits into the project, calls WriteProjectFile and updates the
// recent files; LoadProject calls ReadProjectFile and, on vlmRead, fills the windows from the project.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "project/project_model.h"

// Stored as a length-prefixed string at the start of every project file.
inline constexpr const char* ProjectMagic = "Quorvex Vlm file";
// The version written. Version 4 lacks the script path; later versions are read as this one.
constexpr std::uint8_t ProjectFileVersion = 5;
constexpr std::uint8_t OldestProjectFileVersion = 4;

// The editor's messages for the two refusals of an open.
inline constexpr const char* OldFormatMessage = " Old 2D file format not supported ";
inline constexpr const char* NotAProjectMessage = "Error Opening the file!";

// Outcomes of ReadProjectFile. Only vlmRead changes the project.
// - vlmOldFormat: the version byte is below 4 (tested before the magic); the caller shows OldFormatMessage.
// - vlmNotAProject: the magic differs; the caller shows NotAProjectMessage, and the path still goes to the
//   recent files.
// - vlmDoesNotFit: counts the project cannot hold; the message names the file and what is wrong. The open
//   failed, as after an I/O error: the recent files stay as they are.
enum : std::uint8_t { vlmRead = 0, vlmOldFormat = 1, vlmNotAProject = 2, vlmDoesNotFit = 3 };

// Empties a project: every byte zero, then CurrentRoom 1. The record side of New, which also clears
// ProjectFileName and the windows.
void ClearProject(TEditorProject& project);

// The file for project, version 5: header, rooms 1..RoomCount, then 40 zero bytes. A project with no rooms
// gives 917 bytes. Raises std::invalid_argument for a project beyond the model's capacities (more than 128
// rooms, more than 1,024 sectors in a room, a portal-view count outside 0..20), which the editing
// operations never make, rather than read past its arrays.
std::vector<std::uint8_t> ProjectFileBytes(const TEditorProject& project);

// Writes project to path, replacing the file only once the new one is complete: a failed save (an I/O error
// raises EInOutError) leaves the earlier file as it was.
void WriteProjectFile(const TEditorProject& project, const std::string& path);

// Reads the project file at path (opened for reading only) into project. The file is parsed into a copy
// and project is replaced only on vlmRead; every other outcome and every I/O error (a missing file, a file
// that ends early: "Read beyond end of file") leaves project exactly as it was. Versions 4 and up are read;
// version 4 leaves ScriptPath empty. Refused with vlmDoesNotFit: more than 128 rooms, more than 1,024
// sectors (NumZSectors x NumXSectors) in a room, a portal-view count outside 0..20, and a CurrentRoom outside
// 1..RoomCount (exactly 1 when there are no rooms); *message (when given) then names the file and the fault.
// Bytes after the final 40 are ignored.
std::uint8_t ReadProjectFile(TEditorProject& project, const std::string& path,
                             std::string* message = nullptr);

// The same on bytes already in memory; path only names the file in messages and errors.
std::uint8_t ReadProjectBytes(TEditorProject& project, const std::uint8_t* data, std::size_t size,
                              const std::string& path, std::string* message = nullptr);
