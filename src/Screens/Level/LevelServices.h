// What the level needs from the game around it: they start out on the game
// manager (when it exists) and the process-wide texture preloader. Tests and
// tools replace them; each one left empty does nothing (or answers "no").
#pragma once

#include <functional>
#include <string>

namespace Corvane
{
class CGameState;
class CScreenEx;
} // namespace Corvane

struct SLevelServices
{
    std::function<void()> savePlayers;
    // The current player's game state; null when there is no player.
    std::function<Corvane::CGameState*()> currentGameState;
    // Makes the screen the current screen of the game's screen controller.
    std::function<void(Corvane::CScreenEx*)> setCurrentScreen;
    std::function<bool()> isDebugTasksMode;
    // A level of that resource path starts: keep its group, purge old ones,
    // schedule loading.
    std::function<void(const std::string&)> preloadLevel;
    // The preloader's per-frame work.
    std::function<void(float)> preloaderUpdate;

    static SLevelServices& Get();

    void SavePlayers() const
    {
        if (savePlayers)
            savePlayers();
    }
    Corvane::CGameState* CurrentGameState() const { return currentGameState ? currentGameState() : nullptr; }
    void SetCurrentScreen(Corvane::CScreenEx* screen) const
    {
        if (setCurrentScreen)
            setCurrentScreen(screen);
    }
    bool IsDebugTasksMode() const { return isDebugTasksMode && isDebugTasksMode(); }
    void PreloadLevel(const std::string& resourcePath) const
    {
        if (preloadLevel)
            preloadLevel(resourcePath);
    }
    void PreloaderUpdate(float dt) const
    {
        if (preloaderUpdate)
            preloaderUpdate(dt);
    }
};
