/*
 * Checks how a 1024x768 logical screen is fitted into windows of other sizes: first the view
 * rectangle in drawable pixels, then the mapping of mouse points. Each table row sends the logical
 * point it just got back through the inverse mapping, so the two directions must agree. The last
 * part checks that a point on a bar is told apart from one on the picture.
 */
#include "platform/hge/ScreenFit.h"

#include <gtest/gtest.h>

using platform::hge::ScreenFit;

TEST(ScreenFitTest, LetterboxesAndMapsTheMouseBothWays)
{
    struct Case
    {
        const char* what;
        int windowW, windowH, drawableW, drawableH;
        int viewX, viewY, viewW, viewH;
        float wx, wy, lx, ly; // a window point and the logical point it shows
    };
    // In the wide row the smaller ratio wins: 1080/768 = 1.40625 against 1920/1024 = 1.875. The
    // view is then 1024 * 1.40625 = 1440 wide, with (1920 - 1440) / 2 = 240 left on each side. In
    // the high density row only the view doubles; mouse points stay in window units.
    const Case cases[] = {
        {"same size", 1024, 768, 1024, 768, 0, 0, 1024, 768, 512, 384, 512, 384},
        {"wide desktop: bars left and right", 1920, 1080, 1920, 1080, 240, 0, 1440, 1080, 240, 0, 0, 0},
        {"tall window: bars top and bottom", 1024, 1024, 1024, 1024, 0, 128, 1024, 768, 1024, 896, 1024, 768},
        {"high density drawable", 1024, 768, 2048, 1536, 0, 0, 2048, 1536, 256, 192, 256, 192},
        {"smaller window", 512, 384, 512, 384, 0, 0, 512, 384, 256, 192, 512, 384},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScreenFit fit;
        fit.Set(1024, 768, c.windowW, c.windowH, c.drawableW, c.drawableH);
        EXPECT_EQ(fit.ViewX(), c.viewX);
        EXPECT_EQ(fit.ViewY(), c.viewY);
        EXPECT_EQ(fit.ViewW(), c.viewW);
        EXPECT_EQ(fit.ViewH(), c.viewH);
        float lx, ly, wx, wy;
        fit.WindowToLogical(c.wx, c.wy, lx, ly);
        EXPECT_FLOAT_EQ(lx, c.lx);
        EXPECT_FLOAT_EQ(ly, c.ly);
        fit.LogicalToWindow(lx, ly, wx, wy);
        EXPECT_FLOAT_EQ(wx, c.wx);
        EXPECT_FLOAT_EQ(wy, c.wy);
    }
    ScreenFit fit;
    fit.Set(1024, 768, 1920, 1080, 1920, 1080);
    float lx, ly;
    // The view starts at x = 240, so at a scale of 1.40625 window x 100 lies about 99.6 logical
    // units left of the screen.
    fit.WindowToLogical(100, 500, lx, ly); // on the bar
    EXPECT_FALSE(fit.InsideLogical(lx, ly));
    fit.WindowToLogical(960, 540, lx, ly);
    EXPECT_TRUE(fit.InsideLogical(lx, ly));
}
