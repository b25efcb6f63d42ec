// libFuzzer target: ReadProjectBytes on any bytes. A read that does not succeed must leave the project in
// memory exactly as it was; a read that succeeds must give a project within the model's capacities that
// writes a file which reads back to the same project.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "project/project_file.h"
#include "level/binfile.h"

namespace {

TEditorProject* NewRecord() {
    return static_cast<TEditorProject*>(std::calloc(1, sizeof(TEditorProject)));
}

// The project that every failed read must leave alone: two rooms with content, and marks in the rest.
const TEditorProject& Earlier() {
    static TEditorProject* p = [] {
        TEditorProject* q = NewRecord();
        ClearProject(*q);
        q->Description.Assign("the earlier project");
        q->RoomCount = 2;
        q->CurrentRoom = 2;
        for (int r = 0; r < MaxProjectRooms; ++r) {
            q->Rooms[r].Name.Assign("room");
            q->Rooms[r].Grid.NumZSectors = 3;
            q->Rooms[r].Grid.NumXSectors = 4;
            q->Rooms[r].Styles[r].Reserved3[r % 40] = 0x5A;
        }
        return q;
    }();
    return *p;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TEditorProject* project = [] {
        TEditorProject* p = NewRecord();
        std::memcpy(static_cast<void*>(p), &Earlier(), sizeof *p);
        return p;
    }();
    static TEditorProject* again = NewRecord();

    int outcome = -1; // -1: an I/O error
    std::string message;
    try {
        outcome = ReadProjectBytes(*project, data, size, "fuzz.vlm", &message);
    } catch (const EInOutError& e) {
        Check(e.Code() == ioReadBeyondEnd, "only a short file raises");
    }
    if (outcome != vlmRead) {
        Check(outcome == vlmDoesNotFit ? message.rfind("fuzz.vlm: ", 0) == 0 : message.empty(), "message");
        Check(std::memcmp(project, &Earlier(), sizeof *project) == 0, "a failed read changed the project");
        return 0;
    }
    const TEditorProject& p = *project;
    Check(p.RoomCount <= MaxProjectRooms, "room count");
    Check(p.CurrentRoom >= 1 && p.CurrentRoom <= (p.RoomCount ? p.RoomCount : 1), "current room");
    for (int r = 0; r < p.RoomCount; ++r) {
        const TEditorRoom& room = p.Rooms[r];
        Check(room.Grid.NumZSectors * room.Grid.NumXSectors <= MaxSectors, "sectors");
        Check(room.PortalCount >= 0 && room.PortalCount <= MaxPortalViews, "portal views");
    }
    const std::vector<std::uint8_t> bytes = ProjectFileBytes(p);
    Check(ReadProjectBytes(*again, bytes.data(), bytes.size(), "again.vlm") == vlmRead,
          "the saved file reads");
    Check(std::memcmp(again, project, sizeof *project) == 0, "save and open give back the project");
    std::memcpy(static_cast<void*>(project), &Earlier(), sizeof *project);
    return 0;
}
