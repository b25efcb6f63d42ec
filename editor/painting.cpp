// Sector picking and painting: the left button on the view, the height selector keys and Space.
//
// Every setting comes from the tool window at the moment of the event; nothing is kept here.
#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/tool_window.h"
#include "level/sector_shapes.h"
#include "project/project_model.h"
#include "view/room_access.h"

namespace {

// The project's current room, or null when the project has none.
TEditorRoom* CurrentEditorRoom() {
    if (Project.CurrentRoom < 1 || Project.CurrentRoom > Project.RoomCount) return nullptr;
    return ProjectRoom(Project, Project.CurrentRoom);
}

int SectorCount(const TEditorRoom& room) {
    return std::min<int>(room.Grid.NumZSectors * room.Grid.NumXSectors, MaxSectors);
}

// Column x and row z (both from 1) of sector k.
int ColumnOf(int k, int numZ) {
    return k / numZ + (k % numZ != 0 ? 1 : 0);
}
int RowOf(int k, int numZ) {
    const int z = k % numZ;
    return z == 0 ? numZ : z;
}

double RiseInBlocks(int shape) {
    return ShapeOf(static_cast<std::uint8_t>(shape)).Clicks / 4.0;
}

std::uint16_t SlopeIndex(int floorShape, int ceilingShape) {
    const std::uint16_t f = ShapeOf(static_cast<std::uint8_t>(floorShape)).SlopeCode;
    const std::uint16_t c = ShapeOf(static_cast<std::uint8_t>(ceilingShape)).SlopeCode;
    if (f >= NumSlopeCodes || c >= NumSlopeCodes) return 0;
    return SlopeFloorDataIndex[f][c];
}

// A spinner's value plus one, for a value read from a project record (which may hold anything).
int PlusOne(const TSpinEdit& spinner, std::int64_t value) {
    return spinner.Clamp(value + 1);
}

// What a click paints, read from the tool window once per click.
struct TPaintSettings {
    bool shapes, textures, links;
    int shape;                    // after the direction
    int level;                    // the height selector
    int above, side, below;       // 1-based rooms, 0 none
    int floorTexture, floorWalls; // texture numbers, -1 no face
    int ceilingTexture, ceilingWalls;
};

// The floor steps of one sector; false when the new floor would reach into the ceiling.
bool PaintFloor(TEditorRoom& room, int k, const TPaintSettings& p) {
    TSector& sector = room.Grid.Sectors[k - 1];
    TSectorStyle& style = room.Styles[k - 1];
    const int h = room.Height;
    if (p.shapes) {
        const double needed =
            p.level + RiseInBlocks(p.shape) + (h - sector.Ceiling) + RiseInBlocks(style.CeilingShape);
        if (h < needed) return false;
        sector.Floor = static_cast<std::int8_t>(p.level);
        if (p.shape == 0 && p.level != 0) {
            // The flat shape above the bottom makes a solid sector, like the border ring.
            sector.Floor = static_cast<std::int8_t>(h);
            sector.Ceiling = static_cast<std::int8_t>(h);
            style.CeilingShape = 0;
        }
        style.FloorShape = static_cast<std::uint8_t>(p.shape);
        sector.FloorDataIndex = SlopeIndex(style.FloorShape, style.CeilingShape);
    }
    if (p.textures) {
        style.FloorTextures[texTowardsLowZ] = p.floorWalls;
        style.FloorTextures[texTowardsHighZ] = p.floorWalls;
        style.FloorTextures[texTowardsLowX] = p.floorWalls;
        style.FloorTextures[texTowardsHighX] = p.floorWalls;
        style.FloorTextures[texSurface] = p.floorTexture;
    }
    if (p.links) {
        sector.RoomBelow = static_cast<std::uint8_t>(p.below - 1);
        if (p.side != 0) {
            sector.RoomAbove = static_cast<std::uint8_t>(p.side - 1);
            style.Kind = skSidePortal;
        } else if (style.Kind == skSidePortal) {
            sector.RoomAbove = 255;
            style.Kind = skRoomAbove;
        }
    }
    return true;
}

// The ceiling steps of one sector; false when the new ceiling would reach into the floor.
bool PaintCeiling(TEditorRoom& room, int k, const TPaintSettings& p) {
    TSector& sector = room.Grid.Sectors[k - 1];
    TSectorStyle& style = room.Styles[k - 1];
    const int h = room.Height;
    if (p.shapes) {
        const double needed = p.level + RiseInBlocks(p.shape) + sector.Floor + RiseInBlocks(style.FloorShape);
        if (h < needed) return false;
        sector.Ceiling = static_cast<std::int8_t>(h - p.level);
        style.CeilingShape = static_cast<std::uint8_t>(p.shape);
        sector.FloorDataIndex = SlopeIndex(style.FloorShape, style.CeilingShape);
    }
    if (p.textures) {
        style.CeilingTextures[texTowardsLowZ] = p.ceilingWalls;
        style.CeilingTextures[texTowardsHighZ] = p.ceilingWalls;
        style.CeilingTextures[texTowardsLowX] = p.ceilingWalls;
        style.CeilingTextures[texTowardsHighX] = p.ceilingWalls;
        style.CeilingTextures[texSurface] = p.ceilingTexture;
    }
    if (p.links) {
        if (p.above != 0) {
            sector.RoomAbove = static_cast<std::uint8_t>(p.above - 1);
            style.Kind = skRoomAbove;
        } else if (style.Kind == skRoomAbove) {
            sector.RoomAbove = 255;
        }
    }
    return true;
}

} // namespace

void TForm1::Panel1MouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
    if (!shift.Has(ssLeft)) return;

    if (shift.Has(ssAlt)) {
        // Alt: the selected portal view moves onto the clicked sector.
        const int view = Form2->ListBox1.ItemIndex() + 1;
        Viewport->Pick();
        const int k = Viewport->PickedName;
        if (view < 1 || k == 0 || k == static_cast<int>(NeighbourPickName)) return;
        TEditorRoom* room = CurrentEditorRoom();
        // A list left from another room may name a view this room does not have.
        if (!room || view > std::min(room->PortalCount, MaxPortalViews) || k > SectorCount(*room)) return;
        room->Portals[view - 1].Row = RowOf(k, room->Grid.NumZSectors);
        room->Portals[view - 1].Column = ColumnOf(k, room->Grid.NumZSectors);
        RefreshView();
        return;
    }

    Viewport->Pick();
    const int k = Viewport->PickedName;
    if (k == 0) return;

    if (k == static_cast<int>(NeighbourPickName)) {
        // The neighbour room becomes current; nothing is painted whatever keys are held. The neighbour
        // spinner's change handler asks for the refresh.
        const std::int32_t former = Scene->CurrentRoom, neighbour = Scene->NeighbourRoom;
        if (neighbour < 1 || neighbour > Project.RoomCount || neighbour == former) return;
        Scene->CurrentRoom = neighbour;
        Scene->NeighbourRoom = former;
        Project.CurrentRoom = static_cast<std::uint8_t>(neighbour);
        Form2->SpinEdit11.SetValue(former);
        Form2->ListBox2.SetItemIndex(Project.CurrentRoom - 1);
        RefreshRoomPanel();
        return;
    }

    TEditorRoom* room = CurrentEditorRoom();
    if (!room || k > SectorCount(*room)) return;
    TForm2& tools = *Form2;

    TPaintSettings p{};
    p.shapes = tools.CheckBox2.Checked();
    p.textures = tools.CheckBox3.Checked();
    p.links = tools.CheckBox4.Checked();
    p.above = tools.SpinEdit13.Value();
    p.side = tools.SpinEdit14.Value();
    p.below = tools.SpinEdit15.Value();
    if (p.links && p.above + p.side + p.below > 0) {
        const struct {
            int room;
            const char* message;
        } checks[] = {{p.above, " Invalid Room Above number "},
                      {p.side, " Invalid Room Side number "},
                      {p.below, " Invalid Room Below number "}};
        for (const auto& c : checks)
            if (c.room != 0 && (c.room == Project.CurrentRoom || c.room > Project.RoomCount)) {
                ShowMessage(c.message);
                return;
            }
    }

    std::int32_t direction = SlopeDirection;
    if (shift.Has(ssShift)) direction = SlopeDirection == 0 ? 6 : 0;
    p.shape = SelectedShape;
    if (p.shape > 4) p.shape += direction;
    const bool ceiling = shift.Has(ssCtrl);

    // The drawing keeps the selector inside the room; a room not drawn yet (or not at all) must not be
    // painted with a level from another room.
    KeepHeightSelectorInRoom();
    p.level = Scene->EditLevel;

    p.floorTexture = tools.SpinEdit1.Value() - 1;
    p.floorWalls = tools.SpinEdit2.Value() - 1;
    p.ceilingTexture = tools.SpinEdit3.Value() - 1;
    p.ceilingWalls = tools.SpinEdit4.Value() - 1;

    const int numZ = room->Grid.NumZSectors, numX = room->Grid.NumXSectors;
    int n = tools.SpinEdit12.Value();
    int step = 1;
    if (tools.RadioButton2.Checked()) {
        n = std::min(n, numX - ColumnOf(k, numZ) + 1);
        step = numZ;
    } else {
        n = std::min(n, SectorCount(*room) - k + 1);
    }
    for (int i = 0; i < n; ++i) {
        const int sector = k + i * step;
        if (!(ceiling ? PaintCeiling(*room, sector, p) : PaintFloor(*room, sector, p))) {
            ShowMessage(" Invalid height!! ");
            // The sectors before it keep their paint: show them.
            RefreshView();
            return;
        }
    }
    RefreshView();
}

void TForm1::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    if (key != vkUp && key != vkDown) return;
    Scene->EditLevel += key == vkUp ? 1 : -1;
    // The refresh waits for the end of the event, and a room that is not drawn clamps nothing: the
    // selector is kept inside the current room here.
    KeepHeightSelectorInRoom();
    RefreshView();
}

void TForm1::FormKeyPress(TObject*, char& key) {
    if (key != ' ') return;
    Viewport->Pick();
    const int k = Viewport->PickedName;
    if (k == 0 || k == static_cast<int>(NeighbourPickName)) return;
    const TEditorRoom* room = CurrentEditorRoom();
    if (!room || k > SectorCount(*room)) return;
    const int numZ = room->Grid.NumZSectors;
    StatusBar1.SetPanelText(0, " Column:" + std::to_string(ColumnOf(k, numZ)) +
                                   " Row:" + std::to_string(RowOf(k, numZ)));

    // Each set runs its change handler: the previews follow, and the link spinners keep a side portal
    // apart from the rooms above and below.
    const TSector& sector = room->Grid.Sectors[k - 1];
    const TSectorStyle& style = room->Styles[k - 1];
    TForm2& tools = *Form2;
    tools.SpinEdit1.SetValue(PlusOne(tools.SpinEdit1, style.FloorTextures[texSurface]));
    tools.SpinEdit2.SetValue(PlusOne(tools.SpinEdit2, style.FloorTextures[texTowardsLowZ]));
    tools.SpinEdit3.SetValue(PlusOne(tools.SpinEdit3, style.CeilingTextures[texSurface]));
    tools.SpinEdit4.SetValue(PlusOne(tools.SpinEdit4, style.CeilingTextures[texTowardsLowZ]));
    const bool side = style.Kind == skSidePortal;
    const auto linkShown = [](std::uint8_t room0) { return static_cast<std::uint8_t>(room0 + 1); };
    tools.SpinEdit13.SetValue(side ? 0 : linkShown(sector.RoomAbove));
    tools.SpinEdit14.SetValue(side ? linkShown(sector.RoomAbove) : 0);
    tools.SpinEdit15.SetValue(linkShown(sector.RoomBelow));
}
