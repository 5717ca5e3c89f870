// The game's application: fixes the logical screen, chooses the edition (save
// sub-folder and window title), starts the profiles, publishes itself and the
// mouse holder to the scripts and calls the script entry "StartApplication".
// During the run it keeps the named cursors, ticks the game manager's global
// timer, forwards focus, display-mode changes and messages to the scripts,
// and on exit stores the windowed state and saves the profiles.
#pragma once

#include "Corvane/Runtime/Application.h"
#include "Corvane/Saving/SaveDataFolder.h"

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

    // Says once at start where the saves go when that is not where they
    // should: when no save folder could be made and the game saves in its
    // own folder, naming that folder and the ones tried; and when the save
    // folder or its data/ sub-folder cannot be written (nothing will be
    // saved), naming it. In the logs (on stderr where neither can be
    // written) and in the platform's message box. The game runs on; a save
    // folder that cannot be written keeps every file as it was.
    void ReportSaveFolder();
    // Tells the player of a failed save (see CSaveFailureNotice): at the next
    // update through DisplayMessage, or at once in the platform's message
    // box when the game is ending.
    void TellSaveFailure(const std::string& text);

    // How the save folder was chosen (the constructor's choice; tests set it).
    Corvane::SSaveFolderChoice saveFolderChoice;
    bool IsScriptingReady() const { return scriptingReady; }
    float GetCursorAnimationTimer() const { return cursorAnimationTimer; }

    // The nine cursors whose animation restarts every nine seconds.
    static bool IsAnimatedCursor(const std::string& name);

private:
    // Shows a save failure waiting to be told, if any.
    void ShowSaveFailure();

    std::string pendingSaveFailure;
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
