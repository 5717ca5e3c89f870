"""The program under test: started on data/ with a private home, its logs
read as they grow, the places of what can be clicked taken from the trace
lines the game's scripts write (see data/Scripts/lib/trace.lua)."""

import html
import os
import re
import subprocess
import time

SAVE = os.path.join("Quorvel Game Studios", "Larkspire", "SE")

_ROW = re.compile(r'<FONT color="(?:black|green|red|blue)">(Info|Debug|Error|Warning):</FONT>\s*</STRONG></FONT>'
                  r'(.*?)\t</FONT></TD>', re.S)


class TestFailure(Exception):
    pass


class Game:
    """One run of the program."""

    def __init__(self, program, root, home, xsession, extra_env=None):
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
        self.process = subprocess.Popen([program], cwd=root, env=env, stdout=self.output, stderr=subprocess.STDOUT)
        self.window = None
        self.origin = (0, 0)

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
        """Where the logical screen lies: the window's corner (the window is 1024 x 768)."""
        x, y, w, h = self.x.origin(self.window)
        if (w, h) != (1024, 768):
            raise TestFailure("the window is %dx%d, not 1024x768" % (w, h))
        self.origin = (x, y)
        return self.origin

    def screenshot(self):
        return self.x.screenshot(self.origin[0], self.origin[1], 1024, 768)

    def move(self, x, y):
        self.x.xdotool("mousemove", "--window", self.window, int(x), int(y))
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
        # The game takes one typed character a frame (Input_GetChar): keys are
        # typed slower than the slowest frames of a sanitizer build.
        self.x.xdotool("type", "--delay", "250", text)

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
                self.x.screenshot(0, 0, 1024, 768).save_png(os.path.join(self.home, "failure.png"))
            except Exception:  # noqa: BLE001 - the report of a failure must not fail
                pass
            self.process.kill()
            self.process.wait()
        if not self.output.closed:
            self.output.close()
