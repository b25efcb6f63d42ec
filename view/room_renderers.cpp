// The three room renderers. They share one skeleton: four passes of sector cells (floor steps, floor
// surfaces, ceiling steps, ceiling surfaces), the origin mark, the editing grid, the neighbour room under
// one pick name and the portal views; the modes differ in GL state, face textures, colours and cap rules.
//
// The cells of a pass go through a face batch, which draws them grouped by texture (see TFaceBatch). The
// sector names that a pick reads are loaded only where selection records them; display list 1 is never
// replayed in selection mode, so it goes without them, and the faces of a whole pass share a few
// glBegin/glEnd pairs instead of one pair per cell.
//
// A pick draws only the cells whose bounds can reach the pick region. A face that lies wholly outside the
// region is clipped away and makes no hit record, so the records, their names, depths and order, are those
// of drawing every cell; the selection path of the GL library, which costs time and keeps memory for
// every primitive sent, sees a few dozen cells instead of the whole scene.
//
// A room's position is whatever its project file holds, up to the ends of 32 bits: it is turned to float
// before it is negated and summed with grid offsets in 64 bits, which gives every position that fitted
// the 32-bit sums the same vertices as ever.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "view/gl_setup.h"
#include "view/room_access.h"
#include "view/room_scene.h"

namespace {

struct TModeRules {
    bool wireframe;           // outlines, the Floor < Ceiling cap rule
    bool styleTextures;       // faces take the styles' object textures instead of the solid texture
    bool neighbourMarks;      // the neighbour room shows its room links in colour
    std::uint32_t baseColour; // of the current room
};

constexpr TModeRules WireframeRules{true, false, true, CellGreen};
constexpr TModeRules SolidRules{false, false, true, CellWhite};
constexpr TModeRules TexturedRules{false, true, false, CellWhite};

// Whether the drawing now being made is recorded by selection: in selection mode and not only compiled
// into a list (a list compiled while selecting records nothing; a pick draws the scene unlisted).
bool NamesRecorded() {
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    if (renderMode != GL_SELECT) return false;
    GLint list = 0, listMode = GL_COMPILE;
    glGetIntegerv(GL_LIST_INDEX, &list);
    if (list == 0) return true;
    glGetIntegerv(GL_LIST_MODE, &listMode);
    return listMode == GL_COMPILE_AND_EXECUTE;
}

// The pick region as the current matrices make it: the clip volume, widened a hundredfold across the
// ray (far beyond any rounding of GL's own arithmetic) and between the near and far planes, as planes
// in the scene's coordinates. A box wholly outside one plane holds nothing that selection records.
class TPickRegion {
  public:
    TPickRegion() {
        double mv[16], pr[16], m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        for (int c = 0; c < 4; ++c) // column-major: m = projection x model-view
            for (int r = 0; r < 4; ++r) {
                double sum = 0;
                for (int i = 0; i < 4; ++i)
                    sum += pr[i * 4 + r] * mv[c * 4 + i];
                m[c * 4 + r] = sum;
            }
        constexpr double Widen = 100;
        // A point is outside plane p when the plane's function is positive there: x_c > K w, -x_c > K w,
        // and so on for y and z (K = 1 for depth).
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = 0; sign < 2; ++sign) {
                const double k = axis < 2 ? Widen : 1.0, s = sign == 0 ? 1.0 : -1.0;
                double* plane = planes_[axis * 2 + sign];
                for (int c = 0; c < 4; ++c)
                    plane[c] = s * m[c * 4 + axis] - k * m[c * 4 + 3];
            }
    }

    // Whether anything inside the box [x0, x1] x [y0, y1] x [z0, z1] can make a hit record.
    bool MayHit(double x0, double y0, double z0, double x1, double y1, double z1) const {
        for (const double* p : planes_) {
            // The least value of the plane's function over the box: each coordinate at the end that
            // makes its term smallest.
            const double least = p[3] + std::min(p[0] * x0, p[0] * x1) + std::min(p[1] * y0, p[1] * y1) +
                                 std::min(p[2] * z0, p[2] * z1);
            if (least > 0) return false;
        }
        return true;
    }

  private:
    double planes_[6][4];
};

// Whether cell's faces standing on or hanging from (x, y, z) can reach the pick region; always true when
// no pick selects.
bool CellMayHit(const TPickRegion* region, const TCellFaces& cell, float x, float y, float z) {
    if (region == nullptr) return true;
    double low = 0, high = 0;
    for (const double h : cell.Heights) {
        low = std::min(low, cell.Hanging ? -h : h);
        high = std::max(high, cell.Hanging ? -h : h);
    }
    return region->MayHit(double(x), double(y) + low, double(z) - 1, double(x) + 1, double(y) + high,
                          double(z));
}

struct TRoomPainter {
    const TModeRules& rules;
    std::uint16_t solidTexture;
    TFaceBatch& faces;
    bool names; // load each cell's pick name (the current room's, where selection records them)
    const TPickRegion* region; // while a pick selects: only cells that can reach it are sent

    // Low 16 bits of an object-texture number plus one: -1 (no face) gives 0.
    static std::uint16_t StyleTexture(std::int32_t t) { return static_cast<std::uint16_t>(t + 1); }

    // Texture word of face i (sides 0..3, cap 4) of a floor or ceiling pass.
    std::uint16_t FaceTexture(const TSectorStyle& st, bool ceiling, int face) const {
        if (!rules.styleTextures) return solidTexture;
        static constexpr int Slots[5] = {0, 1, 3, 4, 2};
        const int slot = Slots[face];
        return StyleTexture(ceiling ? st.CeilingTextures[slot] : st.FloorTextures[slot]);
    }

    std::uint32_t CellColour(const TSector& s, const TSectorStyle& st, int pass, bool current) const {
        if (current) {
            std::uint32_t c = rules.baseColour;
            if (pass == 2) {
                if (s.RoomBelow != 255) c = CellMagenta;
                if (s.RoomAbove != 255 && st.Kind == skSidePortal) c = CellCyan;
            } else if (pass == 4) {
                if (s.RoomAbove != 255 && st.Kind == skRoomAbove) c = CellMagenta;
            }
            return c;
        }
        if (!rules.neighbourMarks) return CellWhite;
        if (pass == 2 && s.RoomBelow != 255) return st.Kind == skRoomAbove ? CellMagenta : CellCyan;
        if (pass == 4 && s.RoomAbove != 255) return CellMagenta;
        return CellWhite;
    }

    // Whether the floor (pass 2) or ceiling (pass 4) surface of a sector gets its cap.
    bool CapDrawn(const TSector& s, std::uint8_t floorShape, std::uint8_t ceilingShape, int pass) const {
        if (rules.wireframe) return static_cast<std::uint8_t>(s.Floor) < static_cast<std::uint8_t>(s.Ceiling);
        const double f = s.Floor + ShapeOf(floorShape).Clicks / 4.0;
        const double c = s.Ceiling + ShapeOf(ceilingShape).Clicks / 4.0;
        const std::uint8_t shape = pass == 2 ? floorShape : ceilingShape;
        return !(f == c && shape <= 4);
    }

    // Passes 1 to 4 over room r; the current room loads a pick name per cell where names are recorded.
    void DrawPasses(const TEditorRoom& r, bool current) const {
        const TSectorGrid& g = r.Grid;
        const std::uint8_t nx = static_cast<std::uint8_t>(g.NumXSectors);
        const std::uint8_t nz = static_cast<std::uint8_t>(g.NumZSectors);
        const std::uint8_t height = r.Height;
        for (int pass = 1; pass <= 4; ++pass) {
            const bool ceiling = pass >= 3;
            GLuint name = 1;
            float X = static_cast<float>(r.PosX);
            for (unsigned x = 1; x <= nx; ++x, X += 1.0f) {
                float Z = -static_cast<float>(r.PosZ);
                for (unsigned z = 1; z <= nz; ++z, Z -= 1.0f, ++name) {
                    const std::int32_t k =
                        SectorIndex(g, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z));
                    if (!SectorInRecord(k)) continue;
                    const TSector& s = g.Sectors[k - 1];
                    const TSectorStyle& st = r.Styles[k - 1];
                    const std::uint8_t floorShape = st.FloorShape < NumSectorShapes ? st.FloorShape : 0;
                    const std::uint8_t ceilingShape = st.CeilingShape < NumSectorShapes ? st.CeilingShape : 0;

                    // The sector across each side, or 0 on the grid border.
                    const std::int32_t across[4] = {
                        z == 1 ? 0 : k - 1,
                        z == g.NumZSectors ? 0 : k + 1,
                        x == 1 ? 0 : k - g.NumZSectors,
                        x == g.NumXSectors ? 0 : k + g.NumZSectors,
                    };
                    const std::uint8_t floor8 = static_cast<std::uint8_t>(s.Floor);
                    const std::uint8_t depth =
                        static_cast<std::uint8_t>(height - static_cast<std::uint8_t>(s.Ceiling));

                    TCellFaces cell{};
                    cell.Hanging = ceiling;
                    cell.Colour = CellColour(s, st, pass, current);
                    float y = 0;
                    for (int i = 0; i < 4; ++i) {
                        bool drop = !SectorInRecord(across[i]);
                        if (!drop && (pass == 1 || pass == 3)) {
                            const TSector& o = g.Sectors[across[i] - 1];
                            if (pass == 1)
                                drop = static_cast<std::uint8_t>(o.Floor) >= floor8;
                            else
                                drop = static_cast<std::uint8_t>(
                                           height - static_cast<std::uint8_t>(o.Ceiling)) >= depth;
                        }
                        cell.Textures[i] = drop ? 0 : FaceTexture(st, ceiling, i);
                    }
                    switch (pass) {
                    case 1:
                        y = static_cast<float>(r.PosY);
                        for (double& h : cell.Heights)
                            h = floor8;
                        break;
                    case 2:
                        y = static_cast<float>(r.PosY + floor8);
                        for (int i = 0; i < 8; ++i)
                            cell.Heights[i] = ShapeOf(floorShape).Heights[i] / 1024.0;
                        if (CapDrawn(s, floorShape, ceilingShape, 2))
                            cell.Textures[4] = FaceTexture(st, false, 4);
                        break;
                    case 3:
                        y = static_cast<float>(r.PosY + height);
                        for (double& h : cell.Heights)
                            h = depth;
                        break;
                    case 4:
                        y = static_cast<float>(r.PosY + height - depth);
                        for (int i = 0; i < 8; ++i)
                            cell.Heights[i] = ShapeOf(ceilingShape).Heights[i] / 1024.0;
                        if (CapDrawn(s, floorShape, ceilingShape, 4))
                            cell.Textures[4] = FaceTexture(st, true, 4);
                        break;
                    }
                    if (!CellMayHit(region, cell, X, y, Z)) continue;
                    if (current && names) {
                        faces.Flush(); // the faces before belong to the cell before
                        glLoadName(name);
                    }
                    faces.AddCell(cell, X, y, Z);
                }
            }
            faces.Flush();
        }
    }
};

void DrawOriginMark(const TEditorRoom& r) {
    const float x0 = static_cast<float>(r.PosX), y0 = static_cast<float>(r.PosY),
                z0 = -static_cast<float>(r.PosZ);
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y0, z0 - 1);
    glColor3f(0, 1, 0);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0 + 1, y0, z0);
    glColor3f(0, 0, 1);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y0 + 1, z0);
    glEnd();
}

void DrawEditingGrid(const TEditorRoom& r, bool names, const TPickRegion* region) {
    const std::uint8_t nx = static_cast<std::uint8_t>(r.Grid.NumXSectors);
    const std::uint8_t nz = static_cast<std::uint8_t>(r.Grid.NumZSectors);
    const float y = static_cast<float>(r.PosY);
    glColor3f(0, 0, 255);
    GLuint name = 1;
    float X = static_cast<float>(r.PosX);
    glBegin(GL_QUADS);
    for (unsigned x = 1; x <= nx; ++x, X += 1.0f) {
        float Z = -static_cast<float>(r.PosZ);
        for (unsigned z = 1; z <= nz; ++z, Z -= 1.0f, ++name) {
            if (region != nullptr && !region->MayHit(X, y, Z - 1, X + 1, y, Z)) continue;
            if (names) {
                glEnd();
                glLoadName(name);
                glBegin(GL_QUADS);
            }
            glVertex3f(X, y, Z - 1);
            glVertex3f(X + 1, y, Z - 1);
            glVertex3f(X + 1, y, Z);
            glVertex3f(X, y, Z);
            glVertex3f(X, y, Z);
            glVertex3f(X + 1, y, Z);
            glVertex3f(X + 1, y, Z - 1);
            glVertex3f(X, y, Z - 1);
        }
    }
    glEnd();
}

// Top of the floor surface under a portal view: read from the project's current room, which the editor
// keeps equal to the scene's; a view outside the sector records stands on the room's bottom.
float PortalFloor(const TEditorProject& project, const TEditorRoom& r, std::uint8_t column,
                  std::uint8_t row) {
    const std::int32_t k = SectorIndex(r.Grid, column, row);
    const TEditorRoom* cur = ProjectRoom(project, project.CurrentRoom);
    if (cur == nullptr || !SectorInRecord(k)) return 0.0f;
    return static_cast<float>(cur->Grid.Sectors[k - 1].Floor +
                              ShapeOf(cur->Styles[k - 1].FloorShape).Clicks / 4.0);
}

void DrawPortalViews(const TEditorProject& project, const TEditorRoom& r) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glColor3f(255, 255, 0);
    // The quads select nothing: a click on a portal view must neither paint a sector nor switch rooms.
    glLoadName(0);
    const std::int32_t count = r.PortalCount < MaxPortalViews ? r.PortalCount : MaxPortalViews;
    for (std::int32_t p = 1; p <= count; ++p) {
        const TPortalView& v = r.Portals[p - 1];
        const auto c = static_cast<std::uint8_t>(v.Column), row = static_cast<std::uint8_t>(v.Row);
        const float X = static_cast<float>(std::int64_t{r.PosX} + (c - 1));
        const float Z = static_cast<float>(-(std::int64_t{r.PosZ} + row));
        const float Y = static_cast<float>(r.PosY) + PortalFloor(project, r, c, row);
        const float Ytop = static_cast<float>(r.PosY + r.Height), Ybot = static_cast<float>(r.PosY);
        const float w = static_cast<float>(v.Width), h = static_cast<float>(v.Height);
        if (v.Facing < 1 || v.Facing > 6) continue;
        glBegin(GL_QUADS);
        switch (v.Facing) {
        case 1:
            // Where Build Level puts it: on the start sector's edge towards row r - 1.
            glVertex3f(X, Y + h, Z + 1), glVertex3f(X + w, Y + h, Z + 1), glVertex3f(X + w, Y, Z + 1),
                glVertex3f(X, Y, Z + 1);
            break;
        case 2:
            glVertex3f(X + w, Y + h, Z), glVertex3f(X, Y + h, Z), glVertex3f(X, Y, Z),
                glVertex3f(X + w, Y, Z);
            break;
        case 3:
            glVertex3f(X + 1, Y + h, Z + 1), glVertex3f(X + 1, Y + h, Z + 1 - w),
                glVertex3f(X + 1, Y, Z + 1 - w), glVertex3f(X + 1, Y, Z + 1);
            break;
        case 4:
            // Where Build Level puts it: on the start sector's edge towards column c - 1.
            glVertex3f(X, Y + h, Z), glVertex3f(X, Y + h, Z + w), glVertex3f(X, Y, Z + w),
                glVertex3f(X, Y, Z);
            break;
        case 5:
            glVertex3f(X, Ytop, Z + h), glVertex3f(X + w, Ytop, Z + h), glVertex3f(X + w, Ytop, Z),
                glVertex3f(X, Ytop, Z);
            break;
        case 6:
            glVertex3f(X, Ybot, Z), glVertex3f(X + w, Ybot, Z), glVertex3f(X + w, Ybot, Z + h),
                glVertex3f(X, Ybot, Z + h);
            break;
        }
        glEnd();
    }
}

} // namespace

void tr_scene::DrawWireframe(std::int32_t room, std::int32_t neighbour) {
    DrawRoomMode(rmWireframe, room, neighbour);
}
void tr_scene::DrawSolid(std::int32_t room, std::int32_t neighbour) {
    DrawRoomMode(rmSolid, room, neighbour);
}
void tr_scene::DrawTextured(std::int32_t room, std::int32_t neighbour) {
    DrawRoomMode(rmTextured, room, neighbour);
}

void tr_scene::DrawRoomMode(std::uint8_t mode, std::int32_t room, std::int32_t neighbour) {
    if (Project == nullptr) return;
    const TEditorRoom* r = ProjectRoom(*Project, room);
    if (r == nullptr) return;
    const TModeRules& rules = mode == rmWireframe ? WireframeRules
                              : mode == rmSolid   ? SolidRules
                                                  : TexturedRules;

    if (mode == rmWireframe) {
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_TEXTURE_2D);
        glShadeModel(GL_FLAT);
    } else {
        if (mode == rmTextured && !TexturesReady) return;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_TEXTURE_2D);
        glShadeModel(GL_FLAT);
        if (mode == rmSolid) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(SolidTexture));
    }

    const bool names = NamesRecorded();
    // Only a drawing that selection records is cut to the pick region; a list is always compiled whole.
    std::optional<TPickRegion> region;
    if (names) region.emplace();
    const TPickRegion* pick = region ? &*region : nullptr;
    const TRoomPainter painter{rules, static_cast<std::uint16_t>(SolidTexture), faces_, names, pick};
    painter.DrawPasses(*r, true);

    // The origin mark selects nothing in every mode.
    if (mode != rmWireframe) {
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_TEXTURE_2D);
    }
    glLoadName(0);
    DrawOriginMark(*r);
    if (mode == rmWireframe) {
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_TEXTURE_2D);
    }

    if (r->Height - 1 < EditLevel) EditLevel = r->Height - 1;
    if (EditLevel < 0) EditLevel = 0;

    DrawEditingGrid(*r, names, pick);

    if (mode != rmWireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_TEXTURE_2D);
        glShadeModel(GL_FLAT);
    }

    if (neighbour != room && neighbour != 0 && neighbour <= static_cast<std::int32_t>(Project->RoomCount)) {
        if (const TEditorRoom* n = ProjectRoom(*Project, neighbour)) {
            glLoadName(NeighbourPickName);
            painter.DrawPasses(*n, false);
        }
    }

    if (!HidePortals) DrawPortalViews(*Project, *r);
}
