// The engine as a desktop game needs it: the check that the logical screen
// fits the desktop before windowed play is allowed, the windowed/full-screen
// switch (Alt+Enter, script calls, and the platform's toggle with its veto),
// message boxes, the mouse cursor in five display modes with the system arrow
// while the mouse is off the game's picture, movies and music paused while the
// window has no focus, links read from a text file, minimising and the render
// context. (The game-object factory is held by the engine context.)
#pragma once

#include "Corvane/Core/Cursor.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/hge/hge.h"

#include <memory>
#include <string>

namespace OrvexFramework
{
class CEntity;
}

namespace Corvane
{

class CApplication : public OrvexFramework::CEngine
{
public:
    CApplication();
    ~CApplication() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;

    // Engine start-up, then the render context, the window-fit check, an
    // unlimited frame rate, the windowed-switch callbacks and the background
    // preloader. False when the engine could not start.
    [[nodiscard]] virtual bool Init();
    // A warning box with the two UTF-8 texts.
    virtual void DisplayMessage(const std::string& title, const std::string& text);
    // Called after every switch made through System_ToggleWindowed.
    virtual void FullScreenChange();

    // Seeds the random numbers and runs the main loop; the loop's result.
    bool Run();

    bool IsFullScreen() const;
    // Windowed play on a desktop too small for it is refused, with a warning
    // unless `quiet`.
    void SetFullScreen(bool fullScreen, bool quiet);

    ECursorDisplayMode GetCursorMode() const { return cursorMode; }
    void SetCursorMode(ECursorDisplayMode mode);
    std::shared_ptr<CCursor> GetCurrentCursor() const { return currentCursor; }
    void SetCurrentCursor(const std::shared_ptr<CCursor>& cursor);
    void SetTrackMouseNotOverWindow(bool track) { trackMouseNotOverWindow = track; }

    void Minimize();
    // Opens the link that is the first word of the file; only web links.
    void OpenUrlFromFile(const std::string& fileName);

    bool GetDontSuspend() const;
    void SetDontSuspend(bool dontSuspend);

    bool IsWindowedForbidden() const { return windowedForbidden; }

    // How FocusLost and FocusGain (and the screens' Stop and Go) tell a movie
    // from other entities: CMovieEntity::SetMovieTest.
    using EntityTest = bool (*)(const OrvexFramework::CEntity*);
    static void SetMovieEntityTest(EntityTest test);

    bool windowedForbidden = false;
    bool fitCheckRunning = false;
    bool drawCursor = true;
    bool trackMouseNotOverWindow = true;
    int workAreaRight = 0;
    int workAreaBottom = 0;
    std::shared_ptr<CCursor> currentCursor;
    ECursorDisplayMode cursorMode = CURSOR_ARROW;

protected:
    // The desktop's usable area; false when it cannot be told.
    virtual bool QueryWorkArea(int& right, int& bottom);
    // The platform's standard arrow (null when there is no window system).
    virtual HCURSOR StandardArrow();
    // The platform's message box, as the application's own checks show it.
    virtual void ShowPlatformMessage(const std::string& title, const std::string& text);

private:
    static bool WindowedChangingFunc();
    static bool WindowedChangedFunc();

    void ReadWorkArea();
    void CheckWindowFit();
    void ApplyCursorMode(ECursorDisplayMode mode);
    void TrackMouseOutside();
    void PauseMovies(bool pause);

    bool mouseOutside = false;
    ECursorDisplayMode modeBeforeOutside = CURSOR_ARROW;
    bool preloaderStarted = false;
    HCURSOR arrow = nullptr;
    bool ownsArrow = false;
};

} // namespace Corvane
