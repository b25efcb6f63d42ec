// The editor with rooms laid out in the project and the view looking straight down on the current room:
// the pointer is moved over a sector and the left button pressed, as a user does.
#pragma once

#include <cstdint>
#include <vector>

#include "editor_fixture.h"

struct TViewPoint {
    int x, y; // panel pixels, y downwards
};

class PaintingTest : public EditorTest {
  protected:
    // Adds a room of numX columns and numZ rows (every face texture `texture`) and lays out its grid;
    // returns its number. The room becomes the project's current room, as the room manager's Add does.
    int AddRoom(int posX, int posZ, int posY, int height, int numX, int numZ, int texture = 4);
    TEditorRoom& Room(int n) { return Project.Rooms[n - 1]; }
    TSector& Sector(int room, int k) { return Room(room).Grid.Sectors[k - 1]; }
    TSectorStyle& Style(int room, int k) { return Room(room).Styles[k - 1]; }

    // Makes room n current (scene and project), with a neighbour (0 none), the view centred on it and
    // looking down from `distance` above its centre, and one frame drawn.
    void ShowRoom(int n, int neighbour = 0, double distance = 18);

    // The panel pixel where a point of the scene's coordinates appears.
    TViewPoint ScreenOf(double x, double y, double z);
    // The centre of sector k of the current room at its bottom.
    TViewPoint SectorPoint(int k);
    // A point of the panel where no room lies.
    TViewPoint Background();

    // The pointer moves to p (one user event).
    void MoveTo(TViewPoint p);
    // The left button goes down and up where the pointer is, with these keys held (one event each).
    void LeftPress(TShiftState keys = {});
    // The pointer over sector k of the current room (checked by a pick), then the left press.
    void ClickSector(int k, TShiftState keys = {});
    // What the view names under the pointer.
    int NameUnderPointer();

    // The height selector set by the user: Down to the bottom, then Up n times.
    void SelectLevel(int n);
};

// The sectors of a room whose record differs between two copies.
std::vector<int> ChangedSectors(const TEditorRoom& before, const TEditorRoom& after);
