/*
 * Checks that the desktop queries work with a null window, giving positive sizes and a work area
 * that ends within the screen, and that minimising accepts null.
 */
#include "hge/Desktop.h"

#include <gtest/gtest.h>

namespace
{

TEST(DesktopTest, AreaAndSizeOfTheFirstDisplayWithoutAWindow)
{
    int right = 0, bottom = 0, width = 0, height = 0;
    ASSERT_TRUE(platform::hge::GetDesktopWorkArea(nullptr, right, bottom));
    ASSERT_TRUE(platform::hge::GetDesktopScreenSize(nullptr, width, height));
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_LE(right, width);
    EXPECT_LE(bottom, height);
    platform::hge::MinimizeWindow(nullptr); // nothing to minimise
}

} // namespace
