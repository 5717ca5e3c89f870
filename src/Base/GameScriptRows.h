// The game layer's rows of the script registration table. Called by the game
// manager and the application before the Lua state is first used; only the
// first call adds them.
#pragma once

void AddGameScriptRows();
