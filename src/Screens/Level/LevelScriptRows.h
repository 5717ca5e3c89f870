// The level's rows of the script registration table: the game calls this
// once before the Lua state is first used (later calls do nothing).
#pragma once

void AddLevelScriptRows();
