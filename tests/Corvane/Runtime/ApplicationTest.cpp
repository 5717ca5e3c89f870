/*
 * Drives the application against a fake engine and reads the results back from the fake's states,
 * cursor and recorded quads. The fixture installs the fake and a private resource cache, Start
 * builds and initialises an application for a chosen desktop, and Frame or AltEnter feeds it
 * input. The cases cover start-up, the refusal of windowed mode on small desktops, cursor modes,
 * focus changes and links read from files. Most tables build a new application for each case and
 * release it at the end of the pass, because the render context is reached through a global
 * function.
 */
#include "Corvane/Runtime/Application.h"

#include "Corvane/Core/Constants.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/FactoryBase.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/RenderContext.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Resources/Localization.h"
#include "platform/helpers/hgeAnimation.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Corvane::CApplication;
using Corvane::CCursor;
using Corvane::ECursorDisplayMode;
using OrvexFramework::CEntity;

namespace
{

// Expected messages are looked up by key at the moment of comparison, so the tests don't depend on
// the wording.
std::string Text(const char* key)
{
    return Corvane::CLocalization::GetInstance().GetString(key);
}

// Stand-ins for platform cursors: only their identity matters.
int arrowToken, handToken;
HCURSOR const kArrow = &arrowToken;
HCURSOR const kHand = &handToken;

// Replaces the platform queries with settable values and records messages in two lists. Which list
// a message lands in is part of the checks: the notice at start-up goes to ownMessages, the
// refusal of a later switch to scriptMessages.
class TestApp : public CApplication
{
public:
    void DisplayMessage(const std::string& title, const std::string& text) override
    {
        scriptMessages.push_back(title + "|" + text);
    }
    void FullScreenChange() override { ++fullScreenChanges; }

    std::vector<std::string> ownMessages;    // the application's own boxes
    std::vector<std::string> scriptMessages; // through the overridable one
    int fullScreenChanges = 0;
    int workRight = 1920, workBottom = 1080;

protected:
    // Called again on a later check, so a test can shrink the desktop by changing the two fields
    // while the application runs.
    bool QueryWorkArea(int& right, int& bottom) override
    {
        right = workRight;
        bottom = workBottom;
        return true;
    }
    HCURSOR StandardArrow() override { return kArrow; }
    void ShowPlatformMessage(const std::string& title, const std::string& text) override
    {
        ownMessages.push_back(title + "|" + text);
    }
};

// Adds nothing to its base; the distinct type is all that IsMovieLike needs to tell it from a
// plain entity.
class MovieLike : public CEntity
{
};

// Handed to the application as a function pointer. The dynamic_cast yields null, and so false, for
// plain entities and for a null pointer.
bool IsMovieLike(const CEntity* entity)
{
    return dynamic_cast<const MovieLike*>(entity) != nullptr;
}

// Counts its living instances in an int owned by the test, which makes the release of the factory
// visible. It creates no objects, since only its lifetime matters.
class CountingFactory : public Corvane::CFactoryBase
{
public:
    explicit CountingFactory(int& alive) : alive_(alive) { ++alive_; }
    ~CountingFactory() override { --alive_; }
    Corvane::CGameObjectBase* Create(const std::string&, Corvane::CAnimation*, float, float, float, float,
                                     float, float) override
    {
        return nullptr;
    }

private:
    // A reference, so the counted int must outlive the factory.
    int& alive_;
};

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake has to be in place before Start creates the application, whose Init already
        // talks to the engine.
        hgeOverrideForTesting(&fake);
        // The preloader made by Init works on this cache, not the process-wide one.
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        // Gives the log an empty machine description in place of a real query.
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
    }
    void TearDown() override
    {
        // The application goes first, while the fake engine and the test cache are still installed
        // for its destructor to use.
        app.reset();
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    // Started with the given desktop and windowed setting.
    TestApp& Start(int workRight = 1920, int workBottom = 1080, bool windowed = true)
    {
        // The new application is constructed before the assignment destroys an old one. Loops
        // therefore call app.reset() themselves, so that two never overlap.
        app = std::make_unique<TestApp>();
        app->dataFolder = folder.Path() + "/";
        // These sizes are what the desktop sizes in the tests are measured against.
        app->screenWidth = 1024;
        app->screenHeight = 768;
        app->workRight = workRight;
        app->workBottom = workBottom;
        // The windowed setting reaches the application through the ini values, so it must be
        // written before Init.
        fake.ini["SYSTEM/WINDOWED"] = windowed ? "1" : "0";
        EXPECT_TRUE(app->Init());
        return *app;
    }
    void Frame(float dt = 0.016f)
    {
        app->Update(dt);
        // A key press lasts for one frame; without this the next Frame would see it again. Held
        // keys stay until the test clears them.
        fake.keysPressed.clear();
    }
    void AltEnter()
    {
        // Alt counts as held and Enter as newly pressed, the combination that Update looks for.
        fake.keysHeld = {HGEK_ALT};
        fake.keysPressed = {HGEK_ENTER};
        Frame();
        fake.keysHeld.clear();
    }

    // Declared before cache, which takes its address, and before app, so it is also destroyed
    // after both.
    testing_support::FakeHge fake;
    Corvane::CResourceManager cache{&fake};
    testing_support::TempFolder folder;
    std::unique_ptr<TestApp> app;
};

TEST_F(ApplicationTest, InitSetsTheLoopUpAndOwnsTheRenderContext)
{
    TestApp& a = Start();
    EXPECT_EQ(fake.ints[HGE_FPS], 0);
    EXPECT_NE(fake.funcs[HGE_WINDOWEDCHANGINGFUNC], nullptr);
    EXPECT_NE(fake.funcs[HGE_WINDOWEDCHANGEDFUNC], nullptr);
    ASSERT_NE(Corvane::GetRenderContext(), nullptr);
    EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_ARROW);
    EXPECT_EQ(a.iniFile, "app.ini");

    // Must outlive the factory, which writes to it on destruction. That is why app is reset inside
    // the test and not left to TearDown.
    int factories = 0;
    a.SetFactory(new CountingFactory(factories));
    auto held = a.GetFactory();
    EXPECT_EQ(factories, 1);
    // Given up before the application is destroyed, so that this handle can't keep the factory
    // alive and hold the count at 1.
    held.reset();
    app.reset();
    EXPECT_EQ(Corvane::GetRenderContext(), nullptr);
    EXPECT_EQ(factories, 0);
}

TEST_F(ApplicationTest, EngineFailureStopsInit)
{
    // With the engine refusing to start, Init must return false and leave neither a render context
    // nor a registered window hook behind.
    fake.initiateResult = false;
    app = std::make_unique<TestApp>();
    app->dataFolder = folder.Path() + "/";
    EXPECT_FALSE(app->Init());
    EXPECT_EQ(Corvane::GetRenderContext(), nullptr);
    EXPECT_EQ(fake.funcs[HGE_WINDOWEDCHANGINGFUNC], nullptr);
}

TEST_F(ApplicationTest, WindowFitDecidesWhetherWindowedPlayIsAllowed)
{
    struct Case
    {
        const char* label;
        int right, bottom;
        bool windowed;
        bool forbidden, forced, windowedAfter;
    };
    // The work area has to be larger than the screen: 1025 by 769 passes for a 1024 by 768 screen,
    // while a width of exactly 1024 fails even with 1000 lines of height. The forced switch and
    // its message need both a forbidden window and a windowed start, so the last case is forbidden
    // but silent.
    const Case cases[] = {
        {"large desktop", 1920, 1080, true, false, false, true},
        {"taskbar under a 768-line screen", 1024, 738, true, true, true, false},
        {"one pixel to spare both ways", 1025, 769, true, false, false, true},
        {"exactly as wide as the screen", 1024, 1000, true, true, true, false},
        {"small desktop, full screen already", 1024, 738, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestApp& a = Start(c.right, c.bottom, c.windowed);
        EXPECT_EQ(a.IsWindowedForbidden(), c.forbidden);
        EXPECT_EQ(fake.bools[HGE_WINDOWED], c.windowedAfter);
        const std::vector<std::string> forced{Text(Corvane::WARNING_KEY) + "|" +
                                              Text(Corvane::FORCING_FULLSCREEN_KEY)};
        EXPECT_EQ(a.ownMessages, c.forced ? forced : std::vector<std::string>{});
        EXPECT_TRUE(a.scriptMessages.empty());
        app.reset();
    }
}

TEST_F(ApplicationTest, AltEnterTogglesThroughTheVeto)
{
    TestApp& a = Start(1920, 1080, true);
    AltEnter();
    EXPECT_FALSE(fake.bools[HGE_WINDOWED]);
    EXPECT_EQ(a.fullScreenChanges, 1);
    EXPECT_TRUE(a.scriptMessages.empty());

    // The toggle count must stay at the 1 reached by the first Alt+Enter.
    fake.keysPressed = {HGEK_ENTER}; // Enter alone
    Frame();
    EXPECT_EQ(fake.toggles, 1);

    // The desktop shrinks; regaining the focus re-checks it.
    a.workRight = 1024;
    a.workBottom = 738;
    a.FocusGain();
    EXPECT_TRUE(a.IsWindowedForbidden());
    // The game is in full screen here, so this asks for windowed mode. The veto keeps the state,
    // reports no change to FullScreenChange and shows the refusal as a message.
    AltEnter();
    EXPECT_FALSE(fake.bools[HGE_WINDOWED]);
    EXPECT_EQ(a.fullScreenChanges, 1);
    EXPECT_EQ(a.scriptMessages, (std::vector<std::string>{Text(Corvane::WARNING_KEY) + "|" +
                                                          Text(Corvane::CANNOT_SWITCH_WINDOWED_KEY)}));
}

TEST_F(ApplicationTest, SetFullScreen)
{
    struct Case
    {
        const char* label;
        bool startWindowed, forbidden, fullScreen, quiet;
        bool windowedAfter;
        size_t messages;
    };
    // A refusal needs a request for windowed mode while it is forbidden; quiet suppresses only the
    // message. A request for full screen succeeds even when windowed mode is forbidden.
    const Case cases[] = {
        {"to full screen", true, false, true, false, false, 0},
        {"to windowed", false, false, false, false, true, 0},
        {"already full screen", false, true, true, false, false, 0},
        {"windowed refused", false, true, false, false, false, 1},
        {"windowed refused quietly", false, true, false, true, false, 0},
        {"to full screen when windowed is forbidden", true, true, true, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestApp& a = Start();
        // State and flag are set directly after Start, because its large desktop would leave
        // windowed mode allowed.
        fake.bools[HGE_WINDOWED] = c.startWindowed;
        a.windowedForbidden = c.forbidden;
        a.SetFullScreen(c.fullScreen, c.quiet);
        EXPECT_EQ(fake.bools[HGE_WINDOWED], c.windowedAfter);
        EXPECT_EQ(a.IsFullScreen(), !c.windowedAfter);
        EXPECT_EQ(a.scriptMessages.size(), c.messages);
        EXPECT_EQ(a.fullScreenChanges, 0); // not a toggle
        app.reset();
    }
}

TEST_F(ApplicationTest, CursorModesSetTheSystemCursor)
{
    struct Case
    {
        ECursorDisplayMode mode;
        bool withHand;
        bool hideMouse;
        HCURSOR cursor;
    };
    // Hidden and sprite modes remove the system cursor. Windows mode takes the current cursor's
    // platform cursor and falls back to the arrow when there is none, while arrow-and-sprite mode
    // shows the arrow even though a hand is available.
    const Case cases[] = {
        {Corvane::CURSOR_HIDDEN, false, true, nullptr},
        {Corvane::CURSOR_SPRITE, false, true, nullptr},
        {Corvane::CURSOR_WINDOWS, true, false, kHand},
        {Corvane::CURSOR_WINDOWS, false, false, kArrow},
        {Corvane::CURSOR_ARROW_AND_SPRITE, true, false, kArrow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        TestApp& a = Start();
        auto cursor = std::make_shared<CCursor>();
        cursor->platformCursor = c.withHand ? kHand : nullptr;
        a.SetCurrentCursor(cursor);
        // Starts from the opposite of the expected value, so the check passes only if
        // SetCursorMode really writes the state.
        fake.bools[HGE_HIDEMOUSE] = !c.hideMouse;
        // The fake's own address serves as a marker that equals neither null, the arrow nor the
        // hand, so any call that sets the cursor is noticed.
        fake.cursor = &fake;
        a.SetCursorMode(c.mode);
        EXPECT_EQ(a.GetCursorMode(), c.mode);
        EXPECT_EQ(fake.bools[HGE_HIDEMOUSE], c.hideMouse);
        EXPECT_EQ(fake.cursor, c.cursor);

        // The same mode again changes nothing.
        fake.cursor = &fake;
        a.SetCursorMode(c.mode);
        EXPECT_EQ(fake.cursor, static_cast<HCURSOR>(&fake));
        app.reset();
    }

    TestApp& a = Start();
    fake.cursor = &fake;
    // A value outside the known modes is returned by the getter, but the marker in fake.cursor
    // stays untouched.
    a.SetCursorMode(ECursorDisplayMode(7)); // stored without effect
    EXPECT_EQ(int(a.GetCursorMode()), 7);
    EXPECT_EQ(fake.cursor, static_cast<HCURSOR>(&fake));
}

TEST_F(ApplicationTest, CurrentCursorHandsItsPlatformCursorOnlyInWindowsMode)
{
    TestApp& a = Start();
    auto hand = std::make_shared<CCursor>();
    hand->platformCursor = kHand;
    a.SetCurrentCursor(hand); // mode 2
    EXPECT_EQ(fake.cursor, kArrow);
    a.SetCursorMode(Corvane::CURSOR_WINDOWS);
    EXPECT_EQ(fake.cursor, kHand);
    auto plain = std::make_shared<CCursor>();
    // A cursor without a platform cursor must replace the hand with the arrow, or the old hand
    // would stay on screen.
    a.SetCurrentCursor(plain);
    EXPECT_EQ(fake.cursor, kArrow);
    a.SetCurrentCursor(hand);
    EXPECT_EQ(fake.cursor, kHand);
    // Cleared by hand to show that setting the same cursor again doesn't reach the engine.
    fake.cursor = nullptr;
    a.SetCurrentCursor(hand); // already current
    EXPECT_EQ(fake.cursor, nullptr);
    EXPECT_EQ(a.GetCurrentCursor(), hand);
}

TEST_F(ApplicationTest, MouseOffThePictureShowsTheArrowAndComesBackToTheMode)
{
    struct Case
    {
        ECursorDisplayMode mode;
        bool hideMouseBack;
        HCURSOR cursorBack;
    };
    const Case cases[] = {
        {Corvane::CURSOR_SPRITE, true, nullptr},
        {Corvane::CURSOR_HIDDEN, true, nullptr},
        {Corvane::CURSOR_ARROW, false, kArrow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        TestApp& a = Start();
        a.SetCursorMode(c.mode);
        fake.mouseOver = false;
        Frame();
        // Off the picture the mode reads as hidden, yet the system arrow is visible: the mode only
        // stops the game from drawing its own cursor.
        EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_HIDDEN);
        EXPECT_FALSE(fake.bools[HGE_HIDEMOUSE]);
        EXPECT_EQ(fake.cursor, kArrow);
        // A second frame outside must not store the temporary hidden mode as the one to return to.
        // If it did, the sprite and arrow cases would come back hidden.
        Frame();
        EXPECT_EQ(fake.cursor, kArrow);

        fake.mouseOver = true;
        Frame();
        EXPECT_EQ(a.GetCursorMode(), c.mode);
        EXPECT_EQ(fake.bools[HGE_HIDEMOUSE], c.hideMouseBack);
        EXPECT_EQ(fake.cursor, c.cursorBack);
        app.reset();
    }

    TestApp& a = Start();
    a.SetCursorMode(Corvane::CURSOR_SPRITE);
    // With tracking off, leaving the picture changes neither the mode nor the hidden system
    // cursor.
    a.SetTrackMouseNotOverWindow(false);
    fake.mouseOver = false;
    Frame();
    EXPECT_EQ(a.GetCursorMode(), Corvane::CURSOR_SPRITE);
    EXPECT_TRUE(fake.bools[HGE_HIDEMOUSE]);
}

TEST_F(ApplicationTest, RenderDrawsTheCursorSpriteByMode)
{
    const HTEXTURE texture = fake.AddTexture(32, 32);
    // One 32 by 32 frame, declared outside the loop because the cursors hold a plain pointer to
    // it.
    hgeAnimation animation(texture, 1, 10.0f, 0, 0, 32, 32);
    struct Case
    {
        ECursorDisplayMode mode;
        bool besideArrow;
        bool focused;
        size_t quads;
        float x, width;
    };
    // Alone, the sprite is drawn at the mouse position, x 100, at its full width of 32. Beside the
    // arrow it moves 20 to the right, to 120, and shrinks to 0.7 of its size, 32 * 0.7 = 22.4.
    // That second form also needs drawSpriteBesideArrow, and without focus nothing is drawn.
    const Case cases[] = {
        {Corvane::CURSOR_SPRITE, false, true, 1, 100.0f, 32.0f},
        {Corvane::CURSOR_ARROW_AND_SPRITE, true, true, 1, 120.0f, 22.4f},
        {Corvane::CURSOR_ARROW_AND_SPRITE, false, true, 0, 0, 0},
        {Corvane::CURSOR_ARROW, true, true, 0, 0, 0},
        {Corvane::CURSOR_WINDOWS, true, true, 0, 0, 0},
        {Corvane::CURSOR_SPRITE, false, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        TestApp& a = Start();
        auto cursor = std::make_shared<CCursor>();
        cursor->animation = &animation;
        cursor->drawSpriteBesideArrow = c.besideArrow;
        a.SetCurrentCursor(cursor);
        a.SetCursorMode(c.mode);
        if (!c.focused)
            a.FocusLost();
        // Set directly, since no Update runs between here and Render.
        a.mouseX = 100;
        a.mouseY = 50;
        fake.quads.clear();
        // The frame number must rise by one on each Render, including those that draw no cursor.
        const int frame = Corvane::GetRenderContext()->GetFrameNumber();
        a.Render();
        EXPECT_EQ(Corvane::GetRenderContext()->GetFrameNumber(), frame + 1);
        // Stops the test before quads[0] is read from a list of the wrong size.
        ASSERT_EQ(fake.quads.size(), c.quads);
        if (c.quads)
        {
            // Vertex 0 is the left edge and vertex 1 the right, so their difference is the drawn
            // width.
            EXPECT_FLOAT_EQ(fake.quads[0].v[0].x, c.x);
            EXPECT_FLOAT_EQ(fake.quads[0].v[1].x - fake.quads[0].v[0].x, c.width);
        }
        app.reset();
    }
}

TEST_F(ApplicationTest, FocusStopsAndResumesMoviesUnderRunningParents)
{
    // The test function is static state shared by all applications, so it is set back to null at
    // the end.
    CApplication::SetMovieEntityTest(&IsMovieLike);
    TestApp& a = Start();
    auto* screen = new CEntity;
    auto* pausedScreen = new CEntity;
    auto* playing = new MovieLike;
    auto* orphan = new MovieLike;
    auto* underPaused = new MovieLike;
    auto* notAMovie = new CEntity;
    playing->AttachTo(screen);
    underPaused->AttachTo(pausedScreen);
    notAMovie->AttachTo(screen);
    for (CEntity* e : std::vector<CEntity*>{screen, pausedScreen, playing, orphan, underPaused, notAMovie})
        a.GetEntityManager()->AddEntity(e);
    // Added entities join on the next update, so this has to run before the focus calls can find
    // them.
    a.GetEntityManager()->Update(0); // they join
    // Stopped before the focus is lost, so the return of the focus must not start the movie under
    // it.
    pausedScreen->Stop();

    a.FocusLost();
    EXPECT_FALSE(a.drawCursor);
    EXPECT_TRUE(playing->IsPaused());
    EXPECT_FALSE(orphan->IsPaused());
    EXPECT_FALSE(notAMovie->IsPaused());
    // Stopped by hand between the two calls: if FocusGain resumed movies without a parent, the
    // later check would find it running.
    orphan->Stop();

    a.FocusGain();
    EXPECT_TRUE(a.drawCursor);
    EXPECT_FALSE(playing->IsPaused());
    EXPECT_TRUE(orphan->IsPaused()); // left alone both ways
    EXPECT_TRUE(underPaused->IsPaused());
    CApplication::SetMovieEntityTest(nullptr);
}

TEST_F(ApplicationTest, LinksFromFilesAreOnlyWebLinks)
{
    TestApp& a = Start();
    a.OpenUrlFromFile(folder.Path() + "/missing.txt"); // nothing
    // The leading blanks test trimming, as the log must show the path directly after the colon.
    const std::string file = folder.Write("link.txt", "  /usr/bin/xterm -e rm\n");
    a.OpenUrlFromFile(file);
    // Start made this folder the data folder, so the application's log is read from there.
    std::ifstream in(folder.Path() + "/Log.html");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("Link refused (only http and https links are opened): /usr/bin/xterm"),
              std::string::npos);
}

TEST_F(ApplicationTest, DontSuspendIsThePlatformState)
{
    TestApp& a = Start();
    // The setter must reach the engine state, and the getter must agree with it in both
    // directions.
    a.SetDontSuspend(true);
    EXPECT_TRUE(fake.bools[HGE_DONTSUSPEND]);
    EXPECT_TRUE(a.GetDontSuspend());
    a.SetDontSuspend(false);
    EXPECT_FALSE(a.GetDontSuspend());
}

} // namespace
