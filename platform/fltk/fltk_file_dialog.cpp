// Open and save dialogs on FLTK's own file chooser, with the windowing library's filter, default
// extension, must-exist and overwrite-prompt options.
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>

#include <filesystem>
#include <system_error>

#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_internal.h"

namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string FltkFileFilter(const std::string& filter) {
    if (filter.empty()) return {};
    const std::vector<std::string> parts = Split(filter, '|');
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        for (char& c : description)
            if (c == '\t' || c == '\n') c = ' ';
        std::vector<std::string> patterns;
        for (const std::string& p : Split(parts[i + 1], ';'))
            if (!Trim(p).empty()) patterns.push_back(Trim(p));
        if (patterns.empty()) continue;
        // Several patterns are FLTK's alternatives: {*.a,*.b}.
        std::string joined;
        for (const std::string& p : patterns)
            joined.append(joined.empty() ? "" : ",").append(p);
        const std::string pattern = patterns.size() == 1 ? joined : "{" + joined + "}";
        if (!out.empty()) out += '\n';
        out += description + '\t' + pattern;
    }
    return out;
}

bool HasFileExtension(const std::string& path) {
    const std::string base = BaseName(path);
    const std::size_t dot = base.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < base.size();
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
    std::string e = ext;
    while (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    if (e.empty() || path.empty() || HasFileExtension(path)) return path;
    return path + "." + e;
}

bool TFltkBackend::ExecuteFileDialog(TFileDialog& dialog) {
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    const std::string filter = FltkFileFilter(dialog.Filter);
    const std::string title = !dialog.Title.empty() ? dialog.Title : dialog.Save ? "Save As" : "Open";
    std::string preset = dialog.FileName;
    for (;;) {
        Fl_Native_File_Chooser chooser(dialog.Save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                                   : Fl_Native_File_Chooser::BROWSE_FILE);
        chooser.title(title.c_str());
        if (!filter.empty()) chooser.filter(filter.c_str());
        // FLTK's chooser takes the preset file as a path (a bare name counts from the working folder).
        if (!preset.empty()) {
            const std::filesystem::path p(preset);
            if (p.has_parent_path()) chooser.directory(p.parent_path().c_str());
            chooser.preset_file(preset.c_str());
        }
        if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) return false;
        std::string path = chooser.filename();
        if (!path.empty() && path[0] != '/') {
            std::error_code ec;
            const auto absolute = std::filesystem::absolute(path, ec);
            if (!ec) path = absolute.string();
        }
        std::string chosen = path;
        if (!HasFileExtension(path)) {
            const std::string with = WithDefaultExtension(path, dialog.DefaultExt);
            // An open dialog keeps an existing file chosen as it is, unless the name with the extension
            // exists too.
            if (dialog.Save || !IsFile(path) || IsFile(with)) chosen = with;
        }
        preset = chosen;
        if ((dialog.Options & ofFileMustExist) && !IsFile(chosen)) {
            ShowMessage(chosen + "\nFile not found.\nCheck the file name and try again.");
            continue;
        }
        if (dialog.Save && (dialog.Options & ofOverwritePrompt) && IsFile(chosen)) {
            fl_message_title(title.c_str());
            if (fl_choice("%s already exists.\nDo you want to replace it?", "No", "Yes", nullptr,
                          chosen.c_str()) != 1)
                continue;
        }
        dialog.FileName = chosen;
        return true;
    }
}
