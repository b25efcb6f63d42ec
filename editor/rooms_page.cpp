// The tool window's rooms page: add, properties, delete, clone, the rooms list, positions, neighbour,
// render mode, Center Camera and Hide Portals.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/room_limits.h"
#include "editor/tool_window.h"
#include "platform/application.h"
#include "project/project_model.h"
#include "view/room_access.h"

namespace {

// The room the page works on, or null when the current room is none of the project's rooms (a project
// without rooms still has current room 1).
TEditorRoom* CurrentProjectRoom() {
    if (Project.CurrentRoom < 1 || Project.CurrentRoom > Project.RoomCount) return nullptr;
    return ProjectRoom(Project, Project.CurrentRoom);
}

// The room dialog's fields into a room record, as Add and Properties both store them.
void StoreDialogFields(const TForm3& d, TEditorRoom& r) {
    r.PosX = d.SpinEdit10.Value();
    r.PosZ = d.SpinEdit11.Value();
    r.Name.Assign(d.Edit1.Text());
    r.PosY = static_cast<std::uint8_t>(d.SpinEdit3.Value());
    r.Height = static_cast<std::uint8_t>(d.SpinEdit4.Value());
    r.Ambient = d.SpinEdit5.Value();
    r.DefaultLight = static_cast<std::uint8_t>(d.SpinEdit5.Value());
    r.Flags[rfWater] = d.CheckBox1.Checked() ? 1 : 0;
    r.Flags[rfWindRain] = d.CheckBox3.Checked() ? 1 : 0;
    r.Flags[rfQuicksand] = d.CheckBox4.Checked() ? 1 : 0;
    r.Flags[rfSky] = d.CheckBox2.Checked() ? 1 : 0;
    // The dialog shows texture numbers from 1; 0 stores -1, a face that is not made.
    const int floorWalls = d.SpinEdit8.Value() - 1, ceilingWalls = d.SpinEdit9.Value() - 1;
    for (int i = 0; i < 4; ++i) {
        r.DefaultTextures[i] = floorWalls;
        r.DefaultTextures[5 + i] = ceilingWalls;
    }
    r.DefaultTextures[4] = d.SpinEdit6.Value() - 1;
    r.DefaultTextures[9] = d.SpinEdit7.Value() - 1;
}

// Puts the whole current room in the view.
void CentreViewOnCurrentRoom() {
    TForm1& main = *Form1;
    main.Scene->CenterOnCurrentRoom();
    main.Viewport->SetBoundsFromFigure(*main.Scene);
    main.Viewport->FitView();
    RefreshView();
}

bool RoomLimitReached() {
    if (Project.RoomCount < MaxProjectRooms) return false;
    ShowMessage(NoMoreRoomsMessage);
    return true;
}

} // namespace

void TForm2::SpeedButton19Click(TObject*) {
    // A 129th room would have no record: refuse before the user fills the dialog.
    if (RoomLimitReached()) return;
    TForm3& d = *Form3;
    d.Edit1.SetText("Room #" + std::to_string(Project.RoomCount + 1));
    if (d.ShowModal() != mrOk) return;
    const auto numZ = static_cast<std::uint8_t>(d.SpinEdit1.Value());
    const auto numX = static_cast<std::uint8_t>(d.SpinEdit2.Value());

    Project.RoomCount = static_cast<std::uint8_t>(Project.RoomCount + 1);
    Project.CurrentRoom = Project.RoomCount;
    Form1->Scene->CurrentRoom = Project.RoomCount;
    TEditorRoom& r = Project.Rooms[Project.RoomCount - 1];
    // The place may have held a deleted room: its portal views and sector kinds must not come back.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    StoreDialogFields(d, r);
    Form1->Scene->InitRoomGrid(Project.RoomCount, numZ, numX, r.PosY, r.Height);

    // The list shows the name as the room keeps it.
    ListBox2.Add(r.Name.Str());
    ListBox2.SetItemIndex(ListBox2.Count() - 1);
    SpinEdit5.SetValue(d.SpinEdit10.Value());
    SpinEdit6.SetValue(d.SpinEdit3.Value());
    SpinEdit7.SetValue(d.SpinEdit11.Value());
    Form1->Label2.SetCaption(ListBox2.Item(ListBox2.ItemIndex()));
    CentreViewOnCurrentRoom();
    // The portal-view list must show the new room's (no) views, or the portal commands would work on
    // the previous room's.
    Form1->RefreshRoomPanel();
}

void TForm2::SpeedButton20Click(TObject*) {
    TForm3& d = *Form3;
    TEditorRoom* room = CurrentProjectRoom();
    bool confirmed = false;
    if (room != nullptr) {
        TEditorRoom& r = *room;
        d.SpinEdit1.SetValue(r.Grid.NumZSectors);
        d.SpinEdit2.SetValue(r.Grid.NumXSectors);
        const int oldNumZ = d.SpinEdit1.Value(), oldNumX = d.SpinEdit2.Value();
        d.SpinEdit10.SetValue(r.PosX);
        d.SpinEdit11.SetValue(r.PosZ);
        d.Edit1.SetText(r.Name.Str());
        d.SpinEdit3.SetValue(r.PosY);
        d.SpinEdit4.SetValue(r.Height);
        d.SpinEdit5.SetValue(r.DefaultLight);
        const int oldAmbient = d.SpinEdit5.Value();
        d.CheckBox1.SetChecked(r.Flags[rfWater] != 0);
        d.CheckBox3.SetChecked(r.Flags[rfWindRain] != 0);
        d.CheckBox4.SetChecked(r.Flags[rfQuicksand] != 0);
        d.CheckBox2.SetChecked(r.Flags[rfSky] != 0);
        d.SpinEdit8.SetValue(r.DefaultTextures[0] + 1);
        d.SpinEdit6.SetValue(r.DefaultTextures[4] + 1);
        d.SpinEdit9.SetValue(r.DefaultTextures[5] + 1);
        d.SpinEdit7.SetValue(r.DefaultTextures[9] + 1);
        d.CheckBox5.SetVisible(true);
        d.SetCaption("Edit Room Properties");

        if (d.ShowModal() == mrOk) {
            confirmed = true;
            const auto numZ = static_cast<std::uint8_t>(d.SpinEdit1.Value());
            const auto numX = static_cast<std::uint8_t>(d.SpinEdit2.Value());
            const std::uint8_t oldHeight = r.Height;
            StoreDialogFields(d, r);
            if (ListBox2.ItemIndex() >= 0) ListBox2.SetItem(ListBox2.ItemIndex(), r.Name.Str());

            if (d.SpinEdit5.Value() != oldAmbient) {
                const int sectors = std::min<int>(r.Grid.NumZSectors * r.Grid.NumXSectors, MaxSectors);
                for (int k = 0; k < sectors; ++k)
                    for (int i = 0; i < NumFaceSlots; ++i) {
                        r.Styles[k].FloorLights[i] = r.DefaultLight;
                        r.Styles[k].CeilingLights[i] = r.DefaultLight;
                    }
            }

            // The sectors' floors, ceilings and border ring are made for one height: a new height is
            // a rebuild as much as a new size is.
            const bool rebuild =
                numZ != oldNumZ || numX != oldNumX || r.Height != oldHeight || d.CheckBox5.Checked();
            bool rebuilt = false;
            if (rebuild && Form4->ShowModal() == mrOk) {
                rebuilt = GridLayoutAccepts(r.PosY, r.Height);
                Form1->Scene->InitRoomGrid(Project.CurrentRoom, numZ, numX, r.PosY, r.Height);
                RefreshView();
            }
            if (!rebuilt && r.Height != oldHeight) {
                r.Height = oldHeight;
                r.PosY = static_cast<std::uint8_t>(ClampRoomBottom(r.PosY, r.Height));
            }
        }
    }
    d.SetCaption("Add New Room");
    d.CheckBox5.SetVisible(false);
    d.CheckBox5.SetChecked(false);
    // The position spinners and the "Current Room" label would otherwise show the old values, and the
    // next step of a spinner would store a position derived from them.
    if (confirmed) Form1->RefreshRoomPanel();
}

void TForm2::SpeedButton21Click(TObject*) {
    if (Project.RoomCount <= 1) return;
    ListBox2.Delete(ListBox2.Count() - 1);
    Project.RoomCount = static_cast<std::uint8_t>(Project.RoomCount - 1);
    Project.CurrentRoom = Project.RoomCount;
    Form1->Scene->CurrentRoom = Project.RoomCount;
    ListBox2.SetItemIndex(ListBox2.Count() - 1);
    Form1->RefreshRoomPanel();
    RefreshView();
}

void TForm2::SpeedButton22Click(TObject*) {
    // Without rooms there is nothing to copy (a copy of the empty record would be a 0 x 0 room).
    const TEditorRoom* source = CurrentProjectRoom();
    if (source == nullptr) return;
    if (RoomLimitReached()) return;
    Project.RoomCount = static_cast<std::uint8_t>(Project.RoomCount + 1);
    TEditorRoom& copy = Project.Rooms[Project.RoomCount - 1];
    // Everything, the sky flag included.
    copy = *source;
    copy.PosX = ClampRoomPosition(static_cast<long long>(source->PosX) + 1);
    copy.PosZ = ClampRoomPosition(static_cast<long long>(source->PosZ) + 1);
    ListBox2.Add(copy.Name.Str());
}

void TForm2::ListBox2Click(TObject*) {
    const int index = ListBox2.ItemIndex();
    // A click that selects no item makes no room current.
    if (index < 0 || index >= Project.RoomCount) return;
    Project.CurrentRoom = static_cast<std::uint8_t>(index + 1);
    Form1->Scene->CurrentRoom = index + 1;
    Form1->RefreshRoomPanel();
    RefreshView();
}

void TForm2::SpinEdit5Change(TObject*) {
    TEditorRoom* r = CurrentProjectRoom();
    if (r == nullptr) return;
    r->PosX = SpinEdit5.Value();
    RefreshView();
}

void TForm2::SpinEdit6Change(TObject*) {
    TEditorRoom* r = CurrentProjectRoom();
    if (r == nullptr) return;
    // The spinner goes up to 64 for every height; the room's top must stay inside the world.
    const int bottom = ClampRoomBottom(SpinEdit6.Value(), r->Height);
    r->PosY = static_cast<std::uint8_t>(bottom);
    if (SpinEdit6.Value() != bottom) SpinEdit6.SetValue(bottom);
    RefreshView();
}

void TForm2::SpinEdit7Change(TObject*) {
    TEditorRoom* r = CurrentProjectRoom();
    if (r == nullptr) return;
    r->PosZ = SpinEdit7.Value();
    RefreshView();
}

void TForm2::SpinEdit11Change(TObject*) {
    if (CheckBox1.Checked()) return;
    Form1->Scene->NeighbourRoom = SpinEdit11.Value();
    RefreshView();
}

void TForm2::CheckBox1Click(TObject*) {
    Form1->Scene->NeighbourRoom = CheckBox1.Checked() ? 0 : SpinEdit11.Value();
    RefreshView();
}

void TForm2::Button4Click(TObject*) {
    CentreViewOnCurrentRoom();
}

void TForm2::RadioButton3Click(TObject*) {
    Form1->Scene->RenderMode = rmWireframe;
    RefreshView();
}

void TForm2::RadioButton4Click(TObject*) {
    Form1->Scene->RenderMode = rmSolid;
    RefreshView();
}

void TForm2::RadioButton5Click(TObject*) {
    Form1->Scene->RenderMode = rmTextured;
    RefreshView();
}

void TForm2::CheckBox5Click(TObject*) {
    Form1->Scene->HidePortals = CheckBox5.Checked();
    RefreshView();
}
