// The project commands of the File menu, the recent-files entries and Open Base.
#include "editor/project_commands.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "level/binfile.h"
#include "level/level_file.h"
#include "level/level_model.h"
#include "platform/application.h"
#include "project/project_file.h"
#include "project/recent_files.h"

namespace {

const char* const MainCaption = "Quorvex's Velmoran3D";
const char* const FileNotFoundMessage = " File not Found! ";
const char* const SaveChangesQuestion = "Save changes to the project?";

// The file bytes the project had when it was last opened, saved or made new; none taken yet means the
// empty project of the start.
std::optional<std::vector<std::uint8_t>> rememberedBytes;

// The build dialog's seven edits, the live copy of the project's texts.
struct TProjectText {
    TEdit& Edit;
    const char* Label;
    std::size_t Capacity;
    bool IsPath; // a path cut short would name another file
};

std::vector<TProjectText> ProjectTexts() {
    return {{Form7->Edit1, "Level's Descrip", 100, false}, {Form7->Edit2, "Comments", 250, false},
            {Form7->Edit3, "Base Level", 100, true},       {Form7->Edit4, "File's Name", 100, true},
            {Form7->Edit5, "Items Table", 100, true},      {Form7->Edit6, "Meshes File", 100, true},
            {Form7->Edit7, "Scripting File", 100, true}};
}

// The project's texts in the order of ProjectTexts.
template <typename Project> auto TextFields(Project& p) {
    return std::make_tuple(&p.Description, &p.Comments, &p.BaseLevelPath, &p.OutputPath, &p.ItemsPath,
                           &p.MeshesPath, &p.ScriptPath);
}

// Copies the seven edits into the project's texts, each cut to its capacity.
void CopyEditsIntoProject(TEditorProject& project) {
    const std::vector<TProjectText> texts = ProjectTexts();
    std::apply(
        [&](auto*... field) {
            std::size_t i = 0;
            ((field->Assign(CutAtCharacter(texts[i].Edit.Text(), texts[i].Capacity)), ++i), ...);
        },
        TextFields(project));
}

void CopyProjectIntoEdits(const TEditorProject& project) {
    const std::vector<TProjectText> texts = ProjectTexts();
    std::apply(
        [&](const auto*... field) {
            std::size_t i = 0;
            ((texts[i].Edit.SetText(field->Str()), ++i), ...);
        },
        TextFields(project));
}

// The bytes a save would write now: the project with the build dialog's texts.
std::vector<std::uint8_t> CurrentProjectBytes() {
    if (!Form7) return ProjectFileBytes(Project);
    // Only the header's texts differ from the project in memory: put the edits in for the moment.
    auto texts = [](TEditorProject& p) {
        return std::tie(p.Description, p.Comments, p.BaseLevelPath, p.OutputPath, p.ItemsPath, p.MeshesPath,
                        p.ScriptPath);
    };
    const auto saved = std::apply([](const auto&... t) { return std::make_tuple(t...); }, texts(Project));
    struct TPutBack {
        std::function<void()> Fn;
        ~TPutBack() { Fn(); }
    } putBack{[&] { texts(Project) = saved; }};
    CopyEditsIntoProject(Project);
    return ProjectFileBytes(Project);
}

// The bytes of the start: no rooms, no texts.
std::vector<std::uint8_t> EmptyProjectBytes() {
    auto empty = std::make_unique<TEditorProject>();
    ClearProject(*empty);
    return ProjectFileBytes(*empty);
}

void ShowProjectCaption() {
    Form1->SetCaption(std::string(MainCaption) + " - " + ProjectFileName);
}

// Save as the Save command does: to the project's file, or to one the user names. False when nothing was
// saved (the dialog cancelled, the save refused or failed).
bool SaveToProjectFile() {
    if (ProjectFileName.empty()) {
        if (!Form1->SaveDialog1.Execute()) return false;
        ProjectFileName = Form1->SaveDialog1.FileName;
        if (!SaveProject()) {
            ProjectFileName.clear(); // nothing was written under that name
            return false;
        }
    } else if (!SaveProject()) {
        return false;
    }
    ShowProjectCaption();
    return true;
}

// Opens path for the Open command and the recent entries: the project's name goes back to the earlier one
// whenever the open did not read the file.
void OpenProjectFile(const std::string& path) {
    const std::string previous = ProjectFileName;
    ProjectFileName = path;
    std::uint8_t outcome;
    try {
        outcome = LoadProject();
    } catch (...) {
        // The project in memory is still the earlier one (the file is read into a copy first).
        ProjectFileName = previous;
        throw;
    }
    if (outcome != vlmRead) ProjectFileName = previous;
    if (outcome == vlmNotAProject) ShowMessage(NotAProjectMessage);
    Form2->Button4.Click(); // Center Camera
}

// Reads a base level for Open Base into a level of its own first, so that a file that cannot be read
// leaves the level in memory (and what the editor records of it) as it was. True when Level now holds it.
bool ReadBaseLevelKeepingOld(const std::string& path) {
    auto fresh = std::make_unique<TLevel>();
    std::string message;
    std::uint8_t result;
    try {
        result = ReadLevelFile(*fresh, path, &message);
    } catch (const EInOutError& e) {
        result = lfRefused;
        message = e.Describe();
    }
    if (result != lfDone) {
        ClearLevel(*fresh);
        ShowMessage(message.empty() ? path + ": not a level file" : message);
        return false;
    }
    ClearLevel(Level);
    std::memcpy(static_cast<void*>(&Level), fresh.get(), sizeof(TLevel));
    // Level owns the heap blocks now.
    std::memset(static_cast<void*>(fresh.get()), 0, sizeof(TLevel));
    return true;
}

} // namespace

void NewProject() {
    Form2->ListBox1.Clear();
    Form2->ListBox2.Clear();
    // Each changed spinner stores into the current room; the emptying below overwrites it.
    Form2->SpinEdit5.SetValue(0);
    Form2->SpinEdit6.SetValue(1);
    Form2->SpinEdit7.SetValue(0);
    Form2->SpinEdit11.SetValue(0);
    Form1->Label1.SetCaption("1");
    Form1->SetCaption(std::string(MainCaption) + " ");
    ClearProject(Project);
    ProjectFileName.clear();
    Form1->Scene->CurrentRoom = 1;
    Form1->Scene->NeighbourRoom = 0;
    Form1->Scene->EditLevel = 0;
}

std::uint8_t LoadProject() {
    TCursorGuard hourglass;
    const std::string path = ProjectFileName;

    // The whole file is read into a copy before anything changes: a refusal or an error half way leaves the
    // project, the windows and the scene as they were.
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    auto read = std::make_unique<TEditorProject>();
    std::string message;
    const std::uint8_t outcome = ReadProjectBytes(*read, bytes.data(), bytes.size(), path, &message);
    switch (outcome) {
    case vlmOldFormat:
        ShowMessage(OldFormatMessage);
        return outcome;
    case vlmDoesNotFit:
        ShowMessage(message);
        return outcome;
    case vlmNotAProject:
        UpdateRecentFiles(path);
        return outcome;
    default:
        break;
    }

    NewProject();
    std::memcpy(static_cast<void*>(&Project), read.get(), sizeof(TEditorProject));
    read.reset();
    for (int r = 0; r < Project.RoomCount; ++r)
        Form2->ListBox2.Add(Project.Rooms[r].Name.Str());

    ProjectFileName = path;
    Form2->ListBox2.SetItemIndex(Project.CurrentRoom - 1);
    Form1->RefreshRoomPanel();
    ShowProjectCaption();
    CopyProjectIntoEdits(Project);

    const std::string base = Project.BaseLevelPath.Str();
    if (!base.empty() && FileExists(base)) {
        // Recorded as loaded only once it was read: a build with this path must not take an empty level
        // for it.
        LoadedBasePath.clear();
        std::string levelMessage;
        std::uint8_t result;
        try {
            result = ReadLevelFile(Level, base, &levelMessage);
        } catch (const EInOutError& e) {
            result = lfRefused;
            levelMessage = e.Describe();
        }
        if (result == lfDone)
            LoadedBasePath = base;
        else
            ShowMessage(levelMessage.empty() ? base + ": not a level file" : levelMessage);
        // Also after a failure: the reader has emptied the level, and the viewer must not show the old one.
        BuildTextureStrips(Level);
    }

    Form1->Scene->CurrentRoom = Project.CurrentRoom;
    Form1->Scene->NeighbourRoom = 0;
    RememberProjectState();
    UpdateRecentFiles(path);
    return vlmRead;
}

bool SaveProject() {
    TCursorGuard hourglass;
    // A path cut to the file's room would name another file: refuse rather than save that.
    for (const TProjectText& t : ProjectTexts()) {
        if (!t.IsPath || t.Edit.Text().size() <= t.Capacity) continue;
        ShowMessage("The project was not saved: \"" + std::string(t.Label) + "\" is " +
                    std::to_string(t.Edit.Text().size()) + " bytes long, at most " +
                    std::to_string(t.Capacity) + ".");
        return false;
    }
    CopyEditsIntoProject(Project);
    try {
        WriteProjectFile(Project, ProjectFileName);
    } catch (const EInOutError& e) {
        ShowMessage(e.Describe()); // the earlier file is still whole
        return false;
    }
    RememberProjectState();
    UpdateRecentFiles(ProjectFileName);
    return true;
}

void UpdateRecentFiles(const std::string& path) {
    AddRecentFile(RecentFiles, path);
    try {
        WriteRecentFiles(RecentFiles, ExeDir + RecentFilesFileName);
    } catch (const EInOutError& e) {
        // The open or the save itself went well; only the list for the next start is not kept.
        ShowMessage("The recent files could not be kept: " + e.Describe());
    }
    ShowRecentFilesInMenu();
}

void ShowRecentFilesInMenu() {
    // The main window's creation calls this before Form1 names the window being made.
    TForm1* main = Form1 ? Form1 : dynamic_cast<TForm1*>(Application.MainForm);
    if (!main) return;
    TMenuItem& file = *main->File1;
    if (file.Count() < FirstRecentMenuItem) file.Add("-");
    for (std::size_t i = 0; i < RecentFiles.size(); ++i) {
        const int at = FirstRecentMenuItem + static_cast<int>(i);
        const std::string caption = RecentFileCaption(i, RecentFiles[i]);
        if (file.Count() <= at)
            file.Add(caption, {}, [main](TObject* sender) { main->Open_dinamic(sender); });
        else
            file.Item(at).Caption = caption;
    }
    main->MainMenu1.Changed();
}

bool QuerySaveChanges() {
    const std::vector<std::uint8_t> now = CurrentProjectBytes();
    if (rememberedBytes ? now == *rememberedBytes : now == EmptyProjectBytes()) return true;
    switch (AskYesNoCancel(SaveChangesQuestion)) {
    case mrYes:
        return SaveToProjectFile();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void RememberProjectState() {
    rememberedBytes = CurrentProjectBytes();
}

void TForm1::New1Click(TObject*) {
    if (!QuerySaveChanges()) return;
    TCursorGuard hourglass;
    NewProject();
    RefreshView();
    RememberProjectState();
}

void TForm1::Open1Click(TObject*) {
    if (!QuerySaveChanges()) return;
    if (!OpenDialog1.Execute()) {
        SetScreenCursor(TCursor::crDefault);
        return;
    }
    TCursorGuard hourglass;
    OpenProjectFile(OpenDialog1.FileName);
}

void TForm1::Save1Click(TObject*) {
    SaveToProjectFile();
}

void TForm1::SaveAs1Click(TObject*) {
    if (!SaveDialog1.Execute()) return;
    const std::string previous = ProjectFileName;
    ProjectFileName = SaveDialog1.FileName;
    if (SaveProject())
        ShowProjectCaption();
    else
        ProjectFileName = previous;
}

void TForm1::Open_dinamic(TObject* sender) {
    const auto* item = dynamic_cast<const TMenuItem*>(sender);
    if (!item) return;
    const int index = item->MenuIndex() - FirstRecentMenuItem;
    if (index < 0 || index >= static_cast<int>(RecentFiles.size())) return;
    const std::string path = RecentFiles[static_cast<std::size_t>(index)];
    if (!FileExists(path)) {
        ShowMessage(FileNotFoundMessage);
        return;
    }
    if (!QuerySaveChanges()) return;
    OpenProjectFile(path);
}

void TForm1::OpenBase1Click(TObject*) {
    if (!OpenDialog2.Execute()) return;
    TCursorGuard hourglass;
    const std::string path = OpenDialog2.FileName;
    if (!ReadBaseLevelKeepingOld(path)) return; // the level, its path and the strips stay as they were
    LoadedBasePath = path;
    Form7->Edit3.SetText(path);
    BuildTextureStrips(Level);
}
