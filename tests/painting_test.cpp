// Sector painting through real picks on the offscreen view, the height selector, Space, and the tool
// window's painting settings and portal views.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "level/sector_shapes.h"
#include "painting_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The heap copy is a snapshot that ChangedSectors or memcmp later compare against the live room.
std::unique_ptr<TEditorRoom> Copy(const TEditorRoom& r) {
    return std::make_unique<TEditorRoom>(r);
}

void Type(TSpinEdit& spinner, int value) {
    // Text is entered as a user would, so the spinner's own change handlers run, including any
    // clamping to its range.
    spinner.UserSetText(std::to_string(value));
}

void SetChecked(TCheckBox& box, bool checked) {
    // Clicking only when the state differs means the box's click handler runs only for a real
    // change.
    if (box.Checked() != checked) box.UserClick();
}

TSpeedButton& ShapeButton(int shape) {
    TForm2& f = *Form2;
    TSpeedButton* buttons[11] = {&f.SpeedButton18, &f.SpeedButton5,  &f.SpeedButton6,  &f.SpeedButton7,
                                 &f.SpeedButton8,  &f.SpeedButton15, &f.SpeedButton14, &f.SpeedButton13,
                                 &f.SpeedButton9,  &f.SpeedButton17, &f.SpeedButton16};
    // The index is the shape number. For example, shape 0 is SpeedButton18 and shape 10 is
    // SpeedButton16, matching the table in ShapeButtonsAndDirectionChooseThePaintedShape.
    return *buttons[shape];
}

std::vector<int> Range(int first, int last, int step = 1) {
    std::vector<int> out;
    // Both ends are included: Range(25, 75, 10) gives 25, 35, 45, 55, 65 and 75.
    for (int k = first; k <= last; k += step)
        out.push_back(k);
    return out;
}

std::array<int, 5> FloorTextures(const TSectorStyle& st) {
    return {st.FloorTextures[0], st.FloorTextures[1], st.FloorTextures[2], st.FloorTextures[3],
            st.FloorTextures[4]};
}
std::array<int, 5> CeilingTextures(const TSectorStyle& st) {
    return {st.CeilingTextures[0], st.CeilingTextures[1], st.CeilingTextures[2], st.CeilingTextures[3],
            st.CeilingTextures[4]};
}

// By value: the style is packed, so its 32-bit fields may not be bound to references.
int KindOf(const TSectorStyle& st) {
    return st.Kind;
}

std::uint16_t SlopeIndexOf(int floorShape, int ceilingShape) {
    // Looks up the prepared floor-data index for the pair of slope codes of a floor shape and a
    // ceiling shape.
    return SlopeFloorDataIndex[SectorShapes[floorShape].SlopeCode][SectorShapes[ceilingShape].SlopeCode];
}

// ---------------------------------------------------------------------------------------------------------
// Runs

TEST_F(PaintingTest, RunsEndAtTheLastSectorOrTheLastColumn) {
    // 8 columns, 10 rows. Only textures are painted, so the closed border ring takes paint too.
    AddRoom(0, 0, 1, 4, 8, 10);
    ShowRoom(1);
    // SpinEdit1 and SpinEdit2 give the floor textures and SpinEdit3 and SpinEdit4 the ceiling
    // textures; each value is stored minus 1. For example, 7 and 8 become {7, 7, 6, 7, 7}: slot 2
    // takes SpinEdit1 and the other slots take SpinEdit2.
    SetChecked(Form2->CheckBox2, false);
    Type(Form2->SpinEdit1, 7);
    Type(Form2->SpinEdit2, 8);
    Type(Form2->SpinEdit3, 9);
    Type(Form2->SpinEdit4, 10);
    struct RunCase {
        int start, count;
        bool leftRight, ceiling;
        std::vector<int> painted;
    };
    const RunCase cases[] = {
        {9, 5, false, false, Range(9, 13)}, // rows 9, 10 of column 1, then rows 1..3 of column 2
        {75, 1000, false, false, Range(75, 80)},
        {75, 1000, false, true, Range(75, 80)},
        {25, 1000, true, false, Range(25, 75, 10)}, // row 5 of columns 3..8
        {25, 1000, true, true, Range(25, 75, 10)},
        {44, 1, false, false, {44}},
        {44, 1, true, true, {44}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " count " + std::to_string(c.count) +
                     (c.leftRight ? " Left-Right" : " Back-Front") + (c.ceiling ? " ceiling" : " floor"));
        // The grid is rebuilt before each case, so earlier paint cannot mask a later case's
        // expectations.
        Form1->Scene->InitRoomGrid(1, 10, 8, 1, 4);
        Type(Form2->SpinEdit12, c.count);
        (c.leftRight ? Form2->RadioButton2 : Form2->RadioButton1).UserClick();
        const auto before = Copy(Room(1));
        ViewCompiles = 0;
        // With 10 rows per column, a count of 1000 from 75 stops at sector 80, the last one;
        // Left-Right from 25 stops after column 8.
        ClickSector(c.start, c.ceiling ? TShiftState(ssCtrl) : TShiftState());
        EXPECT_EQ(ChangedSectors(*before, Room(1)), c.painted);
        for (int k : c.painted) {
            const TSectorStyle& st = Style(1, k);
            if (c.ceiling) {
                EXPECT_EQ(CeilingTextures(st), (std::array<int, 5>{9, 9, 8, 9, 9}));
                EXPECT_EQ(FloorTextures(st), (std::array<int, 5>{4, 4, 4, 4, 4}));
            } else {
                EXPECT_EQ(FloorTextures(st), (std::array<int, 5>{7, 7, 6, 7, 7}));
                EXPECT_EQ(CeilingTextures(st), (std::array<int, 5>{4, 4, 4, 4, 4}));
            }
        }
        // A whole run of painted sectors causes exactly one compile.
        EXPECT_EQ(ViewCompiles, 1);
        EXPECT_TRUE(TakeMessages().empty());
    }
}

TEST_F(PaintingTest, PaintingUsesTheSpinnersAsTheyReadInsideTheirRanges) {
    AddRoom(0, 0, 1, 4, 5, 5);
    ShowRoom(1);
    SetChecked(Form2->CheckBox2, false);
    // Both floor spinners at 0: no faces in all five floor slots.
    Type(Form2->SpinEdit1, 0);
    Type(Form2->SpinEdit2, 0);
    // Typed values outside the ranges count at their bounds: a count of 0 paints one sector, a room below
    // of -6 is none (not room 250).
    Form2->SpinEdit12.UserSetText("0");
    Form2->SpinEdit15.UserSetText("-6");
    // RoomBelow is set to a real room first, so the 255 afterwards shows that the -6 clamped to
    // "none" and was written.
    Sector(1, 13).RoomBelow = 2;
    ClickSector(13);
    EXPECT_EQ(FloorTextures(Style(1, 13)), (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(Sector(1, 13).RoomBelow, 255);
    // Sector 14 is untouched, so the clamped count of 0 painted only the clicked sector.
    EXPECT_EQ(FloorTextures(Style(1, 14)), (std::array<int, 5>{4, 4, 4, 4, 4}));
    // Without a level the numbers stay as the user set them, also above the level's texture count.
    Type(Form2->SpinEdit1, 3000);
    Type(Form2->SpinEdit2, 3500);
    ClickSector(14);
    // 3000 and 3500 are stored minus 1, as 2999 and 3499, since no level is loaded to limit them.
    EXPECT_EQ(FloorTextures(Style(1, 14)), (std::array<int, 5>{3499, 3499, 2999, 3499, 3499}));
}

// ---------------------------------------------------------------------------------------------------------
// Heights

TEST_F(PaintingTest, TheHeightCheckKeepsFloorsBelowCeilings) {
    AddRoom(0, 0, 1, 4, 5, 5);
    ShowRoom(1);
    struct HeightCase {
        const char* what;
        int floor, floorShape, ceiling, ceilingShape; // before
        int shape, level;
        bool ceilingMode, passes;
        int floorAfter, floorShapeAfter, ceilingAfter, ceilingShapeAfter;
    };
    const HeightCase cases[] = {
        {"a floor of 4 clicks at level 3 under a flat ceiling at 4", 0, 0, 4, 0, 1, 3, false, true, 3, 1, 4,
         0},
        {"the same under a ceiling of 2 clicks", 0, 0, 4, 3, 1, 3, false, false, 0, 0, 4, 3},
        {"a ceiling of 4 clicks at depth 1 over a flat floor at 2", 2, 0, 4, 0, 1, 1, true, true, 2, 0, 3, 1},
        {"the same over a floor of one click", 2, 4, 4, 0, 1, 1, true, false, 2, 4, 4, 0},
        {"the flat shape at level 0 opens the floor, the ceiling stays", 1, 4, 3, 2, 0, 0, false, true, 0, 0,
         3, 2},
        {"the flat shape above the bottom closes the sector", 0, 0, 4, 4, 0, 2, false, true, 4, 0, 4, 0},
        {"a flat ceiling never closes", 1, 0, 4, 4, 0, 1, true, true, 1, 0, 3, 0},
        {"a floor ramp", 0, 0, 4, 0, 9, 0, false, true, 0, 9, 4, 0},
        {"a ceiling ramp over a floor ramp", 0, 9, 4, 0, 10, 0, true, true, 0, 9, 4, 10},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSector& s = Sector(1, 13);
        TSectorStyle& st = Style(1, 13);
        // Each case sets the sector's heights and shapes and zeroes its floor-data index, so
        // whatever was left before cannot leak into the result.
        s.Floor = static_cast<std::int8_t>(c.floor);
        st.FloorShape = static_cast<std::uint8_t>(c.floorShape);
        s.Ceiling = static_cast<std::int8_t>(c.ceiling);
        st.CeilingShape = static_cast<std::uint8_t>(c.ceilingShape);
        s.FloorDataIndex = 0;
        ShapeButton(c.shape).UserClick();
        // Levels count in clicks from the bottom; the assert makes sure the selector really
        // reached this case's level.
        SelectLevel(c.level);
        ASSERT_EQ(Form1->Scene->EditLevel, c.level);
        ViewCompiles = 0;
        ClickSector(13, c.ceilingMode ? TShiftState(ssCtrl) : TShiftState());
        // A refused height leaves all four values as set and the floor-data index at 0. A passed
        // one points the index at the slope entry of the resulting shapes.
        EXPECT_EQ(TakeMessages(), c.passes ? Strings{} : Strings{" Invalid height!! "});
        EXPECT_EQ(s.Floor, c.floorAfter);
        EXPECT_EQ(st.FloorShape, c.floorShapeAfter);
        EXPECT_EQ(s.Ceiling, c.ceilingAfter);
        EXPECT_EQ(st.CeilingShape, c.ceilingShapeAfter);
        EXPECT_EQ(s.FloorDataIndex, c.passes ? SlopeIndexOf(c.floorShapeAfter, c.ceilingShapeAfter) : 0);
        // The view is compiled even when the height is refused.
        EXPECT_EQ(ViewCompiles, 1);
    }
    // The ramps point at prepared slope entries, the flat shapes at none.
    EXPECT_NE(SlopeIndexOf(9, 10), 0);
    EXPECT_EQ(SlopeIndexOf(1, 0), 0);
}

TEST_F(PaintingTest, AHeightFailureMidRunKeepsTheSectorsBeforeItAndRefreshes) {
    AddRoom(0, 0, 1, 4, 8, 10);
    ShowRoom(1);
    // Shape 4 at level 2 is a floor of 2 plus one click, which does not fit under a ceiling of 2.
    Sector(1, 14).Ceiling = 2; // a floor of 2 + 1 click does not fit under it
    ShapeButton(4).UserClick();
    Type(Form2->SpinEdit12, 5);
    SelectLevel(2);
    const auto before = Copy(Room(1));
    ViewCompiles = 0;
    ClickSector(12);
    EXPECT_EQ(TakeMessages(), Strings{" Invalid height!! "});
    // A run of 5 from sector 12 paints 12 and 13, stops at 14, and never reaches 15 or 16.
    EXPECT_EQ(ChangedSectors(*before, Room(1)), (std::vector<int>{12, 13}));
    EXPECT_EQ(Sector(1, 13).Floor, 2);
    EXPECT_EQ(Style(1, 13).FloorShape, 4);
    // The two painted sectors are drawn.
    EXPECT_EQ(ViewCompiles, 1);
}

TEST_F(PaintingTest, EveryKindOfClickCompilesTheSceneOnceInEveryMode) {
    AddRoom(0, 0, 1, 4, 6, 6);
    AddRoom(7, 0, 1, 4, 3, 3);
    Form1->Scene->TexturesReady = true; // textured mode draws with textures 5 that were never made
    for (std::uint8_t mode : {rmWireframe, rmSolid, rmTextured}) {
        SCOPED_TRACE(int(mode));
        ShowRoom(1, 2);
        // ShowRoom is repeated for each mode, so every mode starts on room 1, with room 2 as its
        // neighbour and one frame drawn.
        Form2->SpinEdit11.SetValue(2); // the neighbour spinner shows the neighbour, as in use
        Form1->Scene->RenderMode = mode;
        Form1->Viewport->Refresh();
        // Room 2 lies at x 7 to 10 and is 3 rows deep, so this point is the centre of its first
        // column and second row.
        TViewPoint neighbour = ScreenOf(8.5, 1, -1.5);
        Room(1).PortalCount = 1;
        Room(1).Portals[0] = TPortalView{pvBack, 0, 2, 1, 1, 1, 1};
        Form2->ListBox1.Clear();
        Form2->ListBox1.Add("Door #1");
        Form2->ListBox1.UserClick(0);
        const struct {
            const char* what;
            TViewPoint where;
            TShiftState keys;
            std::uint32_t compiles; // of display list 1 by the click
        } clicks[] = {
            {"floor paint", SectorPoint(14), {}, 1},
            {"ceiling paint", SectorPoint(15), ssCtrl, 1},
            {"portal view placed", SectorPoint(16), ssAlt, 1},
            {"the background", Background(), {}, 0},
            {"the room switch", neighbour, {}, 1},
        };
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.what);
            MoveTo(c.where);
            // ListCompiles counts compiles of the view's display list, so its difference isolates
            // what this one click caused.
            const std::uint32_t before = Form1->Viewport->ListCompiles;
            LeftPress(c.keys);
            EXPECT_EQ(Form1->Viewport->ListCompiles - before, c.compiles);
            // The frame shown after an edit is replayed from then on; a click that changed nothing left
            // the list stale, and the next frame compiles it.
            MoveTo(c.where);
            EXPECT_EQ(Form1->Viewport->ListCompiles - before, 1u);
            EXPECT_EQ(Form1->Viewport->ListValid, 1);
        }
        // The room-switch click is the last row of the table, so room 2 is current at the end of
        // each mode.
        EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
        // The Alt click on sector 16 of a 6-row room puts the view at row 16 - 1 = 15 % 6 + 1 = 4,
        // column 15 / 6 + 1 = 3.
        EXPECT_EQ(Room(1).Portals[0].Row, 4);
    }
    EXPECT_TRUE(TakeMessages().empty());
}

// ---------------------------------------------------------------------------------------------------------
// Room links

TEST_F(PaintingTest, RoomLinksOfFloorAndCeilingMode) {
    AddRoom(0, 0, 1, 4, 5, 5);
    // Rooms 2 to 5 exist, so the link spinners (1-based) can name room 5, which is stored as 4.
    for (int i = 0; i < 4; ++i)
        AddRoom(10 + 4 * i, 0, 1, 2, 3, 3);
    ShowRoom(1);
    SetChecked(Form2->CheckBox2, false);
    SetChecked(Form2->CheckBox3, false);
    struct LinkCase {
        const char* what;
        bool ceiling;
        int kind, above, below;             // the sector before (0-based rooms, 255 none)
        int spinAbove, spinSide, spinBelow; // 1-based, 0 none
        int kindAfter, aboveAfter, belowAfter;
    };
    const LinkCase cases[] = {
        {"floor without links clears a side portal", false, 2, 4, 2, 0, 0, 0, 1, 255, 255},
        {"floor without links keeps a room above", false, 1, 3, 2, 0, 0, 0, 1, 3, 255},
        {"floor with a side portal replaces the room above", false, 1, 3, 255, 0, 5, 0, 2, 4, 255},
        {"floor takes the room below, not the room above", false, 0, 255, 255, 2, 0, 3, 0, 255, 2},
        {"ceiling without links clears a room above", true, 1, 3, 2, 0, 0, 0, 1, 255, 2},
        {"ceiling without links keeps a side portal", true, 2, 4, 2, 0, 0, 0, 2, 4, 2},
        {"ceiling with a room above replaces a side portal", true, 2, 4, 2, 2, 0, 3, 1, 1, 2},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSector& s = Sector(1, 13);
        Style(1, 13).Kind = c.kind;
        s.RoomAbove = static_cast<std::uint8_t>(c.above);
        s.RoomBelow = static_cast<std::uint8_t>(c.below);
        for (TSpinEdit* spinner : {&Form2->SpinEdit13, &Form2->SpinEdit14, &Form2->SpinEdit15})
            Type(*spinner, 0);
        Type(Form2->SpinEdit13, c.spinAbove);
        Type(Form2->SpinEdit15, c.spinBelow);
        Type(Form2->SpinEdit14, c.spinSide);
        // For example, the side spinner at 5 in floor mode makes the sector kind 2 with RoomAbove
        // 4, replacing the room above that was there before.
        ClickSector(13, c.ceiling ? TShiftState(ssCtrl) : TShiftState());
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(KindOf(Style(1, 13)), c.kindAfter);
        EXPECT_EQ(s.RoomAbove, c.aboveAfter);
        EXPECT_EQ(s.RoomBelow, c.belowAfter);
    }
}

TEST_F(PaintingTest, AnInvalidRoomLinkStopsTheClickBeforeAnyPaint) {
    AddRoom(0, 0, 1, 4, 5, 5);
    AddRoom(10, 0, 1, 2, 3, 3);
    AddRoom(20, 0, 1, 2, 3, 3);
    ShowRoom(1);
    struct InvalidCase {
        int above, side, below;
        const char* message;
    };
    const InvalidCase cases[] = {
        {1, 0, 0, " Invalid Room Above number "}, // the current room
        {0, 4, 0, " Invalid Room Side number "},  // beyond the room count
        {0, 0, 1, " Invalid Room Below number "},
        {5, 0, 1, " Invalid Room Above number "}, // tested in order: one message
        {2, 0, 9, " Invalid Room Below number "},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.message);
        for (TSpinEdit* spinner : {&Form2->SpinEdit13, &Form2->SpinEdit14, &Form2->SpinEdit15})
            Type(*spinner, 0);
        Type(Form2->SpinEdit13, c.above);
        Type(Form2->SpinEdit15, c.below);
        Type(Form2->SpinEdit14, c.side);
        const auto before = Copy(Room(1));
        ViewCompiles = 0;
        ClickSector(13);
        // Above is checked before below, so a case where both are bad gives only the room-above
        // message.
        EXPECT_EQ(TakeMessages(), Strings{c.message});
        EXPECT_TRUE(ChangedSectors(*before, Room(1)).empty());
        // A refused link causes no compile and changes no sector.
        EXPECT_EQ(ViewCompiles, 0);
    }
    // With "Portals" clear nothing is checked, and shapes and textures are painted.
    SetChecked(Form2->CheckBox4, false);
    Type(Form2->SpinEdit13, 1);
    ClickSector(13);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Style(1, 13).FloorShape, 1);
    // With CheckBox4 clear, room above 1 (the current room) is neither refused nor written.
    EXPECT_EQ(Sector(1, 13).RoomAbove, 255);
}

// ---------------------------------------------------------------------------------------------------------
// Shapes and direction

TEST_F(PaintingTest, ShapeButtonsAndDirectionChooseThePaintedShape) {
    // The window's start state.
    EXPECT_EQ(SelectedShape, 1);
    EXPECT_EQ(SlopeDirection, 0);
    EXPECT_EQ(Form2->ComboBox1.ItemIndex(), 0);
    EXPECT_TRUE(Form2->SpeedButton5.Down());
    const std::pair<TSpeedButton*, int> buttons[] = {
        {&Form2->SpeedButton5, 1},  {&Form2->SpeedButton6, 2},  {&Form2->SpeedButton7, 3},
        {&Form2->SpeedButton8, 4},  {&Form2->SpeedButton9, 8},  {&Form2->SpeedButton13, 7},
        {&Form2->SpeedButton14, 6}, {&Form2->SpeedButton15, 5}, {&Form2->SpeedButton16, 10},
        {&Form2->SpeedButton17, 9}, {&Form2->SpeedButton18, 0},
    };
    // Each click leaves only its own button down and sets SelectedShape to its shape number.
    for (const auto& [button, shape] : buttons) {
        button->UserClick();
        EXPECT_EQ(SelectedShape, shape);
        for (const auto& other : buttons)
            EXPECT_EQ(other.first->Down(), other.first == button);
    }
    EXPECT_EQ(SlopeDirection, 0);

    AddRoom(0, 0, 1, 4, 5, 5);
    ShowRoom(1);
    struct ShapeCase {
        TSpeedButton* button;
        bool leftRight, shift;
        int painted;
    };
    // Traced from the table: Left-Right adds 6 to shapes 7 and 10 (SpeedButton13 gives 13,
    // SpeedButton16 gives 16), and Shift on that click flips this, so Back-Front with Shift also
    // gives 13 and Left-Right with Shift gives 7. Shapes 0 and 2 stay as they are.
    const ShapeCase cases[] = {
        {&Form2->SpeedButton16, true, false, 16}, {&Form2->SpeedButton18, true, false, 0},
        {&Form2->SpeedButton13, false, true, 13}, {&Form2->SpeedButton6, false, true, 2},
        {&Form2->SpeedButton13, true, false, 13}, {&Form2->SpeedButton13, true, true, 7},
        {&Form2->SpeedButton15, false, false, 5},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.painted));
        (c.leftRight ? Form2->RadioButton2 : Form2->RadioButton1).UserClick();
        // RadioButton2 sets SlopeDirection to 6 and RadioButton1 sets it to 0.
        EXPECT_EQ(SlopeDirection, c.leftRight ? 6 : 0);
        c.button->UserClick();
        ClickSector(13, c.shift ? TShiftState(ssShift) : TShiftState());
        EXPECT_EQ(Style(1, 13).FloorShape, c.painted);
        // Shift turns this click only.
        EXPECT_EQ(SlopeDirection, c.leftRight ? 6 : 0);
    }
}

TEST_F(PaintingTest, RoomLinkSpinnersKeepASidePortalApart) {
    TForm2& f = *Form2;
    Type(f.SpinEdit13, 2);
    Type(f.SpinEdit15, 4);
    // Above and below can both be set; a side value clears both of them.
    EXPECT_EQ(f.SpinEdit13.Value(), 2); // above and below go together
    Type(f.SpinEdit14, 3);
    EXPECT_EQ(f.SpinEdit13.Value(), 0);
    EXPECT_EQ(f.SpinEdit15.Value(), 0);
    EXPECT_EQ(f.SpinEdit14.Value(), 3);
    // A nonzero below clears the side spinner, and so does a nonzero above.
    Type(f.SpinEdit15, 1);
    EXPECT_EQ(f.SpinEdit14.Value(), 0);
    EXPECT_EQ(f.SpinEdit13.Value(), 0);
    Type(f.SpinEdit14, 3);
    Type(f.SpinEdit13, 5);
    EXPECT_EQ(f.SpinEdit14.Value(), 0);
    EXPECT_EQ(f.SpinEdit15.Value(), 0);
    // Setting one to 0 changes nothing else.
    Type(f.SpinEdit15, 2);
    Type(f.SpinEdit13, 0);
    EXPECT_EQ(f.SpinEdit15.Value(), 2);
}

// ---------------------------------------------------------------------------------------------------------
// The room switch, the background, Alt

TEST_F(PaintingTest, AClickOnTheNeighbourMakesItCurrentWithOneCompile) {
    AddRoom(0, 0, 1, 3, 5, 5);
    AddRoom(6, 0, 1, 3, 4, 4);
    Form2->ListBox2.Add("Room 1");
    Form2->ListBox2.Add("Room 2");
    Form2->ListBox2.SetItemIndex(0);
    Form2->SpinEdit11.SetValue(2);
    ShowRoom(1, 2);
    // The neighbour spinner's handler refreshes the view, as do the three position spinners that the room
    // panel loads; every one of them asks.
    int asked = 0;
    for (TSpinEdit* spinner : {&Form2->SpinEdit11, &Form2->SpinEdit5, &Form2->SpinEdit6, &Form2->SpinEdit7}) {
        // Each wrapper runs the spinner's own handler and then counts the call and requests a
        // refresh, so the test can check that the requests are merged into one compile.
        spinner->OnChange = [handler = spinner->OnChange, &asked](TObject* sender) {
            if (handler) handler(sender);
            ++asked;
            RefreshView();
        };
    }
    // This wrapper captures the counting wrapper installed just before, so SpinEdit11 still
    // counts. It then loads the new current room's position into the other three spinners, which
    // counts them too.
    Form2->SpinEdit11.OnChange = [handler = Form2->SpinEdit11.OnChange](TObject* sender) {
        handler(sender);
        const TEditorRoom& r = Project.Rooms[Project.CurrentRoom - 1];
        Form2->SpinEdit5.SetValue(r.PosX + 1);
        Form2->SpinEdit6.SetValue(r.PosY + 1);
        Form2->SpinEdit7.SetValue(r.PosZ + 1);
    };
    const auto room1 = Copy(Room(1)), room2 = Copy(Room(2));
    // Room 2 spans x 6 to 10, so x 8 lies over it; x 2.5 lies over room 1.
    const TViewPoint overRoom2 = ScreenOf(8, 1, -2), overRoom1 = ScreenOf(2.5, 1, -2.5);
    MoveTo(overRoom2);
    // The view gives the neighbour room the name 999, not a sector number.
    ASSERT_EQ(NameUnderPointer(), 999);
    ViewCompiles = 0;
    // Ctrl and Shift are held so that the test also shows a click on the neighbour switches rooms
    // instead of painting a ceiling or turning a slope.
    LeftPress(ssCtrl | ssShift);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 1);
    EXPECT_EQ(Project.CurrentRoom, 2);
    // After the switch the neighbour spinner shows the previous room, 1.
    EXPECT_EQ(Form2->SpinEdit11.Value(), 1);
    EXPECT_EQ(Form2->ListBox2.ItemIndex(), 1);
    EXPECT_TRUE(ChangedSectors(*room1, Room(1)).empty());
    EXPECT_TRUE(ChangedSectors(*room2, Room(2)).empty());
    // Each of the four wrapped spinners asked once, yet ViewCompiles shows a single compile.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(ViewCompiles, 1);
    EXPECT_TRUE(TakeMessages().empty());
    // Room 1 is the neighbour now.
    MoveTo(overRoom1);
    EXPECT_EQ(NameUnderPointer(), 999);
}

// The room switch to a lower room clamps the selector in the drawing; the label follows it, and the next
// click paints at the level it shows.
TEST_F(PaintingTest, TheRoomSwitchToALowerRoomShowsTheClampedLevel) {
    AddRoom(0, 0, 1, 4, 5, 5);
    AddRoom(6, 0, 1, 2, 4, 4);
    Form2->ListBox2.Add("Room 1");
    Form2->ListBox2.Add("Room 2");
    Form2->SpinEdit11.SetValue(2);
    ShowRoom(1, 2);
    // Three Ups from the bottom give EditLevel 3, which the label shows as 4 (level + 1).
    SelectLevel(3);
    ASSERT_EQ(Form1->Label1.Caption(), "4");
    MoveTo(ScreenOf(8, 1, -2));
    ASSERT_EQ(NameUnderPointer(), 999);
    LeftPress();
    ASSERT_EQ(Project.CurrentRoom, 2);
    // Room 2 has a height of 2, so the level is clamped to 1 and the label reads 2.
    EXPECT_EQ(Form1->Scene->EditLevel, 1);
    EXPECT_EQ(Form1->Label1.Caption(), "2");
    SetChecked(Form2->CheckBox2, true);
    SelectedShape = 1;
    ShowRoom(2);
    ClickSector(6);
    // The click paints a flat-shape floor at the clamped level, giving a floor of 1.
    EXPECT_EQ(Sector(2, 6).Floor, 1);
}

TEST_F(PaintingTest, ClicksThatHitNothingChangeNothing) {
    AddRoom(0, 0, 1, 3, 5, 5);
    AddRoom(6, 0, 1, 3, 4, 4);
    ShowRoom(1, 2);
    Room(1).PortalCount = 1;
    Room(1).Portals[0] = TPortalView{pvBack, 0, 2, 1, 1, 1, 1};
    Form2->ListBox1.Add("Door #1");
    const auto room1 = Copy(Room(1));
    const auto room2 = Copy(Room(2));
    ViewCompiles = 0;
    // The background, in floor and ceiling mode, with and without Alt, with any check boxes.
    MoveTo(Background());
    // The background has pick name 0.
    ASSERT_EQ(NameUnderPointer(), 0);
    for (TShiftState keys : {TShiftState(), TShiftState(ssCtrl), TShiftState(ssShift), TShiftState(ssAlt)}) {
        LeftPress(keys);
        // CheckBox3 is toggled between presses so the background is also tried under both of its
        // states.
        SetChecked(Form2->CheckBox3, !Form2->CheckBox3.Checked());
    }
    Form2->ListBox1.UserClick(0);
    LeftPress(ssAlt);
    // Alt on the neighbour room.
    MoveTo(ScreenOf(8, 1, -2));
    ASSERT_EQ(NameUnderPointer(), 999);
    LeftPress(ssAlt);
    // Alt with no portal view selected.
    Form2->ListBox1.Clear();
    ClickSector(13, ssAlt);
    // The right button is the view's own.
    MoveTo(SectorPoint(13));
    // The right button goes to the view's own handler at panel point (0, 0), and the later checks
    // show it changed no sector or portal view.
    Application.UserEvent([&] { ViewPanel().DoMouseDown(TMouseButton::mbRight, ssRight, 0, 0); });
    Application.UserEvent([&] { ViewPanel().DoMouseUp(TMouseButton::mbRight, {}, 0, 0); });
    EXPECT_TRUE(ChangedSectors(*room1, Room(1)).empty());
    EXPECT_TRUE(ChangedSectors(*room2, Room(2)).empty());
    EXPECT_EQ(Room(1).Portals[0].Row, 1);
    EXPECT_EQ(Room(1).Portals[0].Column, 1);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 1);
    EXPECT_EQ(ViewCompiles, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PaintingTest, AltClickMovesOnlyTheSelectedPortalView) {
    AddRoom(0, 0, 1, 3, 6, 6);
    AddRoom(10, 0, 1, 3, 3, 3);
    ShowRoom(1);
    TEditorRoom& r = Room(1);
    // Two views, with the second one selected; only that one may move.
    r.PortalCount = 2;
    r.Portals[0] = TPortalView{pvBack, 0, 2, 1, 1, 1, 1};
    r.Portals[1] = TPortalView{pvLeft, 0, 2, 1, 1, 1, 1};
    Form2->ListBox1.Add("Door #1");
    Form2->ListBox1.Add("Door #2");
    Form2->ListBox1.UserClick(1);
    const auto before = Copy(r);
    ViewCompiles = 0;
    ClickSector(21, ssAlt); // column 4, row 3
    EXPECT_EQ(r.Portals[1].Row, 3);
    EXPECT_EQ(r.Portals[1].Column, 4);
    EXPECT_EQ(r.Portals[0].Row, 1);
    EXPECT_EQ(r.Portals[0].Column, 1);
    EXPECT_EQ(ViewCompiles, 1);
    // Ctrl and Shift make no difference, and nothing is painted.
    ClickSector(14, ssAlt | ssCtrl | ssShift); // column 3, row 2
    EXPECT_EQ(r.Portals[1].Row, 2);
    EXPECT_EQ(r.Portals[1].Column, 3);
    EXPECT_TRUE(ChangedSectors(*before, r).empty());
    // A list left from another room naming a view this room lacks moves nothing.
    Form2->ListBox1.Add("Door #3");
    Form2->ListBox1.UserClick(2);
    // Portals[2] lies beyond PortalCount 2, so this list item names no view of the room and its
    // record must stay unchanged.
    const auto views = r.Portals[2];
    ClickSector(21, ssAlt);
    EXPECT_EQ(r.Portals[2].Row, views.Row);
    EXPECT_EQ(r.Portals[2].Column, views.Column);
    EXPECT_EQ(r.Portals[1].Row, 2);
    EXPECT_TRUE(TakeMessages().empty());
}

// ---------------------------------------------------------------------------------------------------------
// Keys

TEST_F(PaintingTest, UpAndDownKeepTheHeightSelectorInsideTheRoom) {
    AddRoom(0, 0, 1, 3, 4, 4);
    ShowRoom(1);
    ViewCompiles = 0;
    for (int i = 0; i < 5; ++i)
        Form1->UserKeyDown(vkUp, {});
    EXPECT_EQ(Form1->Label1.Caption(), "3");
    // The room's height is 3, so EditLevel stops at 2 (label 3) and at 0 (label 1).
    EXPECT_EQ(Form1->Scene->EditLevel, 2);
    for (int i = 0; i < 5; ++i)
        Form1->UserKeyDown(vkDown, {});
    EXPECT_EQ(Form1->Label1.Caption(), "1");
    EXPECT_EQ(Form1->Scene->EditLevel, 0);
    // All ten presses compiled the view, including those that hit a bound.
    EXPECT_EQ(ViewCompiles, 10);
    Form1->UserKeyDown(vkUp, {});
    Form1->UserKeyDown(vkLeft, {});
    Form1->UserKeyDown(vkSpace, {});
    EXPECT_EQ(Form1->Label1.Caption(), "2");
    // Left and Space add no compile; only the Up does.
    EXPECT_EQ(ViewCompiles, 11);
    // A room that is not drawn (textured mode before any level) clamps all the same.
    Form1->Scene->RenderMode = rmTextured;
    for (int i = 0; i < 5; ++i)
        Form1->UserKeyDown(vkUp, {});
    EXPECT_EQ(Form1->Label1.Caption(), "3");
    EXPECT_EQ(Form1->Scene->EditLevel, 2);
}

TEST_F(PaintingTest, WithoutRoomsTheHeightSelectorStaysAtOne) {
    for (int i = 0; i < 3; ++i)
        Form1->UserKeyDown(vkUp, {});
    EXPECT_EQ(Form1->Label1.Caption(), "1");
    EXPECT_EQ(Form1->Scene->EditLevel, 0);
}

TEST_F(PaintingTest, SpaceShowsTheSectorAndLoadsItsSettings) {
    AddRoom(0, 0, 1, 3, 3, 10); // 3 columns, 10 rows
    for (int i = 0; i < 4; ++i)
        AddRoom(10 + 4 * i, 0, 1, 2, 3, 3);
    ShowRoom(1);
    // With 10 rows, k = 17 is column 16 / 10 + 1 = 2, row 16 % 10 + 1 = 7.
    TSectorStyle& side = Style(1, 17); // column 2, row 7: a side portal to room 5
    side.FloorTextures[2] = 9;
    side.FloorTextures[0] = 3;
    side.FloorTextures[1] = 77; // the other walls are not shown
    side.CeilingTextures[2] = -1;
    side.CeilingTextures[0] = 11;
    side.Kind = skSidePortal;
    Sector(1, 17).RoomAbove = 4;
    Sector(1, 17).RoomBelow = 255;
    Style(1, 18).Kind = skRoomAbove; // a room above (3) and below (4)
    Sector(1, 18).RoomAbove = 2;
    Sector(1, 18).RoomBelow = 3;
    Style(1, 18).FloorTextures[0] = 5000; // beyond the spinner's range
    const auto before = Copy(Room(1));
    TForm2& f = *Form2;
    ViewCompiles = 0;

    MoveTo(SectorPoint(17));
    ASSERT_EQ(NameUnderPointer(), 17);
    Form1->UserKeyPress(' ');
    EXPECT_EQ(Form1->StatusBar1.Panel(0).Text, " Column:2 Row:7");
    // Space loads each texture plus 1: FloorTextures[2] 9 gives 10, FloorTextures[0] 3 gives 4,
    // CeilingTextures[2] -1 gives 0 and CeilingTextures[0] 11 gives 12. The side spinner shows
    // RoomAbove 4 as room 5.
    EXPECT_EQ(f.SpinEdit1.Value(), 10);
    EXPECT_EQ(f.SpinEdit2.Value(), 4);
    EXPECT_EQ(f.SpinEdit3.Value(), 0);
    EXPECT_EQ(f.SpinEdit4.Value(), 12);
    EXPECT_EQ(f.SpinEdit13.Value(), 0);
    EXPECT_EQ(f.SpinEdit14.Value(), 5);
    EXPECT_EQ(f.SpinEdit15.Value(), 0);

    MoveTo(SectorPoint(18));
    Form1->UserKeyPress(' ');
    EXPECT_EQ(Form1->StatusBar1.Panel(0).Text, " Column:2 Row:8");
    // 5000 plus 1 shows as 3500, the spinner's upper bound.
    EXPECT_EQ(f.SpinEdit2.Value(), 3500);
    // Room above 2 and room below 3 (0-based) show as 3 and 4.
    EXPECT_EQ(f.SpinEdit13.Value(), 3);
    EXPECT_EQ(f.SpinEdit14.Value(), 0);
    EXPECT_EQ(f.SpinEdit15.Value(), 4);

    // Other characters, and Space over the background, do nothing.
    MoveTo(SectorPoint(17));
    Form1->UserKeyPress('a');
    MoveTo(Background());
    Form1->UserKeyPress(' ');
    EXPECT_EQ(Form1->StatusBar1.Panel(0).Text, " Column:2 Row:8");
    EXPECT_EQ(f.SpinEdit13.Value(), 3);

    EXPECT_TRUE(ChangedSectors(*before, Room(1)).empty());
    // Space only reads: it causes no compile and changes no sector.
    EXPECT_EQ(ViewCompiles, 0);
    // The next click paints with what Space loaded.
    MoveTo(SectorPoint(17));
    Form1->UserKeyPress(' ');
    ClickSector(2);
    // The loaded 10 is stored minus 1, so the painted slot gets 9 back.
    EXPECT_EQ(FloorTextures(Style(1, 2))[2], 9);
    EXPECT_EQ(KindOf(Style(1, 2)), skSidePortal);
    EXPECT_EQ(Sector(1, 2).RoomAbove, 4);
}

// ---------------------------------------------------------------------------------------------------------
// Portal views

class PortalListTest : public PaintingTest {
  protected:
    void SetUp() override {
        PaintingTest::SetUp();
        // Room 1 has 6 columns and 5 rows; rooms 2 and 3 exist so that portal views have valid
        // targets.
        AddRoom(0, 0, 1, 4, 6, 5);
        AddRoom(10, 0, 1, 3, 3, 3);
        AddRoom(20, 0, 1, 3, 3, 3);
        ShowRoom(1);
    }
    // The list as the room panel fills it.
    void FillList(int items) {
        Form2->ListBox1.Clear();
        for (int i = 1; i <= items; ++i)
            Form2->ListBox1.Add("Door #" + std::to_string(i));
        // An empty list selects -1, which is the state Replace treats as having nothing to
        // replace.
        Form2->ListBox1.SetItemIndex(items > 0 ? 0 : -1);
    }
    void SetViews(int n) {
        Room(1).PortalCount = n;
        for (int i = 0; i < n; ++i)
            Room(1).Portals[i] = TPortalView{pvBack, 0, 2, 1, 1, 1 + i % 5, 1 + i % 6};
        FillList(n);
    }
    Strings Items() { return Form2->ListBox1.Items(); }
};

TEST_F(PortalListTest, AddAppendsAViewOfTheControlsInsideTheGrid) {
    SetViews(2);
    Type(Form2->SpinEdit9, 3); // the room count, not the current room
    Type(Form2->SpinEdit8, 4);
    Type(Form2->SpinEdit10, 2);
    // ComboBox index 3 is pvRight; index 4 (used later) is pvCeiling and index 5 is pvFloor.
    Form2->ComboBox1.UserSelect(3); // "Right"
    ViewCompiles = 0;
    Form2->Button1.UserClick();
    EXPECT_EQ(Items(), (Strings{"Door #1", "Door #2", "Door #3"}));
    // The new view becomes the selected item, the last one.
    EXPECT_EQ(Form2->ListBox1.ItemIndex(), 2);
    EXPECT_EQ(Room(1).PortalCount, 3);
    const TPortalView& v = Room(1).Portals[2];
    EXPECT_EQ(v.Facing, pvRight);
    EXPECT_EQ(v.TargetRoom, 3);
    EXPECT_EQ(v.Width, 4);
    EXPECT_EQ(v.Height, 2);
    EXPECT_EQ(v.Row, 2);
    EXPECT_EQ(v.Column, 3);
    EXPECT_EQ(ViewCompiles, 1);
    EXPECT_TRUE(TakeMessages().empty());

    // The count comes from the room: a list left from another room is rebuilt from this one.
    FillList(5);
    Form2->Button1.UserClick();
    // The room had 3 views, so the next one is the 4th, and the list's 5 items are replaced by 4.
    EXPECT_EQ(Room(1).PortalCount, 4);
    EXPECT_EQ(Items(), (Strings{"Door #1", "Door #2", "Door #3", "Door #4"}));
    EXPECT_EQ(Form2->ListBox1.ItemIndex(), 3);

    // A room of one row and two columns gets its view on its own sectors.
    const int narrow = AddRoom(30, 0, 1, 3, 2, 1);
    ShowRoom(narrow);
    FillList(0);
    Form2->Button1.UserClick();
    EXPECT_EQ(Room(narrow).PortalCount, 1);
    EXPECT_EQ(Room(narrow).Portals[0].Row, 1);
    // In a 1-row, 2-column room the new view is placed at row 1, column 2, which are sectors the
    // room has.
    EXPECT_EQ(Room(narrow).Portals[0].Column, 2);
}

TEST_F(PortalListTest, AddAndReplaceRefuseABadRoomAndAddA21stView) {
    SetViews(2);
    const auto before = Copy(Room(1));
    struct Refusal {
        TButton* button;
        int target;
        const char* message;
    };
    const Refusal refusals[] = {
        {&Form2->Button1, 1, "Invalid Portal View Room number!"}, // the current room
        {&Form2->Button1, 4, "Invalid Portal View Room number!"}, // beyond the room count
        {&Form2->Button2, 1, "Invalid Portal View Room number!"},
        {&Form2->Button2, 4, "Invalid Portal View Room number!"},
    };
    for (const Refusal& r : refusals) {
        Type(Form2->SpinEdit9, r.target);
        ViewCompiles = 0;
        r.button->UserClick();
        EXPECT_EQ(TakeMessages(), Strings{r.message});
        EXPECT_EQ(Items(), (Strings{"Door #1", "Door #2"}));
        // The whole room record is compared, so even a partial write before the refusal would fail
        // the test.
        EXPECT_EQ(std::memcmp(before.get(), &Room(1), sizeof(TEditorRoom)), 0);
        EXPECT_EQ(ViewCompiles, 0);
    }
    // A room holds 20 views: the 21st is refused with a message and writes nothing.
    SetViews(20);
    const auto full = Copy(Room(1));
    const auto next = Copy(Room(2));
    Type(Form2->SpinEdit9, 2);
    Form2->Button1.UserClick();
    EXPECT_EQ(TakeMessages(), Strings{" Too many portal views: a room holds at most 20 "});
    EXPECT_EQ(Room(1).PortalCount, 20);
    EXPECT_EQ(Form2->ListBox1.Count(), 20);
    EXPECT_EQ(std::memcmp(full.get(), &Room(1), sizeof(TEditorRoom)), 0);
    // Room 2 follows room 1 in the project array, so comparing it shows that the 21st view wrote
    // nothing past room 1's views.
    EXPECT_EQ(std::memcmp(next.get(), &Room(2), sizeof(TEditorRoom)), 0);
}

TEST_F(PortalListTest, ReplaceChangesTheSelectedViewAndKeepsItsPlace) {
    SetViews(3);
    Room(1).Portals[1].Row = 4;
    Room(1).Portals[1].Column = 5;
    Form2->ListBox1.UserClick(1);
    Type(Form2->SpinEdit9, 3);
    Type(Form2->SpinEdit8, 2);
    Type(Form2->SpinEdit10, 3);
    Form2->ComboBox1.UserSelect(4); // "Ceiling"
    ViewCompiles = 0;
    Form2->Button2.UserClick();
    const TPortalView& v = Room(1).Portals[1];
    EXPECT_EQ(v.Facing, pvCeiling);
    EXPECT_EQ(v.TargetRoom, 3);
    EXPECT_EQ(v.Width, 2);
    EXPECT_EQ(v.Height, 3);
    // Replace takes facing, target and size from the controls but keeps the view's row and column.
    EXPECT_EQ(v.Row, 4);
    EXPECT_EQ(v.Column, 5);
    EXPECT_EQ(Room(1).Portals[0].Facing, pvBack);
    EXPECT_EQ(Room(1).Portals[2].Facing, pvBack);
    EXPECT_EQ(ViewCompiles, 1);
    // With nothing selected there is no view to replace: nothing happens, not even the room test.
    Form2->ListBox1.SetItemIndex(-1);
    const auto before = Copy(Room(1));
    // Room 1 would be refused, so the missing message shows the room is not even checked when
    // nothing is selected.
    Type(Form2->SpinEdit9, 1);
    ViewCompiles = 0;
    Form2->Button2.UserClick();
    EXPECT_EQ(std::memcmp(before.get(), &Room(1), sizeof(TEditorRoom)), 0);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(ViewCompiles, 0);
}

TEST_F(PortalListTest, DeleteRemovesTheLastViewWhicheverIsSelected) {
    SetViews(3);
    const TPortalView third = Room(1).Portals[2];
    Form2->ListBox1.UserClick(0);
    ViewCompiles = 0;
    Form2->Button3.UserClick();
    // The first item was selected, yet the last view is the one removed, and the selection moves
    // to the new last item.
    EXPECT_EQ(Items(), (Strings{"Door #1", "Door #2"}));
    EXPECT_EQ(Form2->ListBox1.ItemIndex(), 1);
    EXPECT_EQ(Room(1).PortalCount, 2);
    // Delete only lowers PortalCount; the third record stays in the array.
    EXPECT_EQ(std::memcmp(&third, &Room(1).Portals[2], sizeof(TPortalView)), 0); // not cleared
    EXPECT_EQ(ViewCompiles, 1);
    Form2->Button3.UserClick();
    Form2->Button3.UserClick();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Room(1).PortalCount, 0);
    // On an empty list (and a room without views) Delete does nothing: the count stays 0.
    ViewCompiles = 0;
    Form2->Button3.UserClick();
    EXPECT_EQ(Room(1).PortalCount, 0);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(ViewCompiles, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PortalListTest, AListClickLoadsTheViewIntoTheFieldsWithoutRedrawing) {
    SetViews(2);
    Room(1).Portals[1] = TPortalView{pvFloor, 0, 3, 5, 6, 2, 2};
    ViewCompiles = 0;
    Form2->ListBox1.UserClick(1);
    // The view's target room, width and height go into SpinEdit9, SpinEdit8 and SpinEdit10, and
    // pvFloor becomes combo index 5.
    EXPECT_EQ(Form2->SpinEdit9.Value(), 3);
    EXPECT_EQ(Form2->SpinEdit8.Value(), 5);
    EXPECT_EQ(Form2->SpinEdit10.Value(), 6);
    EXPECT_EQ(Form2->ComboBox1.ItemIndex(), 5);
    EXPECT_EQ(ViewCompiles, 0);
    // A click below the items of an empty list selects nothing and loads nothing.
    FillList(0);
    Form2->ListBox1.UserClick(-1);
    // The fields keep what the previous list click loaded.
    EXPECT_EQ(Form2->SpinEdit9.Value(), 3);
    EXPECT_EQ(Form2->ComboBox1.ItemIndex(), 5);
}

} // namespace
