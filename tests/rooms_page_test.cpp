// The tool window's rooms page and the Send to commands, driven as a user drives them: the room dialog
// and the rebuild warning answered by script, the view drawn on the offscreen panel.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/room_limits.h"
#include "editor_fixture.h"
#include "project/project_file.h"
#include "view/gl_setup.h"

namespace {

// What the room dialog is answered with.
struct TRoomEntry {
    int numZ = 10, numX = 10;
    int x = 100, y = 32, z = 100, height = 3;
    int ambient = 16;
    int floorTop = 1, floorWalls = 1, ceilingTop = 1, ceilingWalls = 1;
    bool water = false, windRain = false, quicksand = false, sky = false;
    std::string name; // empty: keep the offered name
    bool rebuild = false;
};

void FillRoomDialog(TForm3& d, const TRoomEntry& s) {
    d.SpinEdit1.SetValue(s.numZ);
    d.SpinEdit2.SetValue(s.numX);
    d.SpinEdit10.SetValue(s.x);
    d.SpinEdit3.SetValue(s.y);
    d.SpinEdit11.SetValue(s.z);
    d.SpinEdit4.SetValue(s.height);
    d.SpinEdit5.SetValue(s.ambient);
    d.SpinEdit6.SetValue(s.floorTop);
    d.SpinEdit8.SetValue(s.floorWalls);
    d.SpinEdit7.SetValue(s.ceilingTop);
    d.SpinEdit9.SetValue(s.ceilingWalls);
    d.CheckBox1.SetChecked(s.water);
    d.CheckBox3.SetChecked(s.windRain);
    d.CheckBox4.SetChecked(s.quicksand);
    d.CheckBox2.SetChecked(s.sky);
    if (!s.name.empty()) d.Edit1.SetText(s.name);
    d.CheckBox5.SetChecked(s.rebuild);
}

std::vector<int> FloorsOf(const TEditorRoom& r) {
    std::vector<int> out;
    for (int k = 0; k < r.Grid.NumZSectors * r.Grid.NumXSectors; ++k)
        out.push_back(r.Grid.Sectors[k].Floor);
    return out;
}

class RoomsPageTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The plain surface texture that start-up makes from "solid.bmp" (white here) and lays on every
        // face in wireframe and solid mode.
        const std::vector<std::uint8_t> white(8 * 8 * 3, 255);
        ViewPanel().Surface().MakeCurrent();
        MakeTexture(4000, 8, 8, GL_RGB, white.data(), 0);
        Form1->Scene->SolidTexture = 4000;
    }

    TForm2& Tools() { return *Form2; }
    TEditorRoom& Room(int n) { return Project.Rooms[n - 1]; }

    // Add, with the room dialog answered OK.
    void AddRoom(const TRoomEntry& entry) {
        Backend().AnswerModal(*Form3, [entry](TForm& f) {
            auto& d = static_cast<TForm3&>(f);
            FillRoomDialog(d, entry);
            d.Button1.Click();
            return mrOk;
        });
        Tools().SpeedButton19.UserClick();
    }
    void AddRooms(int count) {
        for (int i = 0; i < count; ++i) {
            TRoomEntry s;
            s.name = std::string(1, char('A' + i));
            AddRoom(s);
        }
    }

    // Properties, with the room dialog answered by `dialog` (which fills it and says OK or CANCEL) and
    // the warning, when it comes, by `warning`.
    void EditProperties(const TRoomEntry& entry, int dialogAnswer, int warningAnswer = mrCancel) {
        Backend().AnswerModal(*Form3, [entry, dialogAnswer, this](TForm& f) {
            auto& d = static_cast<TForm3&>(f);
            captionWhileEditing = d.Caption();
            rebuildShownWhileEditing = d.CheckBox5.Visible();
            FillRoomDialog(d, entry);
            (dialogAnswer == mrOk ? d.Button1 : d.Button2).Click();
            return dialogAnswer;
        });
        Backend().AnswerModal(*Form4, [warningAnswer](TForm& f) {
            auto& w = static_cast<TForm4&>(f);
            (warningAnswer == mrOk ? w.Button1 : w.Button2).Click();
            return warningAnswer;
        });
        const std::size_t before = Backend().ModalsShown.size();
        Tools().SpeedButton20.UserClick();
        warningShown = std::count(Backend().ModalsShown.begin() + static_cast<long>(before),
                                  Backend().ModalsShown.end(), Form4) > 0;
    }

    // The dialog is reset on every path of Properties.
    void ExpectDialogReset() {
        EXPECT_EQ(Form3->Caption(), "Add New Room");
        EXPECT_FALSE(Form3->CheckBox5.Visible());
        EXPECT_FALSE(Form3->CheckBox5.Checked());
    }

    bool Shown(TForm* form) const {
        const auto& shown = app_.Backend.ModalsShown;
        return std::find(shown.begin(), shown.end(), form) != shown.end();
    }

    std::vector<std::uint32_t> Frame() {
        TOffscreenSurface& s = ViewPanel().Offscreen();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                out.push_back(s.FrontPixel(x, y) & 0xFFFFFF);
        return out;
    }
    int CountPixels(std::uint32_t rgb) {
        const auto f = Frame();
        return static_cast<int>(std::count(f.begin(), f.end(), rgb & 0xFFFFFF));
    }
    int CountDrawn() {
        const auto f = Frame();
        return static_cast<int>(f.size() - std::count(f.begin(), f.end(), 0u));
    }

    int PickAt(int x, int y) {
        ViewPanel().DoMouseMove({}, x, y);
        Form1->Viewport->Pick();
        return Form1->Viewport->PickedName;
    }

    void GivePortalViews(int room, int count) {
        TEditorRoom& r = Room(room);
        r.PortalCount = count;
        for (int v = 0; v < count; ++v)
            r.Portals[v] =
                TPortalView{pvFront, 0, static_cast<std::uint16_t>(room == 1 ? 2 : 1), 2 + v, 2, 5, 3};
    }

    std::string captionWhileEditing;
    bool rebuildShownWhileEditing = false;
    bool warningShown = false;
};

const std::uint32_t Green = Rgba(0, 255, 0) & 0xFFFFFF;
const std::uint32_t White = Rgba(255, 255, 255) & 0xFFFFFF;
const std::uint32_t Yellow = Rgba(255, 255, 0) & 0xFFFFFF;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Add

TEST_F(RoomsPageTest, AddOnANewProjectMakesRoomOneCurrentListedAndFramed) {
    std::string offered;
    Backend().AnswerModal(*Form3, [&](TForm& f) {
        auto& d = static_cast<TForm3&>(f);
        offered = d.Edit1.Text();
        d.Button1.Click(); // the dialog's start values
        return mrOk;
    });
    Tools().SpeedButton19.UserClick();

    EXPECT_EQ(offered, "Room #1");
    ASSERT_EQ(Project.RoomCount, 1);
    EXPECT_EQ(Project.CurrentRoom, 1);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 1);
    const TEditorRoom& r = Room(1);
    EXPECT_EQ(r.Grid.NumZSectors, 10);
    EXPECT_EQ(r.Grid.NumXSectors, 10);
    EXPECT_EQ(r.PosX, 100);
    EXPECT_EQ(r.PosZ, 100);
    EXPECT_EQ(r.PosY, 32);
    EXPECT_EQ(r.Height, 3);
    EXPECT_EQ(r.Ambient, 16);
    EXPECT_EQ(r.DefaultLight, 16);
    EXPECT_EQ(r.Name.Str(), "Room #1");
    for (int i = 0; i < NumDefaultTextures; ++i)
        EXPECT_EQ(r.DefaultTextures[i], 0) << i;
    EXPECT_EQ(r.Grid.Sectors[11].Floor, 0); // an inner sector
    EXPECT_EQ(r.Grid.Sectors[0].Floor, 3);  // the border ring

    EXPECT_EQ(Tools().ListBox2.Items(), std::vector<std::string>{"Room #1"});
    EXPECT_EQ(Tools().ListBox2.ItemIndex(), 0);
    EXPECT_EQ(Tools().SpinEdit5.Value(), 100);
    EXPECT_EQ(Tools().SpinEdit6.Value(), 32);
    EXPECT_EQ(Tools().SpinEdit7.Value(), 100);
    EXPECT_EQ(Form1->Label2.Caption(), "Room #1");

    // The room's centre at the origin; the camera 4 units before its front, the 10 columns scaled to 6.
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->X), -105.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->Y), -33.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->Z), 105.0f);
    EXPECT_FLOAT_EQ(Form1->Camera->Z, 9.0f);
    EXPECT_FLOAT_EQ(Form1->Camera->X, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Viewport->ViewScaleX), 0.6f);
    // Drawn once, however many spinners refreshed on the way.
    EXPECT_EQ(ViewCompiles, 1);
    EXPECT_GT(CountPixels(Green), 0);

    // The dialog keeps its values: the next Add offers the next name over the last room's values.
    TRoomEntry second;
    second.x = 40;
    AddRoom(second);
    Backend().AnswerModal(*Form3, [&](TForm& f) {
        auto& d = static_cast<TForm3&>(f);
        offered = d.Edit1.Text();
        EXPECT_EQ(d.SpinEdit10.Value(), 40);
        return mrCancel;
    });
    Tools().SpeedButton19.UserClick();
    EXPECT_EQ(offered, "Room #3");
}

TEST_F(RoomsPageTest, AddCancelledChangesNothing) {
    AddRooms(1);
    const int compiles = ViewCompiles;
    Backend().AnswerModal(*Form3, [](TForm& f) {
        static_cast<TForm3&>(f).Button2.Click();
        return mrCancel;
    });
    Tools().SpeedButton19.UserClick();
    EXPECT_EQ(Project.RoomCount, 1);
    EXPECT_EQ(Project.CurrentRoom, 1);
    EXPECT_EQ(Tools().ListBox2.Count(), 1);
    EXPECT_EQ(ViewCompiles, compiles);
    EXPECT_EQ(Form3->Edit1.Text(), "Room #2"); // only the offered name stays
    EXPECT_EQ(Room(2).Grid.NumZSectors, 0);
}

// Room 129 has no record: Add and Clone refuse with a message, and the list stays one item per room.
TEST_F(RoomsPageTest, AddAndCloneRefuseA129thRoom) {
    AddRooms(1);
    for (int i = 1; i < MaxProjectRooms; ++i)
        Tools().SpeedButton22.UserClick();
    ASSERT_EQ(Project.RoomCount, 128);
    ASSERT_EQ(Tools().ListBox2.Count(), 128);
    const TEditorRoom before = Room(128);
    TakeMessages();
    Backend().ModalsShown.clear();

    Tools().SpeedButton19.UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{NoMoreRoomsMessage});
    EXPECT_FALSE(Shown(Form3)); // refused before the user fills the dialog
    Tools().SpeedButton22.UserClick();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{NoMoreRoomsMessage});

    EXPECT_EQ(Project.RoomCount, 128);
    EXPECT_EQ(Tools().ListBox2.Count(), 128);
    EXPECT_EQ(Project.CurrentRoom, 1);
    EXPECT_EQ(std::memcmp(&before, &Room(128), sizeof before), 0);
}

// The portal commands work on the list of portal views: after Add it must be the new room's (empty).
TEST_F(RoomsPageTest, AddShowsTheNewRoomsPortalViews) {
    AddRooms(1);
    GivePortalViews(1, 2);
    Tools().ListBox2.UserClick(0);
    ASSERT_EQ(Tools().ListBox1.Items(), (std::vector<std::string>{"Door #1", "Door #2"}));
    AddRooms(1);
    EXPECT_EQ(Tools().ListBox1.Count(), 0);
}

// A room added where a deleted room lay starts from nothing: no old portal views, no sector kinds, no
// sectors beyond its grid.
TEST_F(RoomsPageTest, AddInADeletedRoomsPlaceStartsFromAZeroedRecord) {
    AddRooms(3);
    GivePortalViews(3, 3);
    Room(3).Styles[5].Kind = skSidePortal;
    Room(3).Styles[600].Kind = skRoomAbove;
    Room(3).Grid.Sectors[600].Floor = 4;
    Room(3).Flags[5] = 1;
    Tools().SpeedButton21.UserClick();
    ASSERT_EQ(Project.RoomCount, 2);

    TRoomEntry small;
    small.numZ = small.numX = 4;
    AddRoom(small);
    ASSERT_EQ(Project.RoomCount, 3);
    const TEditorRoom& r = Room(3);
    EXPECT_EQ(r.Grid.NumZSectors, 4);
    EXPECT_EQ(r.PortalCount, 0);
    const TPortalView none{};
    EXPECT_EQ(std::memcmp(&r.Portals[0], &none, sizeof none), 0);
    for (int k = 0; k < MaxSectors; ++k)
        ASSERT_EQ(+r.Styles[k].Kind, +skNone) << "sector " << k + 1;
    EXPECT_EQ(r.Grid.Sectors[600].Floor, 0);
    EXPECT_EQ(+r.Flags[5], 0);
    EXPECT_EQ(Tools().ListBox2.Items(), (std::vector<std::string>{"A", "B", "Room #3"}));
}

// ---------------------------------------------------------------------------------------------------------
// Properties

TEST_F(RoomsPageTest, PropertiesAmbientOnlyRelightsEveryStyleWithoutAWarning) {
    TRoomEntry s;
    s.numZ = s.numX = 20;
    s.name = "Hall";
    AddRoom(s);
    Room(1).Grid.Sectors[44].Floor = 2; // painted
    Room(1).Styles[400].FloorLights[0] = 7;
    const int compiles = ViewCompiles;

    s.ambient = 20;
    EditProperties(s, mrOk);
    EXPECT_FALSE(warningShown);
    EXPECT_EQ(captionWhileEditing, "Edit Room Properties");
    EXPECT_TRUE(rebuildShownWhileEditing);
    const TEditorRoom& r = Room(1);
    EXPECT_EQ(r.Ambient, 20);
    EXPECT_EQ(r.DefaultLight, 20);
    for (int k = 0; k < 400; ++k)
        for (int i = 0; i < NumFaceSlots; ++i) {
            ASSERT_EQ(+r.Styles[k].FloorLights[i], 20) << "style " << k + 1;
            ASSERT_EQ(+r.Styles[k].CeilingLights[i], 20) << "style " << k + 1;
        }
    EXPECT_EQ(+r.Styles[400].FloorLights[0], 7); // beyond the grid
    EXPECT_EQ(r.Grid.Sectors[44].Floor, 2);      // the grid stays
    EXPECT_EQ(ViewCompiles, compiles);           // nothing drawn changed
    ExpectDialogReset();
}

TEST_F(RoomsPageTest, PropertiesSizeChangeAnsweredCancelStoresAllButTheGrid) {
    TRoomEntry s;
    AddRoom(s);
    Room(1).Grid.Sectors[44].Floor = 2;
    const auto floors = FloorsOf(Room(1));

    s.numZ = 12;
    s.name = "Renamed";
    s.x = 60;
    s.z = 70;
    s.y = 20;
    s.ambient = 9;
    s.floorTop = 5;
    s.floorWalls = 0;
    s.ceilingTop = 7;
    s.ceilingWalls = 8;
    s.water = s.sky = true;
    EditProperties(s, mrOk, mrCancel);

    EXPECT_TRUE(warningShown);
    const TEditorRoom& r = Room(1);
    EXPECT_EQ(r.Grid.NumZSectors, 10);
    EXPECT_EQ(FloorsOf(r), floors);
    EXPECT_EQ(r.Name.Str(), "Renamed");
    EXPECT_EQ(r.PosX, 60);
    EXPECT_EQ(r.PosZ, 70);
    EXPECT_EQ(r.PosY, 20);
    EXPECT_EQ(r.Ambient, 9);
    const int textures[NumDefaultTextures] = {-1, -1, -1, -1, 4, 7, 7, 7, 7, 6};
    for (int i = 0; i < NumDefaultTextures; ++i)
        EXPECT_EQ(r.DefaultTextures[i], textures[i]) << i;
    EXPECT_EQ(+r.Flags[rfWater], 1);
    EXPECT_EQ(+r.Flags[rfSky], 1);
    EXPECT_EQ(+r.Flags[rfWindRain], 0);
    // The list, the label and the position spinners follow the stored room.
    EXPECT_EQ(Tools().ListBox2.Item(0), "Renamed");
    EXPECT_EQ(Form1->Label2.Caption(), "Renamed");
    EXPECT_EQ(Tools().SpinEdit5.Value(), 60);
    EXPECT_EQ(Tools().SpinEdit6.Value(), 20);
    EXPECT_EQ(Tools().SpinEdit7.Value(), 70);
    ExpectDialogReset();
}

// The sectors are laid out for one height: a new height asks the warning like a new size.
TEST_F(RoomsPageTest, PropertiesHeightChangeAsksTheRebuildWarning) {
    TRoomEntry s;
    AddRoom(s);
    s.height = 5;

    EditProperties(s, mrOk, mrCancel);
    EXPECT_TRUE(warningShown);
    EXPECT_EQ(Room(1).Height, 3);
    EXPECT_EQ(Room(1).Grid.Sectors[0].Ceiling, 3);
    ExpectDialogReset();

    EditProperties(s, mrOk, mrOk);
    EXPECT_TRUE(warningShown);
    EXPECT_EQ(Room(1).Height, 5);
    EXPECT_EQ(Room(1).Grid.Sectors[0].Floor, 5);    // the ring
    EXPECT_EQ(Room(1).Grid.Sectors[11].Ceiling, 5); // an inner sector
    ExpectDialogReset();
}

TEST_F(RoomsPageTest, PropertiesCancelledInTheDialogStoresNothing) {
    TRoomEntry s;
    AddRoom(s);
    const TEditorRoom before = Room(1);
    s.numZ = 4;
    s.name = "Other";
    s.x = 3;
    s.rebuild = true;
    EditProperties(s, mrCancel);
    EXPECT_FALSE(warningShown);
    EXPECT_EQ(std::memcmp(&before, &Room(1), sizeof before), 0);
    EXPECT_EQ(Tools().ListBox2.Item(0), "Room #1");
    ExpectDialogReset();
}

TEST_F(RoomsPageTest, PropertiesRebuildWithOkLaysTheGridOutWithTheNewDefaults) {
    TRoomEntry s;
    s.numZ = s.numX = 6;
    AddRoom(s);
    GivePortalViews(1, 2);
    TEditorRoom& r = Room(1);
    r.Grid.Sectors[7].Floor = 2;
    r.Grid.Sectors[7].RoomAbove = 3;
    r.Styles[7].Kind = skSidePortal; // a door
    r.Styles[7].FloorShape = 4;

    s.rebuild = true;
    s.floorTop = 12;
    EditProperties(s, mrOk, mrOk);
    EXPECT_TRUE(warningShown);
    EXPECT_EQ(r.Grid.NumZSectors, 6);
    EXPECT_EQ(r.Grid.Sectors[7].Floor, 0);
    EXPECT_EQ(r.Grid.Sectors[7].RoomAbove, 255);
    // No door to room 255 is left behind.
    EXPECT_EQ(+r.Styles[7].Kind, +skNone);
    EXPECT_EQ(+r.Styles[7].FloorShape, 0);
    EXPECT_EQ(+r.Styles[7].FloorTextures[texSurface], 11);
    EXPECT_EQ(r.PortalCount, 2); // the portal views stay
    ExpectDialogReset();
}

TEST_F(RoomsPageTest, PropertiesWithoutRoomsShowsNoDialog) {
    Tools().SpeedButton20.UserClick();
    EXPECT_FALSE(Shown(Form3));
    EXPECT_EQ(Project.RoomCount, 0);
    ExpectDialogReset();
}

// ---------------------------------------------------------------------------------------------------------
// Delete, Clone, the list

TEST_F(RoomsPageTest, DeleteRemovesTheLastRoomWhicheverIsCurrent) {
    AddRooms(3);
    Room(2).PosX = 44;
    GivePortalViews(2, 1);
    Tools().ListBox2.UserClick(0);
    ASSERT_EQ(Project.CurrentRoom, 1);
    const int compiles = ViewCompiles;

    Tools().SpeedButton21.UserClick();
    EXPECT_EQ(Project.RoomCount, 2);
    EXPECT_EQ(Project.CurrentRoom, 2);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
    EXPECT_EQ(Tools().ListBox2.Items(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Tools().ListBox2.ItemIndex(), 1);
    EXPECT_EQ(Form1->Label2.Caption(), "B");
    EXPECT_EQ(Tools().SpinEdit5.Value(), 44);
    EXPECT_EQ(Tools().ListBox1.Items(), std::vector<std::string>{"Door #1"});
    EXPECT_EQ(ViewCompiles, compiles + 1);

    // The project keeps at least one room.
    Tools().SpeedButton21.UserClick();
    Tools().SpeedButton21.UserClick();
    EXPECT_EQ(Project.RoomCount, 1);
    EXPECT_EQ(Tools().ListBox2.Count(), 1);
}

TEST_F(RoomsPageTest, CloneCopiesTheCurrentRoomOneSectorFurtherAndStaysPut) {
    AddRooms(3);
    Tools().ListBox2.UserClick(1);
    TEditorRoom& source = Room(2);
    source.PosX = 10;
    source.PosZ = 20;
    Tools().SpinEdit5.SetValue(10);
    Tools().SpinEdit7.SetValue(20);
    GivePortalViews(2, 3);
    source.Styles[3].FloorShape = 6;
    source.Grid.Sectors[3].Floor = 1;
    for (int i = 0; i < NumRoomFlags; ++i)
        source.Flags[i] = 1;
    const int compiles = ViewCompiles;

    Tools().SpeedButton22.UserClick();
    ASSERT_EQ(Project.RoomCount, 4);
    const TEditorRoom& copy = Room(4);
    EXPECT_EQ(copy.PosX, 11);
    EXPECT_EQ(copy.PosZ, 21);
    EXPECT_EQ(copy.Name.Str(), "B");
    EXPECT_EQ(std::memcmp(&copy.Grid, &source.Grid, sizeof copy.Grid), 0);
    EXPECT_EQ(std::memcmp(copy.Styles, source.Styles, sizeof copy.Styles), 0);
    EXPECT_EQ(copy.PortalCount, 3);
    EXPECT_EQ(std::memcmp(copy.Portals, source.Portals, sizeof copy.Portals), 0);
    for (int i = 0; i < NumRoomFlags; ++i)
        EXPECT_EQ(+copy.Flags[i], 1) << "flag " << i; // the sky flag too

    EXPECT_EQ(Project.CurrentRoom, 2);
    EXPECT_EQ(Tools().ListBox2.Items(), (std::vector<std::string>{"A", "B", "C", "B"}));
    EXPECT_EQ(Tools().ListBox2.ItemIndex(), 1);
    EXPECT_EQ(Tools().SpinEdit5.Value(), 10);
    EXPECT_EQ(ViewCompiles, compiles);

    // The copy stays where the position spinners can show it.
    source.PosX = 200;
    Tools().SpeedButton22.UserClick();
    EXPECT_EQ(Room(5).PosX, 200);
}

TEST_F(RoomsPageTest, CloneWithoutRoomsDoesNothing) {
    Tools().SpeedButton22.UserClick();
    EXPECT_EQ(Project.RoomCount, 0);
    EXPECT_EQ(Tools().ListBox2.Count(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(RoomsPageTest, ListClickMakesTheRoomCurrentAndLoadsThePage) {
    AddRooms(2);
    TEditorRoom& first = Room(1);
    first.PosX = 7;
    first.PosY = 9;
    first.PosZ = 8;
    GivePortalViews(1, 2);
    first.Portals[0] = TPortalView{pvCeiling, 0, 2, 4, 5, 2, 2};
    const int compiles = ViewCompiles;

    Tools().ListBox2.UserClick(0);
    EXPECT_EQ(Project.CurrentRoom, 1);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 1);
    EXPECT_EQ(Tools().SpinEdit5.Value(), 7);
    EXPECT_EQ(Tools().SpinEdit6.Value(), 9);
    EXPECT_EQ(Tools().SpinEdit7.Value(), 8);
    EXPECT_EQ(Form1->Label2.Caption(), "A");
    EXPECT_EQ(Tools().ListBox1.Items(), (std::vector<std::string>{"Door #1", "Door #2"}));
    EXPECT_EQ(Tools().ListBox1.ItemIndex(), 0);
    EXPECT_EQ(Tools().SpinEdit9.Value(), 2);
    EXPECT_EQ(Tools().SpinEdit8.Value(), 4);
    EXPECT_EQ(Tools().SpinEdit10.Value(), 5);
    EXPECT_EQ(Tools().ComboBox1.ItemIndex(), pvCeiling - 1);
    EXPECT_EQ(ViewCompiles, compiles + 1);
}

// A click that selects nothing (an empty list, or below the items with no selection) makes no room
// current: room 0 would send the spinners and Clone outside the rooms.
TEST_F(RoomsPageTest, ListClickSelectingNothingDoesNothing) {
    Tools().ListBox2.UserClick(-1);
    EXPECT_EQ(Project.CurrentRoom, 1);
    EXPECT_EQ(ViewCompiles, 0);

    AddRooms(2);
    Tools().ListBox2.SetItemIndex(-1);
    const int compiles = ViewCompiles;
    Tools().ListBox2.UserClick(-1);
    EXPECT_EQ(Project.CurrentRoom, 2);
    EXPECT_EQ(Form1->Scene->CurrentRoom, 2);
    EXPECT_EQ(ViewCompiles, compiles);
    Tools().SpeedButton22.UserClick();
    EXPECT_EQ(Room(3).PosX, 101);
}

// ---------------------------------------------------------------------------------------------------------
// Position spinners, neighbour, Center Camera

TEST_F(RoomsPageTest, PositionSpinnersStoreIntoTheCurrentRoom) {
    Tools().SpinEdit5.UserSetText("42"); // no room yet: nothing to store into
    EXPECT_EQ(Room(1).PosX, 0);

    TRoomEntry s;
    s.height = 10;
    AddRoom(s);
    struct Case {
        TSpinEdit TForm2::*spinner;
        const char* typed;
        int shown, x, y, z;
    };
    const Case cases[] = {
        {&TForm2::SpinEdit5, "42", 42, 42, 32, 100},
        {&TForm2::SpinEdit7, "17", 17, 42, 32, 17},
        {&TForm2::SpinEdit6, "12", 12, 42, 12, 17},
        // The spinner allows 64 for every room; the room's top stays inside the world.
        {&TForm2::SpinEdit6, "60", 54, 42, 54, 17},
        {&TForm2::SpinEdit5, "300", 200, 200, 54, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int compiles = ViewCompiles;
        TSpinEdit& spinner = Tools().*c.spinner;
        spinner.UserSetText(c.typed);
        EXPECT_EQ(spinner.Value(), c.shown);
        EXPECT_EQ(Room(1).PosX, c.x);
        EXPECT_EQ(Room(1).PosY, c.y);
        EXPECT_EQ(Room(1).PosZ, c.z);
        EXPECT_EQ(ViewCompiles, compiles + 1);
    }
}

// The neighbour room carries pick name 999; "Current Only" takes it out of the view and out of the picks
// without losing the spinner's number.
TEST_F(RoomsPageTest, NeighbourSpinnerAndCurrentOnlyDecideWhatIsDrawnAndPicked) {
    TRoomEntry small;
    small.numZ = small.numX = 4;
    small.height = 2;
    AddRoom(small);
    TRoomEntry big; // behind room 1 and wider, so it shows around it
    big.numZ = big.numX = 14;
    big.x = 95;
    big.z = 104;
    big.y = 30;
    big.height = 6;
    AddRoom(big);
    Tools().ListBox2.UserClick(0);
    Tools().Button4.UserClick();
    Tools().RadioButton4.UserClick(); // solid: each room covers what it draws

    const std::vector<std::uint32_t> alone = Frame();
    Tools().SpinEdit11.UserSetText("2");
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 2);
    const std::vector<std::uint32_t> both = Frame();
    // A pixel well inside what only the neighbour covers.
    const int w = ViewPanel().Offscreen().Width(), h = ViewPanel().Offscreen().Height();
    auto onlyNeighbour = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int at = (y + dy) * w + (x + dx);
                if (alone[at] != 0 || both[at] == 0) return false;
            }
        return true;
    };
    int px = -1, py = -1;
    for (int y = 4; y < h - 4 && px < 0; y += 2)
        for (int x = 4; x < w - 4 && px < 0; x += 2)
            if (onlyNeighbour(x, y)) px = x, py = y;
    ASSERT_GE(px, 0) << "the neighbour room is not in view";
    EXPECT_EQ(PickAt(px, py), 999);
    EXPECT_GT(PickAt(w / 2, h / 2), 0); // room 1's sectors
    EXPECT_LT(PickAt(w / 2, h / 2), 999);

    Tools().CheckBox1.UserClick(); // Current Only
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 0);
    EXPECT_EQ(PickAt(px, py), 0);
    EXPECT_EQ(Frame(), alone);
    Tools().SpinEdit11.UserSetText("1");
    Tools().SpinEdit11.UserSetText("2");
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 0);
    EXPECT_EQ(PickAt(px, py), 0);

    Tools().CheckBox1.UserClick();
    EXPECT_EQ(Form1->Scene->NeighbourRoom, 2);
    EXPECT_EQ(PickAt(px, py), 999);
    EXPECT_EQ(Frame(), both);
}

TEST_F(RoomsPageTest, CenterCameraFramesTheCurrentRoom) {
    AddRooms(1);
    TRoomEntry s;
    s.numX = 4;
    s.numZ = 2;
    s.x = 10;
    s.z = 4;
    s.y = 30;
    s.height = 4;
    AddRoom(s);
    Tools().ListBox2.UserClick(0);
    Form1->Viewport->ViewRotY = 40; // the user turned the view
    Tools().ListBox2.UserClick(1);
    Tools().Button4.UserClick();
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->X), -12.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->Y), -32.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Scene->Z), 5.0f);
    EXPECT_FLOAT_EQ(Form1->Camera->Z, 5.0f);
    EXPECT_EQ(Form1->Viewport->ViewRotY, 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Form1->Viewport->ViewScaleX), 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Render mode and Hide Portals

TEST_F(RoomsPageTest, RenderModesAndHidePortalsShowInThePicture) {
    AddRooms(1);
    GivePortalViews(1, 1);
    Tools().ListBox2.UserClick(0);

    // Wireframe (the start): green outlines, nothing filled white.
    EXPECT_GT(CountPixels(Green), 0);
    EXPECT_EQ(CountPixels(White), 0);
    const int yellow = CountPixels(Yellow);
    EXPECT_GT(yellow, 0);

    Tools().RadioButton4.UserClick();
    EXPECT_EQ(Form1->Scene->RenderMode, rmSolid);
    EXPECT_GT(CountPixels(White), 1000);

    // Textured draws only once the level's textures exist.
    Tools().RadioButton5.UserClick();
    EXPECT_EQ(Form1->Scene->RenderMode, rmTextured);
    EXPECT_EQ(CountDrawn(), 0);

    Tools().RadioButton3.UserClick();
    EXPECT_EQ(Form1->Scene->RenderMode, rmWireframe);
    EXPECT_EQ(CountPixels(White), 0);
    EXPECT_EQ(CountPixels(Yellow), yellow);

    Tools().CheckBox5.UserClick();
    EXPECT_TRUE(Form1->Scene->HidePortals);
    EXPECT_EQ(CountPixels(Yellow), 0);
    EXPECT_GT(CountPixels(Green), 0);
    Tools().CheckBox5.UserClick();
    EXPECT_FALSE(Form1->Scene->HidePortals);
    EXPECT_EQ(CountPixels(Yellow), yellow);
}

// ---------------------------------------------------------------------------------------------------------
// Send to

namespace {

struct TPlaced {
    int numX = 10, numZ = 10, height = 3, x = 100, y = 32, z = 100;
};

struct TSendCase {
    const char* what;
    TMenuItem* TForm1::*command;
    TPlaced current, neighbour;
    int spinner; // the neighbour spinner
    int x, y, z; // where the current room ends
};

} // namespace

TEST_F(RoomsPageTest, SendToPlacesTheCurrentRoomAgainstTheNeighbour) {
    auto placed = [](int numX, int numZ, int height, int x, int y, int z) {
        return TPlaced{numX, numZ, height, x, y, z};
    };
    const TSendCase cases[] = {
        {"front", &TForm1::SendtoFront1, placed(6, 6, 3, 1, 1, 1), placed(5, 12, 3, 30, 5, 10), 2, 30, 5, 20},
        {"back, clamped at 0", &TForm1::SendtoBack1, placed(6, 12, 3, 1, 1, 1), placed(5, 5, 3, 30, 5, 5), 2,
         30, 5, 0},
        {"left", &TForm1::SendtoLeft1, placed(4, 6, 3, 1, 1, 1), placed(5, 5, 3, 100, 7, 40), 2, 98, 7, 40},
        {"right", &TForm1::SendtoRight1, placed(4, 6, 3, 1, 1, 1), placed(9, 5, 3, 100, 7, 40), 2, 107, 7,
         40},
        {"down, clamped at 1", &TForm1::SendtoDown1, placed(5, 5, 3, 1, 50, 1), placed(5, 5, 3, 8, 2, 9), 2,
         8, 1, 9},
        {"down", &TForm1::SendtoDown1, placed(5, 5, 3, 1, 50, 1), placed(5, 5, 3, 8, 20, 9), 2, 8, 17, 9},
        {"up, top kept at 64", &TForm1::SendtoUp1, placed(5, 5, 30, 1, 1, 1), placed(5, 5, 10, 8, 30, 9), 2,
         8, 34, 9},
        {"right of itself", &TForm1::SendtoRight1, placed(6, 5, 3, 50, 10, 60), placed(5, 5, 3, 1, 1, 1), 1,
         54, 10, 60},
        // A horizontal send takes the neighbour's bottom, but the room's top stays inside the world.
        {"front of a room standing high", &TForm1::SendtoFront1, placed(5, 5, 10, 1, 1, 1),
         placed(5, 5, 4, 40, 60, 40), 2, 40, 54, 43},
        // Positions stay where the spinners can show them.
        {"right beyond 200", &TForm1::SendtoRight1, placed(5, 5, 3, 1, 1, 1), placed(10, 5, 3, 195, 9, 30), 2,
         200, 9, 30},
        {"front beyond 200", &TForm1::SendtoFront1, placed(5, 5, 3, 1, 1, 1), placed(5, 5, 3, 30, 9, 199), 2,
         30, 9, 200},
        {"neighbour 0", &TForm1::SendtoRight1, placed(5, 5, 3, 1, 2, 3), placed(5, 5, 3, 50, 9, 30), 0, 1, 2,
         3},
        {"neighbour beyond the rooms", &TForm1::SendtoUp1, placed(5, 5, 3, 1, 2, 3),
         placed(5, 5, 3, 50, 9, 30), 3, 1, 2, 3},
    };
    for (const TSendCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearProject(Project);
        Tools().ListBox2.Clear();
        for (const TPlaced& p : {c.current, c.neighbour}) {
            TRoomEntry s;
            s.numX = p.numX;
            s.numZ = p.numZ;
            s.height = p.height;
            s.x = p.x;
            s.y = p.y;
            s.z = p.z;
            AddRoom(s);
        }
        Tools().ListBox2.UserClick(0);
        Tools().SpinEdit11.UserSetText(std::to_string(c.spinner));
        const int compiles = ViewCompiles;
        (Form1->*c.command)->UserClick();
        const TEditorRoom& r = Room(1);
        EXPECT_EQ(r.PosX, c.x);
        EXPECT_EQ(r.PosY, c.y);
        EXPECT_EQ(r.PosZ, c.z);
        EXPECT_EQ(Tools().SpinEdit5.Value(), c.x);
        EXPECT_EQ(Tools().SpinEdit6.Value(), c.y);
        EXPECT_EQ(Tools().SpinEdit7.Value(), c.z);
        // Sizes stay; the view is drawn once when the room moved.
        EXPECT_EQ(r.Grid.NumXSectors, c.current.numX);
        EXPECT_EQ(r.Height, c.current.height);
        const bool moved = c.spinner >= 1 && c.spinner <= 2;
        EXPECT_EQ(ViewCompiles, compiles + (moved ? 1 : 0));
    }
}

// A height from a file above 63 leaves no bottom inside the world: the room stands at 1 rather than at 0 or
// a wrapped byte.
TEST_F(RoomsPageTest, SendDownAndUpKeepARoomOfHeight64OrMoreAtTheBottom) {
    AddRooms(2);
    Tools().ListBox2.UserClick(0);
    Tools().SpinEdit11.UserSetText("2");
    for (TMenuItem* TForm1::*command : {&TForm1::SendtoUp1, &TForm1::SendtoDown1}) {
        Room(1).Height = 70;
        (Form1->*command)->UserClick();
        EXPECT_EQ(Room(1).PosY, 1);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The height selector after the rooms change under it

// The label shows the level the next click paints with, whichever command clamped the selector: a new
// lower room, Delete, a lower height in Properties, another room from the list; a room as high as before
// keeps the level.
TEST_F(RoomsPageTest, TheHeightSelectorsLabelFollowsEveryClamp) {
    const auto up = [](int times) {
        for (int i = 0; i < times; ++i)
            Form1->UserKeyDown(vkUp, {});
    };
    const auto expectLevel = [](int level) {
        EXPECT_EQ(Form1->Scene->EditLevel, level);
        EXPECT_EQ(Form1->Label1.Caption(), std::to_string(level + 1));
    };
    TRoomEntry s;
    s.numZ = s.numX = 4;
    s.height = 3;
    AddRoom(s);
    up(1);
    expectLevel(1);
    s.height = 1;
    AddRoom(s);
    expectLevel(0);

    // Delete: room 2 (height 1) goes, room 1 (height 3) is current; then a room 4 high again.
    Tools().SpeedButton21.UserClick();
    up(5);
    expectLevel(2);
    s.height = 4;
    AddRoom(s);
    expectLevel(2);
    up(1);
    expectLevel(3);
    Tools().SpeedButton21.UserClick();
    expectLevel(2);

    // Properties: a lower height, rebuilt.
    s.height = 2;
    EditProperties(s, mrOk, mrOk);
    ASSERT_EQ(Room(1).Height, 2);
    expectLevel(1);

    // Another room from the list.
    s.height = 6;
    AddRoom(s);
    up(5);
    expectLevel(5);
    Tools().ListBox2.UserClick(0);
    expectLevel(1);
    Tools().ListBox2.UserClick(1);
    expectLevel(1);
}
