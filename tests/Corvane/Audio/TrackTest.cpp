/*
 * Covers what the sound, music and ambient tracks share: volume, fade level, clamping, time in
 * seconds, pausing and the count of live tracks. The volume sent to a stream is the product of the
 * track's volume, its fade level and a category volume held by the audio manager, rounded down to
 * hundredths. Setters just store the factors; ApplyVolume brings them to the stream.
 */
#include "Corvane/Audio/Track.h"

#include "Corvane/Audio/AmbientSoundTrack.h"
#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/MusicTrack.h"
#include "Corvane/Audio/SoundTrack.h"
#include "tests/support/FakeAudioStream.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OrvexFramework;
using testsupport::FakeAudioStream;
using testsupport::MakeFakeStream;

namespace
{

// Rounding goes down, not to the nearest: 0.3 x 0.999 = 0.2997 gives 0.29, and 0.5 x 0.5 x 0.5 =
// 0.125 gives 0.12. As the fade level tops out at 0.999, full volume comes out as 0.99.
TEST(CTrackTest, SteppedVolumeMovesInHundredths)
{
    struct Case
    {
        float volume, fade, category, expected;
    };
    const Case cases[] = {
        {0.5f, 0.999f, 0.8f, 0.39f}, // floor(39.96) / 100
        {1.0f, 0.999f, 1.0f, 0.99f}, {1.0f, 0.001f, 1.0f, 0.0f}, {0.0f, 0.999f, 1.0f, 0.0f},
        {0.5f, 0.5f, 0.5f, 0.12f},   {1.0f, 0.999f, 0.0f, 0.0f}, {0.3f, 0.999f, 1.0f, 0.29f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CTrack::SteppedVolume(c.volume, c.fade, c.category), c.expected)
            << c.volume << " x " << c.fade << " x " << c.category;
}

TEST(CTrackTest, EachKindAppliesItsCategoryVolume)
{
    CAudioManager manager;
    manager.SetSoundVolume(0.5f);
    manager.SetMusicVolume(0.8f);
    auto soundStream = MakeFakeStream();
    auto musicStream = MakeFakeStream();
    auto ambientStream = MakeFakeStream();
    CSoundTrack sound("s", soundStream, &manager, 44100);
    CMusicTrack music("m", musicStream, &manager, 44100);
    CAmbientSoundTrack ambient("a", ambientStream, &manager, 44100);
    for (CTrack* track :
         {static_cast<CTrack*>(&sound), static_cast<CTrack*>(&music), static_cast<CTrack*>(&ambient)})
    {
        track->SetVolume(0.5f);
        track->ApplyVolume();
    }
    EXPECT_FLOAT_EQ(soundStream->volume, 0.24f); // 0.5 x 0.999 x 0.5
    EXPECT_FLOAT_EQ(musicStream->volume, 0.39f); // 0.5 x 0.999 x 0.8
    // Ambient sound follows the sound volume, not the music volume: 0.5 x 0.999 x 0.5.
    EXPECT_FLOAT_EQ(ambientStream->volume, 0.24f);

    // A category change reaches the stream at the next application.
    manager.SetMusicVolume(0.4f);
    music.ApplyVolume();
    EXPECT_FLOAT_EQ(musicStream->volume, 0.19f);
}

TEST(CTrackTest, SettersClamp)
{
    CAudioManager manager;
    CSoundTrack track("s", MakeFakeStream(), &manager, 44100);
    struct Case
    {
        float in, volume, fade, speed;
    };
    // Three different ranges for the same input: volume 0 to 1, fade 0.001 to 0.999, speed from
    // 0.01 up, with 1.5 kept as it is.
    const Case cases[] = {
        {1.5f, 1.0f, 0.999f, 1.5f}, {-1.0f, 0.0f, 0.001f, 0.01f},    {0.0f, 0.0f, 0.001f, 0.01f},
        {0.5f, 0.5f, 0.5f, 0.5f},   {0.005f, 0.005f, 0.005f, 0.01f},
    };
    for (const Case& c : cases)
    {
        track.SetVolume(c.in);
        track.SetFade(c.in);
        track.SetFadeSpeed(c.in);
        EXPECT_FLOAT_EQ(track.GetVolume(), c.volume) << c.in;
        EXPECT_FLOAT_EQ(track.GetFade(), c.fade) << c.in;
        EXPECT_FLOAT_EQ(track.GetFadeSpeed(), c.speed) << c.in;
    }
}

TEST(CTrackTest, LengthAndPositionUseTheSourceRate)
{
    CAudioManager manager;
    struct Case
    {
        int rate, frames, position;
        float length, seconds;
    };
    // Seconds are frames divided by the track's own rate: 11025 / 22050 = 0.5. 5512 / 22050 is
    // 0.24998, hence the tolerance for the position.
    const Case cases[] = {
        {22050, 11025, 5512, 0.5f, 0.25f},
        {44100, 44100, 22050, 1.0f, 0.5f},
        {48000, 24000, 12000, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        auto stream = MakeFakeStream(c.frames);
        CMusicTrack track("m", stream, &manager, c.rate);
        stream->position = c.position;
        EXPECT_FLOAT_EQ(track.GetLength(), c.length) << c.rate;
        EXPECT_NEAR(track.GetPosition(), c.seconds, 1e-4) << c.rate;
    }
}

TEST(CTrackTest, CountsLiveTracks)
{
    // Compared with a starting value, so tracks alive elsewhere do not disturb the count.
    const int before = liveTrackCount;
    {
        CAudioManager manager;
        auto a = std::make_unique<CSoundTrack>("a", MakeFakeStream(), &manager, 44100);
        auto b = std::make_unique<CAmbientSoundTrack>("b", MakeFakeStream(), &manager, 44100);
        EXPECT_EQ(liveTrackCount, before + 2);
        a.reset();
        EXPECT_EQ(liveTrackCount, before + 1);
    }
    // b went at the end of the block, before the manager declared above it.
    EXPECT_EQ(liveTrackCount, before);
}

TEST(CTrackTest, PauseStopsTheStreamKeepingItsPosition)
{
    CAudioManager manager;
    auto stream = MakeFakeStream();
    CSoundTrack track("s", stream, &manager, 44100);
    track.Play(false);
    stream->position = 1000;
    track.Pause();
    track.Pause();
    EXPECT_TRUE(track.IsPaused());
    EXPECT_FALSE(stream->playing);
    // The second Pause found the track paused and did not touch the stream.
    EXPECT_EQ(stream->stopCalls, 1);
    EXPECT_EQ(stream->position, 1000);
}

} // namespace
