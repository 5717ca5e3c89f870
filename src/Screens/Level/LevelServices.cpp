/*
 * Connects the level to the game manager and the resource preloader through replaceable functions.
 * The first call of Get builds one shared set of them, and a function replaced there changes for
 * all users.
 */
#include "src/Screens/Level/LevelServices.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/ResourcePreloadManager.h"
#include "Corvane/Saving/Player.h"
#include "src/Base/GameManager/GameManager.h"

namespace
{

SLevelServices MakeServices()
{
    SLevelServices services;
    services.savePlayers = []
    {
        if (CGameManager::Exists() && !CGameManager::Instance().SavePlayers())
            Corvane::CHtmlLog::GetInstance().Error("The level could not save the player profiles.");
    };
    services.currentGameState = []() -> Corvane::CGameState*
    {
        // Without a manager or a current player the answer is null, which callers must test for.
        if (!CGameManager::Exists())
            return nullptr;
        Corvane::SPlayer* player = CGameManager::Instance().GetCurrPlayer();
        return player ? &player->gameState : nullptr;
    };
    services.setCurrentScreen = [](Corvane::CScreenEx* screen)
    { CGameManager::Instance().SetCurrentScreen(screen); };
    services.isDebugTasksMode = []
    { return CGameManager::Exists() && CGameManager::Instance().IsDebugTasksMode(); };
    services.preloadLevel = [](const std::string& resourcePath)
    {
        Corvane::CResourcePreloadManager& preloader = Corvane::CResourcePreloadManager::GetInstance();
        // The new level's group has its age reset before the purge, so that it does not count as
        // old and get thrown out just before loading is scheduled.
        preloader.ResetGroupAge(resourcePath);
        preloader.PurgeOldGroups();
        preloader.ScheduleLoading();
    };
    services.preloaderUpdate = [](float dt) { Corvane::CResourcePreloadManager::GetInstance().Update(dt); };
    return services;
}

} // namespace

SLevelServices& SLevelServices::Get()
{
    static SLevelServices services = MakeServices();
    return services;
}
