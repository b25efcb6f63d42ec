/*
 * Makes editor projects in code for the tests: NewProject gives a zeroed project on the heap,
 * AddRoom fills one room with an open layout and raises RoomCount, and the accessors map a 1-based
 * column and row to an entry of a room's sector and style arrays.
 */
#include "build_fixture.h"

#include <cstring>

std::unique_ptr<TEditorProject> NewProject() {
    auto project = std::make_unique<TEditorProject>();
    std::memset(static_cast<void*>(project.get()), 0, sizeof(TEditorProject));
    return project;
}

TEditorRoom& AddRoom(TEditorProject& project, int r, int nx, int nz, int posY, int height) {
    TEditorRoom& room = project.Rooms[r - 1];
    // Zeroing first drops whatever an earlier AddRoom of the same r left in the slot.
    std::memset(static_cast<void*>(&room), 0, sizeof(TEditorRoom));
    room.PosX = 10 * r;
    room.PosZ = 20 * r;
    room.Name.Assign("Room #" + std::to_string(r));
    room.PosY = static_cast<std::uint8_t>(posY);
    room.Height = static_cast<std::uint8_t>(height);
    room.DefaultLight = 16;
    room.Ambient = 16;
    room.Grid.NumXSectors = static_cast<std::uint16_t>(nx);
    room.Grid.NumZSectors = static_cast<std::uint16_t>(nz);
    for (int k = 0; k < nx * nz; ++k) {
        room.Grid.Sectors[k] = {0, 0xFFFF, 255, 0, 255, static_cast<std::int8_t>(height)};
        TSectorStyle& s = room.Styles[k];
        for (int i = 0; i < NumFaceSlots; ++i) {
            s.FloorTextures[i] = i;
            s.CeilingTextures[i] = 5 + i;
            s.FloorLights[i] = 16;
            s.CeilingLights[i] = 16;
        }
    }
    // RoomCount only grows, so adding room 1 after room 3 keeps 3.
    if (project.RoomCount < r) project.RoomCount = static_cast<std::uint8_t>(r);
    if (project.CurrentRoom == 0) project.CurrentRoom = 1;
    return room;
}

TSector& EditorSector(TEditorRoom& room, int x, int z) {
    // Columns are stored one after another: with NumZSectors 4, column 2 row 3 is entry 1 * 4 + 2
    // = 6.
    return room.Grid.Sectors[(x - 1) * room.Grid.NumZSectors + z - 1];
}

TSectorStyle& EditorStyle(TEditorRoom& room, int x, int z) {
    return room.Styles[(x - 1) * room.Grid.NumZSectors + z - 1];
}

std::string EditorFolder() {
    return VELMORAN_EDITOR_DIR;
}
std::string FloorTemplateSource() {
    return VELMORAN_FLOOR_TEMPLATE;
}
