// The real window under Xvfb: an FLTK form with a viewport on a GL panel showing two named quads, a click
// sent by xdotool, the picked name, and a screenshot of what the display shows.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fltk/fltk_window.h"
#include "test_support.h"
#include "view/xebopgl.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// A display server of our own, on a free display number that it picks itself.
class TXvfb {
  public:
    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && ::poll(&p, 1, 200) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return false;
        Display = ":" + number;
        return true;
    }
    ~TXvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string Display;

  private:
    pid_t pid_ = -1;
};

// Runs a program to its end while the window keeps handling events; its exit status, or -1.
int RunWhilePumping(const std::vector<std::string>& args, double seconds) {
    const pid_t pid = Spawn(args);
    if (pid < 0) return -1;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        FltkWait(0.02);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Done> bool PumpUntil(Done done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        FltkWait(0.02);
    }
    return true;
}

// The screen as red, green, blue bytes.
struct TScreenshot {
    std::vector<std::uint8_t> Rgb;
    std::vector<int> At(int x, int y) const {
        const std::uint8_t* p = Rgb.data() + (std::size_t(y) * 640 + x) * 3;
        return {p[0], p[1], p[2]};
    }
    int Count(int r, int g, int b) const {
        int n = 0;
        for (std::size_t i = 0; i + 2 < Rgb.size(); i += 3)
            n += Rgb[i] == r && Rgb[i + 1] == g && Rgb[i + 2] == b;
        return n;
    }
};

TScreenshot Screenshot(const std::string& display) {
    PumpUntil([] { return false; }, 0.3);
    TTempDir dir;
    const std::string shot = dir.File("screen.rgb");
    TScreenshot s;
    if (RunWhilePumping({"import", "-display", display, "-window", "root", "-depth", "8", "rgb:" + shot},
                        30) == 0)
        s.Rgb = ReadBytes(shot);
    return s;
}

TEST(FltkSmoke, AClickInTheRealWindowPicksTheQuadUnderThePointer) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import missing";
    TXvfb xvfb;
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    ::setenv("DISPLAY", xvfb.Display.c_str(), 1);

    const std::string caption = "Velmoran smoke";
    TFltkForm form(0, 0, 320, 240, caption);
    TPanel& panel = form.AddGLPanel(0, 0, 320, 240);
    int compiles = 0;
    int picks = 0;
    std::int32_t picked = -1;
    TGLViewport* viewport = nullptr;
    // The form's own handler, set before the viewport hooks the panel, as the editor's is.
    panel.OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
        if (!shift.Has(ssLeft)) return;
        viewport->Pick();
        picked = viewport->PickedName;
        ++picks;
        viewport->Refresh();
    };
    TGLViewport view(&form);
    viewport = &view;
    view.AttachToPanel(&panel);
    view.RenderProc = [&] {
        ++compiles;
        // Left: a filled quad textured green (name 21); right: a yellow quad drawn as lines (name 22).
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 4000);
        SetTexGenPlanes(false, 4);
        glLoadName(21);
        glColor3ub(255, 255, 255);
        glBegin(GL_QUADS);
        glVertex3f(-2, -1, 0), glVertex3f(-2, 1, 0), glVertex3f(-0.2f, 1, 0), glVertex3f(-0.2f, -1, 0);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        SetTexGenPlanes(true, 0);
        ViewPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLoadName(22);
        glColor3ub(255, 255, 0);
        glBegin(GL_QUADS);
        glVertex3f(0.2f, -1, 0), glVertex3f(0.2f, 1, 0), glVertex3f(2, 1, 0), glVertex3f(2, -1, 0);
        glEnd();
    };
    TGLCamera camera;
    view.SetCamera(&camera);
    view.PickOnClickDisabled = true;
    // Made before the window's context exists, as the editor makes its surface texture.
    std::vector<std::uint8_t> green(8 * 8 * 3);
    for (std::size_t i = 0; i < green.size(); i += 3)
        green[i + 1] = 200;
    MakeTexture(4000, 8, 8, GL_BGR_EXT, green.data(), 0);

    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return compiles > 0; }, 20)) << "the window never drew";

    // World x 1.1 (inside the line quad, well away from its edges) is panel pixel 224 across.
    const int status =
        RunWhilePumping({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + caption + "$",
                         "mousemove", "--window", "%1", "--sync", "224", "120", "click", "1"},
                        30);
    ASSERT_EQ(status, 0) << "xdotool failed";
    ASSERT_TRUE(PumpUntil([&] { return picks > 0; }, 10)) << "the click never reached the panel";
    EXPECT_EQ(picked, 22);
    EXPECT_EQ(view.LastMouseX, 224);
    EXPECT_EQ(view.LastMouseY, 120);

    // The textured quad in the middle of its half, the inside of the line quad black, its edges yellow.
    TScreenshot shot = Screenshot(xvfb.Display);
    ASSERT_EQ(shot.Rgb.size(), std::size_t(640 * 480 * 3));
    EXPECT_EQ(shot.At(90, 120), (std::vector<int>{0, 200, 0}));
    EXPECT_EQ(shot.At(224, 120), (std::vector<int>{0, 0, 0}));
    EXPECT_GT(shot.Count(0, 200, 0), 5000);
    EXPECT_GT(shot.Count(255, 255, 0), 200);

    // Hiding the window destroys its context; the next show makes a new one, which gets the view's state,
    // its texture and a freshly compiled scene.
    form.Hide();
    const int before = compiles;
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return compiles > before; }, 20)) << "the window never drew again";
    shot = Screenshot(xvfb.Display);
    ASSERT_EQ(shot.Rgb.size(), std::size_t(640 * 480 * 3));
    EXPECT_EQ(shot.At(90, 120), (std::vector<int>{0, 200, 0}));
    EXPECT_EQ(shot.At(224, 120), (std::vector<int>{0, 0, 0}));
    EXPECT_GT(shot.Count(255, 255, 0), 200);
    form.Hide();
}

} // namespace
