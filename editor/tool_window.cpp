/*
 * Builds the tool window: four pages of group boxes with controls at fixed pixel places, eleven
 * shape buttons whose pictures are drawn pixel by pixel, and the controls' click and change events
 * routed to TForm2 members. ShapeGlyph makes each picture: it fills a background, places the
 * sector's corners with Project, fills the right, front and top faces with FillQuad and outlines
 * them with Line, all through the clipped PutPixel. AddLabel creates the labels that no handler
 * needs, and the form's Statics vector owns them, so they live as long as the form. The
 * constructor places the controls, then attaches the handlers, then calls FormCreate.
 */
#include "editor/tool_window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/editor_globals.h"
#include "level/sector_shapes.h"

// Geometry is in pixels of the parent's client area. A group box's area includes its caption line, so
// its controls start 18 pixels down; a page's area lies below the row of page buttons.

namespace {

// Wraps a member handler as a callable for OnClick or OnChange. It captures the form pointer and
// the member pointer by value and passes the sender through unchanged, so one member such as
// SpinEdit1Change can serve several controls and tell them apart by sender.
template <typename Form> auto Handler(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

// The height of the page-button row. Each page starts this far down and is this much shorter than
// the window's client area: 393 - 24 = 369 pixels here.
constexpr int PageButtonsHeight = 24;

// ---------------------------------------------------------------------------------------------------------
// The shape buttons' pictures: the sector as a block seen from the front, right and above, its top face
// at the shape's four corner heights, the row z - 1 edge in front.

constexpr int GlyphSide = 40;
// The shape pictures' background, three face shades and outline colour, as red, green and blue.
constexpr TRgb GlyphBackground{212, 208, 200};
constexpr TRgb GlyphTop{232, 204, 128};
constexpr TRgb GlyphFront{176, 144, 84};
constexpr TRgb GlyphRight{132, 106, 60};
constexpr TRgb GlyphEdge{40, 40, 40};

// A picture point in pixels, kept as doubles so that FillQuad can test pixel centres and Line can
// step in fractions before truncating.
struct TPoint2 {
    double X, Y;
};

// Column x (0 or 1), depth d (0 front = row z - 1, 1 back) and height h (0..1 of a block) on the picture.
TPoint2 Project(double x, double d, double h) {
    // Seen steeply enough from above that a top face falling away from the front still shows.
    return {4 + 20 * x + 12 * d, 36 - 16 * d - 10 * h};
}

// Ignores coordinates outside the bitmap, so projected points and lines may stray past its edges.
// It steps three bytes a pixel, so the bitmap must be 24-bit, as ShapeGlyph sets before sizing it.
void PutPixel(TBitmap& b, int x, int y, TRgb c) {
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
    std::uint8_t* p = b.Row(y) + std::size_t(x) * 3;
    p[0] = c.Red;
    p[1] = c.Green;
    p[2] = c.Blue;
}

// Fills a convex quad (either winding) by testing every pixel centre against its four edges.
void FillQuad(TBitmap& b, const std::array<TPoint2, 4>& q, TRgb c) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // A centre is inside when no two edges put it on opposite sides, so all non-zero cross
            // products share a sign. Values within 1e-9 of zero count for neither side, so centres
            // exactly on an edge are filled. Since only agreement matters, either winding works.
            int positive = 0, negative = 0;
            for (int i = 0; i < 4; ++i) {
                const TPoint2& a = q[i];
                const TPoint2& e = q[(i + 1) % 4];
                const double cross = (e.X - a.X) * (py - a.Y) - (e.Y - a.Y) * (px - a.X);
                if (cross > 1e-9) ++positive;
                if (cross < -1e-9) ++negative;
            }
            if (positive == 0 || negative == 0) {
                // A quad flattened to a line covers no pixel.
                const double area =
                    (q[2].X - q[0].X) * (q[3].Y - q[1].Y) - (q[3].X - q[1].X) * (q[2].Y - q[0].Y);
                // A centre lying on a flattened quad's line gets zero from every edge, so it
                // passes the test above. The diagonals' cross product, which is twice the quad's
                // area, is zero for such a quad and keeps that pixel blank.
                if (std::abs(area) > 1e-6) PutPixel(b, x, y, c);
            }
        }
}

void Line(TBitmap& b, TPoint2 a, TPoint2 e, TRgb c) {
    // Takes steps + 1 evenly spaced samples from a to e, where steps is the longer axis span plus
    // one, so neighbouring samples are less than a pixel apart. A zero-length line still gets
    // steps = 1, so t never divides by zero. Example: from (4, 36) to (24, 36), steps = 21 and x
    // runs 4 to 24.
    const int steps = static_cast<int>(std::max(std::abs(e.X - a.X), std::abs(e.Y - a.Y))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        PutPixel(b, static_cast<int>(a.X + (e.X - a.X) * t), static_cast<int>(a.Y + (e.Y - a.Y) * t), c);
    }
}

// Draws one shape button's 40 x 40, 24-bit picture of the sector block, using the view Project
// gives.
TBitmap ShapeGlyph(int shape) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf24bit);
    b.SetWidth(GlyphSide);
    b.SetHeight(GlyphSide);
    for (int y = 0; y < GlyphSide; ++y)
        for (int x = 0; x < GlyphSide; ++x)
            PutPixel(b, x, y, GlyphBackground);

    // The shape number indexes SectorShapes with no range check, so the table must hold an entry
    // for every number used in shapeButtons, which runs 0 to 10.
    const TSectorShape& s = SectorShapes[static_cast<std::size_t>(shape)];
    // Corner heights are read as fractions of 1024. So 1024 is a full block and raises a top
    // corner 10 pixels, and 512 raises it 5.
    auto h = [&](int slot) { return s.Heights[slot] / 1024.0; };
    // The base corners at height 0 land at frontLeft (4, 36), frontRight (24, 36) and backRight
    // (36, 20). A back corner at full height reaches y = 10, still inside the picture.
    const TPoint2 frontLeft = Project(0, 0, 0), frontRight = Project(1, 0, 0), backRight = Project(1, 1, 0);
    const TPoint2 topFL = Project(0, 0, h(slotLowXLowZ)), topFR = Project(1, 0, h(slotHighXLowZ));
    const TPoint2 topBR = Project(1, 1, h(slotHighXHighZ)), topBL = Project(0, 1, h(slotLowXHighZ));

    // Faces are filled right, then front, then top, so a later face covers an earlier one where
    // they overlap. The edges go on last, so the outline shows over every face.
    FillQuad(b, {backRight, frontRight, topFR, topBR}, GlyphRight);
    FillQuad(b, {frontLeft, frontRight, topFR, topFL}, GlyphFront);
    FillQuad(b, {topFL, topFR, topBR, topBL}, GlyphTop);
    for (auto [a, e] : {std::pair{frontLeft, frontRight},
                        {frontRight, backRight},
                        {frontLeft, topFL},
                        {frontRight, topFR},
                        {backRight, topBR},
                        {topFL, topFR},
                        {topFR, topBR},
                        {topBR, topBL},
                        {topBL, topFL}})
        Line(b, a, e, GlyphEdge);
    return b;
}

// A static label of the layout, kept by the form.
void AddLabel(std::vector<std::unique_ptr<TControl>>& statics, TWinControl* parent,
              const std::string& caption, int left, int top, int width, int height = 16) {
    // The label is placed relative to its parent box but owned by statics, so it is destroyed with
    // the form.
    auto label = std::make_unique<TLabel>(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, width, height);
    statics.push_back(std::move(label));
}

} // namespace

// Builds the window in one pass: first the pages, then each page's boxes and controls, then the
// handlers, and FormCreate last.
TForm2::TForm2() {
    SetCaption("Tools Bar");
    ToolWindow = true;
    Resizable = false;
    Left = 4;
    Top = 2;
    ClientWidth = 205;
    ClientHeight = 393;

    PageControl1.SetBounds(0, 0, ClientWidth, ClientHeight);
    RoomsPage.Caption = "Rooms";
    EditPage.Caption = "Edit";
    TexturesPage.Caption = "Textures";
    PortalsPage.Caption = "Portals";
    for (TTabSheet* page : {&RoomsPage, &EditPage, &TexturesPage, &PortalsPage})
        page->SetBounds(0, PageButtonsHeight, ClientWidth, ClientHeight - PageButtonsHeight);
    PageControl1.SetActivePageIndex(0);

    // "Rooms"
    RoomManagerBox.Caption = "Room Manager";
    // The Rooms page's three boxes stack at tops 2, 74 and 138. RoomsBox ends at 138 + 229 = 367,
    // inside the page's 369.
    RoomManagerBox.SetBounds(4, 2, 197, 70);
    SpeedButton19.Caption = "Add";
    SpeedButton19.Hint = "Add new room";
    SpeedButton19.SetBounds(8, 18, 88, 22);
    SpeedButton20.Caption = "Properties";
    SpeedButton20.Hint = "Edit room properties";
    SpeedButton20.SetBounds(100, 18, 88, 22);
    SpeedButton21.Caption = "Delete";
    SpeedButton21.Hint = "Delete the last room";
    SpeedButton21.SetBounds(8, 42, 88, 22);
    SpeedButton22.Caption = "Clone";
    SpeedButton22.Hint = "Clone the current room";
    SpeedButton22.SetBounds(100, 42, 88, 22);

    RenderModeBox.Caption = "Render Mode";
    RenderModeBox.Hint = "Select the render mode";
    RenderModeBox.SetBounds(4, 74, 197, 62);
    RadioButton3.Caption = "Wireframe";
    RadioButton3.SetBounds(8, 18, 90, 20);
    RadioButton4.Caption = "Solid";
    RadioButton4.SetBounds(100, 18, 90, 20);
    RadioButton5.Caption = "Textured";
    RadioButton5.SetBounds(8, 38, 90, 20);
    RadioButton3.SetChecked(true);

    RoomsBox.Caption = "Rooms Availibles";
    RoomsBox.SetBounds(4, 138, 197, 229);
    ListBox2.Hint = "Make a room current";
    ListBox2.SetBounds(8, 18, 181, 80);
    AddLabel(Statics, &RoomsBox, "XPos", 8, 102, 58);
    AddLabel(Statics, &RoomsBox, "YPos", 70, 102, 58);
    AddLabel(Statics, &RoomsBox, "ZPos", 132, 102, 58);
    SpinEdit5.Hint = "X position for the room";
    SpinEdit5.SetBounds(8, 118, 58, 22);
    SpinEdit6.Hint = "Y position for the room";
    SpinEdit6.SetBounds(70, 118, 58, 22);
    SpinEdit7.Hint = "Z position for the room";
    SpinEdit7.SetBounds(132, 118, 58, 22);
    AddLabel(Statics, &RoomsBox, "Neighbor", 8, 146, 60, 22);
    SpinEdit11.Hint = "Select the neigboring room.";
    SpinEdit11.SetBounds(70, 146, 58, 22);
    CheckBox1.Caption = "Current Only";
    CheckBox1.Hint = "Render only the current room";
    CheckBox1.SetBounds(8, 172, 181, 20);
    Button4.Caption = "Center Camera";
    Button4.Hint = "Center the camera at the current room";
    Button4.SetBounds(8, 196, 181, 26);

    // "Edit"
    DirectionBox.Caption = "Direction";
    DirectionBox.SetBounds(4, 2, 197, 68);
    RadioButton1.Caption = "Back-Front";
    RadioButton1.Hint = "Replicate the rows";
    RadioButton1.SetBounds(8, 18, 90, 20);
    RadioButton2.Caption = "Left-Right";
    RadioButton2.Hint = "Replicate the columns";
    RadioButton2.SetBounds(100, 18, 90, 20);
    RadioButton1.SetChecked(true);
    AddLabel(Statics, &DirectionBox, "Replicatte", 8, 42, 70, 22);
    SpinEdit12.Hint = "How much to replicatte";
    SpinEdit12.SetBounds(80, 42, 70, 22);

    ShapesBox.Caption = "Shapes";
    ShapesBox.Hint = "Select the shape to use";
    ShapesBox.SetBounds(4, 72, 197, 152);
    // Three rows: the raised levels, the half ramps, the full ramps and the plain level.
    const struct {
        TSpeedButton* Button;
        int Shape, Row, Column;
    } shapeButtons[] = {
        {&SpeedButton5, 1, 0, 0},  {&SpeedButton6, 2, 0, 1},  {&SpeedButton7, 3, 0, 2},
        {&SpeedButton8, 4, 0, 3},  {&SpeedButton9, 8, 1, 0},  {&SpeedButton13, 7, 1, 1},
        {&SpeedButton14, 6, 1, 2}, {&SpeedButton15, 5, 1, 3}, {&SpeedButton16, 10, 2, 0},
        {&SpeedButton17, 9, 2, 1}, {&SpeedButton18, 0, 2, 2},
    };
    for (const auto& sb : shapeButtons) {
        // All eleven shape buttons share group index 1, and SpeedButton5, showing shape 1, starts
        // pressed.
        sb.Button->GroupIndex = 1;
        // The Shape number chooses the picture, not the button's place. SpeedButton15 in row 1
        // shows shape 5, and SpeedButton18 shows shape 0.
        sb.Button->Glyph = ShapeGlyph(sb.Shape);
        // Buttons sit on a 44-pixel grid: a 40-pixel glyph plus a 4-pixel gap. Column 3 ends at 8
        // + 132 + 40 = 180 and row 2 at 18 + 88 + 40 = 146, both inside the box's 197 x 152.
        sb.Button->SetBounds(8 + 44 * sb.Column, 18 + 44 * sb.Row, GlyphSide, GlyphSide);
    }
    SpeedButton5.SetDown(true);

    PortalsAttribBox.Caption = "Portals Attrib";
    PortalsAttribBox.Hint = "Select the portals attrib";
    PortalsAttribBox.SetBounds(4, 226, 197, 92);
    AddLabel(Statics, &PortalsAttribBox, "Room Above", 8, 18, 90, 22);
    SpinEdit13.SetBounds(100, 18, 70, 22);
    AddLabel(Statics, &PortalsAttribBox, "Room Side", 8, 42, 90, 22);
    SpinEdit14.SetBounds(100, 42, 70, 22);
    AddLabel(Statics, &PortalsAttribBox, "Room Below", 8, 66, 90, 22);
    SpinEdit15.SetBounds(100, 66, 70, 22);

    WhenClickBox.Caption = "When Click put";
    WhenClickBox.SetBounds(4, 320, 197, 46);
    CheckBox2.Caption = "Shapes";
    CheckBox2.Hint = "Only put the shapes data";
    CheckBox2.SetBounds(8, 18, 60, 20);
    CheckBox3.Caption = "Textures";
    CheckBox3.Hint = "Only put textures data";
    CheckBox3.SetBounds(68, 18, 66, 20);
    CheckBox4.Caption = "Portals";
    CheckBox4.Hint = "Only put the portals data";
    CheckBox4.SetBounds(134, 18, 60, 20);
    CheckBox2.SetChecked(true);
    CheckBox3.SetChecked(true);
    CheckBox4.SetChecked(true);

    // "Textures": each spinner above its 73 x 66 preview, which starts empty.
    FloorsBox.Caption = "Floors";
    FloorsBox.Hint = "The textures for the floor";
    FloorsBox.SetBounds(4, 2, 197, 136);
    CeilingsBox.Caption = "Ceilings";
    CeilingsBox.Hint = "The texture for the ceiling";
    CeilingsBox.SetBounds(4, 142, 197, 136);
    const struct {
        TGroupBox* Box;
        const char* Label;
        TSpinEdit* Spinner;
        TImage* Preview;
        int Left;
    } textures[] = {
        {&FloorsBox, "Floor", &SpinEdit1, &Image1, 8},
        {&FloorsBox, "Walls", &SpinEdit2, &Image2, 104},
        {&CeilingsBox, "Ceiling", &SpinEdit3, &Image3, 8},
        {&CeilingsBox, "Walls", &SpinEdit4, &Image4, 104},
    };
    for (const auto& t : textures) {
        AddLabel(Statics, t.Box, t.Label, t.Left, 18, 80);
        t.Spinner->SetBounds(t.Left, 34, 80, 22);
        t.Preview->Stretch = true;
        // Each spinner sits above its preview in the same column. The preview stretches the 64 x
        // 64 tiles that the texture code gives it to 73 x 66.
        t.Preview->SetBounds(t.Left, 62, 73, 66);
    }

    // "Portals"
    PortalViewsBox.Caption = "Portal Views";
    PortalViewsBox.SetBounds(4, 2, 197, 364);
    AddLabel(Statics, &PortalViewsBox, "Room #", 8, 18, 70, 22);
    SpinEdit9.Hint = "What room the portal will show";
    SpinEdit9.SetBounds(80, 18, 70, 22);
    AddLabel(Statics, &PortalViewsBox, "Width", 8, 44, 70, 22);
    SpinEdit8.Hint = "the width in tiles for the portal view";
    SpinEdit8.SetBounds(80, 44, 70, 22);
    AddLabel(Statics, &PortalViewsBox, "Height", 8, 70, 70, 22);
    SpinEdit10.Hint = "The heigh or long in tiles for the portal view";
    SpinEdit10.SetBounds(80, 70, 70, 22);
    AddLabel(Statics, &PortalViewsBox, "Type", 8, 96, 70, 22);
    ComboBox1.Hint = "Where is facing the portal view";
    ComboBox1.SetBounds(80, 96, 105, 22);
    for (const char* facing : {"Front", "Back", "Left", "Right", "Ceiling", "Floor"})
        ComboBox1.Add(facing);
    // The facing names go in at indices 0 to 5 in the order listed, and Front starts selected.
    ComboBox1.SetItemIndex(0);
    Button1.Caption = "Add";
    Button1.Hint = "Add new portal view";
    Button1.SetBounds(8, 126, 56, 24);
    Button2.Caption = "Replace";
    Button2.Hint = "Replace the current portal view";
    Button2.SetBounds(68, 126, 62, 24);
    Button3.Caption = "Delete";
    Button3.Hint = "Delete the last portal view";
    Button3.SetBounds(134, 126, 56, 24);
    ListBox1.Hint = "Select the current  portal view";
    ListBox1.SetBounds(8, 156, 181, 170);
    CheckBox5.Caption = "Hide Portals";
    CheckBox5.SetBounds(8, 332, 181, 20);

    // Handlers are attached only after every control is placed and set, so the SetChecked, SetDown
    // and SetItemIndex calls above all run before any handler exists.
    SpeedButton19.OnClick = Handler(this, &TForm2::SpeedButton19Click);
    SpeedButton20.OnClick = Handler(this, &TForm2::SpeedButton20Click);
    SpeedButton21.OnClick = Handler(this, &TForm2::SpeedButton21Click);
    SpeedButton22.OnClick = Handler(this, &TForm2::SpeedButton22Click);
    ListBox2.OnClick = Handler(this, &TForm2::ListBox2Click);
    SpinEdit5.OnChange = Handler(this, &TForm2::SpinEdit5Change);
    SpinEdit6.OnChange = Handler(this, &TForm2::SpinEdit6Change);
    SpinEdit7.OnChange = Handler(this, &TForm2::SpinEdit7Change);
    SpinEdit11.OnChange = Handler(this, &TForm2::SpinEdit11Change);
    CheckBox1.OnClick = Handler(this, &TForm2::CheckBox1Click);
    Button4.OnClick = Handler(this, &TForm2::Button4Click);
    RadioButton3.OnClick = Handler(this, &TForm2::RadioButton3Click);
    RadioButton4.OnClick = Handler(this, &TForm2::RadioButton4Click);
    RadioButton5.OnClick = Handler(this, &TForm2::RadioButton5Click);
    CheckBox5.OnClick = Handler(this, &TForm2::CheckBox5Click);

    SpeedButton5.OnClick = Handler(this, &TForm2::SpeedButton5Click);
    SpeedButton6.OnClick = Handler(this, &TForm2::SpeedButton6Click);
    SpeedButton7.OnClick = Handler(this, &TForm2::SpeedButton7Click);
    SpeedButton8.OnClick = Handler(this, &TForm2::SpeedButton8Click);
    SpeedButton9.OnClick = Handler(this, &TForm2::SpeedButton9Click);
    SpeedButton13.OnClick = Handler(this, &TForm2::SpeedButton13Click);
    SpeedButton14.OnClick = Handler(this, &TForm2::SpeedButton14Click);
    SpeedButton15.OnClick = Handler(this, &TForm2::SpeedButton15Click);
    SpeedButton16.OnClick = Handler(this, &TForm2::SpeedButton16Click);
    SpeedButton17.OnClick = Handler(this, &TForm2::SpeedButton17Click);
    SpeedButton18.OnClick = Handler(this, &TForm2::SpeedButton18Click);
    RadioButton1.OnClick = Handler(this, &TForm2::RadioButton1Click);
    RadioButton2.OnClick = Handler(this, &TForm2::RadioButton2Click);
    SpinEdit13.OnChange = Handler(this, &TForm2::SpinEdit13Change);
    SpinEdit14.OnChange = Handler(this, &TForm2::SpinEdit14Change);
    SpinEdit15.OnChange = Handler(this, &TForm2::SpinEdit15Change);
    Button1.OnClick = Handler(this, &TForm2::Button1Click);
    Button2.OnClick = Handler(this, &TForm2::Button2Click);
    Button3.OnClick = Handler(this, &TForm2::Button3Click);
    ListBox1.OnClick = Handler(this, &TForm2::ListBox1Click);

    // One routine previews the four texture spinners.
    for (TSpinEdit* s : {&SpinEdit1, &SpinEdit2, &SpinEdit3, &SpinEdit4})
        s->OnChange = Handler(this, &TForm2::SpinEdit1Change);

    // FormCreate runs last, once every control is placed and every handler is attached.
    FormCreate(this);
}

TForm2::~TForm2() = default;
