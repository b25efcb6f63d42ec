// Open and save dialogs on FLTK's own file chooser, with the windowing library's filter, default
// extension, must-exist and overwrite-prompt options.
//
// Two things of FLTK's chooser are mended from outside, through its widgets (it keeps them private):
// - It takes a filter's pattern from between the first "(" and the last ")" of the text it shows, so a
//   description that names its own patterns, "All Tomb Raider Files (*.phd, *.tub, *.tr2)", cannot be
//   shown as it is. Its "Show" choice gets the descriptions, and picking one sets the list's pattern.
// - Its file-name field reads a name typed without a folder from the program's working folder, not the
//   folder it shows, and a first "/" typed over the field's text lists the file systems and empties the
//   field. A typed name is read in the shown folder, and a first "/" goes to the root.
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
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

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// A pattern whose letters match in either case ("*.phd" -> "*.[pP][hH][dD]"), whatever FLTK's matching
// does with case; sets already in brackets stay as they are.
std::string AnyCase(const std::string& pattern) {
    std::string out;
    bool inSet = false;
    for (const char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (inSet) {
            out += c;
            inSet = c != ']';
        } else if (c == '[') {
            out += c;
            inSet = true;
        } else if (std::isalpha(u) && std::tolower(u) != std::toupper(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// One chooser while it is shown, with the widgets it keeps private and the callbacks it gave them.
struct TChooser {
    Fl_File_Chooser* Chooser = nullptr;
    Fl_Window* Window = nullptr;
    Fl_Choice* Show = nullptr;
    Fl_File_Browser* List = nullptr;
    Fl_File_Input* Name = nullptr;
    Fl_Callback* ShowCallback = nullptr;
    void* ShowData = nullptr;
    Fl_Callback* NameCallback = nullptr;
    void* NameData = nullptr;
    std::vector<TFltkFileFilter> Filters;
};

// The chooser now shown, for ShownFileChooser.
TChooser* shown = nullptr;

void FindParts(Fl_Group& group, TChooser& c) {
    for (int i = 0; i < group.children(); ++i) {
        Fl_Widget* w = group.child(i);
        if (auto* choice = dynamic_cast<Fl_Choice*>(w)) c.Show = choice;
        if (auto* list = dynamic_cast<Fl_File_Browser*>(w)) c.List = list;
        if (auto* name = dynamic_cast<Fl_File_Input*>(w)) c.Name = name;
        if (auto* g = dynamic_cast<Fl_Group*>(w)) FindParts(*g, c);
    }
}

void FilterChosen(Fl_Widget* w, void* data) {
    auto& c = *static_cast<TChooser*>(data);
    const int i = c.Show->value();
    if (i < 0 || i >= static_cast<int>(c.Filters.size())) {
        // FLTK's own entries: all files, a custom filter.
        if (c.ShowCallback) c.ShowCallback(w, c.ShowData);
        return;
    }
    c.List->filter(c.Filters[std::size_t(i)].Pattern.c_str());
    c.Chooser->rescan_keep_filename();
}

void NameTyped(Fl_Widget* w, void* data) {
    auto& c = *static_cast<TChooser*>(data);
    Fl_File_Input& input = *c.Name;
    const std::string text = input.value() ? input.value() : "";
    const std::string folder = c.Chooser->directory() ? c.Chooser->directory() : "";
    const int position = input.position(), mark = input.mark();
    // ("~" and "$" FLTK expands itself; an empty folder is its list of file systems.)
    if (!text.empty() && text[0] != '/' && text[0] != '~' && text[0] != '$' && !folder.empty()) {
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        input.value((prefix + text).c_str());
        input.position(position + int(prefix.size()), mark + int(prefix.size()));
    } else if (!text.empty() && text[0] == '/' && text.find('/', 1) == std::string::npos && folder != "/") {
        c.Chooser->directory("/");
        input.value(text.c_str());
        input.position(position, mark);
    }
    if (c.NameCallback) c.NameCallback(w, c.NameData);
}

// Hooks the chooser's "Show" choice and file-name field; without the widgets it stays as FLTK made it.
void Attach(TChooser& c) {
    auto* probe = new Fl_Box(0, 0, 0, 0);
    c.Chooser->add_extra(probe);
    c.Window = probe->window();
    c.Chooser->add_extra(nullptr);
    delete probe;
    if (c.Window) FindParts(*c.Window, c);
    if (c.Show && c.List && !c.Filters.empty()) {
        c.ShowCallback = c.Show->callback();
        c.ShowData = c.Show->user_data();
        c.Show->callback(FilterChosen, &c);
        c.Show->value(0);
        c.List->filter(c.Filters.front().Pattern.c_str());
        // The choice shows the whole of its longest description: the window grows by what is missing, and
        // says so to a window manager (which otherwise keeps the width FLTK's chooser was made with).
        fl_font(c.Show->textfont(), c.Show->textsize());
        int widest = 0;
        for (const TFltkFileFilter& f : c.Filters)
            widest = std::max(widest, int(fl_width(f.Description.c_str())));
        const int missing = widest + 30 - c.Show->w();
        if (missing > 0) {
            const int width = std::min(c.Window->w() + missing, Fl::w());
            c.Window->size(width, c.Window->h());
            const Fl_Widget* grows = c.Window->resizable();
            const int height = grows ? c.Window->h() - grows->h() + std::min(grows->h(), 100) : c.Window->h();
            c.Window->size_range(width, height);
        }
    }
    if (c.Name) {
        c.NameCallback = c.Name->callback();
        c.NameData = c.Name->user_data();
        c.Name->callback(NameTyped, &c);
    }
}

} // namespace

std::vector<TFltkFileFilter> FltkFileFilters(const std::string& filter) {
    std::vector<TFltkFileFilter> out;
    if (filter.empty()) return out;
    const std::vector<std::string> parts = Split(filter, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        // A tab or line end would split FLTK's list of entries.
        for (char& c : description)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        std::vector<std::string> patterns;
        for (const std::string& p : Split(parts[i + 1], ';'))
            if (!Trim(p).empty()) patterns.push_back(AnyCase(Trim(p)));
        if (patterns.empty()) continue;
        // Several patterns are FLTK's alternatives: {*.a,*.b}.
        std::string joined;
        for (const std::string& p : patterns)
            joined.append(joined.empty() ? "" : ",").append(p);
        out.push_back({description, patterns.size() == 1 ? joined : "{" + joined + "}"});
    }
    return out;
}

bool FltkPatternMatches(const std::string& name, const std::string& pattern) {
    return fl_filename_match(name.c_str(), pattern.c_str()) != 0;
}

TFileChooserView ShownFileChooser() {
    TFileChooserView view;
    if (!shown || !shown->Chooser->shown()) return view;
    view.Shown = true;
    if (shown->Window && shown->Window->label()) view.Title = shown->Window->label();
    if (shown->Show && shown->Show->value() >= 0 && shown->Show->text()) view.Filter = shown->Show->text();
    if (shown->Name && shown->Name->value()) view.FileName = shown->Name->value();
    if (shown->List)
        for (int i = 1; i <= shown->List->size(); ++i)
            if (const char* t = shown->List->text(i)) view.Names.push_back(t);
    return view;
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
    const std::vector<TFltkFileFilter> filters = FltkFileFilters(dialog.Filter);
    std::string labels;
    for (const TFltkFileFilter& f : filters)
        labels.append(labels.empty() ? "" : "\t").append(f.Description);
    const std::string title = !dialog.Title.empty() ? dialog.Title : dialog.Save ? "Save As" : "Open";
    std::string preset = dialog.FileName;
    for (;;) {
        // A bare preset name counts from the working folder; an empty one opens the working folder.
        const std::string start = Absolute(preset.empty() ? "." : preset);
        const bool startIsFolder = preset.empty() || IsFolder(start);
        Fl_File_Chooser chooser(".", "*", dialog.Save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE,
                                title.c_str());
        if (dialog.Save) chooser.ok_label(Fl_File_Chooser::save_label);
        chooser.preview(0);
        if (!labels.empty()) chooser.filter(labels.c_str());
        TChooser c;
        c.Chooser = &chooser;
        c.Filters = filters;
        Attach(c);
        if (startIsFolder) {
            chooser.directory(start.c_str());
        } else {
            chooser.directory(std::filesystem::path(start).parent_path().c_str());
            chooser.value(start.c_str());
        }
        TChooser* outer = shown;
        shown = &c;
        chooser.show();
        while (chooser.shown())
            Fl::wait();
        shown = outer;
        if (chooser.count() == 0 || !chooser.value() || !*chooser.value()) return false;
        const std::string path = Absolute(chooser.value());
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
