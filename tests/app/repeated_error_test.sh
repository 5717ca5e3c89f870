#!/usr/bin/env bash
# End to end: a script error raised on every frame for a minute, each time
# with a text of its own, from one place. Log.html must stay small: the
# error in full the first few times, then a row every few seconds counting
# the rest; the game goes on and closes cleanly.
# Usage: repeated_error_test.sh <program> <repository root> [seconds]
set -u
program=$1
root=$2
seconds=${3:-60}

source "$(dirname "$0")/session.sh"
new_home e2e-repeats
fail() {
    echo "FAIL: $*"
    grep -o "failed on frame [0-9]*\|the same error came[^<]*" "$save/Log.html" | head -20
    exit 1
}

game="$home/game"
mkdir -p "$game"
cp -r "$root/data" "$root/app.ini" "$game/"
cat >>"$game/data/Scripts/GameInit.lua" <<'LUA'

-- Again at every tick of the global timer, that is every frame.
local frames = 0
function FailEveryFrame()
    GTimerDoString("FailEveryFrame()", 0)
    frames = frames + 1
    error("failed on frame " .. frames)
end
local showStartScreen = StartApplication
function StartApplication()
    showStartScreen()
    GTimerDoString("FailEveryFrame()", 0)
end
LUA

failing() { grep -q "failed on frame 3" "$save/Log.html" 2>/dev/null; }
run_and_close "$game" failing "$seconds"

log="$save/Log.html"
full=$(grep -c "failed on frame" "$log")
counted=$(grep -c "the same error came [0-9]* more times" "$log")
size=$(stat -c %s "$log")
echo "Log.html: $size bytes; the error in full $full times, $counted rows counting the rest"
[ "$full" -eq 3 ] || fail "the error is in Log.html in full $full times, not 3"
# One count every 5 s, and the rest at the exit.
[ "$counted" -ge $((seconds / 5 - 2)) ] && [ "$counted" -le $((seconds / 5 + 2)) ] ||
    fail "$counted rows count the repeats in $seconds s, not one every 5 s"
[ "$size" -lt $((256 * 1024)) ] || fail "Log.html has grown to $size bytes"
grep -q "failed on frame" "$home/out.txt" || fail "standard error has no report"
[ "$(grep -c "failed on frame" "$home/out.txt")" -le 3 ] || fail "standard error is not counted alike"
grep -qF -- "----HINT: EntityManager is destroyed (0)." "$save/app.log" || fail "no clean teardown"

echo "1 passed, 0 failed"
