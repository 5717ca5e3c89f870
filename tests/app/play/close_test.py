#!/usr/bin/env python3
"""Close requests at awkward moments, end to end, on a private Xvfb: the
program must end the normal way (exit code 0, the profiles saved) however
it is asked, and leave nothing behind.

    close_test.py <program> <repository root>

- A button whose action never returns (`while true do end`), then the
  window's close button: the script is stopped, the program exits, the
  profile is saved at the exit, and Log.html names the callback and its line.
- SIGHUP in a level: the same exit, with the save.
- Each message box of the start (no sound device, a save folder that cannot
  be written, no room for a window), with a close request while it waits for
  its click (SIGTERM, SIGHUP, the window's close button in turn): the box
  fits the screen, and the program ends within seconds.
- The program killed while a box is up: neither its window nor the box, nor
  any process of it, stays.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import SAVE, Game, TestFailure  # noqa: E402
from play_test import check, create_profile  # noqa: E402
from xsession import XSession  # noqa: E402

EXIT_SECONDS = 10.0  # a close request must end the program well within this (it takes about one)
# Root ignores file permissions: the read-only case runs without that capability.
AS_USER = ["setpriv", "--bounding-set=-dac_override", "--inh-caps=-dac_override"] if os.getuid() == 0 else []


def wait_exit(game, what, timeout=EXIT_SECONDS):
    started = time.time()
    try:
        code = game.process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise TestFailure("%s: still running %.0f s after the close request" % (what, timeout))
    print("close: %-58s exit %d after %.1f s" % (what, code, time.time() - started), flush=True)
    check(code == 0, "%s: exit code %d" % (what, code))


def wait_box(game, x, what, timeout=30.0):
    """The message box: a second window on the screen, beside the game's."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if game.process.poll() is not None:
            raise TestFailure("%s: the program ended (code %s) before its box" % (what, game.process.returncode))
        others = [w for w in x.shown_windows() if w != game.window]
        if game.window and others:
            return others[0]
        if not game.window:
            try:
                game.window = int(x.xdotool("search", "--name", "^Velmora$").split()[-1])
            except (IndexError, ValueError):
                pass
        time.sleep(0.1)
    raise TestFailure("%s: no message box within %.0f s" % (what, timeout))


def copy_data(home, patch):
    """A copy of the game's folder with patch(folder) applied to its scripts."""
    folder = os.path.join(home, "game")
    shutil.copytree(os.path.join(ARGS.root, "data"), os.path.join(folder, "data"))
    shutil.copy(os.path.join(ARGS.root, "app.ini"), folder)
    # The sanitizer build's leak suppressions are looked for beside data/.
    os.makedirs(os.path.join(folder, "tests", "support"))
    shutil.copy(os.path.join(ARGS.root, "tests", "support", "lsan.supp"), os.path.join(folder, "tests", "support"))
    patch(folder)
    return folder


def runaway_button(home):
    """A button's action that never returns, then the window's close button."""

    def patch(folder):
        menu = os.path.join(folder, "data", "Scripts", "screens", "menu.lua")
        with open(menu) as f:
            text = f.read()
        text, n = re.subn(r"function Menu:OnCredits\(\).*\n",
                          'function Menu:OnCredits()\n    Trace.Event("spinning")\n    while true do end\nend\n', text)
        check(n == 1, "menu.lua has no Menu:OnCredits to change")
        with open(menu, "w") as f:
            f.write(text)

    folder = copy_data(home, patch)
    x = XSession(1280, 1024)
    game = Game(ARGS.program, folder, home, x)
    try:
        game.wait_for(r"^event screen start shown")
        game.find_window()
        create_profile(game, "Spinner")
        users = os.path.join(game.save, "data", "users.xml")
        mark = game.mark()
        game.click_rect(game.rects("MainMenu")["menu_credits"])
        game.wait_for(r"^event spinning", 30, mark)
        time.sleep(1.0)
        saved_before = os.stat(users).st_mtime_ns if os.path.exists(users) else 0
        x.request_close(game.window)
        wait_exit(game, "a button's action that never returns, window closed")
    finally:
        game.kill()
        x.close()
    with open(users) as f:
        check("Spinner" in f.read(), "the profile is not in users.xml")
    check(os.stat(users).st_mtime_ns > saved_before, "the profiles were not saved at the exit")
    stopped = [m for m in game.script_errors() if "was stopped" in m]
    check(stopped, "no error row says the script was stopped: %s" % game.script_errors())
    check("'OnCredits' was stopped: the game is closing" in stopped[0], "the row does not name the callback: %s" %
          stopped[0])
    check(re.search(r"menu\.lua:\d+:", stopped[0]), "the row does not say where the script was: %s" % stopped[0])


def hang_up_in_a_level(home):
    """SIGHUP, as a closed terminal or an ended session sends it, in a level."""
    x = XSession(1280, 1024)
    game = Game(ARGS.program, ARGS.root, home, x)
    try:
        game.wait_for(r"^event screen start shown")
        game.find_window()
        create_profile(game, "Sleeper")
        mark = game.mark()
        game.click_rect(game.rects("MainMenu")["menu_level1"])
        game.wait_for(r"^event level loaded", 60, mark)
        time.sleep(1.0)
        users = os.path.join(game.save, "data", "users.xml")
        saved_before = os.stat(users).st_mtime_ns if os.path.exists(users) else 0
        game.process.send_signal(signal.SIGHUP)
        wait_exit(game, "SIGHUP in a level")
    finally:
        game.kill()
        x.close()
    check(os.stat(users).st_mtime_ns > saved_before, "the profiles were not saved at the exit")


def startup_box(home, what, request, screen=(1280, 1024), env=None, prefix=None, prepare=None):
    """One of the start's message boxes, and a close request while it is up."""
    save = os.path.join(home, "data", SAVE)
    os.makedirs(os.path.join(save, "data"), exist_ok=True)
    if prepare:
        prepare(save)
    x = XSession(*screen)
    game = Game(ARGS.program, ARGS.root, home, x, extra_env=env, prefix=prefix)
    try:
        box = wait_box(game, x, what)
        time.sleep(0.5)
        geometry = x.geometry(box)
        check(geometry is not None, "%s: the box went away by itself" % what)
        bx, by, bw, bh = geometry
        check(bx >= 0 and by >= 0 and bx + bw <= screen[0] and by + bh <= screen[1],
              "%s: the box %dx%d at (%d, %d) does not fit the %dx%d screen" % (what, bw, bh, bx, by, *screen))
        how = {"SIGTERM": lambda: game.process.send_signal(signal.SIGTERM),
               "SIGHUP": lambda: game.process.send_signal(signal.SIGHUP),
               "window close": lambda: x.request_close(game.window)}[request]
        how()
        wait_exit(game, "%s, %s" % (what, request))
        check(not x.shown_windows(), "%s: a window stays on the screen after the exit" % what)
    finally:
        game.kill()
        x.close()
    log = os.path.join(save, "app.log")
    with open(log, errors="replace") as f:
        check("----HINT: HGE is destroyed." in f.read(), "%s: no clean shut-down in app.log" % what)
    return save


def read_only_data(save):
    os.chmod(os.path.join(save, "data"), 0o555)


def windowed_on_a_small_screen(save):
    with open(os.path.join(ARGS.root, "app.ini")) as f:
        ini = f.read()
    ini = re.sub(r"(?im)^Windowed\s*=.*$", "Windowed=1", ini)
    if "Windowed=1" not in ini:
        ini = ini.replace("[SYSTEM]", "[SYSTEM]\nWindowed=1", 1)
    with open(os.path.join(save, "app.ini"), "w") as f:
        f.write(ini)


def killed_with_a_box(home):
    """Killed while the box is up: nothing of it stays, window or process."""
    x = XSession(1280, 1024)
    game = Game(ARGS.program, ARGS.root, home, x, extra_env={"ALSOFT_DRIVERS": "nosuchdriver"})
    try:
        wait_box(game, x, "the no-sound box, killed")
        with open("/proc/%d/task/%d/children" % (game.process.pid, game.process.pid)) as f:
            children = [int(p) for p in f.read().split()]
        check(children, "the box has no process of its own")
        game.process.kill()
        game.process.wait()
        deadline = time.time() + 5.0
        while time.time() < deadline and (x.shown_windows() or any(alive(p) for p in children)):
            time.sleep(0.1)
        check(not x.shown_windows(), "a window of the killed program stays on the screen")
        check(not any(alive(p) for p in children), "a process of the killed program still runs")
        print("close: killed with a box up: nothing left", flush=True)
    finally:
        game.kill()
        x.close()


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("root")
    ARGS = parser.parse_args()
    ARGS.program = os.path.abspath(ARGS.program)
    cases = [
        ("runaway button", runaway_button),
        ("SIGHUP in a level", hang_up_in_a_level),
        ("no sound device", lambda h: startup_box(h, "the no-sound box", "SIGTERM",
                                                  env={"ALSOFT_DRIVERS": "nosuchdriver"})),
        ("save folder", lambda h: startup_box(h, "the read-only save folder box", "SIGHUP", prefix=AS_USER,
                                              prepare=read_only_data)),
        ("window fit", lambda h: startup_box(h, "the window-fit box", "window close", screen=(1024, 768),
                                             prepare=windowed_on_a_small_screen)),
        ("killed with a box", killed_with_a_box),
    ]
    failed = 0
    for name, case in cases:
        home = tempfile.mkdtemp(prefix="velmora-close-")
        try:
            case(home)
        except TestFailure as e:
            failed += 1
            print("FAIL: %s: %s (kept in %s)" % (name, e, home))
            continue
        subprocess.run(["chmod", "-R", "u+w", home])
        shutil.rmtree(home, ignore_errors=True)
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
