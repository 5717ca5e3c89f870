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

source "$(dirname "$0")/session.sh"
new_home readonly
notice="nothing will be saved"

fail() { echo "FAIL: $*"; exit 1; }
# run_once <ready> [command ...]: one start, closed once <ready> is true.
run_once() { local ready=$1; shift; run_and_close "$root" "$ready" 1 "$@"; }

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
