/*
 * Keeps the recently used project paths, newest first, and moves them between memory and a text
 * file. AddRecentFile reorders the list, matching paths with SameRecentPath, which ignores letter
 * case in the Windows ANSI code page. ReadRecentFiles and WriteRecentFiles load and store the list
 * one path a line, and RecentFileCaption turns an entry into its File menu caption.
 */
#include "project/recent_files.h"

#include <algorithm>
#include <cstdint>

#include "level/binfile.h"

std::vector<std::string> RecentFiles;

namespace {

// Lower case in the Windows ANSI code page: ASCII, the Latin-1 letters from $C0 (not the multiplication
// sign $D7), and S, OE and Z with caron or ligature, and Y with diaeresis.
unsigned char LowerAnsi(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Adding 32 maps this upper-case block onto its lower-case one, for example 0xC0 to 0xE0.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

bool SameRecentPath(std::string_view a, std::string_view b) {
    // The size test comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAnsi(static_cast<unsigned char>(x)) == LowerAnsi(static_cast<unsigned char>(y));
           });
}

void AddRecentFile(std::vector<std::string>& list, const std::string& path) {
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const std::string& entry) { return SameRecentPath(entry, path); });
    // A matching entry is moved to the top, so the list keeps its length and nothing is trimmed.
    if (same != list.end()) {
        list.erase(same);
        list.insert(list.begin(), path);
        return;
    }
    list.insert(list.begin(), path);
    // With five entries, a new path makes six, and erasing index 5 drops the oldest.
    if (list.size() > MaxRecentFiles) list.erase(list.begin() + MaxRecentFiles);
}

std::vector<std::string> ReadRecentFiles(const std::string& path) {
    std::vector<std::string> list;
    if (!FileExists(path)) return list;
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    // Stops after five entries even when more lines follow.
    while (p < end && list.size() < MaxRecentFiles) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        list.emplace_back(start, p);
        // CR LF counts as one line ending. A final ending adds no empty entry, because the loop
        // stops at end.
        if (p < end && *p == '\r') ++p;
        if (p < end && *p == '\n') ++p;
    }
    return list;
}

void WriteRecentFiles(const std::vector<std::string>& list, const std::string& path) {
    std::string text;
    for (const std::string& entry : list)
        text += entry + "\r\n";
    WriteFileAtomically(path, text.data(), text.size());
}

std::string RecentFileCaption(std::size_t index, const std::string& path) {
    // Index 0 gives "&1 " plus the path, and the ampersand makes the digit the menu's access key.
    return "&" + std::to_string(index + 1) + " " + path;
}
