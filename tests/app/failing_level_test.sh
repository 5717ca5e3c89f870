#!/usr/bin/env bash
# End to end: a level script whose OnLoaded raises an error does not end the
# game. The program runs on a copy of the bundled data/ whose start loads
# such a level; it must still be running seconds later, report the error
# once in Log.html, and close cleanly on a close request (SIGTERM).
# Usage: failing_level_test.sh <program> <repository root>
set -u
program=$1
root=$2

source "$(dirname "$0")/session.sh"
new_home e2e-level
fail() { echo "FAIL: $*"; [ -f "$save/app.log" ] && sed 's/^/  app.log: /' "$save/app.log"; exit 1; }

game="$home/game"
mkdir -p "$game"
cp -r "$root/data" "$root/app.ini" "$game/"
cat >>"$game/data/Scripts/GameInit.lua" <<'LUA'

local showStartScreen = StartApplication
function StartApplication()
    showStartScreen()
    load_level('BrokenLevel', 'data/Scripts/BrokenLevel.lua')
end
LUA
cat >"$game/data/Scripts/BrokenLevel.lua" <<'LUA'
function GetLevelResourcePath() return '' end
function BrokenLevel(name)
    return { OnLoaded = function(self) error('OnLoaded of the broken level failed') end,
             OnDestroy = function(self) end }
end
LUA

failed_level() { grep -q "OnLoaded of the broken level failed" "$save/Log.html" 2>/dev/null; }
run_and_close "$game" failed_level 2
count=$(grep -o "OnLoaded of the broken level failed" "$save/Log.html" | wc -l)
[ "$count" -eq 1 ] || fail "the level's error is in Log.html $count times, not once"
grep -qF -- "----HINT: EntityManager is destroyed (0)." "$save/app.log" || fail "no clean teardown"
[ -f "$save/data/users.xml" ] || fail "no profile list written at exit"

echo "1 passed, 0 failed"
