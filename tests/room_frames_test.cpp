// The room view's pictures and pick names against frames and names recorded once from the per-face
// drawing, so that a change in how the scene is sent to GL cannot change what the user sees or clicks.
// Scenes: the benchmark's two rooms, a small hostile pair of overlapping rooms seen from above and from
// below, and a room whose grid runs past the sector records; each in every render mode.
//
// Fixtures: data/room_frames/<scene>-<mode>.png (the frame) and .picks (the name of every cell). To record
// them anew from the code as it is, run with VELMORAN_RECORD_FRAMES=1 (every cell is then picked, which takes
// minutes; =frames records the frames only); VELMORAN_EVERY_PICK=1 checks every cell instead of the usual
// sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "png_image.h"
#include "room_view_scenes.h"
#include "scene_gl_fixture.h"
#include "tests/test_support.h"

namespace {

const std::string FixtureDir = "data/room_frames/";

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

struct FrameCase {
    const char* scene;
    std::uint8_t mode;
    const char* modeName;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.scene << "-" << c.modeName;
}

// Patterned 8 x 8 textures in strong colours, each unlike the others, so that a face with the wrong
// texture or wrong texture coordinates shows.
void MakeCheckerTextures(int count) {
    std::vector<std::uint8_t> pixels(8 * 8 * 3);
    for (int name = 1; name <= count; ++name) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = &pixels[(y * 8 + x) * 3];
                const bool dark = ((x / 2 + y) & 1) != 0 || (x == 0 && y < name % 8);
                p[0] = std::uint8_t(dark ? 40 * (name % 3) : 255 - 17 * name); // blue
                p[1] = std::uint8_t(dark ? 30 * (name % 5) : 60 + 23 * name);  // green
                p[2] = std::uint8_t(dark ? 20 * (name % 7) : 200 - 13 * name); // red
            }
        MakeTexture(GLuint(name), 8, 8, GL_BGR_EXT, pixels.data(), 0);
    }
}

class RoomFrameTest : public SceneGLTest, public ::testing::WithParamInterface<FrameCase> {
  protected:
    void SetUp() override {
        SceneGLTest::SetUp();
        const std::string which = GetParam().scene;
        if (which == "bench")
            BenchScene();
        else if (which == "mixed-above")
            MixedScene(false);
        else if (which == "mixed-below")
            MixedScene(true);
        else
            RecordsScene();
        scene.RenderMode = GetParam().mode;
    }

    // The benchmark's rooms and view on a panel of its size.
    void BenchScene() {
        panel.SetSize(400, 300);
        MakeBenchTextures();
        BuildBenchRooms(*project, scene);
        ViewBenchScene(viewport, scene);
    }

    // Two rooms in the same place with different grids: every cell with its own textures (some without a
    // face, some naming textures that were never made), floors above ceilings, shapes past the table,
    // room links of every kind, and portal views of every facing.
    void MixedScene(bool fromBelow) {
        MakeCheckerTextures(12);
        scene.TexturesReady = true;
        std::mt19937 random(18);
        auto texture = [&] {
            const unsigned r = random() % 16;
            return r < 12 ? int(r) : r < 14 ? -1 : int(3000 + r); // 3000 + : no such GL texture
        };
        AddRoom(2, 1, 3, 5, 9, 7);
        AddRoom(2, 1, 3, 5, 7, 9);
        for (int n = 1; n <= 2; ++n) {
            const TEditorRoom& r = Room(n);
            const int count = r.Grid.NumXSectors * r.Grid.NumZSectors;
            for (int k = 1; k <= count; ++k) {
                TSector& s = Sector(n, k);
                TSectorStyle& st = Style(n, k);
                if (random() % 5 != 0) { // a few keep the closed ring or the plain layout
                    s.Floor = std::int8_t(random() % 7);
                    s.Ceiling = std::int8_t(random() % 7);
                }
                st.FloorShape = std::uint8_t(random() % 21);
                st.CeilingShape = std::uint8_t(random() % 21);
                for (int i = 0; i < 5; ++i) {
                    st.FloorTextures[i] = texture();
                    st.CeilingTextures[i] = texture();
                }
                if (random() % 4 == 0) s.RoomBelow = std::uint8_t(random() % 3);
                if (random() % 4 == 0) s.RoomAbove = std::uint8_t(random() % 3);
                st.Kind = std::int32_t(random() % 4);
            }
        }
        TEditorRoom& r = Room(1);
        r.PortalCount = 8;
        for (int p = 0; p < 8; ++p)
            r.Portals[p] = TPortalView{std::uint8_t(p),
                                       0,
                                       1,
                                       std::int32_t(1 + p % 3),
                                       std::int32_t(1 + p % 2),
                                       std::int32_t(2 + p % 5),
                                       std::int32_t(1 + p)};
        project->CurrentRoom = 1;
        scene.CurrentRoom = 1;
        scene.NeighbourRoom = 2;
        scene.CenterOnCurrentRoom();
        camera.X = camera.Y = 0;
        camera.Z = 20;
        viewport.ViewRotX = fromBelow ? -50 : 35;
        viewport.ViewRotY = fromBelow ? 150 : -25;
    }

    // The last room record with a grid of 27 x 40 sectors, more than the records hold, and heights and
    // shapes of every kind.
    void RecordsScene() {
        MakeCheckerTextures(12);
        scene.TexturesReady = true;
        std::mt19937 random(1080);
        project->RoomCount = MaxProjectRooms;
        project->CurrentRoom = MaxProjectRooms;
        scene.CurrentRoom = MaxProjectRooms;
        scene.NeighbourRoom = MaxProjectRooms - 1;
        for (int n : {MaxProjectRooms - 1, MaxProjectRooms}) {
            TEditorRoom& r = Room(n);
            r.PosX = n == MaxProjectRooms ? 0 : -6;
            r.PosZ = n == MaxProjectRooms ? 0 : 30;
            r.PosY = 2;
            r.Height = 6;
            r.Grid.NumXSectors = n == MaxProjectRooms ? 27 : 5;
            r.Grid.NumZSectors = n == MaxProjectRooms ? 40 : 5;
            for (int k = 1; k <= MaxSectors; ++k) {
                TSector& s = r.Grid.Sectors[k - 1];
                s = TSector{0, 0xFFFF, 255, std::int8_t(random() % 4), 255, std::int8_t(3 + random() % 4)};
                if (random() % 7 == 0) s.RoomBelow = 0;
                TSectorStyle& st = r.Styles[k - 1];
                st.FloorShape = std::uint8_t(random() % 3 == 0 ? 17 + random() % 239 : random() % 17);
                st.CeilingShape = std::uint8_t(random() % 17);
                for (int i = 0; i < 5; ++i) {
                    st.FloorTextures[i] = int(random() % 12);
                    st.CeilingTextures[i] = int(random() % 12);
                }
            }
        }
        TEditorRoom& r = Room(MaxProjectRooms);
        r.PortalCount = 1000;
        for (TPortalView& v : r.Portals)
            v = TPortalView{pvFront, 0, 1, 1, 1, 250, 250};
        r.Portals[0] = TPortalView{pvFront, 0, 1, 2, 2, 3, 3};
        r.Portals[1] = TPortalView{pvCeiling, 0, 1, 3, 4, 20, 5};
        scene.CenterOnCurrentRoom();
        viewport.SetBoundsFromFigure(scene);
        viewport.FitView();
        viewport.ViewRotX = 55;
        viewport.ViewRotY = 10;
    }

    std::string FixturePath(const char* suffix) const {
        return FixtureDir + GetParam().scene + "-" + GetParam().modeName + suffix;
    }

    TRgbImage FrontImage() {
        TRgbImage image;
        image.Width = panel.Width();
        image.Height = panel.Height();
        image.Rgb.resize(std::size_t(image.Width) * image.Height * 3);
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::uint32_t c = panel.Offscreen().FrontPixel(x, y);
                std::uint8_t* p = image.At(x, y);
                p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
            }
        return image;
    }

    // Differing pixels of the frame shown against the recorded one; keeps the frame next to the test's
    // temporary files when any differ, for a look.
    void ExpectRecordedFrame(const TRgbImage& recorded, const char* when) {
        SCOPED_TRACE(when);
        const TRgbImage shown = FrontImage();
        ASSERT_EQ(shown.Width, recorded.Width);
        ASSERT_EQ(shown.Height, recorded.Height);
        int differing = 0;
        for (std::size_t i = 0; i < shown.Rgb.size(); i += 3)
            if (shown.Rgb[i] != recorded.Rgb[i] || shown.Rgb[i + 1] != recorded.Rgb[i + 1] ||
                shown.Rgb[i + 2] != recorded.Rgb[i + 2])
                ++differing;
        // Only where two faces of different textures meet at equal depth may the winner change: a few
        // pixels, never a face.
        const int allowed = std::max(1, shown.Width * shown.Height / 10000);
        EXPECT_LE(differing, allowed) << "pixels unlike the recorded frame";
        if (differing > 0) {
            const std::string path = ::testing::TempDir() + "room-frame-" + GetParam().scene + "-" +
                                     GetParam().modeName + "-" + when + ".png";
            WriteBytes(path, EncodePng(shown));
            std::cout << "  " << differing << " pixels differ; frame kept in " << path << "\n";
        }
    }

    struct TCell {
        int room, x, z;
    };
    // Every cell of the current room and of the neighbour, column by column.
    std::vector<TCell> Cells() const {
        std::vector<TCell> cells;
        for (int room : {scene.CurrentRoom, scene.NeighbourRoom}) {
            const TEditorRoom& r = project->Rooms[room - 1];
            for (int x = 1; x <= r.Grid.NumXSectors; ++x)
                for (int z = 1; z <= r.Grid.NumZSectors; ++z)
                    cells.push_back({room, x, z});
        }
        return cells;
    }
    // The pick at the middle of a cell's floor (its base height where its sector lies past the records).
    std::uint32_t PickCell(const TCell& c) {
        const TEditorRoom& r = project->Rooms[c.room - 1];
        const std::int32_t k = (c.x - 1) * r.Grid.NumZSectors + c.z;
        const double floor = k <= MaxSectors ? r.Grid.Sectors[k - 1].Floor : 0;
        return PickAt(CellCentre(c.room, c.x, c.z, floor));
    }
};

TEST_P(RoomFrameTest, FramesAndPickNamesAreTheRecordedOnes) {
    const std::vector<TCell> cells = Cells();
    // The frame recorded is the one the list replays, which the user sees at every mouse move. (A refresh
    // used to show the frame drawn while the list compiled, which GL computed another way; where faces
    // meet at equal depth, up to 853 pixels of these scenes differed from the replay.)
    if (EnvSet("VELMORAN_RECORD_FRAMES")) {
        Frame();
        viewport.Render();
        WriteBytes(FixturePath(".png"), EncodePng(FrontImage()));
        if (std::string(std::getenv("VELMORAN_RECORD_FRAMES")) != "frames") {
            std::ostringstream names;
            names << "# pick name of each cell: room, column, row, name\n";
            for (const TCell& c : cells)
                names << c.room << ' ' << c.x << ' ' << c.z << ' ' << PickCell(c) << '\n';
            std::ofstream(FixturePath(".picks")) << names.str();
        }
        GTEST_SKIP() << "recorded " << FixturePath("");
    }

    TRgbImage recorded;
    std::string error;
    ASSERT_TRUE(DecodePng(ReadBytes(FixturePath(".png")), recorded, &error))
        << FixturePath(".png") << ": " << error;
    Frame();
    ExpectRecordedFrame(recorded, "refreshed");
    viewport.Render();
    ExpectRecordedFrame(recorded, "replayed");

    std::ifstream picks(FixturePath(".picks"));
    ASSERT_TRUE(picks) << FixturePath(".picks");
    std::string line;
    std::getline(picks, line); // the heading
    const bool every = EnvSet("VELMORAN_EVERY_PICK") || cells.size() <= 200;
    int checked = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        TCell c{};
        std::uint32_t name = 0;
        ASSERT_TRUE(picks >> c.room >> c.x >> c.z >> name) << FixturePath(".picks") << ": too few cells";
        ASSERT_TRUE(c.room == cells[i].room && c.x == cells[i].x && c.z == cells[i].z)
            << FixturePath(".picks") << ": cell " << i << " is not the scene's";
        // The usual sample: 32 cells scattered over the rooms (a pick redraws the whole scene).
        if (!every && (i * 7919) % cells.size() >= 32) continue;
        EXPECT_EQ(PickCell(c), name) << "room " << c.room << " column " << c.x << " row " << c.z;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // The picks left the list stale; the frame that compiles it again is the same.
    EXPECT_EQ(viewport.ListValid, 0);
    viewport.Render();
    ExpectRecordedFrame(recorded, "after-picks");
}

std::vector<FrameCase> FrameCases() {
    std::vector<FrameCase> cases;
    for (const char* scene : {"bench", "mixed-above", "mixed-below", "records"})
        for (auto [mode, name] :
             {std::pair{rmWireframe, "wireframe"}, {rmSolid, "solid"}, {rmTextured, "textured"}})
            cases.push_back({scene, mode, name});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RoomFrameTest, ::testing::ValuesIn(FrameCases()), [](const auto& info) {
    std::string name = std::string(info.param.scene) + "_" + info.param.modeName;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

} // namespace
