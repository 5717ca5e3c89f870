#!/usr/bin/env bash
# End to end: a level script whose OnLoaded raises an error does not end the
# game. The program runs on a copy of the bundled data/ whose start loads
# such a level; it must still be running seconds later, report the error
# once in Log.html, and close cleanly on a close request (SIGTERM).
# Usage: failing_level_test.sh <program> <repository root>
set -u
program=$1
root=$2

home=$(mktemp -d /tmp/velmora-e2e-level-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
save="$home/data/Quorvel Game Studios/Larkspire/SE"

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

(cd "$game" && exec "$program") >"$home/out.txt" 2>&1 &
pid=$!
for _ in $(seq 300); do
    grep -q "EntityManager is created." "$save/app.log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 2
kill -TERM "$pid" 2>/dev/null || fail "the game ended after the level's error: $(tail -5 "$home/out.txt")"
waited=0
while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "no clean exit within 30 s of SIGTERM"; }
wait "$pid"
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc: $(tail -5 "$home/out.txt")"
count=$(grep -o "OnLoaded of the broken level failed" "$save/Log.html" | wc -l)
[ "$count" -eq 1 ] || fail "the level's error is in Log.html $count times, not once"
grep -qF -- "----HINT: EntityManager is destroyed (0)." "$save/app.log" || fail "no clean teardown"
[ -f "$save/data/users.xml" ] || fail "no profile list written at exit"

echo "1 passed, 0 failed"
