/*
 * Adds the game layer's rows to the script registration table and then the level's. A static flag,
 * set before the first row goes in, turns later calls into no-ops.
 */
#include "src/Base/GameScriptRows.h"

#include "Corvane/Core/ScriptRegistrationTable.h"
#include "src/Base/CreditsText.h"
#include "src/Base/GameScriptInterface.h"
#include "src/Screens/Level/LevelScriptRows.h"

void AddGameScriptRows()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    Corvane::CScriptRegistrationTable::AddRows({
        {9, "CreditsText, CreateCreditsText", RegisterCreditsTextScript},
        {38, "the game's script interface: CGameManager, value types, global functions",
         RegisterGameScriptInterface},
    });
    AddLevelScriptRows();
}
