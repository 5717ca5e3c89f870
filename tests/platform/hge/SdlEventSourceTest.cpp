/*
 * Checks the path of input from SDL's event queue to the HGE frame function, and the mapping of
 * key names to key numbers. The loop tests push events from inside their first frame, then look at
 * what the engine reports in a later frame or whether the loop ends. HGE calls the frame function
 * without arguments, so the tests and their frame functions share results through file-level
 * variables. A frame function that returns true ends System_Start.
 */
#include "platform/hge/SdlEventSource.h"

#include "platform/hge/HgePlatform.h"
#include "platform/os/CloseRequest.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::hge::HgePlatform;
using platform::hge::SdlEventSource;

TEST(SdlEventSourceTest, KeysMapToWindowsVirtualKeyNumbers)
{
    struct Case
    {
        const char* name;
        int vk;
    };
    // Keys that exist twice share one number: Left Shift gives the general 16 and Keypad Enter the
    // same 13 as Return. Keypad 5 keeps its own 101, apart from the 53 of the digit row. A name
    // that is no key gives 0.
    const Case cases[] = {
        {"Tab", 9},       {"Return", 13},     {"Escape", 27},
        {"Backspace", 8}, {"Space", 32},      {"Left", 37},
        {"Up", 38},       {"Right", 39},      {"Down", 40},
        {"A", 65},        {"Z", 90},          {"0", 48},
        {"9", 57},        {"`", 192},         {"F1", 112},
        {"F12", 123},     {"Left Shift", 16}, {"Right Ctrl", 17},
        {"Left Alt", 18}, {"Keypad 5", 101},  {"Keypad Enter", 13},
        {"-", 189},       {"=", 187},         {"[", 219},
        {"]", 221},       {";", 186},         {"'", 222},
        {",", 188},       {".", 190},         {"/", 191},
        {"\\", 220},      {"Delete", 46},     {"Home", 36},
        {"PageDown", 34}, {"Left GUI", 91},   {"Nonsense", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlEventSource::VirtualKeyForKeyName(c.name), c.vk) << c.name;
}

namespace
{
// Set by the test before System_Start, as Frame reads the input through it.
HgePlatform* g_hge = nullptr;
int g_frames = 0;
bool g_down = false, g_up = false;
int g_char = 0, g_eventChar = 0;
float g_mouseX = 0, g_mouseY = 0;

// Needs two frames: the first only pushes events, which the engine hands out when it next gathers
// input, and the second reads them and ends the loop.
bool Frame()
{
    if (++g_frames == 1)
    {
        // Through SDL's own queue: a press and release within one frame, a typed character.
        EXPECT_TRUE(SdlEventSource::PushKeyForTesting("Q", true));
        // SDL reports typed text as an event of its own, apart from the key press. The text goes
        // between press and release, and the key-down event read in the second frame is expected
        // to carry it in chr.
        EXPECT_TRUE(SdlEventSource::PushTextForTesting("q"));
        EXPECT_TRUE(SdlEventSource::PushKeyForTesting("Q", false));
        EXPECT_TRUE(SdlEventSource::PushMouseMoveForTesting(100, 60));
        return false;
    }
    // Both are expected to be true in the same frame: a key pressed and released between two reads
    // must not be lost, even though it is no longer held.
    g_down = g_hge->Input_KeyDown(HGEK_Q);
    g_up = g_hge->Input_KeyUp(HGEK_Q);
    g_char = g_hge->Input_GetChar();
    hgeInputEvent e;
    // Drains the whole queue, since the release and the mouse move are queued along with the key
    // press; only a key-down event sets g_eventChar.
    while (g_hge->Input_GetEvent(&e))
        if (e.type == INPUT_KEYDOWN)
            g_eventChar = e.chr;
    g_hge->Input_GetMousePos(&g_mouseX, &g_mouseY);
    return true;
}
} // namespace

TEST(SdlEventSourceTest, EventsPushedIntoSdlReachTheFrame)
{
    g_hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
    g_hge->System_SetState(HGE_SCREENWIDTH, 200);
    g_hge->System_SetState(HGE_SCREENHEIGHT, 150);
    g_hge->System_SetState(HGE_WINDOWED, true);
    g_hge->System_SetState(HGE_FRAMEFUNC, Frame);
    ASSERT_TRUE(g_hge->System_Initiate()) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(g_hge->System_Start());
    // One frame to push and one to read; another count means that the loop ended early or ran on.
    EXPECT_EQ(g_frames, 2);
    EXPECT_TRUE(g_down);
    EXPECT_TRUE(g_up);
    EXPECT_EQ(g_char, 'q');
    EXPECT_EQ(g_eventChar, 'q');
    EXPECT_FLOAT_EQ(g_mouseX, 100);
    EXPECT_FLOAT_EQ(g_mouseY, 60);
    g_hge->System_Shutdown();
    g_hge->Release();
}

namespace
{
int g_closeFrames = 0;
// Returns true at frame 50 only as a way out: if the close request were ignored, the loop would
// still end, and the test would fail on a count of 50 instead of hanging.
bool CloseFrame()
{
    if (++g_closeFrames == 1)
    {
        EXPECT_TRUE(SdlEventSource::PushCloseForTesting());
    }
    return g_closeFrames == 50;
}
} // namespace

TEST(SdlEventSourceTest, ClosingTheWindowEndsTheLoop)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_SCREENWIDTH, 200);
    hge->System_SetState(HGE_SCREENHEIGHT, 150);
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_FRAMEFUNC, CloseFrame);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    ASSERT_TRUE(hge->System_Start());
    EXPECT_EQ(g_closeFrames, 1);
    EXPECT_TRUE(hge->System_Start()); // a closed window ends every later loop at once
    // Still 1: the second System_Start returned without calling the frame function.
    EXPECT_EQ(g_closeFrames, 1);
    hge->System_Shutdown();
    hge->Release();
}

namespace
{
int g_waitFrames = 0;
bool g_seenWhileWaiting = false;
// Stays inside its first frame until Poll reports the close request, so the request has to be
// noticed without the main loop's help.
bool WaitingFrame()
{
    if (++g_waitFrames == 1)
    {
        // The frame does not return for a while (a long script, a message box)
        // and the window is asked to close meanwhile.
        EXPECT_TRUE(SdlEventSource::PushCloseForTesting());
        // The deadline turns a request that is never seen into a failed expectation rather than an
        // endless wait; the steady clock is not moved by changes of the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!g_seenWhileWaiting && std::chrono::steady_clock::now() < until)
            g_seenWhileWaiting = platform::os::CloseRequest::Poll();
    }
    return g_waitFrames == 50;
}
} // namespace

// What waits in the middle of a frame sees the window's close request, which
// then ends the loop once the frame is over.
TEST(SdlEventSourceTest, ACloseOfTheWindowIsSeenWhileAFrameWaits)
{
    g_hge = static_cast<HgePlatform*>(hgeCreate(HGE_VERSION));
    g_hge->System_SetState(HGE_SCREENWIDTH, 200);
    g_hge->System_SetState(HGE_SCREENHEIGHT, 150);
    g_hge->System_SetState(HGE_WINDOWED, true);
    g_hge->System_SetState(HGE_FRAMEFUNC, WaitingFrame);
    ASSERT_TRUE(g_hge->System_Initiate()) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(g_hge->System_Start());
    EXPECT_TRUE(g_seenWhileWaiting);
    EXPECT_EQ(g_waitFrames, 1) << "the close request did not end the loop after the frame";
    // The loop has used up the request by ending. One left pending would be seen by the next code
    // in this process that asks.
    EXPECT_FALSE(platform::os::CloseRequest::Pending());
    g_hge->System_Shutdown();
    g_hge->Release();
}
