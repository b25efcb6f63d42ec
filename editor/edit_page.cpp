// The tool window's painting settings (shapes, direction, room links) and portal views.
#include <algorithm>
#include <string>

#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"
#include "project/project_model.h"

namespace {

const char* const InvalidPortalRoomMessage = "Invalid Portal View Room number!";
const char* const TooManyPortalViewsMessage = " Too many portal views: a room holds at most 20 ";

TEditorRoom* CurrentEditorRoom() {
    if (Project.CurrentRoom < 1 || Project.CurrentRoom > Project.RoomCount) return nullptr;
    return &Project.Rooms[Project.CurrentRoom - 1];
}

// The number of views a room holds, inside the records whatever a file said.
int PortalViewCount(const TEditorRoom& room) {
    return std::clamp(room.PortalCount, 0, MaxPortalViews);
}

// A portal view may not show its own room or a room the project lacks.
bool PortalTargetValid(int target) {
    return target != Project.CurrentRoom && target <= Project.RoomCount;
}

// The list shows the current room's views ("Door #1" ...), with item `selected` chosen (-1: none).
void FillPortalViewList(TListBox& list, const TEditorRoom& room, int selected) {
    list.Clear();
    for (int i = 1; i <= PortalViewCount(room); ++i)
        list.Add("Door #" + std::to_string(i));
    list.SetItemIndex(selected);
}

} // namespace

void TForm2::FormCreate(TObject*) {
    ComboBox1.SetItemIndex(0);
    SelectedShape = 1;
    SlopeDirection = 0;
}

// Each shape button chooses a shape; the ramps turn with the direction when painted.
void TForm2::SpeedButton5Click(TObject*) {
    SelectedShape = 1;
}
void TForm2::SpeedButton6Click(TObject*) {
    SelectedShape = 2;
}
void TForm2::SpeedButton7Click(TObject*) {
    SelectedShape = 3;
}
void TForm2::SpeedButton8Click(TObject*) {
    SelectedShape = 4;
}
void TForm2::SpeedButton9Click(TObject*) {
    SelectedShape = 8;
}
void TForm2::SpeedButton13Click(TObject*) {
    SelectedShape = 7;
}
void TForm2::SpeedButton14Click(TObject*) {
    SelectedShape = 6;
}
void TForm2::SpeedButton15Click(TObject*) {
    SelectedShape = 5;
}
void TForm2::SpeedButton16Click(TObject*) {
    SelectedShape = 10;
}
void TForm2::SpeedButton17Click(TObject*) {
    SelectedShape = 9;
}
void TForm2::SpeedButton18Click(TObject*) {
    SelectedShape = 0;
}

void TForm2::RadioButton1Click(TObject*) {
    SlopeDirection = 0;
}
void TForm2::RadioButton2Click(TObject*) {
    SlopeDirection = 6;
}

// A sector holds one upward link: a side portal excludes the rooms above and below, while those two
// go together.
void TForm2::SpinEdit13Change(TObject*) {
    if (SpinEdit13.Value() > 0) SpinEdit14.SetValue(0);
}
void TForm2::SpinEdit14Change(TObject*) {
    if (SpinEdit14.Value() > 0) {
        SpinEdit13.SetValue(0);
        SpinEdit15.SetValue(0);
    }
}
void TForm2::SpinEdit15Change(TObject*) {
    if (SpinEdit15.Value() > 0) SpinEdit14.SetValue(0);
}

void TForm2::Button1Click(TObject*) {
    const int target = SpinEdit9.Value();
    if (!PortalTargetValid(target)) {
        ShowMessage(InvalidPortalRoomMessage);
        return;
    }
    TEditorRoom* room = CurrentEditorRoom();
    if (!room) return;
    // The count comes from the room: the list may still show another room's views.
    const int count = PortalViewCount(*room);
    if (count >= MaxPortalViews) {
        ShowMessage(TooManyPortalViewsMessage);
        return;
    }
    const int n = count + 1;
    room->PortalCount = n;
    TPortalView& view = room->Portals[n - 1];
    view.Facing = static_cast<std::uint8_t>(ComboBox1.ItemIndex() + 1);
    view.TargetRoom = static_cast<std::uint16_t>(target);
    view.Width = SpinEdit8.Value();
    view.Height = SpinEdit10.Value();
    // A new view starts inside the grid, also in a room of one or two rows or columns.
    view.Row = std::clamp<int>(room->Grid.NumZSectors, 1, 2);
    view.Column = std::clamp<int>(room->Grid.NumXSectors, 1, 3);
    FillPortalViewList(ListBox1, *room, n - 1);
    RefreshView();
}

void TForm2::Button2Click(TObject*) {
    TEditorRoom* room = CurrentEditorRoom();
    const int i = ListBox1.ItemIndex() + 1;
    // Nothing selected (or a list from another room): there is no view to replace.
    if (!room || i < 1 || i > PortalViewCount(*room)) return;
    const int target = SpinEdit9.Value();
    if (!PortalTargetValid(target)) {
        ShowMessage(InvalidPortalRoomMessage);
        return;
    }
    TPortalView& view = room->Portals[i - 1];
    view.Facing = static_cast<std::uint8_t>(ComboBox1.ItemIndex() + 1);
    view.TargetRoom = static_cast<std::uint16_t>(target);
    view.Width = SpinEdit8.Value();
    view.Height = SpinEdit10.Value();
    RefreshView();
}

void TForm2::Button3Click(TObject*) {
    // The last view goes, whichever is selected; the removed record is left as it was.
    TEditorRoom* room = CurrentEditorRoom();
    if (!room) return;
    const int count = PortalViewCount(*room);
    if (count == 0) return;
    const int n = count - 1;
    room->PortalCount = n;
    FillPortalViewList(ListBox1, *room, n - 1);
    RefreshView();
}

void TForm2::ListBox1Click(TObject*) {
    const TEditorRoom* room = CurrentEditorRoom();
    const int i = ListBox1.ItemIndex() + 1;
    if (!room || i < 1 || i > PortalViewCount(*room)) return;
    const TPortalView& view = room->Portals[i - 1];
    SpinEdit9.SetValue(view.TargetRoom);
    SpinEdit8.SetValue(view.Width);
    SpinEdit10.SetValue(view.Height);
    ComboBox1.SetItemIndex(view.Facing - 1);
}
