/*
 * Adds one row for each of the level's script classes to the registration table, once per process;
 * a static flag stops repeats.
 */
#include "src/Screens/Level/LevelScriptRows.h"

#include "Corvane/Core/ScriptRegistrationTable.h"
#include "src/Screens/Level/GameObject.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField.h"
#include "src/Screens/Level/ScriptedGameScreen.h"
#include "src/Screens/Level/Task.h"

void AddLevelScriptRows()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    // CTask has a lower number than CLevelScreen, whose register function returns false until both
    // CTask and CGameScreen are known to Lua.
    Corvane::CScriptRegistrationTable::AddRows({
        {27, "CScriptedGameScreen, CreateScriptedScreen", RegisterScriptedGameScreenScript},
        {28, "CTask", RegisterTaskScript},
        {29, "CLevelScreen, load_level", RegisterLevelScreenScript},
        {30, "CPanel", RegisterPanelScript},
        {32, "CPlayField, GetTrackObjectUnderMouse, SetTrackObjectUnderMouse", RegisterPlayFieldScript},
        {34, "CGameObject", RegisterGameObjectScript},
    });
}
