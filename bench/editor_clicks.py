#!/usr/bin/env python3
"""The real editor under an Xvfb of its own, painted with mouse clicks as a user paints.

    bench/editor_clicks.py BUILD_DIR [CLICKS]

The program is copied into a temporary folder with its data files and the largest project
(bench_view_memory --files: 128 rooms of 31 x 31 sectors, 20 portal views each, on a 3 MB base
level) as its one recent file, which is opened from the File menu. Then CLICKS paint clicks (200 by
default) land on sectors of the current room through the X test extension. Printed: the editor's peak
resident size after the project opened, after 10 clicks and after the last, and the time from each
button press to the first change of the screen after it (the new frame), from the damage extension.
Needs Xvfb and xdotool; LP_NUM_THREADS=1 unless set.
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAIN = "Quorvex's Velmoran3D"
TOOLS = "Tools Bar"
VIEW_TOP, VIEW_WIDTH, VIEW_HEIGHT = 25 + 48, 422, 417 - 48 - 22


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def geometry(title):
    out = xdotool("search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "getwindowgeometry",
                  "--shell", "%1")
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Display:
    """The few Xlib, XTest and Damage calls needed, through ctypes (no development headers)."""

    def __init__(self, name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.tst = ctypes.CDLL("libXtst.so.6")
        self.dmg = ctypes.CDLL("libXdamage.so.1")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.dpy = ctypes.c_void_p(self.x.XOpenDisplay(name.encode()))
        if not self.dpy:
            raise SystemExit("cannot open display " + name)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.dmg.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            raise SystemExit("no damage extension")
        self.damage_event = base.value  # XDamageNotify is event 0 of the extension
        self.dmg.XDamageCreate.restype = ctypes.c_ulong
        self.dmg.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        root = self.x.XDefaultRootWindow(self.dpy)
        self.dmg.XDamageCreate(self.dpy, root, 0)  # raw rectangles: an event for every change
        self.x.XSync(self.dpy, 0)
        self.event = ctypes.create_string_buffer(192)

    def drain(self, seconds):
        """Reads events until none came for `seconds`."""
        quiet = time.monotonic() + seconds
        while time.monotonic() < quiet:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                quiet = time.monotonic() + seconds
            time.sleep(0.002)

    def wait_damage(self, start, timeout):
        """Seconds from start to the next damage, or None after timeout."""
        while time.monotonic() - start < timeout:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.event)
                if ctypes.c_int.from_buffer(self.event).value == self.damage_event:
                    return time.monotonic() - start
            time.sleep(0.0005)
        return None

    def move(self, x, y):
        """Moves the pointer and waits for the frame that the move draws."""
        self.tst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XFlush(self.dpy)
        self.wait_damage(time.monotonic(), 2.0)

    def click(self):
        """Presses and releases the left button; seconds from the press to the first damage after it."""
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x.XFlush(self.dpy)
        start = time.monotonic()
        self.tst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)
        return self.wait_damage(start, 5.0)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    clicks = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    os.environ.setdefault("LP_NUM_THREADS", "1")
    folder = tempfile.mkdtemp(prefix="velmoran-clicks-")
    xvfb = editor = None
    try:
        for name in ("Velmoran3D", "floor.dat", "solid.bmp"):
            shutil.copy(os.path.join(build, "editor", name), folder)
        subprocess.run([os.path.join(build, "bench", "bench_view_memory"), "--files", folder], check=True)
        with open(os.path.join(folder, "rconfig.cnf"), "wb") as recent:
            recent.write(os.path.join(folder, "large.vlm").encode() + b"\r\n")

        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = os.read(read_end, 16).decode().strip()
        os.close(read_end)
        os.environ["DISPLAY"] = ":" + number
        editor = subprocess.Popen([os.path.join(folder, "Velmoran3D")], stderr=subprocess.DEVNULL)
        main_x, main_y = geometry(MAIN)
        geometry(TOOLS)
        time.sleep(0.5)

        # File menu, its last entry (the recent project): the title then names the project.
        xdotool("mousemove", str(main_x + 15), str(main_y + 12), "click", "1")
        time.sleep(0.3)
        xdotool("mousemove", str(main_x + 80), str(main_y + 168), "click", "1")
        for _ in range(200):
            titles = subprocess.run(["xdotool", "search", "--name", "large.vlm"], capture_output=True)
            if titles.returncode == 0:
                break
            time.sleep(0.1)
        else:
            raise SystemExit("the project did not open")
        main_x, main_y = geometry(MAIN + " - .*")
        tools_x, tools_y = geometry(TOOLS)
        # Center Camera on the Rooms page, then a right-drag 40 pixels down: the room seen from above at
        # 40 degrees, as a user turns it to paint.
        xdotool("mousemove", str(tools_x + 100), str(tools_y + 24 + 138 + 196 + 13), "click", "1")
        time.sleep(0.5)
        centre_x, centre_y = main_x + VIEW_WIDTH // 2, main_y + VIEW_TOP + VIEW_HEIGHT // 2
        xdotool("mousemove", str(centre_x), str(centre_y))
        time.sleep(0.2)
        xdotool("mousedown", "3")
        for dy in range(0, 41, 10):
            time.sleep(0.1)
            xdotool("mousemove", str(centre_x), str(centre_y + dy))
        xdotool("mouseup", "3")
        time.sleep(0.5)
        opened = peak_mb(editor.pid)

        display = Display(os.environ["DISPLAY"])
        display.drain(0.3)
        times, early = [], 0.0
        for i in range(1, clicks + 1):
            # Sectors of the current room: a walk over the middle of the view, where the fitted room lies.
            x = centre_x + (i * 37) % 120 - 60
            y = centre_y + (i * 23) % 80 - 40
            display.move(x, y)
            display.drain(0.05)
            took = display.click()
            if took is not None:
                times.append(took * 1000)
            display.drain(0.05)
            if i == 10:
                early = peak_mb(editor.pid)
        last = peak_mb(editor.pid)
        print(f"peak resident MB: {opened:.1f} opened, {early:.1f} after 10 clicks, "
              f"{last:.1f} after {clicks} (growth {last - early:.1f})")
        if times:
            times.sort()
            print(f"press to new frame, ms, over {len(times)} clicks: median {times[len(times) // 2]:.1f}, "
                  f"fastest {times[0]:.1f}, 90th percentile {times[len(times) * 9 // 10]:.1f}, "
                  f"slowest {times[-1]:.1f}")
        else:
            print("no click changed the screen")
    finally:
        for process in (editor, xvfb):
            if process is not None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
