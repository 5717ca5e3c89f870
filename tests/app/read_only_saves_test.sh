#!/usr/bin/env bash
# End to end: a save folder that cannot be written. A first start makes the
# save folder as usual; then the folder is made read-only and the program
# started again: it runs, says on stderr (neither log can be written) that
# nothing will be saved, exits cleanly on a close request, and no file of the
# save folder has changed. As root, whom file permissions do not stop, the
# second start runs without the capability that overrides them. A third start
# has only the data/ sub-folder read-only.
# Usage: read_only_saves_test.sh <program> <repository root>
set -u
program=$1
root=$2

home=$(mktemp -d /tmp/velmora-readonly-XXXXXX)
trap 'chmod -R u+w "$home"; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
save="$home/data/Quorvel Game Studios/Larkspire/SE"
notice="nothing will be saved"

fail() { echo "FAIL: $*"; exit 1; }

# Starts the program, waits until `ready` finds what it waits for (at most
# 30 s), closes it with SIGTERM and expects a clean exit.
run_once() {
    local ready=$1
    shift
    (cd "$root" && exec "$@" "$program") >"$home/out.txt" 2>&1 &
    local pid=$!
    for _ in $(seq 300); do
        $ready && break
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

started() { grep -q "EntityManager is created." "$save/app.log" 2>/dev/null; }
noticed() { grep -q "$notice" "$home/out.txt" 2>/dev/null; }
snapshot() { (cd "$save" && find . -exec sh -c 'printf "%s " "$1"; [ -f "$1" ] && sha256sum < "$1" || echo dir' _ {} \; | sort); }

run_once started
[ -f "$save/data/users.xml" ] || fail "the first start wrote no profile list"
grep -q "$notice" "$home/out.txt" && fail "a writable save folder gave the notice"

before=$(snapshot)
chmod -R a-w "$save"
runner=()
[ "$(id -u)" = 0 ] && runner=(setpriv --bounding-set=-dac_override --inh-caps=-dac_override)
run_once noticed "${runner[@]}"
noticed || fail "no notice on stderr: $(cat "$home/out.txt")"
after=$(snapshot)
[ "$before" = "$after" ] || fail "the save folder changed: $(diff <(echo "$before") <(echo "$after"))"

# Only the data/ sub-folder read-only (the profiles and games go there): the
# same notice, now in the logs, which can be written; no profile changes.
chmod -R u+w "$save"
chmod a-w "$save/data"
before=$(cd "$save/data" && sha256sum ./* | sort)
logged() { grep -q "$notice" "$save/app.log" 2>/dev/null; }
run_once logged "${runner[@]}"
logged || fail "no notice in app.log for a read-only data/: $(cat "$home/out.txt")"
[ "$(grep -c "$notice" "$save/app.log")" = 1 ] || fail "the notice is not there once: $(grep "$notice" "$save/app.log")"
grep -q "$notice" "$save/Log.html" || fail "no notice in Log.html for a read-only data/"
after=$(cd "$save/data" && sha256sum ./* | sort)
[ "$before" = "$after" ] || fail "data/ changed: $(diff <(echo "$before") <(echo "$after"))"

echo "2 passed, 0 failed"
