#!/usr/bin/env bash
# End to end: a home where no save folder can be made (a file stands where the
# user's data and state folders belong), on a machine whose shared data
# folder cannot be written (a read-only empty folder over /var/lib, in a
# mount namespace of the program's own, whoever runs the test). The saves go
# to the game folder, as the folder order has it, and the start says so
# once, naming that folder and the folders tried: in both logs and in the
# message box (on stderr here, where no box can be shown). When the game
# folder cannot be written either, the message names the folders, not "./".
# Usage: game_folder_saves_test.sh <program> <repository root>
# Exit code 77 (skipped) where no mount namespace can be made.
set -u
program=$1
root=$2

source "$(dirname "$0")/session.sh"
new_home gamefolder
fail() { echo "FAIL: $*"; sed 's/^/  out: /' "$home/out.txt"; exit 1; }

own=(-m)
[ "$(id -u)" = 0 ] || own=(-r -m)
unshare "${own[@]}" sh -c 'mount -t tmpfs -o ro velmora-test /var/lib' 2>/dev/null ||
    { echo "SKIP: no mount namespace of its own can be made here"; exit 77; }
# hidden [setpriv options]: $runner starts the program with /var/lib hidden
# and, given options, without the capabilities they drop.
hidden() {
    runner=(unshare "${own[@]}" sh -c 'mount -t tmpfs -o ro velmora-test /var/lib && exec "$@"' hidden)
    [ $# -eq 0 ] || runner+=(setpriv "$@")
}

touch "$home/data" "$home/state"
game="$home/game"
mkdir -p "$game"
cp -r "$root/data" "$root/app.ini" "$game/"
tried="$home/data/Quorvel Game Studios/Larkspire/SE/, /var/lib/Quorvel Game Studios/Larkspire/SE/ or $home/state/Quorvel Game Studios/Larkspire/SE/"

started_here() { grep -q "EntityManager is created." "$game/app.log" 2>/dev/null; }
notice="The game saves in its own folder $game/: no save folder could be made in $tried."
hidden
run_and_close "$game" started_here 1 "${runner[@]}"
grep -qF "$notice" "$home/out.txt" || fail "no message naming the game folder and the folders tried"
[ "$(grep -cF "$notice" "$game/app.log")" = 1 ] || fail "app.log does not say it once: $(grep -F "own folder" "$game/app.log")"
[ "$(grep -cF "$notice" "$game/Log.html")" = 1 ] || fail "Log.html does not say it once"
[ -f "$game/data/users.xml" ] || fail "no profile list written in the game folder"

# The game folder read-only as well: nothing will be saved, and the message
# names the game folder and the folders tried.
chmod -R a-w "$game"
stopped() { grep -q "nothing will be saved" "$home/out.txt" 2>/dev/null; }
hidden --bounding-set=-dac_override --inh-caps=-dac_override
run_and_close "$game" stopped 1 "${runner[@]}"
grep -qF "The game folder $game/ cannot be written and no save folder could be made in $tried: nothing will be saved" \
    "$home/out.txt" || fail "the warning does not name the folders tried"
grep "nothing will be saved" "$home/out.txt" | grep -qF "./" && fail "the warning names ./"

echo "2 passed, 0 failed"
