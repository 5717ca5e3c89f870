/*
 * Runs the silent stream through play, stop, seek, end and repeat, and requires the positions and
 * states of a stream that is heard. Two tests build it directly from a frame count and a rate; the
 * last goes from a tone file through a source and the "null" device.
 */
#include "platform/audio/null/NullStream.h"

#include "platform/audio/AudioDevice.h"
#include "tests/support/AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::audio;
using testsupport::WaitFor;

namespace
{

TEST(NullStreamTest, KeepsStateLikeAPlayingStream)
{
    NullStream stream(4410, 44100, true); // 0.1 s
    EXPECT_EQ(stream.GetLength(), 4410);
    EXPECT_FALSE(stream.IsPlaying());
    stream.SetPosition(2000);
    EXPECT_EQ(stream.GetPosition(), 2000);
    stream.Play();
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_GE(stream.GetPosition(), 2000);
    stream.Stop();
    const int kept = stream.GetPosition();
    EXPECT_EQ(stream.GetPosition(), kept);
    stream.Play();
    ASSERT_TRUE(WaitFor([&] { return !stream.IsPlaying(); }));
    // Unlike Stop, which keeps the position, reaching the end rewinds to 0.
    EXPECT_EQ(stream.GetPosition(), 0);

    stream.SetRepeat(true);
    stream.Play();
    int last = 0;
    bool wrapped = false;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const int now = stream.GetPosition();
            // With repeat on, the end shows only as a position below the one polled before.
            wrapped = wrapped || now < last;
            last = now;
            return wrapped;
        }));
    EXPECT_TRUE(stream.IsPlaying());
    stream.Reset();
    EXPECT_LT(stream.GetPosition(), 4410);
}

TEST(NullStreamTest, ClampsVolumePanAndPosition)
{
    NullStream stream(100, 8000, true);
    stream.SetVolume(3.0f);
    stream.SetPan(-3.0f);
    stream.SetPosition(1000);
    EXPECT_FLOAT_EQ(stream.GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(stream.GetPan(), -1.0f);
    // The length itself is a valid position: 1000 becomes 100, not 99.
    EXPECT_EQ(stream.GetPosition(), 100);

    NullStream empty(0, 8000, true);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
}

TEST(NullStreamTest, DeviceOpensStreamsFromSources)
{
    testsupport::ScratchFolder folder;
    const std::string file = folder.Tone("a.wav", FileFormat::Wav, 22050, 2, 0.2f, 440.0f);
    AudioDevicePtr device = OpenDevice("null");
    ASSERT_NE(device, nullptr);
    OutputStreamPtr stream = device->OpenSound(OpenSampleSource(file), true);
    ASSERT_NE(stream, nullptr);
    // 0.2 s at 22050 Hz is 4410 frames; two channels do not double it.
    EXPECT_EQ(stream->GetLength(), 4410);
    EXPECT_EQ(device->OpenSound(nullptr, false), nullptr);
}

} // namespace
