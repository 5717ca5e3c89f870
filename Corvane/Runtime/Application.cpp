#include "Corvane/Runtime/Application.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/Constants.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/MovieEntity.h"
#include "Corvane/Graphics/RenderContext.h"
#include "Corvane/Graphics/ResourcePreloadManager.h"
#include "Corvane/Resources/Localization.h"
#include "platform/helpers/hgeAnimation.h"
#include "platform/hge/Cursor.h"
#include "platform/os/Desktop.h"
#include "platform/os/MessageBox.h"
#include "platform/os/OpenUrl.h"
#include "platform/os/Path.h"

#include <fstream>

namespace Corvane
{
namespace
{

std::string Localised(const char* key)
{
    return CLocalization::GetInstance().GetString(key);
}

CApplication* GlobalApplication()
{
    return dynamic_cast<CApplication*>(OrvexFramework::GetEngine());
}

} // namespace

void CApplication::SetMovieEntityTest(EntityTest test)
{
    OrvexFramework::CMovieEntity::SetMovieTest(test);
}

CApplication::CApplication()
{
    iniFile = "app.ini";
}

CApplication::~CApplication()
{
    delete GetRenderContext();
    SetRenderContext(nullptr);
    if (preloaderStarted)
        CResourcePreloadManager::GetInstance().Stop();
    factory.reset();
    currentCursor.reset();
    if (ownsArrow && arrow)
    {
        // The platform must not keep a cursor that is about to go.
        if (hge)
            hge->System_SetCursor(nullptr);
        platform::hge::FreeCursor(arrow);
    }
    arrow = nullptr;
}

bool CApplication::Init()
{
    bool noAudioDevice = false;
    if (!CEngine::Init(noAudioDevice))
        return false;
    // Read once the window exists, so the area is that of the window's display.
    ReadWorkArea();
    if (noAudioDevice)
        CApplication::DisplayMessage(Localised(WARNING_KEY), Localised(NO_SOUND_CARD_KEY));
    SetRenderContext(new CRenderContext);
    CheckWindowFit();
    // A first start made its window full screen over settings that ask for a
    // window: on a desktop without room for one the player is told so, as a
    // windowed start would tell them.
    if (fullScreenAtStart && windowedForbidden && !hge->System_GetState(HGE_WINDOWED) &&
        hge->Ini_GetInt("SYSTEM", "Windowed", 0) != 0)
        CApplication::DisplayMessage(Localised(WARNING_KEY), Localised(FORCING_FULLSCREEN_KEY));
    hge->System_SetState(HGE_FPS, HGEFPS_UNLIMITED);
    hge->System_SetState(HGE_WINDOWEDCHANGEDFUNC, &CApplication::WindowedChangedFunc);
    hge->System_SetState(HGE_WINDOWEDCHANGINGFUNC, &CApplication::WindowedChangingFunc);
    CResourcePreloadManager::GetInstance();
    preloaderStarted = true;
    return true;
}

bool CApplication::Run()
{
    if (!hge)
        return false;
    hge->Random_Seed(0);
    return hge->System_Start();
}

void CApplication::DisplayMessage(const std::string& title, const std::string& text)
{
    ShowPlatformMessage(title, text);
}

void CApplication::FullScreenChange() {}

void CApplication::ShowPlatformMessage(const std::string& title, const std::string& text)
{
    platform::os::ShowMessageBox(title, text, platform::os::MessageKind::Warning,
                                 hge ? hge->System_GetState(HGE_HWND) : nullptr);
}

bool CApplication::QueryWorkArea(int& right, int& bottom)
{
    return platform::os::DesktopWorkArea(hge ? hge->System_GetState(HGE_HWND) : nullptr, right, bottom);
}

HCURSOR CApplication::StandardArrow()
{
    if (!arrow)
    {
        arrow = platform::hge::CreateStandardCursor(platform::hge::StandardCursor::Arrow);
        ownsArrow = arrow != nullptr;
    }
    return arrow;
}

void CApplication::ReadWorkArea()
{
    int right = 0;
    int bottom = 0;
    if (QueryWorkArea(right, bottom))
    {
        workAreaRight = right;
        workAreaBottom = bottom;
    }
}

// Windowed play needs a work area larger than the logical screen both ways;
// a windowed game on a desktop without that room goes full screen, once, with
// a warning.
void CApplication::CheckWindowFit()
{
    if (fitCheckRunning || !hge)
        return;
    windowedForbidden = !(screenWidth < float(workAreaRight) && screenHeight < float(workAreaBottom));
    if (!windowedForbidden || !hge->System_GetState(HGE_WINDOWED))
        return;
    fitCheckRunning = true;
    CApplication::DisplayMessage(Localised(WARNING_KEY), Localised(FORCING_FULLSCREEN_KEY));
    if (hge->System_GetState(HGE_WINDOWED))
        hge->System_SetState(HGE_WINDOWED, false);
    fitCheckRunning = false;
}

bool CApplication::WindowedChangingFunc()
{
    CApplication* app = GlobalApplication();
    if (!app || !app->hge)
        return true;
    if (app->hge->System_GetState(HGE_WINDOWED) || !app->windowedForbidden)
        return true;
    app->DisplayMessage(Localised(WARNING_KEY), Localised(CANNOT_SWITCH_WINDOWED_KEY));
    return false;
}

bool CApplication::WindowedChangedFunc()
{
    if (CApplication* app = GlobalApplication())
        app->FullScreenChange();
    return false;
}

bool CApplication::IsFullScreen() const
{
    return hge && !hge->System_GetState(HGE_WINDOWED);
}

void CApplication::SetFullScreen(bool fullScreen, bool quiet)
{
    if (!hge || IsFullScreen() == fullScreen)
        return;
    if (fullScreen || !windowedForbidden)
    {
        hge->System_SetState(HGE_WINDOWED, !fullScreen);
        return;
    }
    if (!quiet)
        DisplayMessage(Localised(WARNING_KEY), Localised(CANNOT_SWITCH_WINDOWED_KEY));
}

void CApplication::SetCursorMode(ECursorDisplayMode mode)
{
    if (mode == cursorMode)
        return;
    ApplyCursorMode(mode);
}

// The platform applies a cursor change at once, so there is no need to nudge
// the mouse to make the window ask for its cursor again.
void CApplication::ApplyCursorMode(ECursorDisplayMode mode)
{
    cursorMode = mode;
    if (!hge)
        return;
    switch (mode)
    {
    case CURSOR_HIDDEN:
    case CURSOR_SPRITE:
        hge->System_SetState(HGE_HIDEMOUSE, true);
        hge->System_SetCursor(nullptr);
        break;
    case CURSOR_ARROW:
    case CURSOR_ARROW_AND_SPRITE:
        hge->System_SetState(HGE_HIDEMOUSE, false);
        hge->System_SetCursor(StandardArrow());
        break;
    case CURSOR_WINDOWS:
        hge->System_SetState(HGE_HIDEMOUSE, false);
        hge->System_SetCursor(currentCursor && currentCursor->platformCursor ? currentCursor->platformCursor
                                                                             : StandardArrow());
        break;
    default: // kept, without effect
        break;
    }
}

void CApplication::SetCurrentCursor(const std::shared_ptr<CCursor>& cursor)
{
    if (cursor == currentCursor)
        return;
    currentCursor = cursor;
    if (!hge)
        return;
    if (cursorMode == CURSOR_WINDOWS && cursor && cursor->platformCursor)
        hge->System_SetCursor(cursor->platformCursor);
    else
        hge->System_SetCursor(StandardArrow());
}

bool CApplication::GetDontSuspend() const
{
    return hge && hge->System_GetState(HGE_DONTSUSPEND);
}

void CApplication::SetDontSuspend(bool dontSuspend)
{
    if (hge)
        hge->System_SetState(HGE_DONTSUSPEND, dontSuspend);
}

void CApplication::Minimize()
{
    if (hge)
        platform::os::MinimizeWindow(hge->System_GetState(HGE_HWND));
}

void CApplication::OpenUrlFromFile(const std::string& fileName)
{
    std::ifstream in(platform::os::ResolvePath(fileName));
    if (!in)
        return;
    std::string link;
    in >> link;
    if (link.empty())
        return;
    // Only web links are handed to the desktop's opener; a file name, a
    // program or an option in the file is refused.
    if (!platform::os::IsOpenableUrl(link))
    {
        CHtmlLog::GetInstance().Warning("Link refused (only http and https links are opened): " +
                                        CHtmlLog::Escape(link));
        return;
    }
    if (!platform::os::OpenUrl(link))
        CHtmlLog::GetInstance().Warning("Link could not be opened: " + CHtmlLog::Escape(link));
}

bool CApplication::Update(float dt)
{
    if (currentCursor && currentCursor->animation && currentCursor->animation->IsPlaying())
        currentCursor->animation->Update(dt);
    if (trackMouseNotOverWindow)
        TrackMouseOutside();
    if (hge && hge->Input_GetKeyState(HGEK_ALT) && hge->Input_KeyDown(HGEK_ENTER))
        hge->System_ToggleWindowed();
    return false;
}

// Off the game's picture (outside the window, or on the bars beside the
// picture) the desktop's arrow is shown and no cursor sprite is drawn; coming
// back restores the mode the game had.
void CApplication::TrackMouseOutside()
{
    if (!hge)
        return;
    if (hge->Input_IsMouseOver())
    {
        if (mouseOutside)
        {
            mouseOutside = false;
            // Applied even when it equals the current mode: the arrow shown
            // outside must go in hidden mode too.
            ApplyCursorMode(modeBeforeOutside);
        }
        return;
    }
    if (!mouseOutside)
    {
        mouseOutside = true;
        modeBeforeOutside = cursorMode;
        if (modeBeforeOutside != CURSOR_HIDDEN)
        {
            cursorMode = CURSOR_HIDDEN;
            hge->System_SetState(HGE_HIDEMOUSE, true);
            hge->System_SetCursor(nullptr);
        }
    }
    // Everything off the picture counts as outside the game's area.
    if (cursorMode != CURSOR_ARROW)
    {
        hge->System_SetState(HGE_HIDEMOUSE, false);
        hge->System_SetCursor(StandardArrow());
    }
}

bool CApplication::Render()
{
    if (CRenderContext* context = GetRenderContext())
        context->AdvanceFrame();
    if (!currentCursor || !drawCursor || !currentCursor->animation)
        return false;
    if (cursorMode == CURSOR_SPRITE)
        currentCursor->animation->Render(mouseX, mouseY);
    else if (cursorMode == CURSOR_ARROW_AND_SPRITE && currentCursor->drawSpriteBesideArrow)
        currentCursor->animation->RenderEx(mouseX + 20.0f, mouseY + 15.0f, 0.0f, 0.7f, 0.7f);
    return false;
}

void CApplication::PauseMovies(bool pause)
{
    if (!entityManager)
        return;
    for (OrvexFramework::CEntity* entity : entityManager->GetEntities())
    {
        if (!OrvexFramework::CMovieEntity::IsMovieEntity(entity))
            continue;
        // A movie without a parent, or under a paused one, is left alone.
        OrvexFramework::CEntity* parent = entity->GetParent();
        if (!parent || parent->IsPaused())
            continue;
        if (pause)
            entity->Stop();
        else
            entity->Go();
    }
}

bool CApplication::FocusLost()
{
    drawCursor = false;
    PauseMovies(true);
    if (audioManager)
        audioManager->PauseMusic();
    return false;
}

bool CApplication::FocusGain()
{
    drawCursor = true;
    ReadWorkArea();
    CheckWindowFit();
    if (audioManager)
        audioManager->ResumeMusic();
    PauseMovies(false);
    return false;
}

} // namespace Corvane
