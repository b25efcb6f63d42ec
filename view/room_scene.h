// The room scene: the one figure the editor's 3D view draws. It shows the current room of the editor
// project with a pick name per sector, optionally a neighbour room (pick name 999) and the current room's
// portal views, in wireframe, solid or textured mode, and lays out the sector grid of a new room.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "project/project_model.h"
#include "view/gl_figure.h"

// Render modes of tr_scene::RenderMode; any other value draws nothing.
enum : std::uint8_t { rmWireframe = 0, rmSolid = 3, rmTextured = 4 };

// Pick name of the whole neighbour room.
constexpr std::uint32_t NeighbourPickName = 999;

// Colours as $00BBGGRR.
constexpr std::uint32_t CellGreen = 0x00FF00;
constexpr std::uint32_t CellWhite = 0xFFFFFF;
constexpr std::uint32_t CellMagenta = 0xFF00FF;
constexpr std::uint32_t CellCyan = 0xFFFF00;

// One sector cell: four sides and a cap, standing on or hanging from a base height.
struct TCellFaces {
    bool Hanging;              // false: faces rise from Y by the heights; true: they reach down from Y
    double Heights[8];         // corner heights in blocks, in the slot order of TSectorShape::Heights
    std::uint16_t Textures[5]; // GL texture of sides 0..3 and the cap (4); 0 = face not drawn
    std::uint32_t Colour;      // $00BBGGRR
};

// The faces of many cells, sent grouped by texture. Sent one by one, each face was a glBegin/glEnd of
// its own with its own texture bind and texture-coordinate planes, and those state changes between tiny
// primitives were what made compiling and replaying the view slow (the cost lay in the GL calls, not in
// filling pixels). So faces carry their texture coordinates (the values the planes generate) and a Flush
// draws all faces of one texture in one glBegin/glEnd, each in its own colour. Faces of one texture keep
// the order in which they were added; the textures come in the order of their first faces. Only where
// faces of different textures meet at equal depth can that order show.
class TFaceBatch {
  public:
    // Adds the faces of one cell whose corner at column start and row start is (x, y, z); the cell covers
    // x .. x + 1 and z - 1 .. z.
    void AddCell(const TCellFaces& cell, float x, float y, float z);
    // Draws the faces added since the last flush and empties the batch. Leaves texture-coordinate
    // generation off.
    void Flush();

  private:
    struct TQuad {
        std::uint16_t Texture;
        std::uint32_t Colour;
        float Vertices[4][5]; // s, t, x, y, z
    };
    void AddQuad(std::uint16_t texture, std::uint32_t colour, int plane, const double (&v)[4][3]);

    std::vector<TQuad> quads_;
    std::vector<std::uint32_t> order_;                            // quads by texture group, for Flush
    std::vector<std::pair<std::uint16_t, std::uint32_t>> groups_; // texture, number of quads
};

// Draws the faces of one cell at once (a batch of one cell): its colour first, then its faces.
void DrawCellFaces(const TCellFaces& cell, float x, float y, float z);

float MinSingle(float a, float b);
float MaxSingle(float a, float b);

class tr_scene : public tglfigure {
  public:
    tr_scene();

    void Draw() override;

    // Puts the current room's bounds on the figure and moves its centre to the origin. Always 0.
    float CenterOnCurrentRoom();

    // Lays out the sector grid and styles of room `room` of the project (which becomes the project's
    // current room even when the layout is refused).
    void InitRoomGrid(std::uint16_t room, std::uint16_t numZ, std::uint16_t numX, std::uint8_t posY,
                      std::uint8_t height);

    void DrawWireframe(std::int32_t room, std::int32_t neighbour);
    void DrawSolid(std::int32_t room, std::int32_t neighbour);
    void DrawTextured(std::int32_t room, std::int32_t neighbour);

    TEditorProject* Project = nullptr; // not owned
    std::int32_t CurrentRoom = 1;      // 1-based; 0 draws nothing
    std::int32_t NeighbourRoom = 1;    // 1-based; 0 none
    std::int32_t SolidTexture = 0;     // GL texture of every face in wireframe and solid mode
    std::uint8_t RenderMode = rmWireframe;
    std::int32_t EditLevel = 0; // height selector of sector painting, kept in 0 .. Height - 1
    bool TexturesReady = false; // the level's object textures exist as GL textures 1..N
    bool HidePortals = false;

  private:
    void DrawRoomMode(std::uint8_t mode, std::int32_t room, std::int32_t neighbour);
    TFaceBatch faces_; // kept, so that compiling the list allocates nothing once it has grown
};
