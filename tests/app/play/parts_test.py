#!/usr/bin/env python3
"""A level's own script takes away something the level relies on, and the
player goes on playing; the program must go on too and close cleanly.

    parts_test.py <program> <repository root>

Each case runs the program on a copy of data/ in which the start opens the
first level for a new profile and the level's script, a few frames in,
destroys the level's panel, its inventory or its play field, or deletes the
current profile. Then the mouse goes over the scene, an object is clicked,
the key (a tool) is picked up and the hint orb is clicked, as a player would,
and the window is closed. What the program does without the part: it goes
on without it (found objects are still found where there is a field; a
script's later use of what it destroyed is a script error that names it,
in Log.html), ends with exit code 0 and a clean teardown, and no sanitizer
reports anything.
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import Game, TestFailure  # noqa: E402
from xsession import XSession  # noqa: E402

LEVEL = "Garden"
FIELD_ERROR = 'CPlayField "data/Scripts/levels/garden.lua" was destroyed: Hint'

# part, the level script's line that ends it, what the level gives the script
# afterwards for its panel and its inventory (None: the level's script hears
# no more frames, they came from the field), whether objects are still found,
# and the script error Log.html must show (or None). Without an inventory the
# key is not picked up: the level's script would make its picture before it
# found the inventory gone, and that picture would be left to nobody.
CASES = [
    ("panel", "PanelScript.panel:Destroy()", "true false", True, None),
    ("inventory", "self.screen:GetInventory():Destroy()", "false true", True, None),
    ("field", "self.field:Destroy()", None, False, FIELD_ERROR),
    ("profile", "GM:DeletePlayer(GM:GetCurrPlayer().name)", "false false", True, None),
]

START = """
local startApplication = StartApplication
function StartApplication()
    startApplication()
    GM:AddPlayer('Tester')
    GM:SetCurrPlayer('Tester')
    Game.StartLevel(1)
end
"""

TAKE_AWAY = """
local levelUpdate = HiddenObjectLevel.OnUpdate
local frames = 0
function HiddenObjectLevel:OnUpdate(dt)
    levelUpdate(self, dt)
    frames = frames + 1
    if frames == 20 then
        %s
        Trace.Event("part", "gone", "%s")
    elseif frames == 30 then
        Trace.Event("part", "asked", tostring(self.screen:GetPanel() == nil),
            tostring(self.screen:GetInventory() == nil))
    end
end
"""


def check(condition, text):
    if not condition:
        raise TestFailure(text)


def centre(rect):
    return (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2


def make_game(root, folder, part, code):
    """A copy of the game whose level takes `part` away with `code`."""
    os.makedirs(folder)
    shutil.copytree(os.path.join(root, "data"), os.path.join(folder, "data"))
    shutil.copy(os.path.join(root, "app.ini"), folder)
    os.makedirs(os.path.join(folder, "tests", "support"))
    shutil.copy(os.path.join(root, "tests", "support", "lsan.supp"), os.path.join(folder, "tests", "support"))
    with open(os.path.join(folder, "data", "Scripts", "GameInit.lua"), "a") as f:
        f.write(START)
    with open(os.path.join(folder, "data", "Scripts", "levels", "level.lua"), "a") as f:
        f.write(TAKE_AWAY % (code, part))


def run_case(program, root, x, base, part, code, asked, finds, error):
    folder = os.path.join(base, part)
    make_game(root, os.path.join(folder, "game"), part, code)
    os.makedirs(os.path.join(folder, "home"))
    game = Game(program, os.path.join(folder, "game"), os.path.join(folder, "home"), x)
    try:
        game.wait_for(r"^event level loaded " + LEVEL, 90)
        game.find_window()
        game.wait_for_window(full_screen=True)
        game.wait_for(r"^event part gone " + part, 30)
        if asked:
            _, m = game.wait_for(r"^event part asked (.*)$", 30)
            check(m.group(1) == asked, "%s: no panel, no inventory: %s, not %s" % (part, m.group(1), asked))
        rects = game.rects(LEVEL)
        for name in ("snail", "butterfly", "apple"):
            game.move(*centre(rects[name]))
        mark = game.mark()
        game.click(*centre(rects["apple"]))
        if finds:
            game.wait_for(r"^event found %s apple$" % LEVEL, 15, mark)
        if part != "inventory":
            game.click(*centre(rects["key"]))
        game.click(*centre(game.rects("panel")["hint"]))
        game.move(512, 300)
        time.sleep(1.0)
        check(game.process.poll() is None, "%s: the program ended (code %s)" % (part, game.process.returncode))
        if error:
            deadline = time.time() + 10
            while not any(error in m for m in game.script_errors()) and time.time() < deadline:
                time.sleep(0.1)
            check(any(error in m for m in game.script_errors()),
                  "%s: Log.html does not report %r; its script errors:\n  %s" %
                  (part, error, "\n  ".join(game.script_errors()[:5])))
        game.close()
    finally:
        game.kill()
    log = game.app_log()
    check("----HINT: EntityManager is destroyed (0)." in log, "%s: no clean teardown in app.log" % part)
    with open(os.path.join(game.home, "program-output.txt"), encoding="utf-8", errors="replace") as f:
        reports = [line for line in f if "runtime error:" in line or "Sanitizer" in line]
    check(not reports, "%s: the sanitizers reported:\n  %s" % (part, "  ".join(reports[:5])))
    if part == "profile":
        with open(os.path.join(game.save, "data", "users.xml"), encoding="utf-8") as f:
            check("Tester" not in f.read(), "profile: the deleted profile is still in users.xml")
    print("parts: the level goes on without its %s" % part, flush=True)


def main():
    program, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    base = tempfile.mkdtemp(prefix="velmora-parts-")
    failed = False
    try:
        x = XSession(1280, 1024, window_manager=True)
        try:
            for case in CASES:
                run_case(program, root, x, base, *case)
        finally:
            x.close()
    except TestFailure as e:
        failed = True
        print("FAIL: %s" % e)
        print("      logs kept in %s" % base)
    if not failed:
        shutil.rmtree(base, ignore_errors=True)
    print("%d passed, %d failed" % (0 if failed else 1, 1 if failed else 0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
