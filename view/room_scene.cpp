/*
 * Builds and draws the editor's 3D room view: tr_scene checks that the current room exists before
 * drawing it in the chosen mode, frames the view on the current room, and lays out the sector grid
 * of a new room. Cell faces are gathered in a TFaceBatch, which keeps each face's texture
 * coordinates with its vertices. Flush sorts the faces into texture groups with a counting pass
 * and sends each group in one glBegin/glEnd. A single table of groups is shared by every batch,
 * and Flush sets each entry it uses back to -1, so the table is all -1 again between flushes.
 */
#include "view/room_scene.h"

#include <GL/gl.h>

#include "view/gl_setup.h"
#include "view/room_access.h"

tr_scene::tr_scene() : tglfigure() {}

void tr_scene::Draw() {
    if (Project == nullptr) return;
    // RoomCount is cast to the signed type of CurrentRoom for the comparison; a room past the
    // count, or room 0, draws nothing.
    if (static_cast<std::int32_t>(Project->RoomCount) < CurrentRoom) return;
    if (CurrentRoom == 0) return;
    // A room number from a project file is never trusted to lie inside the room records.
    if (ProjectRoom(*Project, CurrentRoom) == nullptr) return;
    // Any RenderMode other than the three named modes falls to default and draws nothing.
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
    // Room X and Y bounds are counted upward from PosX and PosY, but Z is mirrored: PosZ 5 with 3
    // Z sectors gives MaxZ -5 and MinZ -8, so Z becomes 6.5; PosX 10 with 4 X sectors gives X =
    // -12.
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
    // The room is cast to a byte and made current before any check, so a refused layout still
    // changes the project's current room.
    Project->CurrentRoom = static_cast<std::uint8_t>(room);
    TEditorRoom* r = ProjectRoom(*Project, Project->CurrentRoom);
    if (r == nullptr) return; // room 0 or beyond the room records
    if (height < 1) return;
    // Floor and ceiling must fit in 1 .. 64: posY 1 with height 63 passes, while posY 2 with
    // height 63 is refused.
    if (posY + height > 64) return;
    if (posY < 1) return;
    // The grid record holds 1,024 sectors and the ring is laid with byte coordinates.
    if (numZ > 255 || numX > 255 || numZ * numX > MaxSectors) return;

    // Nothing in the room is written until every check has passed.
    r->Grid.NumZSectors = numZ;
    r->Grid.NumXSectors = numX;
    r->PosY = posY;
    r->Height = height;

    const auto height8 = static_cast<std::int8_t>(height);
    // The checks above keep numZ * numX within MaxSectors, so the count fits in 16 bits.
    const unsigned count = static_cast<std::uint16_t>(numZ * numX);
    for (unsigned k = 1; k <= count; ++k) {
        TSector& s = r->Grid.Sectors[k - 1];
        s.FloorDataIndex = 0;
        // An open sector has no box, 255 for the rooms above and below, its floor at 0 and its
        // ceiling at the room height.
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

    // A wall sector has its floor raised to the ceiling, so it leaves no open space.
    TSector wall{};
    wall.FloorDataIndex = 0;
    wall.BoxIndex = 0xFFFF;
    wall.RoomBelow = 255;
    wall.Floor = height8;
    wall.RoomAbove = 255;
    wall.Ceiling = height8;
    const auto z = static_cast<std::uint8_t>(numZ), x = static_cast<std::uint8_t>(numX);
    // These four runs lay walls from (1,1) to (1,x), from (1,1) to (z,1), from (z,1) to (z,x) and
    // from (1,x) to (z,x), which is the border ring of the grid.
    SetSectorRun(wall, r->Grid, 1, 1, 1, x);
    SetSectorRun(wall, r->Grid, 1, 1, z, 1);
    SetSectorRun(wall, r->Grid, z, 1, z, x);
    SetSectorRun(wall, r->Grid, 1, x, z, x);
}

// When the values are equal, or when either one is NaN, the comparison fails and b is returned.
float MinSingle(float a, float b) {
    return a < b ? a : b;
}
float MaxSingle(float a, float b) {
    return a > b ? a : b;
}

namespace {

// Group of each texture name during a flush, -1 outside one; one table for every batch (one thread).
std::vector<std::int32_t>& GroupOfTexture() {
    // It has 65536 entries, one for every 16-bit texture name, so indexing with any quad's texture
    // stays in range.
    static std::vector<std::int32_t> table(65536, -1);
    return table;
}

} // namespace

// Slots 2..4 of each vertex hold x, y, z. TexGenCoords gets the face's plane: 0..3 for the sides,
// 4 for a standing cap and 5 for a hanging cap.
void TFaceBatch::AddQuad(std::uint16_t texture, std::uint32_t colour, int plane, const double (&v)[4][3]) {
    TQuad& q = quads_.emplace_back();
    q.Texture = texture;
    q.Colour = colour;
    for (int i = 0; i < 4; ++i) {
        float* out = q.Vertices[i];
        // Each coordinate computed in double and sent as float, as the faces have always been.
        out[2] = static_cast<float>(v[i][0]);
        out[3] = static_cast<float>(v[i][1]);
        out[4] = static_cast<float>(v[i][2]);
        TexGenCoords(plane, out[2], out[3], out[4], out);
    }
}

void TFaceBatch::AddCell(const TCellFaces& cell, float x, float y, float z) {
    // The cell spans X .. X1 and Z1 .. Z. Side 0 lies at Z, side 1 at Z1, side 2 at X and side 3
    // at X1, and each side uses its own pair of heights.
    const double X = x, Y = y, Z = z, X1 = X + 1, Z1 = Z - 1;
    const double* h = cell.Heights;
    for (int i = 0; i < 4; ++i) {
        if (cell.Textures[i] == 0) continue;
        double v[4][3];
        auto set = [&v](int n, double vx, double vy, double vz) { v[n][0] = vx, v[n][1] = vy, v[n][2] = vz; };
        // A standing side runs from Y up to Y + h; a hanging side runs from Y down to Y - h. For
        // example, with y 1 and h[0] 2, the side-0 corner at X reaches y 3 when standing and y -1
        // when hanging.
        if (!cell.Hanging) {
            switch (i) {
            case 0:
                set(0, X, Y + h[0], Z), set(1, X1, Y + h[1], Z), set(2, X1, Y, Z), set(3, X, Y, Z);
                break;
            case 1:
                set(0, X1, Y + h[2], Z1), set(1, X, Y + h[3], Z1), set(2, X, Y, Z1), set(3, X1, Y, Z1);
                break;
            case 2:
                set(0, X, Y + h[4], Z1), set(1, X, Y + h[5], Z), set(2, X, Y, Z), set(3, X, Y, Z1);
                break;
            case 3:
                set(0, X1, Y + h[6], Z), set(1, X1, Y + h[7], Z1), set(2, X1, Y, Z1), set(3, X1, Y, Z);
                break;
            }
        } else {
            switch (i) {
            case 0:
                set(0, X, Y, Z), set(1, X1, Y, Z), set(2, X1, Y - h[1], Z), set(3, X, Y - h[0], Z);
                break;
            case 1:
                set(0, X1, Y, Z1), set(1, X, Y, Z1), set(2, X, Y - h[3], Z1), set(3, X1, Y - h[2], Z1);
                break;
            case 2:
                set(0, X, Y, Z1), set(1, X, Y, Z), set(2, X, Y - h[5], Z), set(3, X, Y - h[4], Z1);
                break;
            case 3:
                set(0, X1, Y, Z), set(1, X1, Y, Z1), set(2, X1, Y - h[7], Z1), set(3, X1, Y - h[6], Z);
                break;
            }
        }
        AddQuad(cell.Textures[i], cell.Colour, i, v);
    }
    if (cell.Textures[4] != 0) {
        // The cap corners take h[0]..h[3], the same heights as the top edges of sides 0 and 1, so
        // it meets them. The corners of down are those of up in reverse order, which turns the
        // winding the other way.
        const double up[4][3] = {{X, Y + h[3], Z1}, {X1, Y + h[2], Z1}, {X1, Y + h[1], Z}, {X, Y + h[0], Z}};
        const double down[4][3] = {
            {X, Y - h[0], Z}, {X1, Y - h[1], Z}, {X1, Y - h[2], Z1}, {X, Y - h[3], Z1}};
        AddQuad(cell.Textures[4], cell.Colour, cell.Hanging ? 5 : 4, cell.Hanging ? down : up);
    }
}

void TFaceBatch::Flush() {
    // An empty flush returns before texture generation is switched off.
    if (quads_.empty()) return;
    // Texture groups in the order of their first faces, then the faces of each group in their own order.
    std::vector<std::int32_t>& groupOf = GroupOfTexture();
    groups_.clear();
    // For textures A, B, A, C this pass gives groups A:2, B:1, C:1, numbered in the order each
    // texture first appears.
    for (const TQuad& q : quads_) {
        std::int32_t& g = groupOf[q.Texture];
        if (g < 0) {
            g = static_cast<std::int32_t>(groups_.size());
            groups_.push_back({q.Texture, 0});
        }
        ++groups_[g].second;
    }
    // Each count becomes its group's start: A 0, B 2, C 3.
    std::uint32_t start = 0;
    for (auto& [texture, count] : groups_) {
        const std::uint32_t n = count;
        count = start; // from here on: where the group's next face goes
        start += n;
    }
    order_.resize(quads_.size());
    // This places quad indices 0, 2, 1, 3 in order_. Each group's second ends at its end offset (A
    // 2, B 3, C 4), and the draw loop uses that as its bound.
    for (std::uint32_t i = 0; i < quads_.size(); ++i)
        order_[groups_[groupOf[quads_[i].Texture]].second++] = i;

    // Texture coordinates come with each vertex, so the generated planes must be off.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    std::uint32_t at = 0;
    for (const auto& [texture, end] : groups_) {
        // Resetting the entry here leaves the shared table all -1 for the next flush.
        groupOf[texture] = -1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        std::uint32_t colour = 0;
        for (const std::uint32_t first = at; at < end; ++at) {
            const TQuad& q = quads_[order_[at]];
            // The colour is set at the start of each group and again only where it changes between
            // consecutive faces.
            if (at == first || q.Colour != colour) {
                colour = q.Colour;
                // Colours are $00BBGGRR, so the low byte is red.
                glColor3ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
            }
            for (const float* v : q.Vertices) {
                glTexCoord2f(v[0], v[1]);
                glVertex3f(v[2], v[3], v[4]);
            }
        }
        glEnd();
    }
    // Only quads_ is emptied; order_ and groups_ are rebuilt on the next flush, and all three keep
    // their capacity.
    quads_.clear();
}

void DrawCellFaces(const TCellFaces& cell, float x, float y, float z) {
    // When every texture of the cell is 0, this colour call is the only GL call made, and texture
    // generation is left as it was.
    glColor3ub(cell.Colour & 0xFF, (cell.Colour >> 8) & 0xFF, (cell.Colour >> 16) & 0xFF);
    TFaceBatch batch;
    batch.AddCell(cell, x, y, z);
    batch.Flush();
}
