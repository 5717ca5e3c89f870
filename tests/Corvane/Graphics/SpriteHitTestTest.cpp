#include "Corvane/Graphics/SpriteHitTest.h"

#include "Corvane/Core/Entity.h"
#include "platform/helpers/hgeAnimation.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/FakeHge.h"

#include <gtest/gtest.h>

#include <cmath>

using Corvane::SPoint;
using OrvexFramework::CEntity;
using OrvexFramework::IsSpriteTexelOpaque;
using OrvexFramework::IsTexelOpaqueAt;
using OrvexFramework::ScreenToSpritePoint;
using OrvexFramework::TestPointOnSprite;
using testing_support::FakeHge;

namespace
{

class SpriteHitTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&hge);
        // A 6 x 5 picture (created 8 x 8), transparent except texel (4, 1).
        texture = hge.AddTexture(6, 5, 0x00FFFFFF);
        hge.Texture_Lock(texture, false, 0, 0, 0, 0)[1 * 8 + 4] = 0xFF000000;
    }
    void TearDown() override { hgeOverrideForTesting(nullptr); }

    // The screen point that shows sprite-local point (lx, ly) when drawn by e,
    // as the sprite's own RenderEx places its corners.
    SPoint OnScreen(const CEntity& e, hgeSprite& s, float lx, float ly)
    {
        hge.quads.clear();
        s.RenderEx(e.GetScrX(), e.GetScrY(), e.GetScrAngle(), e.GetScrScaleX(), e.GetScrScaleY());
        const hgeVertex* v = hge.quads.at(0).v;
        const float u = lx / s.GetWidth(), w = ly / s.GetHeight();
        // Bilinear over the drawn quad (corners clockwise from the top left).
        const float x =
            (1 - u) * (1 - w) * v[0].x + u * (1 - w) * v[1].x + u * w * v[2].x + (1 - u) * w * v[3].x;
        const float y =
            (1 - u) * (1 - w) * v[0].y + u * (1 - w) * v[1].y + u * w * v[2].y + (1 - u) * w * v[3].y;
        return SPoint(x, y);
    }

    FakeHge hge;
    HTEXTURE texture = 0;
};

TEST_F(SpriteHitTestTest, RotatedAndScaledEntities)
{
    struct Case
    {
        float angle, sx, sy;
    };
    const Case cases[] = {{0, 1, 1}, {0.7f, 1, 1}, {0, 2, 3}, {-2.1f, 1.5f, 0.5f}, {3.14159f, 4, 4}};
    for (const Case& c : cases)
    {
        hgeSprite sprite(texture, 0, 0, 6, 5);
        sprite.SetHotSpot(3, 2.5f);
        CEntity e;
        e.SetXY(100, 80);
        e.SetAngle(c.angle);
        e.SetScaleX(c.sx);
        e.SetScaleY(c.sy);
        const SPoint opaque = OnScreen(e, sprite, 4.5f, 1.5f);
        const SPoint clear = OnScreen(e, sprite, 2.5f, 3.5f);
        const SPoint outside = OnScreen(e, sprite, 7.0f, 1.5f);
        EXPECT_TRUE(TestPointOnSprite(e, sprite, opaque)) << c.angle << " " << c.sx << " " << c.sy;
        EXPECT_FALSE(TestPointOnSprite(e, sprite, clear)) << c.angle;
        EXPECT_FALSE(TestPointOnSprite(e, sprite, outside)) << c.angle;
        const SPoint back = ScreenToSpritePoint(e, sprite, opaque);
        EXPECT_NEAR(back.x, 4.5f, 1e-3f);
        EXPECT_NEAR(back.y, 1.5f, 1e-3f);
    }
}

TEST_F(SpriteHitTestTest, FramesOfALargerTextureAndFlips)
{
    // A frame at (3, 0) of size 3 x 5: the opaque texel (4, 1) is local (1, 1).
    hgeSprite sprite(texture, 3, 0, 3, 5);
    CEntity e;
    EXPECT_TRUE(TestPointOnSprite(e, sprite, SPoint(1.5f, 1.5f)));
    EXPECT_FALSE(TestPointOnSprite(e, sprite, SPoint(0.5f, 1.5f)));
    // A frame at (2, 0) of 4 x 5 drawn mirrored: screen x 1.5 shows texel 6 - 1.5 = 4.5.
    hgeSprite mirrored(texture, 2, 0, 4, 5);
    EXPECT_FALSE(TestPointOnSprite(e, mirrored, SPoint(1.5f, 1.5f)));
    mirrored.SetFlip(true, false);
    EXPECT_TRUE(TestPointOnSprite(e, mirrored, SPoint(1.5f, 1.5f)));
    EXPECT_FALSE(TestPointOnSprite(e, mirrored, SPoint(2.5f, 1.5f)));
    hgeSprite outsidePicture(texture, 6, 0, 2, 2); // frame starts beyond the picture's own width
    EXPECT_FALSE(TestPointOnSprite(e, outsidePicture, SPoint(0.5f, 0.5f)));
}

// An animation is tested on the frame it shows, not on its first one.
TEST_F(SpriteHitTestTest, AnAnimationIsTestedOnTheFrameItShows)
{
    // Frames of 2 x 2 from (0, 0); the picture is 6 wide, so frames 0-2 fill
    // the first row and frame 3 starts the second: the opaque texel (4, 1) is
    // local (0, 1) of frame 2 and lies in no other frame.
    hgeAnimation animation(texture, 4, 1.0f, 0, 0, 2, 2);
    CEntity e;
    const struct
    {
        int frame;
        bool flipped;
        SPoint point;
        bool hit;
    } cases[] = {
        {0, false, SPoint(0.5f, 1.5f), false}, {1, false, SPoint(0.5f, 1.5f), false},
        {2, false, SPoint(0.5f, 1.5f), true},  {2, false, SPoint(1.5f, 1.5f), false},
        {3, false, SPoint(0.5f, 1.5f), false}, {2, true, SPoint(1.5f, 1.5f), true},
        {2, true, SPoint(0.5f, 1.5f), false},  {1, true, SPoint(1.5f, 1.5f), false},
    };
    for (const auto& c : cases)
    {
        animation.SetFlip(c.flipped, false);
        animation.SetFrame(c.frame);
        EXPECT_EQ(TestPointOnSprite(e, animation, c.point), c.hit)
            << "frame " << c.frame << (c.flipped ? " flipped" : "") << " at " << c.point.x << ", "
            << c.point.y;
    }
}

TEST_F(SpriteHitTestTest, ZeroScaleIsFalseWithoutTouchingTheTexture)
{
    hgeSprite sprite(texture, 0, 0, 6, 5);
    for (const auto& scale : {std::pair<float, float>{0, 1}, {1, 0}})
    {
        CEntity e;
        e.SetScaleX(scale.first);
        e.SetScaleY(scale.second);
        hge.textureLocks = 0;
        EXPECT_FALSE(TestPointOnSprite(e, sprite, SPoint(4.5f, 1.5f)));
        EXPECT_EQ(hge.textureLocks, 0);
    }
}

TEST_F(SpriteHitTestTest, TexelLookups)
{
    hgeSprite sprite(texture, 0, 0, 6, 5);
    EXPECT_TRUE(IsTexelOpaqueAt(sprite, SPoint(4.9f, 1.2f)));
    EXPECT_TRUE(IsTexelOpaqueAt(sprite, SPoint(10.5f, 6.5f))); // wraps into the picture's own size
    EXPECT_FALSE(IsTexelOpaqueAt(sprite, SPoint(3.5f, 1.5f)));
    EXPECT_FALSE(IsTexelOpaqueAt(sprite, SPoint(NAN, 1.5f)));
    hgeSprite untextured(0, 0, 0, 6, 5);
    EXPECT_FALSE(IsTexelOpaqueAt(untextured, SPoint(4.5f, 1.5f)));

    sprite.SetHotSpot(3, 2);
    EXPECT_TRUE(IsSpriteTexelOpaque(sprite, 1.5f, -0.5f));
    EXPECT_FALSE(IsSpriteTexelOpaque(sprite, 0.5f, -0.5f));
    EXPECT_FALSE(IsSpriteTexelOpaque(sprite, 3.5f, 0)); // beyond the frame
}

} // namespace
