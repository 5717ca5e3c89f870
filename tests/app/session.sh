# Sourced by the end-to-end shell tests: a home of its own for one test, and a
# start of the program that ends with a close request.
#
#   new_home <name>     makes $home (removed at exit), points HOME and the XDG
#                       folders into it, selects the headless drivers, and sets
#                       $save to the game's save folder inside it
#   started             true once app.log says the start screen is up
#   run_and_close <dir> <ready> <settle> [command ...]
#                       starts the program in <dir> (through the command, if
#                       one is given) with its output in $home/out.txt, waits
#                       until <ready> is true (at most 30 s), lets it run
#                       <settle> seconds more, asks it to close (SIGTERM) and
#                       fails unless it ends within 30 s with exit code 0
#
# The sourcing script sets $program and defines fail().

new_home() {
    home=$(mktemp -d "/tmp/velmora-$1-XXXXXX")
    trap 'chmod -R u+w "$home"; rm -rf "$home"' EXIT
    export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config"
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
    # A sanitizer build of the program reports leaks at exit; system libraries are not ours.
    export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    save="$home/data/Quorvel Game Studios/Larkspire/SE"
}

started() { grep -q "EntityManager is created." "$save/app.log" 2>/dev/null; }

run_and_close() {
    local dir=$1 ready=$2 settle=$3
    shift 3
    (cd "$dir" && exec "$@" "$program") >"$home/out.txt" 2>&1 &
    local pid=$!
    for _ in $(seq 300); do
        $ready && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep "$settle"
    kill -TERM "$pid" 2>/dev/null || fail "the program ended by itself: $(tail -5 "$home/out.txt")"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "no clean exit within 30 s of SIGTERM"; }
    wait "$pid"
    local rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc: $(tail -5 "$home/out.txt")"
}
