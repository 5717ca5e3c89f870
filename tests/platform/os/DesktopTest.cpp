/*
 * Asks for the desktop's work area and screen size through the handle of a real HGE window. The
 * handle is there only after System_Initiate, so the queries come after it and before
 * System_Shutdown. The sizes depend on the machine, so they are only required to be positive.
 */
#include "platform/os/Desktop.h"

#include "platform/hge/hge.h"

#include <gtest/gtest.h>

TEST(DesktopTest, WorkAreaOnceTheWindowExists)
{
    int right = 0, bottom = 0;
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_SCREENWIDTH, 320);
    hge->System_SetState(HGE_SCREENHEIGHT, 240);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    ASSERT_TRUE(platform::os::DesktopWorkArea(hge->System_GetState(HGE_HWND), right, bottom));
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
    int width = 0, height = 0;
    ASSERT_TRUE(platform::os::DesktopScreenSize(hge->System_GetState(HGE_HWND), width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    platform::os::MinimizeWindow(hge->System_GetState(HGE_HWND)); // no effect off screen, no crash
    hge->System_Shutdown();
    hge->Release();
}
