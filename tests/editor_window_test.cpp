// The real program, run as a process of its own under an Xvfb of the test's, driven with xdotool as a user
// drives it: start-up and shut-down, rooms added through the room dialog and seen in the view, and the
// whole road of a build, from the base level typed into Open Base's file chooser to the level file read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_file.h"
#include "level/level_model.h"
#include "level_emitter.h"
#include "test_support.h"
#include "xvfb_harness.h"

// Last: Xlib defines plain words (None, Bool, Status) as macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

const std::string MainCaption = "Quorvex's Velmoran3D";
const std::string ToolsCaption = "Tools Bar";
const std::string RoomDialogCaption = "Add new Room";
const std::string BuildDialogCaption = "Build Level File";

// Window-relative places (the menu bar is part of the window: the main window's client area starts 25
// pixels down; the tool window's pages 24 pixels below its page buttons).
constexpr int MenuBarHeight = 25;
constexpr int ViewTop = MenuBarHeight + 48, ViewWidth = 422, ViewHeight = 417 - 48 - 22;

std::string Exact(const std::string& title) {
    return "^" + title + "$";
}

// Runs a program to its end and returns what it wrote on its standard output.
std::string Output(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}

struct TGeometry {
    int X = -1, Y = -1, Width = 0, Height = 0;
    bool Found() const { return Width > 0; }
};

// The visible top-level window with this caption, where it stands on the screen.
TGeometry Geometry(const std::string& title) {
    std::stringstream lines(Output({"xdotool", "search", "--onlyvisible", "--name", Exact(title),
                                    "getwindowgeometry", "--shell", "%1"}));
    TGeometry g;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.X = value;
        if (key == "Y") g.Y = value;
        if (key == "WIDTH") g.Width = value;
        if (key == "HEIGHT") g.Height = value;
    }
    return g;
}

bool Visible(const std::string& title) {
    return Geometry(title).Found();
}

// Waits (at most `seconds`) for the window to show.
bool WaitFor(const std::string& title, double seconds = 10) {
    return PumpUntil([&] { return Visible(title); }, seconds);
}

bool WaitGone(const std::string& title, double seconds = 10) {
    return PumpUntil([&] { return !Visible(title); }, seconds);
}

// Moves the pointer to (x, y) of the window and clicks there; without a window manager the keyboard
// follows the pointer, so this also gives the window the keys.
void ClickIn(const std::string& title, int x, int y) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", Exact(title), "mousemove", "--window",
                       "%1", std::to_string(x), std::to_string(y), "click", "1"}),
              0)
        << title;
    Pump(0.05);
}

void PointAt(const std::string& title, int x, int y) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", Exact(title), "mousemove", "--window",
                       "%1", std::to_string(x), std::to_string(y)}),
              0)
        << title;
}

void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"key", "--delay", "15"};
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_EQ(Xdotool(args), 0);
    Pump(0.05);
}

void Type(const std::string& text) {
    ASSERT_EQ(Xdotool({"type", "--delay", "10", text}), 0);
    Pump(0.05);
}

// Clicks into a text field of a window, selects its whole text and types over it.
void TypeInto(const std::string& title, int x, int y, const std::string& text) {
    ClickIn(title, x, y);
    Keys({"ctrl+a"});
    Type(text);
}

// The pointer's cursor picture, to tell the hourglass from the arrow.
struct TCursorPicture {
    int Width = 0, Height = 0, HotX = 0, HotY = 0;
    std::vector<unsigned long> Pixels;
    bool operator==(const TCursorPicture&) const = default;
};

TCursorPicture PointerCursor(const TXvfb& xvfb) {
    TCursorPicture picture;
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return picture;
    int event = 0, error = 0;
    if (XFixesQueryExtension(d, &event, &error)) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(d)) {
            picture.Width = image->width;
            picture.Height = image->height;
            picture.HotX = image->xhot;
            picture.HotY = image->yhot;
            picture.Pixels.assign(image->pixels, image->pixels + std::size_t(image->width) * image->height);
            XFree(image);
        }
    }
    XCloseDisplay(d);
    return picture;
}

// The program copied into a folder of the test's with its two data files, so what it writes beside
// itself (rconfig.cnf) stays out of the build folder.
class EditorWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        xvfb_ = SharedXvfb(1024, 768);
        ASSERT_NE(xvfb_, nullptr) << "Xvfb did not start";
        namespace fs = std::filesystem;
        const fs::path program(VELMORAN_PROGRAM);
        for (const fs::path& from :
             {program, program.parent_path() / "floor.dat", program.parent_path() / "solid.bmp"})
            fs::copy_file(from, fs::path(dir_.Path()) / from.filename());
        // FLTK's file chooser keeps its settings under the home folder.
        ::setenv("HOME", dir_.Path().c_str(), 1);
        program_ = std::make_unique<TBackground>(std::vector<std::string>{dir_.File(program.filename())});
        ASSERT_TRUE(program_->Started());
        ASSERT_TRUE(WaitFor(MainCaption)) << "no main window";
        ASSERT_TRUE(WaitFor(ToolsCaption)) << "no tool window";
        Pump(0.3);
    }
    void TearDown() override {
        // Ends the program if a test left it running (the destructor kills it).
        program_.reset();
        Pump(0.1);
    }

    // Rooms page "Add", the room dialog filled in, "OK".
    void AddRoom(int x, int z) {
        ClickIn(ToolsCaption, 52, 24 + 2 + 18 + 11);
        ASSERT_TRUE(WaitFor(RoomDialogCaption));
        Pump(0.1);
        TypeInto(RoomDialogCaption, 8 + 56 + 20, 6 + 19 + 11, "4");                 // Long
        TypeInto(RoomDialogCaption, 8 + 196 + 20, 6 + 19 + 11, "4");                // Width
        TypeInto(RoomDialogCaption, 8 + 92 + 20, 114 + 14 + 11, std::to_string(x)); // X-Position
        TypeInto(RoomDialogCaption, 8 + 92 + 20, 114 + 44 + 11, std::to_string(z)); // Z-Position
        ClickIn(RoomDialogCaption, 128 + 37, 381 + 13);                             // OK
        ASSERT_TRUE(WaitGone(RoomDialogCaption));
        Pump(0.1);
    }

    // Two rooms, the second straight behind the first (seen from the front), room 1 current with room 2
    // its neighbour, the camera on room 1.
    void MakeTwoRooms() {
        AddRoom(100, 100);
        AddRoom(100, 105);
        constexpr int roomsBox = 24 + 138;
        ClickIn(ToolsCaption, 50, roomsBox + 18 + 11);             // "Room #1", the list's first row
        TypeInto(ToolsCaption, 70 + 30, roomsBox + 146 + 11, "2"); // Neighbor
        CenterCamera();
    }

    void CenterCamera() {
        ClickIn(ToolsCaption, 100, 24 + 138 + 196 + 13);
        Pump(0.2);
    }

    // The view's rectangle on a screenshot.
    TGeometry View() const {
        const TGeometry main = Geometry(MainCaption);
        return {main.X, main.Y + ViewTop, ViewWidth, ViewHeight};
    }

    TTempDir dir_;
    const TXvfb* xvfb_ = nullptr;
    std::unique_ptr<TBackground> program_;
};

TEST_F(EditorWindows, ShowsBothWindowsIgnoresEscapeAndEndsWhenTheMainWindowCloses) {
    const TGeometry main = Geometry(MainCaption), tools = Geometry(ToolsCaption);
    EXPECT_EQ(main.Width, 422);
    EXPECT_EQ(main.Height, 417 + MenuBarHeight);
    EXPECT_EQ(main.X, 218);
    EXPECT_EQ(tools.X, 4);

    // Escape is no close key of the main window.
    PointAt(MainCaption, 200, 200);
    Keys({"Escape"});
    Pump(0.5);
    EXPECT_TRUE(Visible(MainCaption));

    // Closing the main window ends the program, the tool window still open.
    ASSERT_TRUE(Visible(ToolsCaption));
    ASSERT_TRUE(RequestClose(*xvfb_, MainCaption));
    EXPECT_EQ(program_->Wait(10), 0);
}

TEST_F(EditorWindows, TwoRoomsAddedThroughTheRoomDialogShowInTheView) {
    AddRoom(100, 100);
    AddRoom(100, 105);
    constexpr int roomsBox = 24 + 138;
    ClickIn(ToolsCaption, 50, roomsBox + 18 + 11); // "Room #1"
    CenterCamera();

    // The current room is drawn green; a neighbour room in white. Room 2 lies behind room 1, so it shows
    // in the middle of the view, smaller, inside room 1's frame.
    const TGeometry v = View();
    const int midX = v.X + v.Width / 2, midY = v.Y + v.Height / 2;
    auto count = [&](const TScreenshot& s, int x, int y, int w, int h, int r, int g, int b) {
        return s.CountIn(x, y, w, h, r, g, b);
    };
    TScreenshot before = Screenshot(*xvfb_);
    ASSERT_TRUE(before.Valid());
    const int greenBefore = count(before, v.X, v.Y, v.Width, v.Height, 0, 255, 0);
    EXPECT_GT(greenBefore, 500);
    EXPECT_EQ(count(before, v.X, v.Y, v.Width, v.Height, 255, 255, 255), 0)
        << "room 2 drawn without a neighbour";

    TypeInto(ToolsCaption, 70 + 30, roomsBox + 146 + 11, "2"); // Neighbor
    CenterCamera();
    TScreenshot after = Screenshot(*xvfb_);
    ASSERT_TRUE(after.Valid());
    // Room 1's frame on the left and right thirds of the view; room 2 near the centre only.
    EXPECT_GT(count(after, v.X, v.Y, v.Width / 3, v.Height, 0, 255, 0), 100);
    EXPECT_GT(count(after, v.X + 2 * v.Width / 3, v.Y, v.Width / 3, v.Height, 0, 255, 0), 100);
    const int whiteNearCentre = count(after, midX - 70, midY - 90, 140, 180, 255, 255, 255);
    EXPECT_GT(whiteNearCentre, 200);
    EXPECT_EQ(count(after, v.X, v.Y, v.Width, v.Height, 255, 255, 255), whiteNearCentre);
    // Room 1 is drawn the same with or without its neighbour.
    EXPECT_NEAR(count(after, v.X, v.Y, v.Width, v.Height, 0, 255, 0), greenBefore, greenBefore / 10);
}

TEST_F(EditorWindows, BuildsALevelFromTwoRoomsWithADoorOnTheBaseLevelTypedIntoOpenBasesChooser) {
    const std::string base = dir_.File("base.phd"), out = dir_.File("built.phd");
    EmitLevelFile(base, SampleLevel(gkTR1), gkTR1);

    // The arrow over the empty view, before anything ran.
    PointAt(MainCaption, ViewWidth / 2, ViewTop + 20);
    Pump(0.2);
    const TCursorPicture arrow = PointerCursor(*xvfb_);

    MakeTwoRooms();

    // A door to room 2 painted on a sector of room 1: "Room Side" 2 on the Edit page, then a click on the
    // room's floor in front of the view's centre.
    ClickIn(ToolsCaption, 60, 12); // the "Edit" page button, second in the row
    TypeInto(ToolsCaption, 100 + 35, 24 + 226 + 42 + 11, "2");
    const TScreenshot unpainted = Screenshot(*xvfb_);
    ClickIn(MainCaption, ViewWidth / 2 - 30, MenuBarHeight + 340);
    const TGeometry v = View();
    // A side portal shows in cyan, once the program has drawn the view again (a slow build takes a while).
    EXPECT_EQ(unpainted.CountIn(v.X, v.Y, v.Width, v.Height, 0, 255, 255), 0);
    TScreenshot painted;
    for (int i = 0; i < 10; ++i) {
        Pump(0.3);
        painted = Screenshot(*xvfb_);
        if (painted.CountIn(v.X, v.Y, v.Width, v.Height, 0, 255, 255) > 20) break;
    }
    EXPECT_GT(painted.CountIn(v.X, v.Y, v.Width, v.Height, 0, 255, 255), 20);

    // Open Base: the base level's whole path typed into the chooser at a person's pace, then Enter; the
    // build dialog's base-level edit takes it.
    PointAt(MainCaption, ViewWidth / 2, ViewTop + 20);
    Keys({"ctrl+b"});
    ASSERT_TRUE(WaitFor("Open"));
    PointAt("Open", 60, 60);
    Pump(0.3);
    ASSERT_EQ(Xdotool({"type", "--delay", "30", base}), 0);
    Keys({"Return"});
    ASSERT_TRUE(WaitGone("Open"));
    Pump(0.3);

    // Build Level: the output name typed into the dialog, Enter builds.
    PointAt(MainCaption, ViewWidth / 2, ViewTop + 20);
    Keys({"F10"});
    ASSERT_TRUE(WaitFor(BuildDialogCaption));
    Pump(0.2);
    TypeInto(BuildDialogCaption, 112 + 150, 242 + 11, out);
    Keys({"Return"});
    ASSERT_TRUE(WaitGone(BuildDialogCaption));
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(out); }, 10)) << "no level file written";
    Pump(0.2);

    TLevelPtr back = NewLevel();
    std::string message;
    ASSERT_EQ(ReadLevelFile(*back, out, &message), lfDone) << message;
    EXPECT_EQ(back->NumRooms, 2);
    // The base level's object textures come along: the base opened through the chooser was used.
    TLevelPtr sample = NewLevel();
    ASSERT_EQ(ReadLevelFile(*sample, base), lfDone);
    EXPECT_EQ(back->NumObjectTextures, sample->NumObjectTextures);
    // The door is floor data of room 1.
    EXPECT_GT(back->NumFloorData, 1u);

    // The hourglass is gone: the pointer over the view shows the arrow of the start, and the program
    // answers (the keys guide opens and closes).
    PointAt(MainCaption, ViewWidth / 2, ViewTop + 20);
    Pump(0.3);
    EXPECT_TRUE(PointerCursor(*xvfb_) == arrow) << "the cursor is not the arrow of the start";
    Keys({"F1"});
    ASSERT_TRUE(WaitFor("Keys Guide"));
    PointAt("Keys Guide", 217, 347);
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("Keys Guide"));
}

// The keys of the menus, with and without a window manager (openbox; the managed half is skipped without
// it). Without one the keyboard follows the pointer; with one, a click gives a window the keys and a new
// window takes them.
class EditorKeys : public EditorWindows, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        TXvfb* xvfb = SharedXvfb(1024, 768);
        ASSERT_NE(xvfb, nullptr) << "Xvfb did not start";
        if (Managed()) {
            if (!TWindowManager::Available()) GTEST_SKIP() << "openbox missing";
            wm_ = std::make_unique<TWindowManager>();
            ASSERT_TRUE(wm_->Start(*xvfb)) << "openbox did not start";
        } else {
            // As if a panel took the top 24 pixels of the screen and a dock the right 24.
            ASSERT_TRUE(SetWorkArea(*xvfb, {0, 24, xvfb->Width - 24, xvfb->Height - 24}));
            workAreaSet_ = true;
        }
        EditorWindows::SetUp();
    }
    void TearDown() override {
        EditorWindows::TearDown();
        wm_.reset();
        if (workAreaSet_) ClearWorkArea(*SharedXvfb(1024, 768));
    }
    bool Managed() const { return GetParam(); }

    // The window gets the keys: under a window manager a click gives them, without one the pointer.
    void KeysTo(const std::string& title, int x, int y) {
        if (Managed())
            ClickIn(title, x, y);
        else
            PointAt(title, x, y);
        Pump(0.1);
    }
    // Closes a modal window with Escape.
    void Dismiss(const std::string& title, int x = 20, int y = 20) {
        if (!Managed()) PointAt(title, x, y);
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone(title, 5)) << title;
    }
    // A menu of the main window pulled down by its access key, which comes down with its first item chosen,
    // and Enter; false when no menu came down below the menu bar.
    bool FirstItemOf(const std::string& accessKey) {
        const TGeometry main = Geometry(MainCaption);
        Keys({accessKey});
        // (The pulled-down menu is a window of its own at the top of the main window; how high a window
        // manager's frame puts that differs, so the test allows a title bar's height either way.)
        const bool down = PumpUntil(
            [&] {
                for (const TArea& a : PopupWindows(*xvfb_))
                    if (a.X >= main.X && a.X < main.X + main.Width &&
                        std::abs(a.Y - main.Y) <= 30 + MenuBarHeight)
                        return true;
                return false;
            },
            5);
        if (down) Keys({"Return"});
        return down;
    }
    // A window that has just come up gets the keys: a window manager gives them, without one the pointer.
    void PointIfUnmanaged(const std::string& title, int x, int y) {
        if (!Managed()) PointAt(title, x, y);
        Pump(0.1);
    }
    void ExpectProgramClass(const std::string& title) {
        const TWindowClass c = WindowClass(*xvfb_, title);
        EXPECT_EQ(c.Instance, "Velmoran3D") << title;
        EXPECT_EQ(c.Class, "Velmoran3D") << title;
    }

    std::unique_ptr<TWindowManager> wm_;
    bool workAreaSet_ = false;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, EditorKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

TEST_P(EditorKeys, AccessKeysOpenTheirMenusWhileTheViewHasTheFocus) {
    const struct {
        const char* Key;
        std::string Opens; // the window the menu's first item shows
        bool Modal;
    } menus[] = {
        {"alt+r", RoomDialogCaption, true}, // Rooms > Add Room
        {"alt+h", "Keys Guide", true},      // Help > Keys Guide
        {"alt+t", "TEXTURES", false},       // Textures > Show Textures
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.Key);
        // A click into the view gives it the keyboard focus.
        ClickIn(MainCaption, ViewWidth / 2, ViewTop + 100);
        ASSERT_TRUE(FirstItemOf(m.Key)) << m.Key << " did not open its menu";
        ASSERT_TRUE(WaitFor(m.Opens, 5)) << m.Key << ": its first item did not show " << m.Opens;
        if (m.Modal) Dismiss(m.Opens);
    }
    // File > New: the caption of a new project ends in a blank.
    ClickIn(MainCaption, ViewWidth / 2, ViewTop + 100);
    ASSERT_TRUE(FirstItemOf("alt+f")) << "alt+f did not open its menu";
    EXPECT_TRUE(WaitFor(MainCaption + " ", 5)) << "File > New did not run";
}

TEST_P(EditorKeys, MainMenuKeysWorkFromEveryWindowThatIsNotModal) {
    constexpr int neighbourY = 24 + 138 + 146 + 11, neighbourX = 70 + 30; // an edit, which takes text keys
    // Under a window manager the tool window has the keys at start, without one the pointer gives them.
    if (!Managed()) PointAt(ToolsCaption, neighbourX, neighbourY);
    Keys({"F1"});
    ASSERT_TRUE(WaitFor("Keys Guide", 5)) << "F1 from the tool window";
    Dismiss("Keys Guide");

    // Shift+Insert from the tool window's edit adds a room; the modal room dialog keeps its keys to itself.
    ClickIn(ToolsCaption, neighbourX, neighbourY);
    Keys({"shift+Insert"});
    ASSERT_TRUE(WaitFor(RoomDialogCaption, 5)) << "Shift+Insert from the tool window";
    PointIfUnmanaged(RoomDialogCaption, 110, 395);
    Keys({"F1"});
    Pump(0.5);
    EXPECT_FALSE(Visible("Keys Guide")) << "a main-menu key reached the menu past a modal dialog";
    Dismiss(RoomDialogCaption, 110, 395);

    // Ctrl+T from the tool window, then F1 and Alt+H from the texture viewer.
    ClickIn(ToolsCaption, neighbourX, neighbourY);
    Keys({"ctrl+t"});
    ASSERT_TRUE(WaitFor("TEXTURES", 5)) << "Ctrl+T from the tool window";
    KeysTo("TEXTURES", 200, 10);
    Keys({"F1"});
    ASSERT_TRUE(WaitFor("Keys Guide", 5)) << "F1 from the texture viewer";
    Dismiss("Keys Guide");
    KeysTo("TEXTURES", 200, 10);
    ASSERT_TRUE(FirstItemOf("alt+h")) << "Alt+H from the texture viewer did not open the menu";
    ASSERT_TRUE(WaitFor("Keys Guide", 5)) << "Alt+H from the texture viewer";
    Dismiss("Keys Guide");
}

TEST_P(EditorKeys, EveryWindowHasTheProgramsClassAndStaysInsideTheWorkArea) {
    ExpectProgramClass(MainCaption);
    ExpectProgramClass(ToolsCaption);
    KeysTo(MainCaption, ViewWidth / 2, ViewTop + 100);
    Keys({"ctrl+t"});
    ASSERT_TRUE(WaitFor("TEXTURES", 5));
    Pump(0.3);
    ExpectProgramClass("TEXTURES");

    // The texture viewer is placed at left 644, 428 wide: it moves inside the work area; the windows that
    // fit stay where they were put (below a panel on top).
    const TArea area = WorkArea(*xvfb_);
    for (const std::string& title : {MainCaption, ToolsCaption, std::string("TEXTURES")}) {
        const TGeometry g = Geometry(title);
        ASSERT_TRUE(g.Found()) << title;
        EXPECT_GE(g.X, area.X) << title;
        EXPECT_GE(g.Y, area.Y) << title;
        EXPECT_LE(g.X + g.Width, area.X + area.Width) << title;
        EXPECT_LE(g.Y + g.Height, area.Y + area.Height) << title;
    }
    // (A window manager's frame may move them by its border.)
    EXPECT_NEAR(Geometry(MainCaption).X, 218, 2);
    EXPECT_NEAR(Geometry(ToolsCaption).X, 4, 2);
    // Moved only as far as it must.
    EXPECT_GE(Geometry("TEXTURES").X + Geometry("TEXTURES").Width, area.X + area.Width - 2);

    KeysTo(MainCaption, ViewWidth / 2, ViewTop + 100);
    Keys({"F1"});
    ASSERT_TRUE(WaitFor("Keys Guide", 5));
    ExpectProgramClass("Keys Guide");
    Dismiss("Keys Guide");
}

} // namespace
