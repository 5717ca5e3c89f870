#!/usr/bin/env python3
"""Plays the sample game in data/ end to end, as a player would, with real X
input under an Xvfb of its own, and checks the screen, the logs and the saves.

    play_test.py <program> <repository root>                 the play test (CTest)
    play_test.py <program> <repository root> --soak MINUTES  the same play in a loop

The first run is on an X screen larger than the game's logical screen
(1024 x 768), under a window manager as on most desktops: full screen shows
the picture scaled, with black bars, and a window of the logical size fits
beside. It starts full screen (a first start always does), makes a profile
of a name typed with spaces around it, clicks the locked level, changes an
option and switches to a window with the options' check box, plays the first
level to its end (every object, the tool, a hint centred on its object, a
wrong click), switching to full screen and back with Alt+Enter on the way,
goes full screen again during the movie, skips it with a quick click, then
closes the window. The second run is on a screen of the game's own size
without a window manager: it finds the profile, the level reached and the
options again, a window is refused there, and more profiles than the list
shows at once are made, scrolled through and one deleted after the question. What is clicked is found from the rectangles the game's
scripts trace in Log.html, mapped to the screen through the fit the window
has; what the screen shows is read back from the X server and compared with
the game's own pictures.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import LOGICAL_H, LOGICAL_W, Game, TestFailure  # noqa: E402
from pngread import read_png  # noqa: E402
from xsession import XSession  # noqa: E402

TOLERANCE = 40  # per colour channel, over a patch: software rendering, filtering, blending
BLACK = 6  # the most a channel of a bar may show
LEVEL_TIMEOUT = 90.0
# Full screen scales the logical screen by 1.25, with bars of 32 pixels above and below.
SCREEN_W, SCREEN_H = 1280, 1024
MENU_BACKGROUND = "data/Textures/scenes/menu/background.png"

step_started = time.time()


def step(text):
    global step_started
    now = time.time()
    print("play: %-60s (%.1f s)" % (text, now - step_started), flush=True)
    step_started = now


def check(condition, text):
    if not condition:
        raise TestFailure(text)


def centre(rect):
    return (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2


def colour_distance(a, b):
    return max(abs(a[i] - b[i]) for i in range(3))


class Pictures:
    """The game's pictures, as the screen must show them."""

    def __init__(self, root):
        self.root, self.cache = root, {}

    def get(self, path):
        if path not in self.cache:
            self.cache[path] = read_png(os.path.join(self.root, path))
        return self.cache[path]

    def patch_mean(self, path, cx, cy, r=2, frame_w=None):
        """The mean colour of the picture's (2r+1)^2 patch at (cx, cy), over opaque texels."""
        w, h, rows = self.get(path)
        s, n = [0, 0, 0], 0
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x in range(int(cx) - r, int(cx) + r + 1):
                p = rows[y][x]
                if p[3] > 200:
                    s = [s[i] + p[i] for i in range(3)]
                    n += 1
        check(n > 0, "%s has no opaque texel at (%d, %d)" % (path, cx, cy))
        return tuple(v / n for v in s)


def keep_shot(shot, name):
    """With PLAY_SHOTS set to a folder, every screen the test looks at is kept there."""
    folder = os.environ.get("PLAY_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shot.save_png(os.path.join(folder, name + ".png"))


def expect_picture_at(game, pictures, shot, path, rect, what, frame_w=None):
    """The screen at the rectangle's centre shows the picture's centre."""
    keep_shot(shot, re.sub(r"\W+", "_", what))
    w, h, _ = pictures.get(path)
    fw = frame_w or w
    x, y = centre(rect)
    want = pictures.patch_mean(path, fw / 2, h / 2)
    got = shot.mean(x - 2, y - 2, x + 3, y + 3)
    check(colour_distance(want, got) <= TOLERANCE,
          "%s: the screen shows %s at (%d, %d), the picture %s" % (what, fmt(got), x, y, fmt(want)))


def background_difference(shot, pictures, background, rect, step=2):
    """The median colour distance between the screen and the background picture over a logical rectangle."""
    _, _, rows = pictures.get(background)
    x1, y1, x2, y2 = [int(v) for v in rect]
    diffs = []
    for y in range(y1, y2, step):
        for x in range(x1, x2, step):
            diffs.append(colour_distance(shot.pixel(x, y), rows[y][x]))
    diffs.sort()
    return diffs[len(diffs) // 2] if diffs else 999


def expect_background_at(shot, pictures, background, rect, what):
    """The rectangle shows the scene's background again: the object is gone."""
    keep_shot(shot, re.sub(r"\W+", "_", what))
    x1, y1, x2, y2 = rect
    typical = background_difference(shot, pictures, background, (x1 + 2, y1 + 2, x2 - 2, y2 - 2))
    check(typical <= TOLERANCE // 2,
          "%s: the screen does not show the background there (median difference %d)" % (what, typical))


# Strips along the picture's edges where the backgrounds show nothing but themselves.
EDGES = (("top", (0, 0, LOGICAL_W, 6)), ("left", (0, 40, 6, 220)), ("right", (LOGICAL_W - 6, 40, LOGICAL_W, 220)))


def expect_fit(shot, pictures, background, what):
    """The picture lies where the window's fit puts it: black bars around it,
    and the background's own pixels right along its edges (with a background)."""
    keep_shot(shot, re.sub(r"\W+", "_", what))
    fit = shot.fit
    for x1, y1, x2, y2 in fit.bars():
        for i in range(4):  # four patches along the bar
            if x2 - x1 >= y2 - y1:
                patch = (x1 + (x2 - x1) * i // 4, y1, x1 + (x2 - x1) * (i + 1) // 4, y2)
            else:
                patch = (x1, y1 + (y2 - y1) * i // 4, x2, y1 + (y2 - y1) * (i + 1) // 4)
            c = shot.window_mean(*patch)
            check(max(c) <= BLACK, "%s: the bar %s of the window shows %s, not black (the window %s)" %
                  (what, patch, fmt(c), fit))
    for name, rect in EDGES if background else ():
        typical = background_difference(shot, pictures, background, rect)
        check(typical <= TOLERANCE // 2, "%s: the picture's %s edge is not where the fit puts it (median "
              "difference %d from the background; the window %s)" % (what, name, typical, fit))


def expect_hint_centred(game, before, x, y, bottom, shots=3):
    """The hint's ring and star, light blue and white over the scene, are centred on (x, y):
    the blue they add to the screen, in a square around the point that stops short of the
    panel (at `bottom`) and of the screen's edges, has its centre of mass there. Several
    screens while the ring closes in; what they found, as text."""
    r = int(min(90, x, LOGICAL_W - 1 - x, y, bottom - 1 - y))
    check(r >= 30, "the hint at (%d, %d) is too near an edge to be looked at" % (x, y))
    found, deadline = [], time.time() + 1.2
    while len(found) < shots and time.time() < deadline:
        shot = game.screenshot()
        weight = sx = sy = 0
        for py in range(y - r, y + r + 1, 2):
            for px in range(x - r, x + r + 1, 2):
                added = shot.pixel(px, py)[2] - before.pixel(px, py)[2]
                if added > 40:
                    weight += added
                    sx += added * (px - x)
                    sy += added * (py - y)
        if weight < 200 * 60:  # the ring not (or no longer) in sight
            continue
        found.append((sx / weight, sy / weight))
        keep_shot(shot, "the_hint_%d" % len(found))
    check(len(found) == shots, "the hint at (%d, %d) shows no ring there" % (x, y))
    for dx, dy in found:
        check(abs(dx) <= 10 and abs(dy) <= 10, "the hint's ring is centred %+.0f, %+.0f pixels off the object at "
              "(%d, %d)" % (dx, dy, x, y))
    return ", ".join("%+.0f %+.0f" % d for d in found)


def wait_screen(game, expect, timeout=10.0):
    """Screenshots until one passes `expect` (which raises TestFailure until then); that one."""
    deadline = time.time() + timeout
    while True:
        shot = game.screenshot()
        try:
            expect(shot)
            return shot
        except TestFailure:
            if time.time() > deadline:
                raise
        time.sleep(0.1)


def fmt(c):
    return "(%d, %d, %d)" % tuple(int(v) for v in c)


# -- the screens ------------------------------------------------------------------
def start_game(game, pictures, full_screen):
    """Waits for the start screen in the mode given, faded in and fitted into the window."""
    game.wait_for(r"^event screen start shown")
    game.find_window()
    game.wait_for_window(full_screen)
    logo = game.rects("start")["logo"]

    def shown(shot):
        expect_fit(shot, pictures, MENU_BACKGROUND, "the start screen")
        expect_picture_at(game, pictures, shot, "data/Textures/ui/logo.png", logo, "the start screen's emblem")

    wait_screen(game, shown)


def switch_mode(game, pictures, background, full_screen, how):
    """Switches between full screen and a window, with Alt+Enter or with `how`
    (a function that clicks something); waits for the window to take the mode
    and for the picture to fit it. (The scripts hear of a switch made with the
    keys, FullScreenChange; one they make themselves they know of.)"""
    mark = game.mark()
    if how:
        how()
    else:
        # Alt is held, as a hand holds it, until the game has seen Enter with it:
        # the game looks at Alt once a frame, when the keys may long be up again.
        game.x.xdotool("keydown", "alt")
        try:
            game.key("Return")
            game.wait_for(r"^event fullscreen %d$" % (1 if full_screen else 0), 15, mark)
        finally:
            game.x.xdotool("keyup", "alt")
    fit = game.wait_for_window(full_screen)
    wait_screen(game, lambda shot: expect_fit(shot, pictures, background,
                                              "full screen" if full_screen else "a window"))
    return fit


def create_profile(game, name, typed=None):
    """From the start screen: the profile made of the name as typed (by default the name itself)."""
    rects = game.rects("start")
    mark = game.mark()
    game.click_rect(rects["start_play"])
    game.wait_for(r"^event screen profiles shown", 30, mark)
    type_profile(game, name, typed)


def type_profile(game, name, typed=None, wait=0.3):
    """On the profiles screen: types a name into the field, Enter; the profile `name` is made."""
    mark = game.mark()
    game.click_rect(game.rects("ProfilesScreen")["profiles_name"])
    time.sleep(wait)
    game.type_text(name if typed is None else typed)
    time.sleep(wait)
    game.key("Return")
    _, m = game.wait_for(r"^event profile created (.*)$", 30, mark)
    check(m.group(1) == name, "the profile made from the typed name %r is %r, not %r" %
          (name if typed is None else typed, m.group(1), name))
    game.wait_for(r"^event screen menu shown", 30, mark)


def profiles_in_sight(game, mark, first, last, count):
    _, m = game.wait_for(r"^event profiles rows (\d+) (\d+) (\d+)$", 10, mark)
    got = tuple(int(v) for v in m.groups())
    check(got == (first, last, count), "the profile list shows rows %d-%d of %d, not %d-%d of %d" %
          (got + (first, last, count)))


def manage_profiles(game, first):
    """More profiles than the list shows at once: the arrows (buttons and keys) scroll it; a name
    too long stops at the limit and says so, one of spaces only is refused; Delete asks first."""
    names = ["Player %d" % i for i in range(2, 6)]
    open_profiles = lambda: (game.click_rect(game.rects("MainMenu")["menu_profiles"]),
                             game.wait_for(r"^event screen profiles shown", 30, mark))
    for name in names:
        mark = game.mark()
        open_profiles()
        type_profile(game, name, wait=0.15)
    mark = game.mark()
    open_profiles()
    game.click_rect(game.rects("ProfilesScreen")["profiles_name"])
    game.type_text("   ")
    time.sleep(0.2)
    game.key("Return")
    game.wait_for(r"^event profiles said PROFILES_NAME_EMPTY$", 10, mark)
    long = "Bartholomew Oakenshield"
    game.type_text(long)
    game.wait_for(r"^event profiles said PROFILES_NAME_LONG$", 10, mark)
    time.sleep(0.6)  # every character of the burst has come, those past the limit dropped
    game.key("Return")
    _, m = game.wait_for(r"^event profile created (.*)$", 30, mark)
    check(m.group(1) == long[:16].strip(), "the long name became %r" % m.group(1))
    game.wait_for(r"^event screen menu shown", 30, mark)
    step("profiles: a long name stopped at 16 letters (%r), one of spaces refused" % m.group(1))

    # Six profiles, the newest current and in sight at the bottom.
    mark = game.mark()
    open_profiles()
    profiles_in_sight(game, mark, 1, 5, 6)
    mark = game.mark()
    game.click_rect(game.rects("ProfilesScreen")["profiles_up"])
    profiles_in_sight(game, mark, 0, 4, 6)
    mark = game.mark()
    game.key("Down")
    profiles_in_sight(game, mark, 1, 5, 6)
    mark = game.mark()
    game.key("Up")
    profiles_in_sight(game, mark, 0, 4, 6)
    step("profiles: six in a list of five rows, scrolled with an arrow and the keys")

    mark = game.mark()
    game.click_rect(game.rects("profiles")["row:" + first])
    game.wait_for(r"^event profiles clicked %s$" % first, 10, mark)
    game.click_rect(game.rects("ProfilesScreen")["profiles_delete"])
    game.wait_for(r"^event confirm shown$", 10, mark)
    game.click_rect(game.rects("confirm")["confirm_no"])
    game.wait_for(r"^event confirm no$", 10, mark)
    time.sleep(0.3)
    mark = game.mark()
    game.click_rect(game.rects("ProfilesScreen")["profiles_delete"])
    game.wait_for(r"^event confirm shown$", 10, mark)
    check(not any(e.startswith("event profile deleted") for e in game.events()),
          "a profile was deleted before the question was answered")
    game.click_rect(game.rects("confirm")["confirm_yes"])
    game.wait_for(r"^event profile deleted %s$" % first, 10, mark)
    profiles_in_sight(game, mark, 0, 4, 5)
    step("profiles: Delete asked first; cancelled, then %s deleted" % first)


def change_options(game, pictures, value):
    """Drags the music slider of the options to `value`, switches from full
    screen to a window with the check box, and goes back to the menu."""
    mark = game.mark()
    game.click_rect(game.rects("MainMenu")["menu_options"])
    _, m = game.wait_for(r"^event profile options \S+ level \d+ music (\S+) effects \S+ fullscreen 1", 30, mark)
    old = float(m.group(1))
    x1, y1, x2, y2 = game.rects("OptionsScreen")["options_music"]
    y = (y1 + y2) / 2
    game.drag(x1 + old * (x2 - x1), y, x1 + value * (x2 - x1), y)
    fit = switch_mode(game, pictures, MENU_BACKGROUND, False,
                      lambda: game.click_rect(game.rects("OptionsScreen")["options_fullscreen"]))
    step("the check box made a window (%s)" % fit)
    mark = game.mark()
    game.click_rect(game.rects("OptionsScreen")["options_back"])
    _, m = game.wait_for(r"^event profile saved \S+ level \d+ music (\S+) effects \S+ fullscreen (\d)", 30, mark)
    check(abs(float(m.group(1)) - value) < 0.05, "the music volume is %s after the drag to %.2f" % (m.group(1), value))
    check(m.group(2) == "0", "the profile keeps full screen after the switch to a window")
    game.wait_for(r"^event screen menu shown", 30, mark)
    return float(m.group(1))


def refuse_window(game):
    """Without room for a window the options' check box is refused with a
    message, which the player closes."""
    mark = game.mark()
    game.click_rect(game.rects("MainMenu")["menu_options"])
    game.wait_for(r"^event screen options shown", 30, mark)
    game.click_rect(game.rects("OptionsScreen")["options_fullscreen"])
    game.wait_for(r"^event message ", 30, mark)
    _, m = game.wait_for(r"^event options fullscreen (\d)$", 10, mark)
    check(m.group(1) == "1", "the check box shows a window the game did not switch to")
    game.click_rect(game.rects("message")["message_ok"])
    mark = game.mark()
    game.click_rect(game.rects("OptionsScreen")["options_back"])
    game.wait_for(r"^event screen menu shown", 30, mark)


def level_objects(game, level, after):
    """name -> (kind, shown) of the level's objects, from the level's trace."""
    objects = {}
    for line in game.events()[after:]:
        parts = line.split()
        if len(parts) == 6 and parts[:2] == ["event", "object"] and parts[2] == level:
            objects[parts[3]] = (parts[4], parts[5] == "shown")
    return objects


def texture_of(scene_dir, name):
    return scene_dir + "/" + re.sub(r"_\d+$", "", name) + ".png"


def play_level(game, pictures, level, scene_dir, after, checks=True, switch=False):
    """Plays one level (opened after trace line `after`) to its end; returns the trace index where it ended.

    With `switch`, Alt+Enter takes the game to the other mode (full screen or a
    window) half way through the objects in sight, and back before the last ones."""
    mark = after
    _, m = game.wait_for(r"^event level loaded " + level, LEVEL_TIMEOUT, mark)
    loaded = game.mark()
    time.sleep(0.8)  # the level's title fades over the scene; the objects are there from the start
    objects = level_objects(game, level, mark)
    rects = game.rects(level)
    tasks = [n for n, (kind, shown) in objects.items() if kind == "task" and shown]
    tool = next(n for n, (kind, _) in objects.items() if kind == "tool")
    target = next(n for n, (kind, _) in objects.items() if kind == "target")
    hidden = [n for n, (kind, shown) in objects.items() if kind == "task" and not shown]
    background = scene_dir + "/background.png"

    first = tasks[0]
    if checks:
        shot = game.screenshot()
        expect_picture_at(game, pictures, shot, texture_of(scene_dir, first), rects[first],
                          "the %s before it is found" % first)
        step("%s: the scene shows its objects" % level)

        # A click on the empty sky is a wrong click: a red cross where it was.
        mark = game.mark()
        game.click(512, 40)
        game.wait_for(r"^event click wrong", 15, mark)
        deadline, seen = time.time() + 2.0, None
        while time.time() < deadline:
            p = game.screenshot().mean(508, 36, 517, 45)
            if p[0] > p[2] + 40 and p[0] > p[1] + 40:
                seen = p
                break
        check(seen is not None, "no red cross where the wrong click was")
        step("%s: a wrong click shows its cross" % level)

    # Every object in sight, then the tool, then what it reveals.
    mark = game.mark()
    start_mode = game.full_screen
    for i, name in enumerate(tasks):
        if switch and i == len(tasks) // 2:
            # The picture scaled the other way; the rest found by clicks through the new fit.
            fit = switch_mode(game, pictures, background, not start_mode, None)
            wait_screen(game, lambda shot: expect_picture_at(game, pictures, shot, texture_of(scene_dir, name),
                                                             rects[name], "the %s after the switch" % name))
            step("%s: Alt+Enter to %s (%s)" % (level, "full screen" if game.full_screen else "a window", fit))
        game.click(*centre(rects[name]))
        game.wait_for(r"^event found %s %s$" % (level, name), 15, mark)
    step("%s: %d objects found" % (level, len(tasks)))

    if checks:
        game.wait_for(r"^event arrived %s %s$" % (level, first), 20, mark)
        time.sleep(0.6)  # its fade on the panel and the trail's last motes
        expect_background_at(game.screenshot(), pictures, background, rects[first], "where the %s was" % first)
        step("%s: a found object is gone from the scene" % level)

    game.click(*centre(rects[tool]))
    game.wait_for(r"^event inventory added %s$" % tool, 15, mark)
    pocket = game.rects("inventory")[tool]
    game.click(*centre(pocket))
    game.wait_for(r"^event tool taken %s$" % tool, 15, mark)
    game.move(*centre(rects[target]))
    game.click(*centre(rects[target]))
    game.wait_for(r"^event tool applied %s %s$" % (tool, target), 15, mark)
    for name in hidden:
        game.wait_for(r"^event object %s %s task shown$" % (level, name), 15, mark)
    step("%s: the %s applied to the %s" % (level, tool, target))

    if checks:
        # Nothing else is left in sight: the hint points at what the tool revealed.
        # A hint used before recharges first (HINT_RECHARGE seconds of play).
        used = [i for i, line in enumerate(game.events()) if line.startswith("event hint used")]
        game.wait_for(r"^event hint ready", 60, used[-1] if used else 0)
        # The scene as it is without the hint (the tool's sparkle and the fade-in over),
        # with the mouse already on the hint button.
        game.move(*centre(game.rects("panel")["hint"]))
        time.sleep(1.0)
        before = game.screenshot()
        hint_mark = game.mark()
        game.click(*centre(game.rects("panel")["hint"]))
        _, m = game.wait_for(r"^event hint at (\d+) (\d+)", 15, hint_mark)
        hx, hy = int(m.group(1)), int(m.group(2))
        ok = any(r[0] <= hx <= r[2] and r[1] <= hy <= r[3] for r in (game.rects(level)[n] for n in hidden))
        check(ok, "the hint points at (%d, %d), not at %s" % (hx, hy, ", ".join(hidden)))
        seen = expect_hint_centred(game, before, hx, hy, game.rects("panel")["bar"][1])
        game.wait_for(r"^event hint used", 15, hint_mark)
        step("%s: the hint points at the %s, its ring centred there (%s)" % (level, hidden[0], seen))

    rects = game.rects(level)
    if switch:
        fit = switch_mode(game, pictures, background, start_mode, None)
        name = hidden[0]
        wait_screen(game, lambda shot: expect_picture_at(game, pictures, shot, texture_of(scene_dir, name),
                                                         rects[name], "the %s after the switch back" % name))
        step("%s: Alt+Enter back to %s (%s)" % (level, "full screen" if game.full_screen else "a window", fit))
    else:
        time.sleep(0.6)  # the revealed object fades in
    for name in hidden:
        game.click(*centre(rects[name]))
        game.wait_for(r"^event found %s %s$" % (level, name), 15, mark)
    end, m = game.wait_for(r"^event level done %s" % level, 30, mark)
    step("%s: all found, the level is done" % level)
    return end


def check_movie(game):
    game.wait_for(r"^event movie started 1", 30)
    rect = game.rects("interlude")["movie"]
    time.sleep(1.0)
    x, y = centre(rect)
    shots = []
    for _ in range(2):
        shot = game.screenshot()
        shots.append(shot.mean(x - 150, y - 150, x + 150, y + 50))
        time.sleep(1.5)
    check(max(shots[0]) > 40, "the movie shows nothing: %s" % fmt(shots[0]))
    check(colour_distance(shots[0], shots[1]) >= 3,
          "the movie does not move: %s, then %s" % (fmt(shots[0]), fmt(shots[1])))
    step("the movie plays (%s, then %s)" % (fmt(shots[0]), fmt(shots[1])))


def check_clean_exit(game, what):
    log = game.app_log()
    for line in ("----HINT: EntityManager is destroyed (0).", "----HINT: AudioManager is destroyed (0).",
                 "----HINT: HGE is destroyed."):
        check(line in log, "%s: app.log lacks %r" % (what, line))
    errors = game.script_errors()
    check(not errors, "%s: script errors in Log.html:\n  %s" % (what, "\n  ".join(errors[:5])))
    with open(os.path.join(game.home, "program-output.txt"), encoding="utf-8", errors="replace") as f:
        reports = [line for line in f if "runtime error:" in line or "Sanitizer" in line]
    check(not reports, "%s: the sanitizers reported:\n  %s" % (what, "  ".join(reports[:5])))


def check_saves(save, name, level, music):
    with open(os.path.join(save, "data", "users.xml"), encoding="utf-8") as f:
        users = f.read()
    check('CurrentPlayer="%s"' % name in users, "users.xml does not name %s as the current player" % name)
    with open(os.path.join(save, "data", name + "_state.xml"), encoding="utf-8") as f:
        state = f.read()
    check(re.search(r'LevelReached.{0,80}%d' % level, state, re.S), "the state file lacks LevelReached %d" % level)
    m = re.search(r'MusicVolume\D{0,20}([0-9.]+)', state)
    check(m and abs(float(m.group(1)) - music) < 0.01, "the state file keeps MusicVolume %s" % (m and m.group(1)))


# -- the test and the soak ----------------------------------------------------------
def play_test(args, home):
    pictures = Pictures(args.root)
    name = "Tester"
    step("first run, with a window manager")
    x = XSession(SCREEN_W, SCREEN_H, window_manager=True)
    try:
        game = Game(args.program, args.root, home, x)
        try:
            start_game(game, pictures, full_screen=True)
            step("the start screen shows the emblem, full screen (%s)" % game.fit)
            create_profile(game, name, "  %s " % name)
            step("profile %s created (typed with spaces around it)" % name)
            # The second level is locked: a click on it says so.
            mark = game.mark()
            game.click_rect(game.rects("MainMenu")["menu_level2"])
            game.wait_for(r"^event level locked 2$", 10, mark)
            step("a locked level's button answers a click")
            music = change_options(game, pictures, 0.3)
            step("music volume changed to %.2f" % music)
            mark = game.mark()
            game.click_rect(game.rects("MainMenu")["menu_level1"])
            play_level(game, pictures, "Garden", "data/Textures/scenes/garden", mark, switch=True)
            game.wait_for(r"^event profile saved %s level 2" % name, 15, mark)
            game.wait_for(r"^event movie started 1", 30, mark)
            fit = switch_mode(game, pictures, None, True, None)
            step("Alt+Enter to full screen during the movie (%s)" % fit)
            check_movie(game)
            # A click as quick as a tool makes it, press and release within one frame.
            mark = game.mark()
            game.click(*centre(game.rects("interlude")["movie"]))
            game.wait_for(r"^event movie skipped", 10, mark)
            game.wait_for(r"^event level loaded Library", LEVEL_TIMEOUT, mark)
            step("a click skips the movie, the library opens")
            game.close()
            step("the window closed")
        finally:
            game.kill()
    finally:
        x.close()
    check_clean_exit(game, "first run")
    check_saves(game.save, name, 2, music)
    step("first run: clean exit, saves written")

    # A screen of the game's own size, without a window manager: full screen
    # maps 1:1, and there is no room for a window.
    step("second run, on a screen of %dx%d without a window manager" % (LOGICAL_W, LOGICAL_H))
    x = XSession(LOGICAL_W, LOGICAL_H)
    try:
        game = Game(args.program, args.root, home, x)
        try:
            _, m = game.wait_for(r"^event profile loaded (\S+) level (\d+) music (\S+) effects \S+ fullscreen (\d)",
                                 60)
            check(m.group(1) == name, "the profile loaded is %s" % m.group(1))
            check(m.group(2) == "2", "the level reached is %s, not 2" % m.group(2))
            check(abs(float(m.group(3)) - music) < 0.01, "the music volume is %s, not %.2f" % (m.group(3), music))
            check(m.group(4) == "1", "the profile does not keep the full screen it ended in")
            start_game(game, pictures, full_screen=True)
            mark = game.mark()
            game.click_rect(game.rects("start")["start_play"])
            game.wait_for(r"^event profile menu %s level 2 " % name, 30, mark)
            step("the profile, the level reached and the options came back (%s)" % game.fit)
            refuse_window(game)
            step("a window refused where there is no room for it")
            manage_profiles(game, name)
            game.close()
        finally:
            game.kill()
    finally:
        x.close()
    check_clean_exit(game, "second run")
    step("second run: clean exit")


def merge_frames(game, after, hist):
    for line in game.events()[after:]:
        m = re.match(r"^event frames \S+ count \d+ worst \d+ hist (\S+)", line)
        if m:
            for pair in m.group(1).split(","):
                ms, n = pair.split(":")
                hist[int(ms)] = hist.get(int(ms), 0) + int(n)


def soak(args, home):
    pictures = Pictures(args.root)
    hist, rounds, samples = {}, 0, []
    x = XSession(SCREEN_W, SCREEN_H, window_manager=True)
    try:
        game = Game(args.program, args.root, home, x)
        try:
            start_game(game, pictures, full_screen=True)
            create_profile(game, "Soak")
            end = time.time() + args.soak * 60
            while True:
                mark = game.mark()
                game.click_rect(game.rects("MainMenu")["menu_level1"])
                play_level(game, pictures, "Garden", "data/Textures/scenes/garden", mark, checks=(rounds == 0))
                game.wait_for(r"^event movie started 1", 30, mark)
                play_level(game, pictures, "Library", "data/Textures/scenes/library", mark, checks=(rounds == 0))
                game.wait_for(r"^event screen credits shown", 30, mark)
                time.sleep(2.0)
                back = game.rects("credits")["credits_back"]
                game.click_rect(back)
                game.wait_for(r"^event screen menu shown", 30, mark)
                merge_frames(game, mark, hist)
                rounds += 1
                time.sleep(1.0)
                samples.append(game.rss_kib())
                print("soak: round %d, resident memory %d KiB" % (rounds, samples[-1]), flush=True)
                if time.time() >= end and rounds >= 10:
                    break
            game.close()
        finally:
            game.kill()
    finally:
        x.close()
    check_clean_exit(game, "soak")
    total = sum(hist.values())
    median, seen = 0, 0
    for ms in sorted(hist):
        seen += hist[ms]
        if seen * 2 >= total:
            median = ms
            break
    # One sample at the menu after each round. The first round loads every
    # picture and sound. The allocator then moves the process between a few
    # sizes 4 MiB apart from round to round, so a single sample says little:
    # the start and the end are the largest sample of the first and of the
    # last fifth of the rounds (at least five each), where a leak would show
    # as a higher top; the medians of the same rounds are reported beside them.
    k = max(5, len(samples) // 5)
    first, last = samples[:k], samples[-k:]
    rss_start, rss_end = max(first), max(last)
    growth = (rss_end - rss_start) * 100.0 / rss_start
    median_first, median_last = sorted(first)[len(first) // 2], sorted(last)[len(last) // 2]
    lua = [int(m.group(1)) for m in (re.match(r"^event frames \S+ .* lua (\d+)$", line) for line in game.events()) if m]
    errors = game.error_rows()
    print("soak: %d rounds in %.0f minutes" % (rounds, args.soak))
    print("soak: resident memory %d KiB at the start, %d KiB at the end (%+.2f %%): the largest of rounds 1-%d "
          "and %d-%d; their medians %d and %d KiB; every round between %d and %d KiB" %
          (rss_start, rss_end, growth, k, len(samples) - k + 1, len(samples), median_first, median_last,
           min(samples), max(samples)))
    if lua:
        print("soak: Lua heap %d KiB at the first report, %d KiB at the last, at most %d KiB" %
              (lua[0], lua[-1], max(lua)))
    print("soak: frame time median %d ms, worst %d ms, over %d frames" % (median, max(hist) if hist else 0, total))
    print("soak: %d error rows in Log.html%s" % (len(errors), "".join("\n  " + e for e in errors[:10])))
    check(growth < 1.0, "resident memory grew by %.2f %%" % growth)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--soak", type=float, default=0.0, help="minutes of play in a loop")
    parser.add_argument("--keep", action="store_true", help="keep the private home (logs, saves) afterwards")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    home = tempfile.mkdtemp(prefix="velmora-play-")
    failed = False
    try:
        if args.soak > 0:
            soak(args, home)
        else:
            play_test(args, home)
    except TestFailure as e:
        failed = True
        print("FAIL: %s" % e)
        print("      the screen at the failure: %s" % os.path.join(home, "failure.png"))
        args.keep = True
    finally:
        if args.keep:
            print("play: logs and saves kept in %s" % home)
        else:
            shutil.rmtree(home, ignore_errors=True)
    print("%d passed, %d failed" % (0 if failed else 1, 1 if failed else 0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
