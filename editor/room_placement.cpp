// Send to: places the current room against the neighbour room, so that the two meet without the user
// typing positions. The four horizontal commands overlap the rooms by two sectors (each border ring over
// the other room's outermost inner row or column); Down and Up stack them.
#include <cstdint>

#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/room_limits.h"
#include "editor/tool_window.h"
#include "project/project_model.h"
#include "view/room_access.h"

namespace {

enum class TSendTo { Front, Back, Left, Right, Down, Up };

void SendCurrentRoom(TSendTo where) {
    const int n = Form2->SpinEdit11.Value();
    if (n < 1 || n > Project.RoomCount) return;
    if (Project.CurrentRoom < 1 || Project.CurrentRoom > Project.RoomCount) return;
    TEditorRoom& c = *ProjectRoom(Project, Project.CurrentRoom);
    // Copied before the move: the neighbour may be the current room itself.
    const TEditorRoom& nr = *ProjectRoom(Project, n);
    const long long nx = nr.PosX, ny = nr.PosY, nz = nr.PosZ;
    const long long nNumX = nr.Grid.NumXSectors, nNumZ = nr.Grid.NumZSectors, nHeight = nr.Height;
    long long x = nx, y = ny, z = nz;
    switch (where) {
    case TSendTo::Front:
        z = nz + nNumZ - 2;
        break;
    case TSendTo::Back:
        z = nz - c.Grid.NumZSectors + 2;
        break;
    case TSendTo::Left:
        x = nx - c.Grid.NumXSectors + 2;
        break;
    case TSendTo::Right:
        x = nx + nNumX - 2;
        break;
    case TSendTo::Down:
        y = ny - c.Height;
        break;
    case TSendTo::Up:
        y = ny + nHeight;
        break;
    }
    // Every coordinate, the copied ones too, stays where the position spinners can show it, and the
    // room's top stays inside the world whatever the neighbour's bottom.
    c.PosX = ClampRoomPosition(x);
    c.PosZ = ClampRoomPosition(z);
    c.PosY = static_cast<std::uint8_t>(ClampRoomBottom(y, c.Height));
    Form1->RefreshRoomPanel();
    RefreshView();
}

} // namespace

void TForm1::SendtoFront1Click(TObject*) {
    SendCurrentRoom(TSendTo::Front);
}
void TForm1::SendtoBack1Click(TObject*) {
    SendCurrentRoom(TSendTo::Back);
}
void TForm1::SendtoLeft1Click(TObject*) {
    SendCurrentRoom(TSendTo::Left);
}
void TForm1::SendtoRight1Click(TObject*) {
    SendCurrentRoom(TSendTo::Right);
}
void TForm1::SendtoDown1Click(TObject*) {
    SendCurrentRoom(TSendTo::Down);
}
void TForm1::SendtoUp1Click(TObject*) {
    SendCurrentRoom(TSendTo::Up);
}
