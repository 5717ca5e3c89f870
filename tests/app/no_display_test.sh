#!/usr/bin/env bash
# Without a display (or without OpenGL) the program cannot run: it says so in
# one line on the standard error stream and in app.log, and ends at once with a
# non-zero exit code instead of running on unseen.
# Usage: no_display_test.sh <program> <repository root>
set -u
program=$1
root=$2

source "$(dirname "$0")/session.sh"
new_home nodisplay
# Each case names its own display and video driver. (A sanitizer build:
# system libraries' leaks are suppressed quietly, so stderr keeps its one line.)
export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"
unset WAYLAND_DISPLAY XDG_RUNTIME_DIR

# A display number nothing serves.
free=4000
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

failed=0
# label | DISPLAY ("-": unset) | SDL_VIDEODRIVER ("-": unset) | what the line must say
cases=(
    "no DISPLAY|-|-|No display to open the window on (DISPLAY is not set)"
    "a DISPLAY nothing serves|:$free|-|No display to open the window on (DISPLAY=:$free)"
    "x11 named, no DISPLAY|-|x11|No display to open the window on (DISPLAY is not set): x11 not available"
    "a driver without OpenGL|-|dummy|Can't load OpenGL"
)
for c in "${cases[@]}"; do
    IFS='|' read -r label display driver want <<<"$c"
    rm -rf "$home/data"
    env_args=(-u DISPLAY -u SDL_VIDEODRIVER)
    [ "$display" = "-" ] || env_args+=("DISPLAY=$display")
    [ "$driver" = "-" ] || env_args+=("SDL_VIDEODRIVER=$driver")
    (cd "$root" && exec env "${env_args[@]}" "$program") >"$home/out.txt" 2>"$home/err.txt" &
    pid=$!
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 200 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        echo "FAIL ($label): still running after 20 s"
        failed=$((failed + 1))
        continue
    fi
    wait "$pid"
    rc=$?
    lines=$(wc -l <"$home/err.txt")
    first=$(head -n 1 "$home/err.txt")
    if [ $rc -eq 0 ]; then
        echo "FAIL ($label): exit code 0"
        failed=$((failed + 1))
    elif [ "$lines" -ne 1 ] || [[ "$first" != "velmora: "* ]] || [[ "$first" != *"$want"* ]]; then
        echo "FAIL ($label): the standard error stream should be one line \"velmora: ...$want...\", it was:"
        sed 's/^/  /' "$home/err.txt"
        failed=$((failed + 1))
    elif ! grep -qF -- "$want" "$save/app.log" 2>/dev/null; then
        echo "FAIL ($label): app.log lacks \"$want\""
        failed=$((failed + 1))
    else
        echo "ok ($label): $first"
    fi
done
[ $failed -eq 0 ] || exit 1
echo "${#cases[@]} passed, 0 failed"
