// The recently used project files: the list behind the File menu's last entries, newest first, and the
// file "rconfig.cnf" next to the program that keeps it between runs (one path a line, CR LF after each).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* RecentFilesFileName = "rconfig.cnf";
// The editor's own updates never make the list longer.
constexpr std::size_t MaxRecentFiles = 5;
// Recent entry i is the File menu's item at this position + i: nine items of the menu's own, then a
// separator.
constexpr int FirstRecentMenuItem = 10;

// The list of the running editor, newest first; empty until the main window loads it.
extern std::vector<std::string> RecentFiles;

// Compares two paths without regard to letter case: the ASCII letters and those of the Windows ANSI code
// page (single-byte text, as the editor stores it).
bool SameRecentPath(std::string_view a, std::string_view b);

// Puts path at the top. An entry that names the same path in other letter case is removed first; otherwise,
// when the list then holds more than five entries, the sixth goes.
void AddRecentFile(std::vector<std::string>& list, const std::string& path);

// The list in the file at path: one entry a line, lines ending in CR LF, a lone CR or a lone LF (a last line
// without an ending counts too; empty lines are entries). Only the first five lines are kept: the menu holds
// no more, and the later lines are the oldest. A missing file gives an empty list; a file that cannot be
// read raises EInOutError.
std::vector<std::string> ReadRecentFiles(const std::string& path);

// Replaces the file at path with the list, each entry followed by CR LF; atomically, so a failed write leaves
// the earlier file.
void WriteRecentFiles(const std::vector<std::string>& list, const std::string& path);

// The File menu caption of recent entry index (counted from 0): "&1 C:\levels\one.vlm".
std::string RecentFileCaption(std::size_t index, const std::string& path);
