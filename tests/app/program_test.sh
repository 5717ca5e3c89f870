#!/usr/bin/env bash
# End to end: the program starts on the bundled data/, runs, and on a close
# request (SIGTERM) shuts down cleanly, logging both live counts as 0; a second
# start keeps the settings the first one wrote.
# Usage: program_test.sh <program> <repository root>
set -u
program=$1
root=$2

source "$(dirname "$0")/session.sh"
new_home e2e
fail() { echo "FAIL: $*"; [ -f "$save/app.log" ] && sed 's/^/  app.log: /' "$save/app.log"; exit 1; }
run_once() { run_and_close "$root" started 1; }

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
