/*
 * Checks a sound track on a fake stream: unlike music it starts without fading, and it can loop.
 * Update restarts a looping sound once its stream has ended, so Stop, with or without a fade, has
 * to clear the loop as well.
 */
#include "Corvane/Audio/SoundTrack.h"

#include "Corvane/Audio/AudioManager.h"
#include "tests/support/FakeAudioStream.h"

#include <gtest/gtest.h>

using namespace OrvexFramework;
using testsupport::MakeFakeStream;

namespace
{

class CSoundTrackTest : public ::testing::Test
{
protected:
    CAudioManager manager;
    std::shared_ptr<testsupport::FakeAudioStream> stream = MakeFakeStream();
    CSoundTrack track{"click", stream, &manager, 44100};
};

TEST_F(CSoundTrackTest, PlaysAtOnceWithoutFading)
{
    EXPECT_FALSE(track.IsFadeEnabled());
    manager.SetSoundVolume(0.5f);
    track.Play(false);
    EXPECT_TRUE(stream->playing);
    // 1 x 0.999 x 0.5 = 0.4995, stepped down to whole hundredths.
    EXPECT_FLOAT_EQ(stream->volume, 0.49f);
    EXPECT_FALSE(track.IsLooping());
}

TEST_F(CSoundTrackTest, LoopingSoundStartsAgainUntilStopped)
{
    track.Play(true);
    stream->End();
    track.Update(0.01f);
    EXPECT_TRUE(stream->playing);
    EXPECT_EQ(stream->playCalls, 2);

    track.Stop();
    EXPECT_FALSE(track.IsLooping());
    EXPECT_FALSE(stream->playing);
    EXPECT_EQ(stream->resetCalls, 1);
    track.Update(0.01f);
    EXPECT_FALSE(stream->playing);
}

TEST_F(CSoundTrackTest, PausedTrackDoesNothingInUpdate)
{
    track.Play(true);
    track.Pause();
    // A value no volume calculation gives, so a write by Update would show.
    stream->volume = -1.0f;
    track.Update(0.01f);
    EXPECT_FALSE(stream->playing);
    EXPECT_FLOAT_EQ(stream->volume, -1.0f);

    // Play continues from the paused position.
    stream->position = 500;
    track.Play(false);
    EXPECT_TRUE(stream->playing);
    EXPECT_EQ(stream->position, 500);
    EXPECT_FALSE(track.IsPaused());
}

TEST_F(CSoundTrackTest, FadingStopOfALoopingSoundEnds)
{
    track.SetFadeEnabled(true);
    track.SetFadeSpeed(100.0f); // 20 per second: one step of 0.05 s fades out
    track.Play(true);
    // The step of 1.0 overshoots the range of 0.998 and is clamped at the top.
    track.Update(0.05f);
    EXPECT_FLOAT_EQ(track.GetFade(), CTrack::MAX_FADE);
    track.Stop();
    EXPECT_TRUE(track.IsFadingOut());
    track.Update(0.05f);
    EXPECT_FALSE(stream->playing);
    EXPECT_FALSE(track.IsFadingOut());
    // The stream stopped by the fade must not be taken for a loop that ran out and be started
    // again.
    track.Update(0.05f);
    EXPECT_FALSE(stream->playing);
}

} // namespace
