"""The program under test: started on data/ with a private home, its logs
read as they grow, the places of what can be clicked taken from the trace
lines the game's scripts write (see data/Scripts/lib/trace.lua).

The game works in logical pixels (its screen of 1024 x 768); the window shows
that screen scaled to fit, centred, with black bars where it does not fill,
whatever size the window really has. Everything here that clicks or looks at
the screen takes logical positions and maps them through that fit, worked out
from the window's geometry as the X server has it."""

import html
import math
import os
import re
import subprocess
import time

SAVE = os.path.join("Quorvel Game Studios", "Larkspire", "SE")

_ROW = re.compile(r'<FONT color="(?:black|green|red|blue)">(Info|Debug|Error|Warning):</FONT>\s*</STRONG></FONT>'
                  r'(.*?)\t</FONT></TD>', re.S)


LOGICAL_W, LOGICAL_H = 1024, 768


class TestFailure(Exception):
    pass


class Fit:
    """The logical screen scaled into a window of w x h at (x, y) on the screen,
    keeping its proportions: the same placement as the program's."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h
        self.scale = min(w / LOGICAL_W, h / LOGICAL_H)
        # Where the picture lies in the window, in whole pixels.
        self.view_w = max(1, int(math.floor(LOGICAL_W * self.scale + 0.5)))
        self.view_h = max(1, int(math.floor(LOGICAL_H * self.scale + 0.5)))
        self.view_x, self.view_y = (w - self.view_w) // 2, (h - self.view_h) // 2
        # The same in window coordinates, as the mouse is mapped.
        self.off_x, self.off_y = (w - LOGICAL_W * self.scale) / 2, (h - LOGICAL_H * self.scale) / 2

    def to_window(self, lx, ly):
        """The window pixel the mouse must be on for the logical position (lx, ly)."""
        return int(math.floor(self.off_x + lx * self.scale)), int(math.floor(self.off_y + ly * self.scale))

    def bars(self):
        """The bars' rectangles in window pixels (x1, y1, x2, y2), none where the picture fills."""
        v = (self.view_x, self.view_y, self.view_x + self.view_w, self.view_y + self.view_h)
        out = [(0, 0, self.w, v[1]), (0, v[3], self.w, self.h), (0, v[1], v[0], v[3]), (v[2], v[1], self.w, v[3])]
        return [r for r in out if r[2] > r[0] and r[3] > r[1]]

    def __str__(self):
        return "%dx%d at (%d, %d), the picture %dx%d at (%d, %d) in it" % (
            self.w, self.h, self.x, self.y, self.view_w, self.view_h, self.view_x, self.view_y)


class WindowShot:
    """A screenshot of the game's window, read in logical pixels through the fit."""

    def __init__(self, picture, fit):
        self.picture, self.fit = picture, fit

    def _x(self, lx):
        return self.fit.view_x + int((lx + 0.5) * self.fit.view_w / LOGICAL_W)

    def _y(self, ly):
        return self.fit.view_y + int((ly + 0.5) * self.fit.view_h / LOGICAL_H)

    def pixel(self, x, y):
        """The colour shown for the logical pixel (x, y)."""
        return self.picture.pixel(self._x(x), self._y(y))

    def mean(self, x1, y1, x2, y2):
        """The mean colour shown for the logical rectangle [x1, x2) x [y1, y2)."""
        return self.picture.mean(self._x(x1), self._y(y1), max(self._x(x1) + 1, self._x(x2 - 1) + 1),
                                 max(self._y(y1) + 1, self._y(y2 - 1) + 1))

    def window_mean(self, x1, y1, x2, y2):
        """The mean colour of a rectangle in window pixels (the bars, say)."""
        return self.picture.mean(x1, y1, x2, y2)

    def save_png(self, path):
        self.picture.save_png(path)


class Game:
    """One run of the program."""

    def __init__(self, program, root, home, xsession, extra_env=None, prefix=None):
        self.program, self.root, self.home, self.x = program, root, home, xsession
        self.save = os.path.join(home, "data", SAVE)
        env = dict(os.environ)
        env.update(xsession.env())
        env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
                    "XDG_STATE_HOME": os.path.join(home, "state"), "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "ALSOFT_DRIVERS": "null", "LIBGL_ALWAYS_SOFTWARE": "1"})
        env.pop("SDL_VIDEODRIVER", None)
        supp = os.path.join(root, "tests", "support", "lsan.supp")
        env["LSAN_OPTIONS"] = "suppressions=" + supp + (":" + env["LSAN_OPTIONS"] if env.get("LSAN_OPTIONS") else "")
        env.update(extra_env or {})
        # The log of earlier runs stays in Log.html: this run's rows come after its start.
        self.skip_events = len(self.events()) if os.path.exists(self.log_path()) else 0
        self.output = open(os.path.join(home, "program-output.txt"), "ab")
        self.process = subprocess.Popen((prefix or []) + [program], cwd=root, env=env, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        self.window = None
        self.fit = Fit(0, 0, LOGICAL_W, LOGICAL_H)
        self.full_screen = None  # the mode the window was last seen to take

    # -- the logs ---------------------------------------------------------------
    def log_path(self):
        return os.path.join(self.save, "Log.html")

    def rows(self):
        try:
            with open(self.log_path(), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [(level, html.unescape(message).strip()) for level, message in _ROW.findall(text)]

    def events(self):
        """The game's own trace lines ("Lua: ..."), this run's only."""
        lines = [m[len("Lua: "):] for _, m in self.rows() if m.startswith("Lua: ")]
        return lines[getattr(self, "skip_events", 0):]

    def wait_for(self, pattern, timeout=60.0, after=0):
        """The first trace line from index `after` on that matches; its index and match."""
        regex = re.compile(pattern)
        deadline = time.time() + timeout
        while True:
            lines = self.events()
            for i in range(after, len(lines)):
                m = regex.search(lines[i])
                if m:
                    return i, m
            if self.process.poll() is not None:
                raise TestFailure("the program ended (code %s) while waiting for %r" % (self.process.returncode,
                                                                                        pattern))
            if time.time() > deadline:
                raise TestFailure("no trace line %r within %.0f s; the last ones:\n  %s" %
                                  (pattern, timeout, "\n  ".join(lines[-12:])))
            time.sleep(0.1)

    def mark(self):
        return len(self.events())

    def rects(self, owner=None):
        """The last rectangle traced for each (owner, name)."""
        out = {}
        for line in self.events():
            parts = line.split()
            if len(parts) == 7 and parts[0] == "rect" and (owner is None or parts[1] == owner):
                out[parts[2] if owner else (parts[1], parts[2])] = tuple(int(v) for v in parts[3:])
        return out

    def script_errors(self):
        return [m for level, m in self.rows() if "Lua error" in m]

    def error_rows(self):
        return [m for level, m in self.rows() if level == "Error"]

    def app_log(self):
        try:
            with open(os.path.join(self.save, "app.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    # -- the window -------------------------------------------------------------
    def find_window(self):
        self.window = self.x.find_window("Velmora")
        return self.window

    def locate(self):
        """Where the window is and how the logical screen fits into it."""
        geometry = self.x.geometry(self.window)
        if geometry is None:
            raise TestFailure("the window is gone")
        self.fit = Fit(*geometry)
        return self.fit

    def wait_for_window(self, full_screen, timeout=15.0):
        """Waits for the window to have the size of the mode: a window of the
        logical screen's size, or in full screen the whole X screen. (Without a
        window manager nothing makes a window full screen: it keeps its size.)"""
        if full_screen and self.x.window_manager:
            want = (0, 0, self.x.width, self.x.height)
        else:
            want = None
        deadline = time.time() + timeout
        while True:
            geometry = self.x.geometry(self.window)
            if geometry and (geometry == want if want else geometry[2:] == (LOGICAL_W, LOGICAL_H)):
                break
            if time.time() > deadline:
                raise TestFailure("the window is %s, not %s after %.0f s" % (
                    geometry, want or "%dx%d" % (LOGICAL_W, LOGICAL_H), timeout))
            time.sleep(0.05)
        self.full_screen = full_screen
        return self.locate()

    def screenshot(self):
        """The window as the screen shows it now, through the fit it has now."""
        f = self.locate()
        return WindowShot(self.x.screenshot(f.x, f.y, f.w, f.h), f)

    def move(self, x, y):
        """Moves the mouse to the logical position (x, y), through the fit the window has now."""
        wx, wy = self.locate().to_window(x, y)
        self.x.xdotool("mousemove", "--window", self.window, wx, wy)
        time.sleep(0.15)  # a frame or more, as a hand would take, before it clicks

    def click(self, x, y):
        self.move(x, y)
        self.x.xdotool("click", "1")
        time.sleep(0.1)

    def click_rect(self, rect):
        """A click on the centre of a traced rectangle."""
        x1, y1, x2, y2 = rect
        self.click((x1 + x2) / 2, (y1 + y2) / 2)

    def drag(self, x1, y1, x2, y2, steps=6):
        self.move(x1, y1)
        self.x.xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            self.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)
        self.x.xdotool("mouseup", "1")
        time.sleep(0.1)

    def type_text(self, text):
        # All at once, faster than any frame: a text field takes one character
        # a frame, and the program must hold the rest of a burst for it.
        self.x.xdotool("type", "--delay", "0", text)

    def key(self, name):
        self.x.xdotool("key", name)

    def rss_kib(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def close(self, timeout=60.0):
        """Asks the window to close, as its close button would, and waits for a clean exit."""
        self.x.request_close(self.window)
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise TestFailure("no exit within %.0f s of the close request" % timeout)
        self.output.close()
        if code != 0:
            raise TestFailure("exit code %d" % code)

    def kill(self):
        """Ends the program if it still runs (after a failure: the screen is kept first)."""
        if self.process.poll() is None:
            try:
                self.x.screenshot(0, 0, self.x.width, self.x.height).save_png(os.path.join(self.home, "failure.png"))
            except Exception:  # noqa: BLE001 - the report of a failure must not fail
                pass
            self.process.kill()
            self.process.wait()
        if not self.output.closed:
            self.output.close()
