#!/usr/bin/env bash
# End to end: the program starts on the bundled data/, runs, and on a close
# request (SIGTERM) shuts down cleanly, logging both live counts as 0; a second
# start keeps the settings the first one wrote.
# Usage: program_test.sh <program> <repository root>
set -u
program=$1
root=$2

home=$(mktemp -d /tmp/velmora-e2e-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
# A sanitizer build of the program reports leaks at exit; system libraries are not ours.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
save="$home/data/Quorvel Game Studios/Larkspire/SE"

fail() { echo "FAIL: $*"; [ -f "$save/app.log" ] && sed 's/^/  app.log: /' "$save/app.log"; exit 1; }

run_once() {
    (cd "$root" && exec "$program") >"$home/out.txt" 2>&1 &
    local pid=$!
    # Wait until the start screen is up (the log says so), at most 30 s.
    for _ in $(seq 300); do
        grep -q "EntityManager is created." "$save/app.log" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 1
    kill -TERM "$pid" 2>/dev/null || fail "the program ended by itself: $(cat "$home/out.txt")"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "no clean exit within 30 s of SIGTERM"; }
    wait "$pid"
    local rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc: $(cat "$home/out.txt")"
}

run_once
for line in "----HINT: HGE is created." "----HINT: EntityManager is created." \
            "----HINT: EntityManager is destroyed (0)." "----HINT: AudioManager is destroyed (0)." \
            "----HINT: HGE is destroyed."; do
    grep -qF -- "$line" "$save/app.log" || fail "app.log lacks \"$line\""
done
grep -q "Lua error" "$save/Log.html" && fail "a script error was logged"
[ -f "$save/app.ini" ] || fail "no app.ini in the save folder"
[ -f "$save/data/users.xml" ] || fail "no profile list written at exit"

# The exit wrote the windowed state; a second start must keep the file as it was left.
before=$(cat "$save/app.ini")
run_once
after=$(cat "$save/app.ini")
[ "$before" = "$after" ] || fail "the second start changed app.ini"

echo "1 passed, 0 failed"
