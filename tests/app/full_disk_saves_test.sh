#!/usr/bin/env bash
# End to end: a session on a full disk. A first start makes a profile whose
# state file is larger than the room the second start gets (a file-size
# limit with SIGXFSZ ignored, for any user: the disk fills up part way
# through that file). The second start plays on: the sample saves at a
# level's end and on its timer, and the program saves at exit. The player is
# told once, in the game's own message, naming the state file; the sample
# never traces a failed save as saved; the last good save stays whole with
# nothing half written beside it; both logs end with a whole line or row.
# Usage: full_disk_saves_test.sh <program> <repository root>
set -u
program=$1
root=$2

source "$(dirname "$0")/session.sh"
new_home fulldisk
fail() { echo "FAIL: $*"; [ -f "$save/app.log" ] && sed 's/^/  app.log: /' "$save/app.log"; exit 1; }

# game_with <name> <Lua run after the start>: a copy of the game whose start
# runs the given code.
game_with() {
    local game="$home/$1"
    mkdir -p "$game"
    cp -r "$root/data" "$root/app.ini" "$game/"
    cat >>"$game/data/Scripts/GameInit.lua" <<LUA

local startTheGame = StartApplication
function StartApplication()
    startTheGame()
    $2
end
LUA
}
logged() { grep -q "$1" "$save/Log.html" 2>/dev/null; }
first_saved() { logged "event fixture saved true"; }
told() { logged "event message"; }

game_with first 'GM:AddPlayer("Anna") GM:SetCurrPlayer("Anna")
    GM:GetCurrPlayer().gameState:SetState("Ballast", string.rep("x", 300000))
    Trace.Event("fixture", "saved", tostring(GM:SavePlayers()))'
run_and_close "$home/first" first_saved 0
state="$save/data/Anna_state.xml"
[ "$(stat -c %s "$state")" -gt 300000 ] || fail "the first start saved no large state file"
before=$(cd "$save/data" && sha256sum ./* | sort)

game_with second 'Progress.TraceSave("saved", Progress.ReachLevel(2))
    Game.AutoSave()
    Trace.Event("fixture", "played")'
# 200 KiB for any one file: room for the logs and the list, not for the state file.
full=(bash -c 'trap "" XFSZ; ulimit -f 200; exec "$0"')
run_and_close "$home/second" told 1 "${full[@]}"

log=$(cat "$save/Log.html")
logged "event fixture played" || fail "the second start did not play on"
told=$(grep -c "event message" <<<"$log")
[ "$told" = 1 ] || fail "the player was told $told times, not once"
grep "event message" <<<"$log" | grep -qF "could not be saved: the file $state could not be written" ||
    fail "the message does not say what could not be saved where: $(grep "event message" <<<"$log")"
grep -q "could not be saved" "$home/out.txt" && fail "a second notice in a message box: $(cat "$home/out.txt")"
grep -q "event profile saved" <<<"$log" && fail "a failed save was traced as saved"
[ "$(grep -c "event profile save-failed" <<<"$log")" = 2 ] || fail "the sample did not trace both failed saves"
after=$(cd "$save/data" && sha256sum ./* | sort)
[ "$before" = "$after" ] || fail "the last good save changed: $(diff <(echo "$before") <(echo "$after"))"
leftover=$(find "$save" -name '*.tmp')
[ -z "$leftover" ] || fail "half-written files were left: $leftover"
[ "$(tail -c 14 "$save/Log.html")" = "</body></html>" ] || fail "Log.html does not end with its footer"
[ "$(tail -c 1 "$save/app.log" | od -An -c | tr -d ' ')" = '\n' ] || fail "app.log ends inside a line"

echo "1 passed, 0 failed"
