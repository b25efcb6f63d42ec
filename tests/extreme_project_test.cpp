// Projects whose numbers lie at the ends of their types, opened, drawn, picked and built as a user would:
// every field of a room's position, size, heights and portal views at 0, all bits set, the sign bit alone
// and all bits but the sign (0, -1, the minimum and the maximum of a signed field; 0 and the maximum of an
// unsigned one). Whatever the file holds, the editor either refuses it with a message or draws and picks it,
// and the build either writes the level or refuses it naming the room. The sanitizer build is what finds an
// overflow on the way.
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "level/binfile.h"
#include "level/level_model.h"
#include "project/project_file.h"
#include "test_support.h"
#include "texture_levels.h"

namespace {

// The project: room 1 (the current one, 4 x 4) with a portal view of room 2 from sector 6, and room 2
// (3 x 3, the neighbour) with one of room 1; every sector open, every face textured.
constexpr int Sizes[2][2] = {{4, 4}, {3, 3}}; // rows, columns
constexpr std::size_t HeaderBytes = 877;

void LayOut(TEditorRoom& room, int n) {
    const int nz = Sizes[n - 1][0], nx = Sizes[n - 1][1];
    room.Name.Assign("room " + std::to_string(n));
    room.PosX = 10 + 6 * (n - 1);
    room.PosZ = 20;
    room.PosY = 20;
    room.Height = 4;
    room.Grid.NumZSectors = static_cast<std::uint16_t>(nz);
    room.Grid.NumXSectors = static_cast<std::uint16_t>(nx);
    for (int k = 0; k < nz * nx; ++k) {
        room.Grid.Sectors[k] = {0, 0xFFFF, 255, 0, 255, 4};
        for (int i = 0; i < NumFaceSlots; ++i) {
            room.Styles[k].FloorTextures[i] = i;
            room.Styles[k].CeilingTextures[i] = 5 + i;
        }
    }
    room.PortalCount = 1;
    room.Portals[0] = {pvBack, 0, static_cast<std::uint16_t>(3 - n), 1, 1, 2, 2};
}

std::size_t RoomBlockBytes(int n) {
    return 130 + 110u * Sizes[n - 1][0] * Sizes[n - 1][1] + 20;
}

// A field of a room block: where it lies from the block's start and how many bytes it has.
struct TField {
    const char* Name;
    std::size_t (*At)(int room);
    int Bytes;
};

constexpr std::size_t StartSector = 6; // column 2, row 2 of room 1; row 3 column 2 of room 2
std::size_t SectorsAt(int) {
    return 86;
}
std::size_t StylesAt(int n) {
    return 86 + 8u * Sizes[n - 1][0] * Sizes[n - 1][1];
}
std::size_t PortalsAt(int n) {
    return 86 + 110u * Sizes[n - 1][0] * Sizes[n - 1][1];
}

const TField Fields[] = {
    {"PosX", [](int) -> std::size_t { return 0; }, 4},
    {"PosZ", [](int) -> std::size_t { return 4; }, 4},
    {"PosY", [](int) -> std::size_t { return 49; }, 1},
    {"Height", [](int) -> std::size_t { return 50; }, 1},
    {"NumZSectors", [](int) -> std::size_t { return 82; }, 2},
    {"NumXSectors", [](int) -> std::size_t { return 84; }, 2},
    {"Floor", [](int n) { return SectorsAt(n) + 8 * (StartSector - 1) + 5; }, 1},
    {"Ceiling", [](int n) { return SectorsAt(n) + 8 * (StartSector - 1) + 7; }, 1},
    {"FloorShape", [](int n) { return StylesAt(n) + 102 * (StartSector - 1); }, 1},
    {"CeilingShape", [](int n) { return StylesAt(n) + 102 * (StartSector - 1) + 1; }, 1},
    {"PortalCount", [](int n) { return PortalsAt(n); }, 4},
    {"Facing", [](int n) { return PortalsAt(n) + 4; }, 1},
    {"TargetRoom", [](int n) { return PortalsAt(n) + 4 + 2; }, 2},
    {"Width", [](int n) { return PortalsAt(n) + 4 + 4; }, 4},
    {"PortalHeight", [](int n) { return PortalsAt(n) + 4 + 8; }, 4},
    {"Row", [](int n) { return PortalsAt(n) + 4 + 12; }, 4},
    {"Column", [](int n) { return PortalsAt(n) + 4 + 16; }, 4},
};

void PrintTo(const TField& field, std::ostream* os) {
    *os << field.Name;
}

// 0, all bits, the sign bit alone, all bits but the sign, in the field's width.
std::vector<std::uint32_t> ExtremesOf(int bytes) {
    const std::uint32_t all = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    const std::uint32_t sign = 1u << (8 * bytes - 1);
    return {0, all, sign, all ^ sign};
}

class ExtremeProject : public EditorTest, public ::testing::WithParamInterface<TField> {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The program's folder is the test's own, with the build's floor.dat: opening a project writes the
        // recent-files list there, which must not land beside the real program.
        std::filesystem::copy_file(VELMORAN_EDITOR_DIR "/floor.dat", dir_.File("floor.dat"));
        ExeDir = dir_.Path() + "/";
        // Textured mode draws only once a level's textures exist: the base level is opened once, and
        // the projects name none, so that each open leaves it in memory.
        std::vector<TObjectTexture> textures;
        for (int i = 0; i < 10; ++i)
            textures.push_back(
                BoxTexture({0, 64 * (i % 4), 64 * (i / 4), 64 * (i % 4) + 63, 64 * (i / 4) + 63}));
        WriteTexturedLevel(base_, textures);
        Backend().FileAnswers.push_back(base_);
        Form1->OpenBase1->UserClick();
        ASSERT_EQ(LoadedBasePath, base_);
        ASSERT_TRUE(Form1->Scene->TexturesReady);

        ClearProject(Project);
        Project.RoomCount = 2;
        Project.CurrentRoom = 1;
        LayOut(Project.Rooms[0], 1);
        LayOut(Project.Rooms[1], 2);
        file_ = ProjectFileBytes(Project);
        ClearProject(Project);
        ASSERT_EQ(file_.size(), HeaderBytes + RoomBlockBytes(1) + RoomBlockBytes(2) + 40);
    }

    // The project file with the field of room n set to value (little-endian, the field's width).
    std::string WriteWith(const TField& field, int n, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = file_;
        const std::size_t at = HeaderBytes + (n == 2 ? RoomBlockBytes(1) : 0) + field.At(n);
        for (int i = 0; i < field.Bytes; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        const std::string path = dir_.File("extreme.vlm");
        WriteBytes(path, bytes);
        return path;
    }

    void Open(const std::string& path) {
        Form1->New1->UserClick();
        Backend().FileAnswers.push_back(path);
        Form1->Open1->UserClick();
    }

    // Picks at the panel's centre, at its corners and around the centre; every name is nothing, the
    // neighbour room or a sector of the current room.
    void PickAround(int sectors) {
        const int w = Form1->Panel1->Width(), h = Form1->Panel1->Height();
        const int points[][2] = {{w / 2, h / 2}, {0, 0}, {w - 1, h - 1}, {w / 3, h / 2}, {w / 2, 2 * h / 3}};
        for (const auto& p : points) {
            Application.UserEvent([&] { ViewPanel().DoMouseMove(TShiftState{}, p[0], p[1]); });
            Form1->Viewport->Pick();
            const int name = Form1->Viewport->PickedName;
            EXPECT_TRUE(name == 0 || name == 999 || (name >= 1 && name <= sectors))
                << "picked " << name << " at " << p[0] << ", " << p[1];
        }
    }

    // Build Level with the base level of the set-up; the messages it showed.
    std::vector<std::string> Build() {
        Backend().AnswerModal(*Form7, [this](TForm& f) {
            auto& d = static_cast<TForm7&>(f);
            d.Edit4.SetText(out_);
            d.Edit3.SetText(base_);
            d.Edit5.SetText("");
            d.Edit6.SetText("");
            d.Edit7.SetText("");
            d.Button3.Click();
            return mrOk;
        });
        Form1->BuildLevel1->UserClick();
        return TakeMessages();
    }

    TTempDir dir_;
    std::string base_ = dir_.File("base.phd");
    std::string out_ = dir_.File("out.phd");
    std::vector<std::uint8_t> file_;
};

TEST_P(ExtremeProject, OpensDrawsPicksAndBuildsOrIsRefused) {
    const TField& field = GetParam();
    for (int n = 1; n <= 2; ++n)
        for (const std::uint32_t value : ExtremesOf(field.Bytes)) {
            SCOPED_TRACE("room " + std::to_string(n) + " " + field.Name + " = " + std::to_string(value));
            Open(WriteWith(field, n, value));
            const std::vector<std::string> opened = TakeMessages();
            if (!opened.empty()) {
                // Refused whole: the project stays empty, as New left it.
                EXPECT_EQ(Project.RoomCount, 0);
                continue;
            }
            ASSERT_EQ(Project.RoomCount, 2);
            // The neighbour drawn too: it is never clamped by anything.
            Form2->SpinEdit11.UserSetText("2");
            const TEditorRoom& current = Project.Rooms[0];
            const int sectors = current.Grid.NumZSectors * current.Grid.NumXSectors;
            for (TRadioButton* mode : {&Form2->RadioButton3, &Form2->RadioButton4, &Form2->RadioButton5}) {
                mode->UserClick();
                PickAround(sectors);
                // A turn, a pan and a zoom, then a pick from where the pointer ended.
                Application.UserEvent([&] {
                    ViewPanel().DoMouseDown(TMouseButton::mbRight, ssRight, 10, 10);
                    ViewPanel().DoMouseMove(ssRight, 40, 30);
                    ViewPanel().DoMouseUp(TMouseButton::mbRight, {}, 40, 30);
                });
                Form1->Viewport->Pick();
            }
            EXPECT_TRUE(TakeMessages().empty());

            std::remove(out_.c_str());
            const std::vector<std::string> built = Build();
            if (built.empty()) {
                EXPECT_TRUE(FileExists(out_));
            } else {
                // A count of portal views other than the file's one moves room 2's block: either room may
                // then be the one refused.
                ASSERT_EQ(built.size(), 1u);
                const bool named =
                    built[0].rfind("room " + std::to_string(n) + ": ", 0) == 0 ||
                    (std::string(field.Name) == "PortalCount" && built[0].rfind("room 2: ", 0) == 0);
                EXPECT_TRUE(named) << built[0];
                EXPECT_FALSE(FileExists(out_));
            }

            // The commands that place rooms from their positions: Send to against room 2, Properties
            // confirmed as shown, Clone; then the view once more.
            for (TMenuItem* send : {Form1->SendtoFront1, Form1->SendtoBack1, Form1->SendtoLeft1,
                                    Form1->SendtoRight1, Form1->SendtoDown1, Form1->SendtoUp1})
                send->UserClick();
            Backend().AnswerModal(*Form3, [](TForm& f) {
                static_cast<TForm3&>(f).Button1.Click();
                return mrOk;
            });
            Form2->SpeedButton20.UserClick();
            Form2->SpeedButton22.UserClick();
            Form2->Button4.UserClick();
            PickAround(sectors);
            TakeMessages();
        }
}

INSTANTIATE_TEST_SUITE_P(Fields, ExtremeProject, ::testing::ValuesIn(Fields),
                         [](const ::testing::TestParamInfo<TField>& info) {
                             return std::string(info.param.Name);
                         });

// The pointer far outside any panel (a toolkit may report anything): turning, panning, zooming and the pick
// between the two ends of the coordinate range.
using ExtremePointer = ExtremeProject;

TEST_F(ExtremePointer, AtTheEndsOfItsRangeTurnsPansZoomsAndPicks) {
    Open(WriteWith(Fields[0], 1, 10));
    ASSERT_EQ(Project.RoomCount, 2);
    struct {
        TShiftState keys;
        int from, to;
    } drags[] = {
        {ssRight, INT_MAX, INT_MIN},           {ssRight, INT_MIN, INT_MAX},
        {ssRight | ssShift, INT_MAX, INT_MIN}, {ssRight | ssShift, INT_MIN, INT_MAX},
        {ssRight | ssCtrl, INT_MAX, INT_MIN},  {ssRight | ssCtrl, INT_MIN, INT_MAX},
    };
    TGLViewport& view = *Form1->Viewport;
    for (const auto& d : drags) {
        Application.UserEvent([&] {
            ViewPanel().DoMouseDown(TMouseButton::mbRight, d.keys, d.from, d.from);
            ViewPanel().DoMouseMove(d.keys, d.from, d.from);
            ViewPanel().DoMouseMove(d.keys, d.to, d.to);
        });
        view.Pick();
        const int name = view.PickedName;
        EXPECT_TRUE(name == 0 || name == 999 || (name >= 1 && name <= 16)) << name;
        Application.UserEvent([&] { ViewPanel().DoMouseUp(TMouseButton::mbRight, {}, d.to, d.to); });
    }
    // The two turns over the whole range, one back and one forth, cancel exactly.
    EXPECT_EQ(view.ViewRotY, 0.0);
    EXPECT_EQ(view.ViewRotX, 0.0);
    EXPECT_GE(view.ViewScaleX, 0.0);
}

} // namespace
