/*
 * Runs window tests against a private Xvfb server and drives them from outside processes.
 * TXvfb::Start forks Xvfb, reads the display number it writes to a pipe, and sets DISPLAY so later
 * connections and spawned tools go to it; SharedXvfb keeps one such server for the whole process.
 * Every wait on a child or a condition loops on FltkWait in 10 ms steps, so the test's windows
 * keep handling events while xdotool, import or openbox act on them. The remaining helpers each
 * open a short-lived Xlib connection, query or change the root window or a named window, and close
 * it again.
 */
#include "xvfb_harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/fltk/fltk_window.h"
#include "test_support.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
}

// Splits PATH at colons and asks access() for execute permission on dir/program in each entry;
// empty entries are skipped, and an unset PATH finds nothing.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

bool HaveWindowTools() {
    return OnPath("Xvfb") && OnPath("xdotool") && OnPath("import");
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0], and the child inherits this process's environment,
    // including the DISPLAY that TXvfb::Start set; argv points into args, so the strings must live
    // through the call.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool TXvfb::Start(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // The screen spec Xvfb takes, width x height x depth: 640 by 480 gives "640x480x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = ::fork();
    // In the child only the write end of the pipe stays open, and its number goes to -displayfd,
    // where Xvfb writes the display number it chose followed by a newline; _exit(127) is reached
    // only when exec fails.
    if (pid_ == 0) {
        // The server goes with the test, however the test ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // fork failed, so there is no child and only the read end is left to close.
    if (pid_ < 0) {
        ::close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads one byte at a time for up to 20 seconds, polling in 200 ms slices so the deadline is
    // rechecked even when nothing arrives; for display 1 the bytes '1' and '\n' leave number as
    // "1".
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && ::poll(&p, 1, 200) >= 0) {
        // A timed-out poll leaves revents at zero; POLLHUP alone still leads to a read, which
        // returns 0 and ends the loop.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    // No digits means Xvfb failed or timed out; pid_ stays set, so the destructor still ends the
    // child.
    if (number.empty()) return false;
    Display = ":" + number;
    Width = width;
    Height = height;
    ::setenv("DISPLAY", Display.c_str(), 1);
    return true;
}

// Only a forked child is signalled, and the blocking waitpid reaps it so no zombie is left.
TXvfb::~TXvfb() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

void Pump(double seconds) {
    // The condition never holds, so this always spends the full time, and PumpUntil's false result
    // is ignored.
    PumpUntil([] { return false; }, seconds);
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // done is checked before the deadline, so a condition already true returns true even with zero
    // seconds; each round handles events for at most 10 ms.
    while (!done()) {
        if (Clock::now() > deadline) return false;
        FltkWait(0.01);
    }
    return true;
}

namespace {
int WaitPumping(pid_t pid, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // Polls the child with WNOHANG between 10 ms event rounds; past the deadline it is killed with
    // SIGKILL and reaped before returning -1.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        FltkWait(0.01);
    }
    // Only a normal exit gives its exit code; a child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

int RunWhilePumping(const std::vector<std::string>& args, double seconds) {
    const pid_t pid = Spawn(args);
    if (pid < 0) return -1;
    return WaitPumping(pid, seconds);
}

int Xdotool(const std::vector<std::string>& args, double seconds) {
    // Prepends the program name, so {"key", "Return"} runs xdotool key Return.
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return RunWhilePumping(all, seconds);
}

// pid_ is -1 when the spawn failed, which Started and Wait report.
TBackground::TBackground(const std::vector<std::string>& args) : pid_(Spawn(args)) {}

TBackground::TBackground(const std::function<bool()>& fn, double seconds) {
    pid_ = ::fork();
    // The forked child polls fn every 20 ms and leaves through _exit, so no destructors or exit
    // handlers of the copied test state run; status 0 means fn held, 1 means time ran out, and a
    // failed fork leaves pid_ at -1.
    if (pid_ == 0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (fn()) ::_exit(0);
            ::usleep(20000);
        }
        ::_exit(1);
    }
}

TBackground::~TBackground() {
    // SIGKILL rather than SIGTERM, then a reap; nothing is done after Wait, which clears pid_.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int TBackground::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    const int status = WaitPumping(pid_, seconds);
    // The child has been reaped either way, so the destructor must not signal this process id
    // again.
    pid_ = -1;
    return status;
}

std::vector<int> TScreenshot::At(int x, int y) const {
    // Pixels are packed three bytes each, row after row: (2, 1) in a 640-wide shot starts at byte
    // (640 + 2) * 3 = 1926. Callers keep x and y inside Width and Height.
    const std::uint8_t* p = Rgb.data() + (std::size_t(y) * Width + x) * 3;
    return {p[0], p[1], p[2]};
}

int TScreenshot::Count(int r, int g, int b) const {
    return CountIn(0, 0, Width, Height, r, g, b);
}

int TScreenshot::CountIn(int x, int y, int w, int h, int r, int g, int b) const {
    int n = 0;
    // Clips the rectangle to the shot, so parts outside it count nothing: x = -10 with w = 20
    // scans columns 0 to 9.
    for (int yy = std::max(0, y); yy < std::min(Height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(Width, x + w); ++xx) {
            const std::uint8_t* p = Rgb.data() + (std::size_t(yy) * Width + xx) * 3;
            n += p[0] == r && p[1] == g && p[2] == b;
        }
    return n;
}

TScreenshot Screenshot(const TXvfb& xvfb) {
    // Pumps first so pending redraws reach the server before the capture.
    Pump(0.2);
    TTempDir dir;
    const std::string shot = dir.File("screen.rgb");
    TScreenshot s;
    // import writes raw 8-bit RGB of the root window to a temporary file; the size comes from the
    // server settings rather than the file, so Valid compares the two, and on failure the shot
    // stays empty.
    if (RunWhilePumping({"import", "-display", xvfb.Display, "-window", "root", "-depth", "8", "rgb:" + shot},
                        30) == 0) {
        s.Rgb = ReadBytes(shot);
        s.Width = xvfb.Width;
        s.Height = xvfb.Height;
    }
    return s;
}

namespace {

// The window named `title` below `from`: a top-level window, or one a window manager's frame holds.
Window FindNamed(::Display* d, Window from, const std::string& title, int depth) {
    // All of from's children are compared by WM_NAME before any subtree is searched, so a
    // shallower match wins; each recursion lowers depth, and at depth 0 only from's own children
    // are compared.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, from, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    for (unsigned i = 0; i < count && !found && depth > 0; ++i)
        found = FindNamed(d, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

Window FindNamed(::Display* d, const std::string& title) {
    // Depth 2 from the root covers its children, their children (a client inside a frame) and one
    // level further.
    return FindNamed(d, DefaultRootWindow(d), title, 2);
}

} // namespace

bool RequestClose(const TXvfb& xvfb, const std::string& title) {
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return false;
    const Window target = FindNamed(d, title);
    if (target) {
        // The message a window manager's close box sends: WM_PROTOCOLS with WM_DELETE_WINDOW as
        // the first datum; an empty event mask sends it to the client that created the window.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, target, False, NoEventMask, &e);
        // Flushes so the event leaves this connection at once.
        XFlush(d);
    }
    XCloseDisplay(d);
    return target != 0;
}

TWindowClass WindowClass(const TXvfb& xvfb, const std::string& title) {
    TWindowClass c;
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return c;
    if (const Window w = FindNamed(d, title)) {
        XClassHint hint{};
        // XGetClassHint allocates both strings; they are copied into the result and then freed.
        if (XGetClassHint(d, w, &hint)) {
            if (hint.res_name) c.Instance = hint.res_name;
            if (hint.res_class) c.Class = hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    XCloseDisplay(d);
    return c;
}

namespace {

// The first `most` items of a 32-bit property of the root window; empty where it is not set.
std::vector<long> RootProperty(const TXvfb& xvfb, const char* name, Atom type, long most) {
    // Reads from offset 0 for `most` 32-bit units; Xlib returns 32-bit items as longs, so the data
    // is read as long, and values stay empty unless 32-bit data came back.
    std::vector<long> values;
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return values;
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, most, False, type, &got,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);
        values.assign(v, v + count);
    }
    if (data) XFree(data);
    XCloseDisplay(d);
    return values;
}

void DeleteRootProperty(const TXvfb& xvfb, const char* name) {
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return;
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False));
    XCloseDisplay(d);
}

} // namespace

TArea WorkArea(const TXvfb& xvfb) {
    const std::vector<long> v = RootProperty(xvfb, "_NET_WORKAREA", XA_CARDINAL, 4);
    // Fewer than four values means no work area is announced, so the whole screen is returned.
    if (v.size() < 4) return {0, 0, xvfb.Width, xvfb.Height};
    return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

bool SetWorkArea(const TXvfb& xvfb, const TArea& area) {
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return false;
    // Format 32 data is passed as longs, the form Xlib takes for 32-bit properties.
    const long v[4] = {area.X, area.Y, area.Width, area.Height};
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(v), 4);
    XCloseDisplay(d);
    return true;
}

void ClearWorkArea(const TXvfb& xvfb) {
    DeleteRootProperty(xvfb, "_NET_WORKAREA");
}

std::vector<TArea> PopupWindows(const TXvfb& xvfb) {
    std::vector<TArea> found;
    ::Display* d = XOpenDisplay(xvfb.Display.c_str());
    if (!d) return found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are examined, so their positions are screen coordinates;
    // mapped override-redirect windows larger than 1 x 1 are kept.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect &&
                a.map_state == IsViewable && a.width > 1 && a.height > 1)
                found.push_back({a.x, a.y, a.width, a.height});
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

bool TWindowManager::Available() {
    return OnPath("openbox");
}

bool TWindowManager::Start(const TXvfb& xvfb) {
    // A mark left by an earlier manager must not pass for this one's.
    DeleteRootProperty(xvfb, "_NET_SUPPORTING_WM_CHECK");
    // The distribution's configuration, whatever the user's home holds.
    pid_ = Spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"});
    // A failed spawn leaves pid_ at -1, so the destructor signals nothing.
    if (pid_ < 0) return false;
    // It manages the screen once it has put up its check window on the root.
    return PumpUntil(
        [&] { return RootProperty(xvfb, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1; },
        10);
}

TWindowManager::~TWindowManager() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

TXvfb* SharedXvfb(int width, int height) {
    // Function-local statics: the first call starts the server at its size, later calls reuse it
    // whatever size they ask, and a failed start is never retried.
    static TXvfb xvfb;
    static bool started = xvfb.Start(width, height);
    return started ? &xvfb : nullptr;
}
