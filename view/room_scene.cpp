#include "view/room_scene.h"

#include <GL/gl.h>

#include "view/gl_setup.h"
#include "view/room_access.h"

tr_scene::tr_scene() : tglfigure() {}

void tr_scene::Draw() {
    if (Project == nullptr) return;
    if (static_cast<std::int32_t>(Project->RoomCount) < CurrentRoom) return;
    if (CurrentRoom == 0) return;
    // A room number from a project file is never trusted to lie inside the room records.
    if (ProjectRoom(*Project, CurrentRoom) == nullptr) return;
    switch (RenderMode) {
    case rmWireframe:
        DrawWireframe(CurrentRoom, NeighbourRoom);
        break;
    case rmSolid:
        DrawSolid(CurrentRoom, NeighbourRoom);
        break;
    case rmTextured:
        DrawTextured(CurrentRoom, NeighbourRoom);
        break;
    default:
        break;
    }
}

float tr_scene::CenterOnCurrentRoom() {
    const TEditorRoom* r = Project ? ProjectRoom(*Project, CurrentRoom) : nullptr;
    if (r == nullptr) return 0.0f;
    MinX = r->PosX;
    MaxX = static_cast<double>(r->Grid.NumXSectors) + MinX;
    MaxZ = -static_cast<double>(r->PosZ);
    MinZ = MaxZ - r->Grid.NumZSectors;
    MinY = r->PosY;
    MaxY = static_cast<double>(r->Height) + MinY;
    X = static_cast<float>(-(MinX + (MaxX - MinX) / 2));
    Y = static_cast<float>(-(MinY + (MaxY - MinY) / 2));
    Z = static_cast<float>(-(MinZ + (MaxZ - MinZ) / 2));
    return 0.0f;
}

void tr_scene::InitRoomGrid(std::uint16_t room, std::uint16_t numZ, std::uint16_t numX, std::uint8_t posY,
                            std::uint8_t height) {
    if (Project == nullptr) return;
    Project->CurrentRoom = static_cast<std::uint8_t>(room);
    TEditorRoom* r = ProjectRoom(*Project, Project->CurrentRoom);
    if (r == nullptr) return; // room 0 or beyond the room records
    if (height < 1) return;
    if (posY + height > 64) return;
    if (posY < 1) return;
    // The grid record holds 1,024 sectors and the ring is laid with byte coordinates.
    if (numZ > 255 || numX > 255 || numZ * numX > MaxSectors) return;

    r->Grid.NumZSectors = numZ;
    r->Grid.NumXSectors = numX;
    r->PosY = posY;
    r->Height = height;

    const auto height8 = static_cast<std::int8_t>(height);
    const unsigned count = static_cast<std::uint16_t>(numZ * numX);
    for (unsigned k = 1; k <= count; ++k) {
        TSector& s = r->Grid.Sectors[k - 1];
        s.FloorDataIndex = 0;
        s.BoxIndex = 0xFFFF;
        s.RoomBelow = 255;
        s.Floor = 0;
        s.RoomAbove = 255;
        s.Ceiling = height8;

        TSectorStyle& st = r->Styles[k - 1];
        st.FloorShape = 0;
        st.CeilingShape = 0;
        // Style slots 0, 1, 3, 4 are the walls and slot 2 the surface; the defaults list walls first.
        static constexpr int WallSlots[4] = {0, 1, 3, 4};
        for (int w = 0; w < 4; ++w) {
            st.FloorTextures[WallSlots[w]] = r->DefaultTextures[w];
            st.CeilingTextures[WallSlots[w]] = r->DefaultTextures[5 + w];
        }
        st.FloorTextures[2] = r->DefaultTextures[4];
        st.CeilingTextures[2] = r->DefaultTextures[9];
        for (int i = 0; i < 5; ++i) {
            st.FloorLights[i] = r->DefaultLight;
            st.CeilingLights[i] = r->DefaultLight;
        }
        // Every RoomAbove is 255 again, so a kept door or ceiling-link kind would name room 255.
        st.Kind = skNone;
    }

    TSector wall{};
    wall.FloorDataIndex = 0;
    wall.BoxIndex = 0xFFFF;
    wall.RoomBelow = 255;
    wall.Floor = height8;
    wall.RoomAbove = 255;
    wall.Ceiling = height8;
    const auto z = static_cast<std::uint8_t>(numZ), x = static_cast<std::uint8_t>(numX);
    SetSectorRun(wall, r->Grid, 1, 1, 1, x);
    SetSectorRun(wall, r->Grid, 1, 1, z, 1);
    SetSectorRun(wall, r->Grid, z, 1, z, x);
    SetSectorRun(wall, r->Grid, 1, x, z, x);
}

float MinSingle(float a, float b) {
    return a < b ? a : b;
}
float MaxSingle(float a, float b) {
    return a > b ? a : b;
}

void DrawCellFaces(const TCellFaces& cell, float x, float y, float z) {
    const double X = x, Y = y, Z = z, X1 = X + 1, Z1 = Z - 1;
    const double* h = cell.Heights;
    const GLubyte red = cell.Colour & 0xFF, green = (cell.Colour >> 8) & 0xFF,
                  blue = (cell.Colour >> 16) & 0xFF;
    auto v = [](double vx, double vy, double vz) {
        glVertex3f(static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz));
    };

    glColor3ub(red, green, blue);
    for (int i = 0; i < 4; ++i) {
        if (cell.Textures[i] == 0) continue;
        glBindTexture(GL_TEXTURE_2D, cell.Textures[i]);
        SetTexGenPlanes(false, i);
        glBegin(GL_QUADS);
        if (!cell.Hanging) {
            switch (i) {
            case 0:
                v(X, Y + h[0], Z), v(X1, Y + h[1], Z), v(X1, Y, Z), v(X, Y, Z);
                break;
            case 1:
                v(X1, Y + h[2], Z1), v(X, Y + h[3], Z1), v(X, Y, Z1), v(X1, Y, Z1);
                break;
            case 2:
                v(X, Y + h[4], Z1), v(X, Y + h[5], Z), v(X, Y, Z), v(X, Y, Z1);
                break;
            case 3:
                v(X1, Y + h[6], Z), v(X1, Y + h[7], Z1), v(X1, Y, Z1), v(X1, Y, Z);
                break;
            }
        } else {
            switch (i) {
            case 0:
                v(X, Y, Z), v(X1, Y, Z), v(X1, Y - h[1], Z), v(X, Y - h[0], Z);
                break;
            case 1:
                v(X1, Y, Z1), v(X, Y, Z1), v(X, Y - h[3], Z1), v(X1, Y - h[2], Z1);
                break;
            case 2:
                v(X, Y, Z1), v(X, Y, Z), v(X, Y - h[5], Z), v(X, Y - h[4], Z1);
                break;
            case 3:
                v(X1, Y, Z), v(X1, Y, Z1), v(X1, Y - h[7], Z1), v(X1, Y - h[6], Z);
                break;
            }
        }
        glEnd();
    }
    if (cell.Textures[4] != 0) {
        glBindTexture(GL_TEXTURE_2D, cell.Textures[4]);
        SetTexGenPlanes(false, cell.Hanging ? 5 : 4);
        glColor3ub(red, green, blue);
        glBegin(GL_QUADS);
        if (!cell.Hanging)
            v(X, Y + h[3], Z1), v(X1, Y + h[2], Z1), v(X1, Y + h[1], Z), v(X, Y + h[0], Z);
        else
            v(X, Y - h[0], Z), v(X1, Y - h[1], Z), v(X1, Y - h[2], Z1), v(X, Y - h[3], Z1);
        glEnd();
    }
}
