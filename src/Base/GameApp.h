// The game's application: fixes the logical screen, chooses the edition (save
// sub-folder and window title), starts the profiles, publishes itself and the
// mouse holder to the scripts and calls the script entry "StartApplication".
// During the run it keeps the named cursors, ticks the game manager's global
// timer, forwards focus, display-mode changes and messages to the scripts,
// and on exit stores the windowed state and saves the profiles.
#pragma once

#include "Corvane/Runtime/Application.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GameApp : public Corvane::CApplication
{
public:
    GameApp();
    ~GameApp() override;

    bool Update(float dt) override;
    bool FocusLost() override;
    bool FocusGain() override;
    bool Exit() override;
    [[nodiscard]] bool Init() override;
    void DisplayMessage(const std::string& title, const std::string& text) override;
    void FullScreenChange() override;

    // Selects the named cursor now.
    void SetCustomCursor(const std::string& name);
    // Selects it once `delay` seconds of updates have passed; replaces a
    // pending one. An empty name never fires.
    void SetCustomCursor(const std::string& name, float delay);
    // Quit flag, windowed state to the ini file, profiles saved.
    void PerformExit();
    // Seconds since the platform started.
    float GetCurrentTime() const;

    bool IsCollectorsEdition() const { return collectorsEdition; }

    // When the save folder or its data/ sub-folder cannot be written, says
    // so once: in the logs (on stderr where neither can be written) and in a
    // message. The game runs on; nothing it saves there reaches the disk,
    // and no file there changes.
    void ReportUnwritableSaveFolder();
    bool IsScriptingReady() const { return scriptingReady; }
    float GetCursorAnimationTimer() const { return cursorAnimationTimer; }

    // The nine cursors whose animation restarts every nine seconds.
    static bool IsAnimatedCursor(const std::string& name);

private:
    std::string delayedCursorName;
    float delayedCursorCountdown = 0.0f;
    bool scriptingReady = false;
    std::map<std::string, std::shared_ptr<Corvane::CCursor>> cursors;
    float cursorAnimationTimer = 0.0f;
    bool collectorsEdition = false;
    std::vector<HCURSOR> ownedPlatformCursors;
};

// Script class "GameApp" and the free function "GetGameApp".
bool RegisterGameAppScript();
