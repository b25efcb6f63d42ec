// Build Level's road: the base level, the project's rooms and floor data, the optional files, the write.
#include "levelbuild/build_level.h"

#include <memory>

#include "level/ai_boxes.h"
#include "level/binfile.h"
#include "level/build_error.h"
#include "level/items_file.h"
#include "level/level_file.h"
#include "level/long_forms.h"
#include "level/meshes_file.h"
#include "script/trscript.h"

namespace {

// Joins with exactly one slash: "tools" or "tools/" with "floor.dat" both give "tools/floor.dat",
// and an empty folder gives the bare name.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A missing or unreadable items file is only reported through say; the build goes on without it.
void MergeItems(TLevel& level, const std::string& path, const std::function<void(const std::string&)>& say) {
    if (!FileExists(path)) return say("Items file " + path + " not found");
    std::string why;
    switch (ReadItemsFile(level, path, &why)) {
    case itmMerged:
        return;
    case itmBadMagic:
        return say("Items file " + path + " is not an items file");
    // Any other result carries the reader's own explanation in why.
    default:
        return say(why);
    }
}

// Like MergeItems, but a meshes file made for another game kind than the base level also gets its
// own message.
void MergeMeshes(TLevel& level, const std::string& path, const std::function<void(const std::string&)>& say) {
    if (!FileExists(path)) return say("Meshes file " + path + " not found");
    std::string why;
    switch (ReadMeshesFile(level, path, &why)) {
    case mshRead:
        return;
    case mshBadMagic:
        return say("Meshes file " + path + " is not a meshes file");
    case mshWrongKind:
        return say("Meshes file " + path + " is for another game than the base level");
    default:
        return say(why);
    }
}

void MergeScript(TLevel& level, const std::string& path, const std::function<void(const std::string&)>& say) {
    if (!FileExists(path)) return say("Scripting file " + path + " not found");
    // CompileScript signals failure with -1 and leaves the line and the text in ScriptLineNumber
    // and ScriptError.
    if (CompileScript(path, level) == -1)
        say("Error at Line " + std::to_string(ScriptLineNumber) + ":" + ScriptError);
}

} // namespace

bool IsBlankPath(const std::string& path) {
    // As the run-time's Trim: blanks are the space and the control characters.
    for (char c : path)
        if (static_cast<unsigned char>(c) > ' ') return false;
    // An empty path counts as blank, and so does one of only spaces or tabs.
    return true;
}

void BuildProjectIntoLevel(TLevel& level, const TEditorProject& project, const std::string& templateFolder) {
    // Checked before the level is touched.
    if (project.RoomCount == 0) throw EBuildError("the project has no rooms to build");
    if (project.RoomCount > MaxProjectRooms)
        throw EBuildError("the project has " + std::to_string(project.RoomCount) + " rooms, at most " +
                          std::to_string(MaxProjectRooms) + " fit");
    if (project.CurrentRoom < 1 || project.CurrentRoom > project.RoomCount)
        throw EBuildError("the current room " + std::to_string(project.CurrentRoom) +
                          " is not one of the project's " + std::to_string(project.RoomCount) + " rooms");
    // All links are checked first, so a refusal here leaves the level exactly as the base level
    // read it.
    CheckRoomLinks(project);

    // Set before the rooms are built, since AddDoorPortals and the checks bound themselves by
    // NumRooms.
    level.NumRooms = project.RoomCount;
    // One face list for the whole build; BuildLevelRoom clears it before each room.
    auto faces = std::make_unique<TFaceList>();
    for (int r = 1; r <= project.RoomCount; ++r)
        BuildLevelRoom(level, r, project.Rooms[r - 1], *faces);
    // Needs the built rooms, because the player's X and Z come from the current room's level
    // position.
    PlacePlayer(level, project);
    // Must come before AddDoorPortals: the door chains copy slope entries out of the template
    // words and are appended after them.
    LoadFloorTemplate(level, InFolder(templateFolder, FloorTemplateName));
    AddDoorPortals(level, project);
    // Last of the floor-data steps, because FloorData[0] records the final word count.
    CloseFloorData(level);
    BuildBoxes(level);
    FillLongForms(level);
    level.NumCameras = 0;
}

void MergeBuildFiles(TLevel& level, const TBuildPaths& paths,
                     const std::function<void(const std::string&)>& say) {
    // Each file is merged on its own, in the order items, meshes, script; a blank path skips only
    // that file.
    if (!IsBlankPath(paths.Items)) MergeItems(level, paths.Items, say);
    if (!IsBlankPath(paths.Meshes)) MergeMeshes(level, paths.Meshes, say);
    if (!IsBlankPath(paths.Script)) MergeScript(level, paths.Script, say);
}

TBuildReport BuildLevel(TLevel& level, const TEditorProject& project, const TBuildPaths& paths,
                        TBuildContext& context) {
    TBuildReport report;
    // Every message is kept in the report even when no Show callback is set.
    auto say = [&](const std::string& message) {
        report.Messages.push_back(message);
        if (context.Show) context.Show(message);
    };

    const std::string& base = paths.BaseLevel;
    if (IsBlankPath(base)) {
        say(" Please type the Base Level name ");
        report.Stopped = true;
        return report;
    }
    if (!FileExists(base)) {
        say("Base Level file " + base + " not found");
        report.Stopped = true;
        return report;
    }
    // The path is compared as typed, so the same path skips the read and builds into the level the
    // model already holds.
    if (base != context.LoadedBasePath) {
        // Cleared first: whatever the read ends with, the loaded path never names a level the model
        // does not hold.
        context.LoadedBasePath.clear();
        std::string why;
        const std::uint8_t result = ReadLevelFile(level, base, &why);
        // Called after failed reads too, so the texture strips always match what the model now
        // holds.
        if (context.BaseLevelRead) context.BaseLevelRead(level);
        if (result != lfDone) {
            // The reader leaves the model empty; a level built on it could not be written.
            say(why);
            report.Stopped = true;
            return report;
        }
        context.LoadedBasePath = base;
    }

    // An EBuildError or EInOutError leaves BuildLevel here, before the write, and no report is
    // returned.
    BuildProjectIntoLevel(level, project, context.TemplateFolder);
    MergeBuildFiles(level, paths, say);

    std::string why;
    if (WriteLevelFile(level, paths.Output, &why) == lfDone)
        report.Written = true;
    else
        say(why);
    // Stopped stays false even when the write failed; Written tells that case apart.
    return report;
}
