// Window tests under a display server of their own: Xvfb, xdotool to act as the user, ImageMagick's import
// to see what the display shows. Every wait pumps the FLTK event loop, so the windows keep answering while
// an outside command drives them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whether program can be found on PATH.
bool OnPath(const std::string& program);
// Xvfb, xdotool and import are all there.
bool HaveWindowTools();

// Starts a program; its process id, or -1.
pid_t Spawn(const std::vector<std::string>& args);

// A display server of our own, on a free display number that it picks itself. The tests' windows go to
// it once DISPLAY is set (Start does that).
class TXvfb {
  public:
    bool Start(int width = 640, int height = 480);
    ~TXvfb();
    std::string Display;
    int Width = 0, Height = 0;

  private:
    pid_t pid_ = -1;
};

// One display for the whole run of a test program, started at the first call with the size asked then:
// FLTK keeps its connection for the life of the process. Null when Xvfb did not start.
TXvfb* SharedXvfb(int width, int height);

// Handles window events for about `seconds`.
void Pump(double seconds);
// Handles window events until done() holds; false when `seconds` passed first.
bool PumpUntil(const std::function<bool()>& done, double seconds);

// Runs a program to its end while the windows keep handling events; its exit status, or -1 (also when it
// ran longer than `seconds`, then it is killed).
int RunWhilePumping(const std::vector<std::string>& args, double seconds);
// xdotool with these arguments, to its end.
int Xdotool(const std::vector<std::string>& args, double seconds = 10);

// A program running beside the test (one that drives a modal loop, which pumps the events itself).
class TBackground {
  public:
    explicit TBackground(const std::vector<std::string>& args);
    // A forked copy of the test that calls fn until it returns true (at most `seconds`), then ends; fn must
    // not touch the test's windows (it runs in another process: its own X connection only).
    TBackground(const std::function<bool()>& fn, double seconds);
    ~TBackground();
    TBackground(const TBackground&) = delete;
    TBackground& operator=(const TBackground&) = delete;
    bool Started() const { return pid_ > 0; }
    // Its exit status once it ended, pumping events meanwhile; -1 after `seconds` (it is then killed).
    int Wait(double seconds);

  private:
    pid_t pid_ = -1;
};

// The screen as red, green, blue bytes.
struct TScreenshot {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;
    bool Valid() const { return !Rgb.empty() && Rgb.size() == std::size_t(Width) * Height * 3; }
    std::vector<int> At(int x, int y) const;
    int Count(int r, int g, int b) const;
    // Pixels of the colour inside the rectangle.
    int CountIn(int x, int y, int w, int h, int r, int g, int b) const;
};
TScreenshot Screenshot(const TXvfb& xvfb);

// The X11 class (WM_CLASS: instance and class) of the window titled `title`; empty strings when there is
// no such window.
struct TWindowClass {
    std::string Instance, Class;
};
TWindowClass WindowClass(const TXvfb& xvfb, const std::string& title);

// The work area that the root window announces (_NET_WORKAREA), as a desktop's panels leave it: x, y,
// width, height; the whole screen when none is announced.
struct TArea {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
TArea WorkArea(const TXvfb& xvfb);
// Announces a work area (as a panel would make a window manager do), or takes it back.
bool SetWorkArea(const TXvfb& xvfb, const TArea& area);
void ClearWorkArea(const TXvfb& xvfb);

// The shown windows that no window manager frames (override-redirect: pulled-down menus, tool tips), where
// they stand on the screen.
std::vector<TArea> PopupWindows(const TXvfb& xvfb);

// A window manager (openbox) on the display for as long as the object lives.
class TWindowManager {
  public:
    static bool Available();
    // Starts it and waits until it manages the screen; false when it did not come up.
    bool Start(const TXvfb& xvfb);
    ~TWindowManager();

  private:
    pid_t pid_ = -1;
};

// Asks the top-level window titled `title` to close, as a window manager's close box does (the
// WM_DELETE_WINDOW message); false when there is no such window.
bool RequestClose(const TXvfb& xvfb, const std::string& title);
