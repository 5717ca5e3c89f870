/*
 * Checks the choice of SDL video drivers that can show a window, and the message for when none
 * can. Both functions get the environment's values as arguments, so the tests need no display and
 * change no variables.
 */
#include "platform/hge/VideoDrivers.h"

#include <gtest/gtest.h>

using platform::hge::NoDisplayMessage;
using platform::hge::VisibleVideoDrivers;

TEST(VideoDriversTest, OnlyDriversThatShowAWindowAreTried)
{
    const std::vector<std::string> all{"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
    struct Case
    {
        const char* what;
        const char* waylandDisplay;
        const char* runtimeFolder;
        const char* want;
    };
    // Wayland stays when there is a runtime folder to look for the socket in, even with no display
    // name, or when the name is itself an absolute path. An empty folder name counts as none, so
    // the relative "wayland-0" is dropped. The order and letter case of the list are kept.
    const Case cases[] = {
        {"a desktop session", nullptr, "/run/user/1000", "x11,wayland,KMSDRM"},
        {"no runtime folder: libwayland cannot connect", nullptr, nullptr, "x11,KMSDRM"},
        {"an empty runtime folder name", "wayland-0", "", "x11,KMSDRM"},
        {"a Wayland socket named by its path", "/tmp/wayland-7", nullptr, "x11,wayland,KMSDRM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleVideoDrivers(all, c.waylandDisplay, c.runtimeFolder), c.want) << c.what;
    EXPECT_EQ(VisibleVideoDrivers({"offscreen", "dummy"}, nullptr, "/run/user/1000"), "")
        << "nothing to try: the caller must not start the video system on an empty list";
}

TEST(VideoDriversTest, NoDisplayMessageNamesTheDisplay)
{
    EXPECT_EQ(NoDisplayMessage(nullptr, "x11 not available"),
              "No display to open the window on (DISPLAY is not set): x11 not available");
    // An empty DISPLAY reads as not set, and without a reason the colon is left out too.
    EXPECT_EQ(NoDisplayMessage("", ""), "No display to open the window on (DISPLAY is not set)");
    EXPECT_EQ(NoDisplayMessage(":42", "x11 not available"),
              "No display to open the window on (DISPLAY=:42): x11 not available");
}
