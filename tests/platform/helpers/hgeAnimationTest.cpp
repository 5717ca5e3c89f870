/*
 * Checks which frame an animation shows over time and which part of the texture that frame comes
 * from. The animation is driven by hand through Play and Update with chosen time steps, and its
 * state is read from GetFrame and IsPlaying. Where a frame lies in the picture is read from the
 * quad that Render leaves in the fake engine. No real clock or graphics device is involved, so the
 * sequences are exact.
 */
#include "platform/helpers/hgeAnimation.h"

#include "tests/support/FakeHgeTest.h"

#include <cmath>
#include <limits>

namespace
{

class hgeAnimationTest : public testing_support::FakeHgeTest
{
protected:
    // The frame's top-left corner in texture pixels, read from the drawn quad.
    std::pair<float, float> Corner(hgeAnimation& a)
    {
        // Drawing adds a quad to the fake's list, so the last one belongs to this call.
        a.Render(0, 0);
        const hgeQuad& q = fake.quads.back();
        // Texture coordinates are fractions of the created size, not of the picture: in a texture
        // created 128 wide, 0.25 is pixel 32.
        return {q.v[0].tx * float(fake.Texture_GetWidth(q.tex, false)),
                q.v[0].ty * float(fake.Texture_GetHeight(q.tex, false))};
    }
};

} // namespace

TEST_F(hgeAnimationTest, FrameSequencePerMode)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<int> frames; // after Play, then after each update of one frame time
        bool playingAtEnd;
    };
    // The first update after Play does not advance, which is why each list starts with the same
    // frame twice. A mode that runs once stays on its final frame and stops playing. Ping-pong
    // shows the turning frame once (2, 3, 2), and its single run ends when it is back at its first
    // frame.
    const Case cases[] = {
        {"forward once", HGEANIM_FWD | HGEANIM_NOLOOP, {0, 0, 1, 2, 3, 3, 3}, false},
        {"forward loop", HGEANIM_FWD | HGEANIM_LOOP, {0, 0, 1, 2, 3, 0, 1}, true},
        {"reverse once", HGEANIM_REV, {3, 3, 2, 1, 0, 0, 0}, false},
        {"reverse loop", HGEANIM_REV | HGEANIM_LOOP, {3, 3, 2, 1, 0, 3, 2}, true},
        {"ping-pong once", HGEANIM_PINGPONG, {0, 0, 1, 2, 3, 2, 1, 0, 0, 0}, false},
        {"ping-pong loop", HGEANIM_PINGPONG | HGEANIM_LOOP, {0, 0, 1, 2, 3, 2, 1, 0, 1, 2}, true},
        {"reverse ping-pong once", HGEANIM_REV | HGEANIM_PINGPONG, {3, 3, 2, 1, 0, 1, 2, 3, 3}, false},
        {"reverse ping-pong loop",
         HGEANIM_REV | HGEANIM_PINGPONG | HGEANIM_LOOP,
         {3, 3, 2, 1, 0, 1, 2, 3, 2, 1},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hgeAnimation a(fake.AddTexture(128, 32), 4, 10, 0, 0, 32, 32);
        a.SetMode(c.mode);
        a.Play();
        std::vector<int> seen{a.GetFrame()};
        // The expected list sets how many updates are made.
        while (seen.size() < c.frames.size())
        {
            a.Update(0.1f);
            seen.push_back(a.GetFrame());
        }
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(a.IsPlaying(), c.playingAtEnd);
        EXPECT_EQ(a.GetMode(), c.mode);
    }
}

TEST_F(hgeAnimationTest, LongUpdatesStepSeveralFramesAndStopResumeHold)
{
    hgeAnimation a(fake.AddTexture(256, 32), 8, 10, 0, 0, 32, 32);
    a.Play();
    // Uses up the first update after Play, which does not advance, so that the next one counts in
    // full.
    a.Update(0.0f);
    a.Update(0.35f);
    // 0.35 s at 10 frames a second is three frames, with 0.05 s left over.
    EXPECT_EQ(a.GetFrame(), 3);
    a.Stop();
    a.Update(1.0f);
    EXPECT_EQ(a.GetFrame(), 3);
    EXPECT_FALSE(a.IsPlaying());
    a.Resume();
    // 0.05 s left plus 0.1 s is one frame and a half. Resume, unlike Play, lets its first update
    // count, otherwise frame 3 would still show.
    a.Update(0.1f);
    EXPECT_EQ(a.GetFrame(), 4) << "one more frame, the time left from before counting on";
}

TEST_F(hgeAnimationTest, FramesWrapOntoFollowingRowsOfThePicture)
{
    // The picture is 100 pixels wide (created 128): three 32-pixel frames fit on a row.
    hgeAnimation a(fake.AddTexture(100, 64), 5, 1, 0, 0, 32, 16);
    // A fourth frame would span 96 to 128. That is inside the created width but beyond the
    // picture's 100 pixels, so it moves to the next row, 16 pixels down.
    const std::pair<float, float> corners[] = {{0, 0}, {32, 0}, {64, 0}, {0, 16}, {32, 16}};
    for (int n = 0; n < 5; ++n)
    {
        a.SetFrame(n);
        EXPECT_EQ(Corner(a), corners[n]) << "frame " << n;
    }
    struct Wrap
    {
        int asked, shown;
    };
    // Frame numbers wrap around the count of 5 in both directions: 12 - 2 * 5 = 2, and -6 + 2 * 5
    // = 4.
    for (Wrap w : {Wrap{5, 0}, Wrap{-1, 4}, Wrap{12, 2}, Wrap{-6, 4}})
    {
        a.SetFrame(w.asked);
        EXPECT_EQ(a.GetFrame(), w.shown) << "asked " << w.asked;
    }
    // A first frame further right continues from the left edge on the next row.
    a.SetTextureRect(64, 16, 32, 16);
    // Frame 0 is at 64, so frame 1 would start at 96 and not fit. It goes to x = 0, not back to
    // the 64 of the first frame, and to y = 16 + 16 = 32.
    a.SetFrame(1);
    EXPECT_EQ(Corner(a), (std::pair<float, float>{0, 32}));
}

TEST_F(hgeAnimationTest, RewindAndSetModeDoNotTouchPlaying)
{
    hgeAnimation a(fake.AddTexture(128, 32), 4, 10, 0, 0, 32, 32);
    a.SetFrame(2);
    // True goes to the last frame and false to the first, whatever mode is set.
    a.Rewind(true);
    EXPECT_EQ(a.GetFrame(), 3);
    EXPECT_FALSE(a.IsPlaying());
    a.Play();
    a.Rewind(false);
    EXPECT_EQ(a.GetFrame(), 0);
    EXPECT_TRUE(a.IsPlaying());
    a.SetFrame(2);
    // Setting a mode also moves to the frame where its direction begins, so the frame set just
    // before is lost: 3 for reverse, 0 for forward.
    a.SetMode(HGEANIM_REV | HGEANIM_LOOP);
    EXPECT_EQ(a.GetFrame(), 3);
    EXPECT_TRUE(a.IsPlaying());
    a.Stop();
    a.SetMode(HGEANIM_FWD);
    EXPECT_EQ(a.GetFrame(), 0);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(hgeAnimationTest, SpeedsThatCannotAdvanceAndEmptyAnimations)
{
    hgeAnimation a(fake.AddTexture(128, 32), 4, 8, 0, 0, 32, 32);
    EXPECT_FLOAT_EQ(a.GetSpeed(), 8);
    a.SetSpeed(0);
    EXPECT_FLOAT_EQ(a.GetSpeed(), 0);
    a.Play();
    a.Update(0);
    // At speed 0 a frame has no finite duration, so even 100 s must not move it.
    a.Update(100);
    EXPECT_EQ(a.GetFrame(), 0);
    a.SetSpeed(-5);
    a.Update(1);
    EXPECT_EQ(a.GetFrame(), 0) << "a negative speed must not spin";

    // With no frames there is nothing to wrap a frame number around, and a remainder by the count
    // would divide by zero. The frame has to stay 0, and drawing still yields a quad.
    hgeAnimation none(0, 0, 10, 0, 0, 16, 16);
    none.Play();
    none.Update(1);
    none.SetFrame(3);
    none.Rewind(true);
    EXPECT_EQ(none.GetFrame(), 0);
    none.Render(5, 5);
    EXPECT_FALSE(fake.quads.empty());
}
