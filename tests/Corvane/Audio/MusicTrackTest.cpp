/*
 * Drives a music track over a fake stream whose fields the tests read and set, so fades follow the
 * seconds passed to Update and the position moves when a test moves it. Play, Pause and Stop
 * change the track's state; Update then steps the fade level, writes the volume to the stream and
 * deals with a finished fade-out or the end of the piece. At the default fade speed the level
 * moves 0.2 per second between 0.001 and 0.999.
 */
#include "Corvane/Audio/MusicTrack.h"

#include "Corvane/Audio/AudioManager.h"
#include "tests/support/FakeAudioStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace OrvexFramework;
using testsupport::MakeFakeStream;

namespace
{

// One second of music at 44.1 kHz.
class CMusicTrackTest : public ::testing::Test
{
protected:
    void Run(float seconds, float step = 0.1f)
    {
        // Rounded, because a float quotient such as 3.9 / 0.1 may land just below 39 and
        // truncation would lose a step.
        const long steps = std::lround(seconds / step);
        for (long i = 0; i < steps; ++i)
            track.Update(step);
    }

    CAudioManager manager;
    std::shared_ptr<testsupport::FakeAudioStream> stream = MakeFakeStream(44100);
    CMusicTrack track{"theme", stream, &manager, 44100};
    int ended = 0;
};

// Fading is on, yet the level stays at its top until Play lowers it to 0.001 for the fade-in.
TEST_F(CMusicTrackTest, StartsFadedInByDefault)
{
    EXPECT_TRUE(track.IsFadeEnabled());
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MAX_FADE);
}

TEST_F(CMusicTrackTest, FadeInRisesLinearlyAndTakesFiveSeconds)
{
    track.Play();
    EXPECT_TRUE(stream->playing);
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MIN_FADE);
    EXPECT_FLOAT_EQ(stream->volume, 0.0f);
    track.Update(1.0f);
    EXPECT_NEAR(track.GetFade(), 0.201f, 1e-5);
    EXPECT_TRUE(track.IsFadingIn());
    // Now 4.9 s in all, level 0.981; the next 0.1 s would give 1.001, which is clamped to 0.999
    // and ends the fade-in.
    Run(3.9f);
    EXPECT_TRUE(track.IsFadingIn());
    Run(0.1f);
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MAX_FADE);
    EXPECT_FALSE(track.IsFadingIn());
    EXPECT_FLOAT_EQ(stream->volume, 0.79f); // 1 x 0.999 x 0.8
}

TEST_F(CMusicTrackTest, FadeOutStopsAndRewinds)
{
    track.Play();
    Run(5.0f);
    stream->position = 1234;
    track.Stop();
    EXPECT_TRUE(track.IsFadingOut());
    // 0.999 - 4.9 x 0.2 = 0.019, still above the floor; the last 0.1 s reaches it, and that update
    // stops and rewinds the stream.
    Run(4.9f);
    EXPECT_TRUE(stream->playing);
    Run(0.1f);
    EXPECT_FALSE(stream->playing);
    EXPECT_EQ(stream->position, 0);
    EXPECT_FALSE(track.IsFadingOut());
    EXPECT_FLOAT_EQ(stream->volume, 0.0f);
}

TEST_F(CMusicTrackTest, FadeOutFromTheLowestLevelStillStops)
{
    track.Play(); // level 0.001, fading in
    track.Stop();
    // A step of no time: the level already sits on the floor, so reaching the end must be judged
    // by the level, not by a change in it.
    track.Update(0.0f);
    EXPECT_FALSE(stream->playing);
    EXPECT_FALSE(track.IsFadingOut());
}

TEST_F(CMusicTrackTest, PlayDuringAFadeOutFadesBackInWithoutRestarting)
{
    track.Play();
    Run(5.0f);
    track.Stop();
    Run(2.0f); // down to 0.599
    stream->position = 777;
    track.Play();
    EXPECT_EQ(stream->playCalls, 1);
    EXPECT_EQ(stream->position, 777);
    EXPECT_TRUE(track.IsFadingIn());
    EXPECT_FALSE(track.IsFadingOut());
    EXPECT_NEAR(track.GetFade(), 0.599f, 1e-4);
    // The fade-in climbs from the level reached, not from 0.001: 0.599 + 0.2 = 0.799.
    track.Update(1.0f);
    EXPECT_NEAR(track.GetFade(), 0.799f, 1e-4);
}

TEST_F(CMusicTrackTest, PauseThenPlayContinuesWithoutANewFadeIn)
{
    track.Play();
    Run(5.0f);
    stream->position = 2000;
    track.Pause();
    track.Play();
    EXPECT_TRUE(stream->playing);
    EXPECT_EQ(stream->position, 2000);
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MAX_FADE);
}

TEST_F(CMusicTrackTest, PauseFadingStopThenPlayResumesWithoutFadingOut)
{
    track.Play();
    Run(5.0f);
    stream->position = 3000;
    track.Pause();
    track.Stop();
    track.Play();
    EXPECT_FALSE(track.IsFadingOut());
    EXPECT_EQ(stream->position, 3000);
    // Long enough for a leftover fade-out to reach its end and stop the stream.
    Run(5.0f);
    EXPECT_TRUE(stream->playing);
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MAX_FADE);
}

TEST_F(CMusicTrackTest, PlayWithoutFadingAfterAFadeOutIsHeard)
{
    track.Play();
    Run(5.0f);
    track.Stop();
    Run(5.0f);
    ASSERT_FALSE(stream->playing);
    // The fade-out left the level at 0.001, which would step down to volume 0; Play without fading
    // has to lift it to 0.999.
    track.SetFadeEnabled(false);
    track.Play();
    track.Update(0.1f);
    EXPECT_TRUE(stream->playing);
    EXPECT_FLOAT_EQ(stream->volume, 0.79f);
}

TEST_F(CMusicTrackTest, EndCallbackWithFadingFiresOnceJustBeforeTheEnd)
{
    track.Play([this] { ++ended; });
    // With fading the callback is due 0.2 s before the end: 0.79 s leaves 0.21 s, 0.81 s leaves
    // 0.19 s.
    stream->position = static_cast<int>(44100 * 0.79f);
    track.Update(0.01f);
    EXPECT_EQ(ended, 0);
    stream->position = static_cast<int>(44100 * 0.81f);
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(track.HasEndCallback());
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(stream->playing); // the music goes on to its end
}

TEST_F(CMusicTrackTest, EndCallbackFiresWhenAFrameSteppedOverTheEnd)
{
    track.Play([this] { ++ended; });
    stream->position = 1000;
    stream->End();
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
}

TEST_F(CMusicTrackTest, EndCallbackWithoutFadingFiresAtTheEndAndRewinds)
{
    track.SetFadeEnabled(false);
    track.Play([this] { ++ended; });
    // 100 frames, about 2.3 ms, before the end: without fading there is no early call, so the
    // callback waits until the stream has stopped.
    stream->position = 44000;
    track.Update(0.01f);
    EXPECT_EQ(ended, 0);
    stream->playing = false;
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stream->position, 0);
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
}

TEST_F(CMusicTrackTest, EndCallbackMayPlayAgainWithANewOne)
{
    track.SetFadeEnabled(false);
    int second = 0;
    track.Play(
        [&]
        {
            ++ended;
            // Sets a new callback while the old one runs. Were the track to clear its callback
            // after the call, this one would be lost and second would stay 0.
            track.Play([&] { ++second; });
        });
    stream->End();
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(stream->playing);
    stream->End();
    track.Update(0.01f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(second, 1);
}

// A handler that plays the music again, the way a script loops it: called once
// for each end, and the music goes on. With fading the end is announced 0.2 s
// before it, and the Play then starts the piece again from its beginning; without,
// the piece has ended and starts again.
TEST_F(CMusicTrackTest, AnEndHandlerThatPlaysAgainIsCalledOncePerEnd)
{
    // With fading a round lasts about 0.8 s, so ends come near 0.8, 1.6 and 2.4 s; without it they
    // come near 1.0 and 2.0 s.
    struct Case
    {
        bool fading;
        int ends; // in 2.5 s of the one-second piece
    };
    for (const Case c : {Case{true, 3}, Case{false, 2}})
    {
        SCOPED_TRACE(c.fading ? "fading" : "not fading");
        // Drops the callback left by the previous case, which refers to that case's `again`,
        // already destroyed.
        track.Stop();
        stream->Reset();
        track.SetFadeEnabled(c.fading);
        ended = 0;
        std::function<void()> again = [&]
        {
            ++ended;
            track.Play(again);
        };
        track.Play(again);
        for (int frame = 0; frame < 250; ++frame)
        {
            if (stream->playing) // the stream moves on by itself and stops at its end
            {
                stream->position += 441;
                if (stream->position >= stream->length)
                    stream->End();
            }
            track.Update(0.01f);
        }
        EXPECT_EQ(ended, c.ends);
        EXPECT_TRUE(stream->playing);
    }
}

TEST_F(CMusicTrackTest, StopDropsAndResumeKeepsTheCallback)
{
    track.Play([this] { ++ended; });
    track.Pause();
    track.Resume();
    EXPECT_TRUE(track.HasEndCallback());
    track.Stop();
    EXPECT_FALSE(track.HasEndCallback());
    Run(5.0f);
    EXPECT_EQ(ended, 0);
}

TEST_F(CMusicTrackTest, StoppedMusicIsNotUpdated)
{
    stream->volume = -1.0f;
    track.Update(0.1f);
    EXPECT_FLOAT_EQ(stream->volume, -1.0f);
}

} // namespace
