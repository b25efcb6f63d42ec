// The window side of the project files: new, open and save, and the recent-files entries of the File menu.
#pragma once

#include <cstdint>
#include <string>

// Empties the project and the windows that show it.
void NewProject();
// Opens ProjectFileName; the outcome is one of the vlm... values of project/project_file.h.
std::uint8_t LoadProject();
// Saves the project (with the build dialog's seven texts) to ProjectFileName. False when refused or failed
// (the message was shown); the earlier file then stays.
bool SaveProject();
// Puts path on top of the recent files, writes "rconfig.cnf" and updates the File menu's entries.
void UpdateRecentFiles(const std::string& path);
// The File menu's entries for RecentFiles (a separator, then "&1 path" ...), added where missing.
void ShowRecentFilesInMenu();

// Before New, Open, a recent entry, Exit and closing the main window: when the project's file bytes differ
// from those last opened, saved or made new, asks "Save changes to the project?" (Yes saves as Save does,
// No goes on, Cancel stops). True when the command may go on.
bool QuerySaveChanges();
// The project as it now stands is the one last opened, saved or made new.
void RememberProjectState();
