#include "platform/hge/HgePlatform.h"

#include "platform/hge/SdlEventSource.h"

#include "platform/os/Path.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::hge::HgePlatform;
using platform::hge::SystemEvent;
using testing_support::FakeClock;
using testing_support::FakeEvents;

namespace
{

// The loop calls plain functions; these forward to whatever the running test installs.
std::function<bool()> g_frame, g_render, g_exit, g_changing, g_changed, g_focusLost, g_focusGain;
bool CallFrame()
{
    return g_frame ? g_frame() : true;
}
bool CallRender()
{
    return g_render ? g_render() : false;
}
bool CallExit()
{
    return g_exit ? g_exit() : true;
}
bool CallChanging()
{
    return g_changing ? g_changing() : true;
}
bool CallChanged()
{
    return g_changed ? g_changed() : false;
}
bool CallFocusLost()
{
    return g_focusLost ? g_focusLost() : false;
}
bool CallFocusGain()
{
    return g_focusGain ? g_focusGain() : false;
}

class HgePlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_frame = g_render = g_exit = g_changing = g_changed = g_focusLost = g_focusGain = nullptr;
        hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
        ASSERT_NE(hge, nullptr);
        hge->SetClock(&clock);
        hge->SetEventSource(&events);
        hge->System_SetState(HGE_SCREENWIDTH, 320);
        hge->System_SetState(HGE_SCREENHEIGHT, 240);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_FRAMEFUNC, CallFrame);
        hge->System_SetState(HGE_RENDERFUNC, CallRender);
        hge->System_SetState(HGE_EXITFUNC, CallExit);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    }
    void TearDown() override
    {
        if (hge)
        {
            hge->System_Shutdown();
            hge->Release();
        }
    }

    FakeClock clock;
    FakeEvents events{clock};
    HgePlatform* hge = nullptr;
};

TEST(HgeCreateTest, SharesOneCountedInstanceAndHonoursTheOverride)
{
    HGE* a = hgeCreate(HGE_VERSION);
    HGE* b = hgeCreate(HGE_VERSION);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hgeCreate(0x170), nullptr);
    a->System_SetState(HGE_SCREENWIDTH, 640);
    a->Release();
    EXPECT_EQ(b->System_GetState(HGE_SCREENWIDTH), 640); // still alive with one reference
    b->Release();
    HGE* c = hgeCreate(HGE_VERSION);
    EXPECT_EQ(c->System_GetState(HGE_SCREENWIDTH), 800); // a fresh one
    c->Release();

    int dummy = 0;
    HGE* fake = reinterpret_cast<HGE*>(&dummy);
    hgeOverrideForTesting(fake);
    EXPECT_EQ(hgeCreate(HGE_VERSION), fake);
    hgeOverrideForTesting(nullptr);
}

TEST(HgeStartTest, RefusesToRunWithoutInitiateOrFrameFunction)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    EXPECT_FALSE(hge->System_Start());
    EXPECT_STREQ(hge->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
    hge->Release();
}

TEST_F(HgePlatformTest, NoFrameFunctionIsAnError)
{
    hge->System_SetState(HGE_FRAMEFUNC, nullptr);
    EXPECT_FALSE(hge->System_Start());
    EXPECT_STREQ(hge->System_GetErrorMessage(), "System_Start: No frame function defined");
}

TEST_F(HgePlatformTest, FrameTimesFollowTheRules)
{
    struct Case
    {
        int fps;
        std::vector<double> work; // milliseconds each frame takes
        std::vector<float> expected;
        double polling; // clock step per reading (a fixed rate waits by polling)
        float tolerance;
    };
    const Case cases[] = {
        // Unlimited: the time taken; at least 1 ms; over 0.2 s counts as 0.01 s.
        {HGEFPS_UNLIMITED, {16, 500, 0, 200, 250}, {0.016f, 0.01f, 0.001f, 0.2f, 0.01f}, 0.0, 1e-5f},
        // A fixed rate of 50: over 0.2 s counts as the fixed delta.
        {50, {25, 500}, {0.025f, 0.02f}, 0.01, 2e-4f},
    };
    for (const auto& c : cases)
    {
        hge->System_SetState(HGE_FPS, c.fps);
        clock.stepPerReading = c.polling;
        std::vector<float> deltas;
        size_t frame = 0;
        g_frame = [&]
        {
            if (frame > 0)
                deltas.push_back(hge->Timer_GetDelta());
            if (frame == c.work.size())
                return true;
            clock.Advance(c.work[frame++]);
            return false;
        };
        const float before = hge->Timer_GetTime();
        ASSERT_TRUE(hge->System_Start());
        ASSERT_EQ(deltas.size(), c.expected.size());
        float sum = 0;
        for (size_t i = 0; i < deltas.size(); ++i)
        {
            EXPECT_NEAR(deltas[i], c.expected[i], c.tolerance) << "fps " << c.fps << " frame " << i;
            sum += deltas[i];
        }
        EXPECT_GT(hge->Timer_GetTime() - before, sum - 1e-4f); // the clock adds every frame time
    }
}

TEST_F(HgePlatformTest, FixedRateWaitsForTheFrameDelta)
{
    hge->System_SetState(HGE_FPS, 50);
    clock.stepPerReading = 0.25; // the last milliseconds are waited for by polling the clock
    int frames = 0;
    std::vector<float> deltas;
    g_frame = [&]
    {
        deltas.push_back(hge->Timer_GetDelta());
        return ++frames == 4;
    };
    ASSERT_TRUE(hge->System_Start());
    ASSERT_EQ(deltas.size(), 4u);
    for (size_t i = 1; i < deltas.size(); ++i)
    {
        EXPECT_GE(deltas[i], 0.02f);
        EXPECT_LT(deltas[i], 0.0215f);
    }
    EXPECT_GT(clock.sleeps, 10); // slept while far from the next frame
}

// A nested loop, as a blocking console runs it: plain functions, since the frame
// function is replaced while it runs.
HgePlatform* g_nestedHge = nullptr;
int g_innerFrames = 0, g_outerFrames = 0, g_depthInside = 0;
bool g_activeAfterNested = false, g_nestedResult = false;

bool InnerFrame()
{
    g_depthInside = g_nestedHge->LoopDepth();
    return ++g_innerFrames == 3;
}

bool OuterFrame()
{
    if (++g_outerFrames == 1)
    {
        const hgeCallback previous = g_nestedHge->System_GetState(HGE_FRAMEFUNC);
        g_nestedHge->System_SetState(HGE_FRAMEFUNC, InnerFrame);
        g_nestedResult = g_nestedHge->System_Start();
        g_activeAfterNested = g_nestedHge->System_IsActive();
        g_nestedHge->System_SetState(HGE_FRAMEFUNC, previous);
        return false;
    }
    return g_outerFrames == 3;
}

TEST_F(HgePlatformTest, NestedStartRunsItsOwnLoopAndKeepsTheOuterActive)
{
    g_nestedHge = hge;
    hge->System_SetState(HGE_FRAMEFUNC, OuterFrame);
    ASSERT_TRUE(hge->System_Start());
    EXPECT_TRUE(g_nestedResult);
    EXPECT_EQ(g_innerFrames, 3);
    EXPECT_EQ(g_outerFrames, 3);
    EXPECT_EQ(g_depthInside, 2);
    EXPECT_TRUE(g_activeAfterNested);
    EXPECT_EQ(hge->LoopDepth(), 0);
    EXPECT_FALSE(hge->System_IsActive());
}

TEST_F(HgePlatformTest, ToggleAsksFirstAndReportsAfter)
{
    hge->System_SetState(HGE_WINDOWEDCHANGINGFUNC, CallChanging);
    hge->System_SetState(HGE_WINDOWEDCHANGEDFUNC, CallChanged);
    int asked = 0, told = 0;
    bool allow = false;
    g_changing = [&]
    {
        ++asked;
        return allow;
    };
    g_changed = [&]
    {
        ++told;
        return false;
    };
    EXPECT_FALSE(hge->System_ToggleWindowed());
    EXPECT_TRUE(hge->System_GetState(HGE_WINDOWED));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told, 0);

    allow = true;
    EXPECT_TRUE(hge->System_ToggleWindowed());
    EXPECT_FALSE(hge->System_GetState(HGE_WINDOWED));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(hge->System_GetState(HGE_WINDOWEDCHANGINGFUNC), nullptr); // write only
    EXPECT_TRUE(hge->System_ToggleWindowed());
    EXPECT_TRUE(hge->System_GetState(HGE_WINDOWED));
}

TEST_F(HgePlatformTest, CloseRequestsAskTheExitFunction)
{
    struct Case
    {
        const char* what;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"window close", [&] { events.Simple(SystemEvent::CloseRequest); }},
        {"Alt+F4", [&] { events.Key(HGEK_F4, true, HGEINP_ALT); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Vetoed: the loop goes on until the frame function ends it.
        int asked = 0, frames = 0;
        g_exit = [&]
        {
            ++asked;
            return false;
        };
        g_frame = [&]
        {
            ++frames;
            if (frames == 1)
                c.request();
            EXPECT_FALSE(hge->Input_KeyDown(HGEK_F4));
            return frames == 5;
        };
        ASSERT_TRUE(hge->System_Start());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(frames, 5);
    }

    // Allowed: the loop ends before the next frame.
    int frames = 0;
    g_exit = [] { return true; };
    g_frame = [&]
    {
        if (++frames == 2)
            events.Simple(SystemEvent::CloseRequest);
        return frames == 100;
    };
    ASSERT_TRUE(hge->System_Start());
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(hge->System_IsActive());
}

TEST_F(HgePlatformTest, InactiveWindowSleepsUnlessTold)
{
    hge->System_SetState(HGE_FOCUSLOSTFUNC, CallFocusLost);
    hge->System_SetState(HGE_FOCUSGAINFUNC, CallFocusGain);
    int lost = 0, gained = 0;
    g_focusLost = [&]
    {
        ++lost;
        return false;
    };
    g_focusGain = [&]
    {
        ++gained;
        return false;
    };
    for (bool dontSuspend : {false, true})
    {
        hge->System_SetState(HGE_DONTSUSPEND, dontSuspend);
        int frames = 0;
        double lostAt = 0;
        int framesWhileAway = 0;
        g_frame = [&]
        {
            ++frames;
            if (frames == 1)
            {
                lostAt = clock.now;
                events.Simple(SystemEvent::FocusLost);
                events.Simple(SystemEvent::FocusGained, lostAt + 50);
            }
            else if (clock.now < lostAt + 50)
                ++framesWhileAway;
            clock.Advance(1);
            return frames >= 5 && clock.now > lostAt + 60;
        };
        const int sleepsBefore = clock.sleeps;
        ASSERT_TRUE(hge->System_Start());
        if (dontSuspend)
            EXPECT_GT(framesWhileAway, 0);
        else
        {
            EXPECT_EQ(framesWhileAway, 0);
            EXPECT_GE(clock.sleeps - sleepsBefore, 45); // 1 ms naps until the focus came back
        }
    }
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(gained, 2);
}

// A close request that the game answers by quitting (its exit function saves
// and sets the flag its frame function returns) ends the loop also while the
// window is away and the loop naps; one the game refuses lets it nap on.
TEST_F(HgePlatformTest, ACloseRequestReachesTheGameWhileSuspended)
{
    struct Case
    {
        const char* what;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"window close", [&] { events.Simple(SystemEvent::CloseRequest); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
    hge->System_SetState(HGE_DONTSUSPEND, false);
    for (bool quits : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (quits ? ", quitting" : ", refused"));
            double lostAt = 0, backAt = 0;
            bool requested = false, back = false, quit = false;
            int asked = 0, framesWhileAway = 0;
            g_exit = [&]
            {
                ++asked;
                quit = quits;
                return false;
            };
            g_frame = [&]
            {
                if (lostAt == 0)
                {
                    lostAt = clock.now;
                    backAt = lostAt + 10000; // ends the loop on the old behaviour too
                    events.Simple(SystemEvent::FocusLost);
                }
                else if (clock.now < backAt)
                    ++framesWhileAway;
                return quit || clock.now >= backAt;
            };
            clock.onSleep = [&](double now)
            {
                if (!requested && lostAt > 0 && now >= lostAt + 2000)
                {
                    requested = true;
                    c.request();
                }
                if (!back && lostAt > 0 && now >= backAt)
                {
                    back = true;
                    events.Simple(SystemEvent::FocusGained);
                }
            };
            ASSERT_TRUE(hge->System_Start());
            clock.onSleep = nullptr;
            events.Simple(SystemEvent::FocusGained); // for the next case, if the focus never came back
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(framesWhileAway, 1); // one frame for the request, no more
            if (quits)
                EXPECT_LT(clock.now, backAt) << "the loop waited for the focus to come back";
            else
                EXPECT_GE(clock.now, backAt);
        }
}

TEST_F(HgePlatformTest, WinTabInFullScreenStepsOutAndComesBack)
{
    hge->System_SetState(HGE_WINDOWED, false);
    int frames = 0;
    bool tabSeen = false;
    float backAt = -1;
    g_frame = [&]
    {
        ++frames;
        if (hge->Input_KeyDown(HGEK_TAB))
            tabSeen = true;
        switch (frames)
        {
        case 1:
            events.Key(HGEK_LWIN, true);
            events.Key(HGEK_TAB, true);
            events.Key(HGEK_TAB, false);
            events.Key(HGEK_LWIN, false);
            break;
        case 2:
            EXPECT_TRUE(hge->System_GetState(HGE_WINDOWED));
            EXPECT_TRUE(hge->SwitchedByWinTab());
            events.Simple(SystemEvent::FocusLost);
            events.Simple(SystemEvent::FocusGained, clock.now + 10);
            break;
        default:
            if (backAt < 0 && hge->SwitchBackTime() > 0)
                backAt = hge->SwitchBackTime();
            break;
        }
        clock.Advance(100);
        return !hge->System_GetState(HGE_WINDOWED) && frames > 2;
    };
    hge->System_SetState(HGE_DONTSUSPEND, false);
    ASSERT_TRUE(hge->System_Start());
    EXPECT_FALSE(tabSeen);                            // the game never saw the Tab
    EXPECT_FALSE(hge->System_GetState(HGE_WINDOWED)); // back in full screen
    EXPECT_GE(hge->Timer_GetTime(), backAt);          // one second after the focus came back
    EXPECT_GT(backAt, 0.0f);
    EXPECT_FALSE(hge->SwitchedByWinTab());

    // In a window Win+Tab is an ordinary Tab.
    hge->System_SetState(HGE_WINDOWED, true);
    frames = 0;
    tabSeen = false;
    g_frame = [&]
    {
        if (hge->Input_KeyDown(HGEK_TAB))
            tabSeen = true;
        if (++frames == 1)
        {
            events.Key(HGEK_LWIN, true);
            events.Key(HGEK_TAB, true);
        }
        return frames == 3;
    };
    ASSERT_TRUE(hge->System_Start());
    EXPECT_TRUE(tabSeen);
    EXPECT_TRUE(hge->System_GetState(HGE_WINDOWED));
    EXPECT_FALSE(hge->Input_GetKeyState(HGEK_LWIN)); // the Windows keys give no key events
}

TEST_F(HgePlatformTest, InputEdgesCharactersAndEventsPerFrame)
{
    int frames = 0;
    struct Seen
    {
        bool down, up, held;
        int chr, key;
        std::vector<hgeInputEvent> events;
    };
    std::vector<Seen> seen;
    g_frame = [&]
    {
        Seen s{hge->Input_KeyDown(HGEK_A), hge->Input_KeyUp(HGEK_A), hge->Input_GetKeyState(HGEK_A),
               hge->Input_GetChar(),       hge->Input_GetKey(),      {}};
        hgeInputEvent e;
        while (hge->Input_GetEvent(&e))
            s.events.push_back(e);
        seen.push_back(s);
        switch (++frames)
        {
        case 1: // a press and a release within one frame, with its character
        {
            events.Key(HGEK_A, true);
            SystemEvent text;
            text.type = SystemEvent::Text;
            text.codePoint = 'a';
            events.Push(text);
            events.Key(HGEK_A, false);
            break;
        }
        case 2: // held over a frame boundary
            events.Key(HGEK_A, true);
            break;
        case 3:
            events.Key(HGEK_A, false);
            events.Key(HGEK_BACKSPACE, true);
            break;
        case 4:
            events.Key(HGEK_ENTER, true);
            break;
        case 5:
            events.Key(HGEK_ESCAPE, true);
            break;
        }
        return frames == 6;
    };
    ASSERT_TRUE(hge->System_Start());
    ASSERT_EQ(seen.size(), 6u);
    // Frame 2 saw what came after frame 1.
    EXPECT_TRUE(seen[1].down);
    EXPECT_TRUE(seen[1].up);
    EXPECT_FALSE(seen[1].held);
    EXPECT_EQ(seen[1].chr, 'a');
    EXPECT_EQ(seen[1].key, HGEK_A);
    ASSERT_EQ(seen[1].events.size(), 2u);
    EXPECT_EQ(seen[1].events[0].type, INPUT_KEYDOWN);
    EXPECT_EQ(seen[1].events[0].chr, 'a');
    EXPECT_EQ(seen[1].events[1].type, INPUT_KEYUP);
    EXPECT_TRUE(seen[2].down && seen[2].held && !seen[2].up);
    EXPECT_TRUE(!seen[3].down && seen[3].up && !seen[3].held);
    EXPECT_EQ(seen[3].chr, 8);
    EXPECT_EQ(seen[4].chr, 13);
    EXPECT_EQ(seen[5].chr, 27);
    EXPECT_EQ(seen[5].events.at(0).chr, 27);
}

// Typed text reaches Input_GetChar and the events as code points: a Latin-1
// letter and a Cyrillic one that share a byte in the single-byte code pages
// (ë in Windows-1252, л in Windows-1251) stay two characters.
TEST_F(HgePlatformTest, TypedLettersKeepTheirIdentity)
{
    const unsigned typed[] = {0xEB, 0x043B, 0xE4, 0x0410};
    int frames = 0;
    std::vector<int> chars, eventChars;
    g_frame = [&]
    {
        if (frames > 0)
        {
            chars.push_back(hge->Input_GetChar());
            hgeInputEvent e;
            while (hge->Input_GetEvent(&e))
                eventChars.push_back(e.chr);
        }
        if (frames < 4)
        {
            SystemEvent text;
            text.type = SystemEvent::Text;
            text.codePoint = typed[frames];
            events.Push(text);
        }
        return ++frames == 5;
    };
    ASSERT_TRUE(hge->System_Start());
    const std::vector<int> expected{0xEB, 0x043B, 0xE4, 0x0410};
    EXPECT_EQ(chars, expected);
    EXPECT_EQ(eventChars, expected);
}

TEST_F(HgePlatformTest, MouseIsMappedThroughTheLetterbox)
{
    // The window is the logical size here: window and screen coordinates agree.
    int frames = 0;
    float x = 0, y = 0;
    bool leftDown = false;
    g_frame = [&]
    {
        if (++frames == 1)
        {
            SystemEvent move;
            move.type = SystemEvent::MouseMove;
            move.x = 100;
            move.y = 50;
            events.Push(move);
            SystemEvent press = move;
            press.type = SystemEvent::MouseDown;
            press.key = HGEK_LBUTTON;
            events.Push(press);
        }
        else
        {
            hge->Input_GetMousePos(&x, &y);
            leftDown = hge->Input_KeyDown(HGEK_LBUTTON);
        }
        return frames == 2;
    };
    ASSERT_TRUE(hge->System_Start());
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);
    EXPECT_TRUE(leftDown);
}

TEST_F(HgePlatformTest, FramePacingAddsNoDelayWhenOff)
{
    hge->System_SetState(HGE_FRAMEPACING, true);
    hge->System_SetState(HGE_FRAMEPACING, false);
    EXPECT_FALSE(hge->System_GetState(HGE_FRAMEPACING)); // write only
    int frames = 0;
    std::vector<float> deltas;
    g_frame = [&]
    {
        deltas.push_back(hge->Timer_GetDelta());
        clock.Advance(2);
        return ++frames == 4;
    };
    ASSERT_TRUE(hge->System_Start());
    for (size_t i = 1; i < deltas.size(); ++i)
        EXPECT_NEAR(deltas[i], 0.002f, 1e-6f);
}

TEST_F(HgePlatformTest, FramePacingDelaysAShortFrameToTheSmoothedFrameTime)
{
    clock.stepPerReading = 0.05; // the loop waits for the delay by reading the clock
    for (bool pacing : {false, true})
    {
        hge->System_SetState(HGE_FRAMEPACING, pacing);
        int frames = 0;
        float afterShort = 0;
        g_frame = [&]
        {
            ++frames;
            if (frames == 152)
            {
                afterShort = hge->Timer_GetDelta();
                return true;
            }
            clock.Advance(frames == 151 ? 0 : 40); // steady 40 ms frames, then a quick one
            return false;
        };
        ASSERT_TRUE(hge->System_Start());
        if (pacing)
            EXPECT_GT(afterShort, 0.03f);
        else
            EXPECT_LT(afterShort, 0.005f);
    }
    hge->System_SetState(HGE_FRAMEPACING, false);
}

// The window at a size other than the logical screen's: the picture scaled to
// fit and centred, black bars where it does not fill, and the mouse mapped
// back through the same placement. Checked by the pixels the X server shows.
class HgeX11WindowTest : public ::testing::Test
{
protected:
    static constexpr int kW = 64, kH = 48;

    // `fakeEvents` false: the window system's own events, as the program gets them.
    void SetUp() override
    {
        // Sizes are the window system's business: these run on an X server of
        // their own, with no window manager (see tests/CMakeLists.txt).
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "x11")
            GTEST_SKIP() << "needs SDL's x11 video driver";
    }
    void Start(bool windowed, bool fakeEvents)
    {
        g_frame = g_render = g_exit = g_changing = g_changed = g_focusLost = g_focusGain = nullptr;
        hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
        ASSERT_NE(hge, nullptr);
        hge->SetClock(&clock);
        hge->SetEventSource(fakeEvents ? &events : nullptr);
        hge->System_SetState(HGE_SCREENWIDTH, kW);
        hge->System_SetState(HGE_SCREENHEIGHT, kH);
        hge->System_SetState(HGE_WINDOWED, windowed);
        hge->System_SetState(HGE_TEXTUREFILTER, false);
        hge->System_SetState(HGE_FRAMEFUNC, CallFrame);
        hge->System_SetState(HGE_RENDERFUNC, CallRender);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    }
    void TearDown() override
    {
        if (hge)
        {
            hge->System_Shutdown();
            hge->SetEventSource(nullptr);
            hge->Release();
        }
    }

    // Runs the loop for `frames` frames: pending events first, then `draw`
    // inside a scene; the frame function of the last one reads the mouse.
    void Run(const std::function<void()>& draw, int frames = 1)
    {
        int frame = 0;
        g_frame = [&]
        {
            hge->Input_GetMousePos(&mouseX, &mouseY);
            mouseOver = hge->Input_IsMouseOver();
            return ++frame > frames;
        };
        g_render = [&]
        {
            EXPECT_TRUE(hge->Gfx_BeginScene());
            draw();
            hge->Gfx_EndScene();
            return false;
        };
        ASSERT_TRUE(hge->System_Start());
    }

    void Fill(float x, float y, float w, float h, DWORD color)
    {
        hgeQuad q{};
        const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
        for (int i = 0; i < 4; ++i)
            q.v[i] = hgeVertex{xs[i], ys[i], 0.5f, color, 0, 0, 0, 0};
        q.blend = BLEND_DEFAULT;
        hge->Gfx_RenderQuad(&q);
    }

    struct Spot
    {
        int x, y;
        DWORD color; // RGB
    };
    void ExpectWindow(const std::vector<Spot>& spots)
    {
        for (const Spot& s : spots)
        {
            DWORD p = 0;
            ASSERT_TRUE(hge->ReadWindowForTesting(s.x, s.y, 1, 1, &p));
            EXPECT_EQ(p & 0xFFFFFF, s.color) << "window pixel " << s.x << "," << s.y;
        }
    }
    DWORD Logical(int x, int y)
    {
        DWORD p = 0;
        EXPECT_TRUE(hge->Gfx_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }
    void Move(float x, float y)
    {
        SystemEvent move;
        move.type = SystemEvent::MouseMove;
        move.x = x;
        move.y = y;
        events.Push(move);
    }

    FakeClock clock;
    FakeEvents events{clock};
    HgePlatform* hge = nullptr;
    float mouseX = -1, mouseY = -1;
    bool mouseOver = false;
};

TEST_F(HgeX11WindowTest, PictureIsScaledIntoTheWindowWithBarsAndTheMouseFollows)
{
    Start(true, true);
    // 160 x 96 holds the 64 x 48 screen twice over, 16 pixels of bar left and right.
    ASSERT_TRUE(hge->ResizeWindowForTesting(160, 96, false));
    events.Simple(SystemEvent::Resized);
    events.Simple(SystemEvent::MouseEnter);
    Move(48, 32);
    DWORD logical[4] = {};
    Run(
        [&]
        {
            hge->Gfx_Clear(0xFFFF0000);
            Fill(8, 8, 16, 16, 0xFF00FF00);
            hge->Gfx_SetClipping(40, 24, 16, 16); // clipping and its clear in logical pixels
            hge->Gfx_Clear(0xFF0000FF);
            hge->Gfx_SetClipping();
            // Read back in logical pixels from the scaled picture.
            logical[0] = Logical(12, 12);
            logical[1] = Logical(44, 28);
            logical[2] = Logical(2, 2);
            logical[3] = Logical(63, 47);
        });
    EXPECT_EQ(logical[0], 0x00FF00u);
    EXPECT_EQ(logical[1], 0x0000FFu);
    EXPECT_EQ(logical[2], 0xFF0000u);
    EXPECT_EQ(logical[3], 0xFF0000u);
    ExpectWindow({
        {4, 50, 0x000000},   // left bar
        {155, 50, 0x000000}, // right bar
        {18, 2, 0xFF0000},   // the picture's top-left corner
        {141, 93, 0xFF0000}, // and its bottom-right one
        {40, 30, 0x00FF00},  // the quad at (8, 8), twice the size
        {62, 46, 0x00FF00},
        {66, 50, 0xFF0000},  // just past it
        {100, 60, 0x0000FF}, // the clipped clear
        {92, 60, 0xFF0000},  // just left of the clip rectangle
    });
    EXPECT_FLOAT_EQ(mouseX, 16);
    EXPECT_FLOAT_EQ(mouseY, 16);
    EXPECT_TRUE(mouseOver);

    // On a bar the mouse is off the screen.
    Move(8, 40);
    Run([] {});
    EXPECT_FLOAT_EQ(mouseX, -4);
    EXPECT_FLOAT_EQ(mouseY, 20);
    EXPECT_FALSE(mouseOver);
}

// Without a window manager a full-screen window keeps the size it was made
// with, and with one the size it gets may come later than SDL's word on it:
// the picture and the mouse follow the size the window really has.
TEST_F(HgeX11WindowTest, FullScreenFitsTheSizeTheWindowReallyHas)
{
    Start(false, false);
    auto draw = [&]
    {
        hge->Gfx_Clear(0xFF000000);
        Fill(0, 0, kW / 2, kH, 0xFFFF0000);
        Fill(kW / 2, 0, kW / 2, kH, 0xFF00FF00);
        Fill(kW - 4, kH - 4, 4, 4, 0xFF0000FF);
    };
    Run(draw);
    ExpectWindow(
        {{2, 2, 0xFF0000}, {2, 46, 0xFF0000}, {60, 2, 0x00FF00}, {60, 24, 0x00FF00}, {62, 46, 0x0000FF}});
    ASSERT_TRUE(platform::hge::SdlEventSource::PushMouseMoveForTesting(62, 46));
    Run(draw);
    EXPECT_FLOAT_EQ(mouseX, 62);
    EXPECT_FLOAT_EQ(mouseY, 46);

    // A window manager makes it the desktop's size, the size SDL took it to
    // have all along (so SDL says nothing): the picture fills it, 20 times over.
    ASSERT_TRUE(hge->ResizeWindowForTesting(1280, 1024, true));
    Run(draw);
    ExpectWindow({{640, 10, 0x000000},   // bar above
                  {640, 1015, 0x000000}, // bar below
                  {100, 500, 0xFF0000},
                  {1000, 500, 0x00FF00},
                  {1270, 985, 0x0000FF},
                  {1190, 985, 0x00FF00}});
    ASSERT_TRUE(platform::hge::SdlEventSource::PushMouseMoveForTesting(1100, 600));
    Run(draw);
    EXPECT_NEAR(mouseX, 1100 / 20.0f, 1e-4);
    EXPECT_NEAR(mouseY, (600 - 32) / 20.0f, 1e-4);
}

class HgeFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/velmora-hge-XXXXXX";
        dir = mkdtemp(tmpl);
        hge = hgeCreate(HGE_VERSION);
    }
    void TearDown() override
    {
        hge->Release();
        std::system(("rm -rf " + dir).c_str());
    }
    std::string Read(const std::string& name)
    {
        std::string text;
        EXPECT_TRUE(platform::os::ReadFile(dir + "/" + name, text));
        return text;
    }

    std::string dir;
    HGE* hge = nullptr;
};

TEST_F(HgeFilesTest, LogStartsEmptyAndGetsOneLinePerEntry)
{
    ASSERT_TRUE(platform::os::WriteFileAtomic(dir + "/app.log", "old run\n"));
    hge->System_SetState(HGE_LOGFILE, (dir + "/app.log").c_str());
    EXPECT_EQ(Read("app.log"), "");
    hge->System_Log("----HINT: %s is created.", "HGE");
    hge->System_Log("MaxSimultaneousTextures: %d", 8);
    EXPECT_EQ(Read("app.log"), "----HINT: HGE is created.\nMaxSimultaneousTextures: 8\n");
    EXPECT_EQ(std::string(hge->System_GetState(HGE_LOGFILE)), dir + "/app.log");
}

TEST_F(HgeFilesTest, IniValuesThroughThePlatform)
{
    ASSERT_TRUE(platform::os::WriteFileAtomic(dir + "/app.ini", "[SYSTEM]\nWindowed=1\nMusicVolume=0.25\n"));
    EXPECT_EQ(hge->Ini_GetInt("SYSTEM", "Windowed", 0), 0); // no ini file named yet
    hge->System_SetState(HGE_INIFILE, (dir + "/app.ini").c_str());
    EXPECT_EQ(hge->Ini_GetInt("system", "windowed", 0), 1);
    EXPECT_FLOAT_EQ(hge->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f), 0.25f);
    EXPECT_FLOAT_EQ(hge->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f), 1.0f);
    EXPECT_EQ(hge->Ini_GetInt("System", "CheatsEnabled", 0), 0);
    hge->Ini_SetInt("System", "CheatsEnabled", 1);
    hge->Ini_SetInt("SYSTEM", "WINDOWED", 0);
    EXPECT_EQ(Read("app.ini"), "[SYSTEM]\nWindowed=0\nMusicVolume=0.25\nCheatsEnabled=1\n");
    EXPECT_STREQ(hge->Ini_GetString("x", "y", "fallback"), "fallback");
}

TEST_F(HgeFilesTest, MissingOrDamagedPictureGivesTheErrorTextAndNoTexture)
{
    hge->System_SetState(HGE_LOGFILE, (dir + "/app.log").c_str());
    const std::string missing = dir + "/missing.png";
    EXPECT_EQ(hge->Texture_Load(missing.c_str()), 0u);
    EXPECT_EQ(std::string(hge->System_GetErrorMessage()), "Can't load resource: " + missing);

    const std::string damaged = dir + "/damaged.png";
    ASSERT_TRUE(platform::os::WriteFileAtomic(damaged, std::string("\x89PNG\r\n\x1a\n broken", 16)));
    EXPECT_EQ(hge->Texture_Load(damaged.c_str()), 0u);
    const std::string expected =
        "Can't create texture, HRESULT1 = -2005529767, HRESULT2 = -2005529767\nFileName: " + damaged;
    EXPECT_EQ(std::string(hge->System_GetErrorMessage()), expected);
    EXPECT_NE(Read("app.log").find(expected + "\n"), std::string::npos);

    // Bytes in memory, and a name too long for the message, which keeps 255 characters.
    const std::string junk = "DDS junk that is no picture";
    EXPECT_EQ(hge->Texture_Load(junk.data(), DWORD(junk.size())), 0u);
    EXPECT_NE(std::string(hge->System_GetErrorMessage()).find("FileName: (memory)"), std::string::npos);
    const std::string longName = dir + "/" + std::string(300, 'x') + ".png";
    EXPECT_EQ(hge->Texture_Load(longName.c_str()), 0u);
    EXPECT_EQ(std::string(hge->System_GetErrorMessage()).size(), 255u);
}

TEST_F(HgeFilesTest, PictureLargerThanTheRendererHoldsIsOneLineNamingTheFile)
{
    hge->System_SetState(HGE_LOGFILE, (dir + "/app.log").c_str());
    // A damaged run-length TGA of 24 bytes whose header claims 65535 x 14591.
    std::string tga(18, '\0');
    tga[2] = 10;
    tga[12] = tga[13] = tga[14] = char(0xFF);
    tga[15] = 0x38;
    tga[16] = 32;
    tga += std::string("\xFF\x01\x02\x03\x04\x05", 6);
    const std::string file = dir + "/pics/huge.tga";
    ASSERT_TRUE(platform::os::CreateDirectories(dir + "/pics"));
    ASSERT_TRUE(platform::os::WriteFileAtomic(file, tga));
    EXPECT_EQ(hge->Texture_Load((dir + "\\pics\\HUGE.tga").c_str()), 0u);
    const std::string log = Read("app.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("pics\\HUGE.tga"), std::string::npos) << "the file as the caller named it: " << log;
    EXPECT_NE(log.find("65535x14591"), std::string::npos) << log;
    EXPECT_NE(log.find("larger than"), std::string::npos) << log;
}

// The error text is the calling thread's: a picture failing on another
// thread (the texture preloader's worker) does not change the reason a
// failure on this one reads.
TEST_F(HgeFilesTest, EachThreadReadsTheErrorOfItsOwnCalls)
{
    EXPECT_EQ(hge->Texture_Load((dir + "/here.png").c_str()), 0u);
    const std::string here = hge->System_GetErrorMessage();
    EXPECT_NE(here.find("here.png"), std::string::npos) << here;
    std::string there;
    std::thread worker(
        [&]
        {
            (void)hge->Texture_Load((dir + "/there.png").c_str());
            there = hge->System_GetErrorMessage();
        });
    worker.join();
    EXPECT_NE(there.find("there.png"), std::string::npos) << there;
    EXPECT_EQ(std::string(hge->System_GetErrorMessage()), here);
}

TEST_F(HgeFilesTest, ResourcesAreReadWholeAndPacksRefused)
{
    ASSERT_TRUE(platform::os::WriteFileAtomic(dir + "/Font.fnt", "[HGEFONT]"));
    DWORD size = 0;
    // Names from data use backslashes and may differ in letter case.
    void* data = hge->Resource_Load((dir + "\\font.FNT").c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 9u);
    EXPECT_STREQ(static_cast<const char*>(data), "[HGEFONT]");
    hge->Resource_Free(data);
    EXPECT_FALSE(hge->Resource_AttachPack("data.paq"));
}

TEST_F(HgeFilesTest, RandomNumbersRepeatForASeedAndStayInRange)
{
    hge->Random_Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(hge->Random_Int(-3, 3));
    hge->Random_Seed(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(hge->Random_Int(-3, 3), first[size_t(i)]);
    for (int i = 0; i < 50; ++i)
    {
        const float f = hge->Random_Float(-256, 256);
        EXPECT_GE(f, -256.0f);
        EXPECT_LE(f, 256.0f);
    }
    EXPECT_EQ(hge->Random_Int(5, 5), 5);
    EXPECT_EQ(hge->Random_Int(5, 1), 5); // an empty range gives its start
    const int wide = hge->Random_Int(INT32_MIN, INT32_MAX);
    (void)wide; // no overflow on the widest range
}

} // namespace
