#include "src/Screens/Level/LevelServices.h"

#include "Corvane/Resources/ResourcePreloadManager.h"

namespace
{

SLevelServices MakeServices()
{
    SLevelServices services;
    services.preloadLevel = [](const std::string& resourcePath)
    {
        Corvane::CResourcePreloadManager& preloader = Corvane::CResourcePreloadManager::GetInstance();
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
