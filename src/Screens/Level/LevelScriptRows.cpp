/*
 * Hands the level's six script registration functions to the registration table, each with its
 * number and the script names it provides.
 */
#include "Screens/Level/LevelScriptRows.h"

#include "Corvane/Core/ScriptRegistrationTable.h"
#include "Screens/Level/GameObject.h"
#include "Screens/Level/LevelScreen.h"
#include "Screens/Level/Panel.h"
#include "Screens/Level/PlayField.h"
#include "Screens/Level/ScriptedGameScreen.h"
#include "Screens/Level/Task.h"

void AddLevelScriptRows()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    // CTask stands ahead of CLevelScreen, whose registration needs CTask to be registered already.
    Corvane::CScriptRegistrationTable::AddRows({
        {27, "CScriptedGameScreen, CreateScriptedScreen", RegisterScriptedGameScreenScript},
        {28, "CTask", RegisterTaskScript},
        {29, "CLevelScreen, load_level", RegisterLevelScreenScript},
        {30, "CPanel", RegisterPanelScript},
        {32, "CPlayField, GetTrackObjectUnderMouse, SetTrackObjectUnderMouse", RegisterPlayFieldScript},
        {34, "CGameObject", RegisterGameObjectScript},
    });
}
