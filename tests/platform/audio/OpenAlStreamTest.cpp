/*
 * Drives OpenAL streams through play, stop, seek, end and repeat, once as in-memory sounds and
 * once as streamed ones. The fixture opens a device and writes a new tone file for each stream a
 * test asks for. Because mixing runs in real time, a playing stream's position moves between two
 * calls, so the tests compare it with bounds and poll with WaitFor, and expect exact values when
 * it is stopped. A made-up source at the end supplies formats that must be refused.
 */
#include "platform/audio/openal/OpenAlStream.h"

#include "platform/audio/AudioDevice.h"
#include "tests/support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace platform::audio;
using testsupport::ScratchFolder;
using testsupport::WaitFor;

namespace
{

// OpenAL Soft on its "null" output, which mixes in real time and plays
// nothing; both kinds of stream.
class OpenAlStreamTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        device = OpenDevice("");
        ASSERT_NE(device, nullptr) << "OpenAL Soft's null output should open";
        ASSERT_STREQ(device->GetName(), "openal");
    }
    OutputStreamPtr Open(int rate, float seconds, int channels = 1)
    {
        // The counter gives every stream a file of its own, so opening another one does not
        // overwrite a file that an earlier stream may still be reading.
        const std::string file = folder.Tone("clip" + std::to_string(clips++) + ".wav", FileFormat::Wav, rate,
                                             channels, seconds, 440.0f);
        return OpenSound(device, OpenSampleSource(file), GetParam());
    }

    ScratchFolder folder;
    AudioDevicePtr device;
    int clips = 0;
};

TEST_P(OpenAlStreamTest, LengthIsInFramesOfTheFileRate)
{
    for (int rate : {22050, 44100, 48000})
    {
        OutputStreamPtr stream = Open(rate, 0.25f, rate == 48000 ? 2 : 1);
        ASSERT_NE(stream, nullptr);
        // 0.25 s at 22050 Hz is 5512 frames after integer division, and 12000 at 48000 Hz,
        // although that file is stereo.
        EXPECT_EQ(stream->GetLength(), rate / 4) << rate;
        EXPECT_TRUE(stream->IsSeekable());
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetPosition(), 0);
    }
}

TEST_P(OpenAlStreamTest, PlaysStopsKeepingThePositionAndContinues)
{
    OutputStreamPtr stream = Open(22050, 3.0f);
    ASSERT_NE(stream, nullptr);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    // 2205 frames are 0.1 s at this rate, so the 3 s clip is far from its end during the steps
    // that follow.
    ASSERT_TRUE(WaitFor([&] { return stream->GetPosition() > 2205; }));
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    const int kept = stream->GetPosition();
    EXPECT_GT(kept, 2205);
    // At 22050 Hz, 30 ms are about 660 frames, enough to show a position that still moves after
    // Stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(stream->GetPosition(), kept);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_GE(stream->GetPosition(), kept);
    ASSERT_TRUE(WaitFor([&] { return stream->GetPosition() > kept + 1000; }));

    stream->Reset(); // rewinds and goes on playing
    // The stream is still playing and may already have left 0, so the test only asks for a
    // position before the old one; the exact 0 is checked after Stop.
    EXPECT_LT(stream->GetPosition(), kept);
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    stream->Reset();
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_P(OpenAlStreamTest, SeeksWhileStoppedAndWhilePlaying)
{
    OutputStreamPtr stream = Open(48000, 2.0f);
    ASSERT_NE(stream, nullptr);
    stream->SetPosition(24000);
    EXPECT_EQ(stream->GetPosition(), 24000);
    stream->Play();
    EXPECT_GE(stream->GetPosition(), 24000);
    stream->SetPosition(72000);
    EXPECT_GE(stream->GetPosition(), 72000);
    EXPECT_TRUE(stream->IsPlaying());
    stream->SetPosition(-5);
    // A negative position means the start. Playback goes on from there, so anything within the
    // first half second (24000 frames) passes.
    EXPECT_LT(stream->GetPosition(), 24000);
    // Far past the 96000 frames of the clip. The check allows the end as well as an early
    // position, since a playing stream that reaches its end rewinds.
    stream->SetPosition(1 << 30);
    EXPECT_LE(stream->GetPosition(), stream->GetLength());
}

TEST_P(OpenAlStreamTest, EndsByItselfRewound)
{
    OutputStreamPtr stream = Open(44100, 0.2f);
    ASSERT_NE(stream, nullptr);
    stream->Play();
    ASSERT_TRUE(WaitFor([&] { return !stream->IsPlaying(); }));
    EXPECT_EQ(stream->GetPosition(), 0);
    stream->Play(); // from the start again
    EXPECT_TRUE(stream->IsPlaying());
}

TEST_P(OpenAlStreamTest, RepeatGoesOnPastTheEnd)
{
    OutputStreamPtr stream = Open(44100, 0.2f);
    ASSERT_NE(stream, nullptr);
    stream->SetRepeat(true);
    EXPECT_TRUE(stream->GetRepeat());
    stream->Play();
    int last = 0;
    bool wrapped = false;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const int now = stream->GetPosition();
            // The margin of 1000 frames keeps a small backward step in the reported position from
            // counting as a wrap. In this clip of 8820 frames, 8700 followed by 200 counts,
            // because 200 is below 7700.
            wrapped = wrapped || now < last - 1000;
            last = now;
            return wrapped;
        }));
    EXPECT_TRUE(stream->IsPlaying());
    stream->SetRepeat(false);
    // Turning repeat off in the middle of a pass must let the sound run out and stop by itself.
    ASSERT_TRUE(WaitFor([&] { return !stream->IsPlaying(); }));
}

TEST_P(OpenAlStreamTest, VolumeAndPanAreClamped)
{
    OutputStreamPtr stream = Open(8000, 0.2f);
    ASSERT_NE(stream, nullptr);
    // Each pair is the value set and the value that must be read back: volume is held to 0..1, pan
    // below to -1..1.
    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& [in, out] : volumes)
    {
        stream->SetVolume(in);
        EXPECT_FLOAT_EQ(stream->GetVolume(), out);
    }
    const std::pair<float, float> pans[] = {{0.5f, 0.5f}, {3.0f, 1.0f}, {-3.0f, -1.0f}};
    for (const auto& [in, out] : pans)
    {
        stream->SetPan(in);
        EXPECT_FLOAT_EQ(stream->GetPan(), out);
    }
}

TEST_P(OpenAlStreamTest, ManyStreamsAtOnce)
{
    std::vector<OutputStreamPtr> streams;
    for (int i = 0; i < 8; ++i)
    {
        // Mono and stereo alternate, so both layouts are mixed at the same time.
        streams.push_back(Open(22050, 1.0f, 1 + i % 2));
        ASSERT_NE(streams.back(), nullptr);
        streams.back()->Play();
    }
    for (auto& s : streams)
        ASSERT_TRUE(WaitFor([&] { return s->GetPosition() > 0; }));
    // Releasing the streams without Stop must work while their sound is still being mixed.
    streams.clear(); // destroyed while playing
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenAlStreamTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Streamed" : "InMemory"; });

// A plain TEST takes no parameter and no fixture, so it runs once and opens its own device.
TEST(OpenAlStreamTest, OpeningNeedsASource)
{
    AudioDevicePtr device = OpenDevice("");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->OpenSound(nullptr, true), nullptr);
    EXPECT_EQ(OpenSound(nullptr, nullptr, false), nullptr);
}

} // namespace

namespace
{

// A source whose format says whatever the test wants: OpenAL streams size
// their buffers from it.
class ClaimingSource : public SampleSource
{
public:
    ClaimingSource(int channels, int rate, int length, int frames)
        : channels(channels), rate(rate), length(length), frames(frames)
    {
    }
    int GetChannelCount() const override { return channels; }
    int GetSampleRate() const override { return rate; }
    SampleFormat GetSampleFormat() const override { return SampleFormat::Int16; }
    // Hands out a constant sample until the frames run out. With 64 frames and position 50, a
    // request for 30 fills and returns 14, and the next returns 0.
    int Read(int frameCount, int16_t* buffer) override
    {
        const int n = std::min(frameCount, frames - position);
        std::fill(buffer, buffer + size_t(std::max(n, 0)) * size_t(channels), int16_t(100));
        position += std::max(n, 0);
        return std::max(n, 0);
    }
    void Reset() override { position = 0; }
    bool IsSeekable() const override { return true; }
    // The claimed length, kept apart from the number of frames Read really delivers.
    int GetLength() const override { return length; }
    void SetPosition(int frame) override { position = std::clamp(frame, 0, frames); }
    int GetPosition() const override { return position; }

private:
    int channels, rate, length, frames, position = 0;
};

} // namespace

// Runs for both kinds too, although it stands below the instantiation: GoogleTest expands the
// parameters when the run starts.
TEST_P(OpenAlStreamTest, FormatsBeyondWhatASoundHasAreRefusedBeforeAnyBufferIsSized)
{
    struct Case
    {
        const char* name;
        int channels, rate;
    };
    // 397 channels at a billion frames a second would ask for 52 GB of buffers.
    const Case cases[] = {{"397 channels at a billion Hz", 397, 1000000000},
                          {"a billion Hz", 2, 1000000000},
                          {"nine channels", 9, 44100}};
    // The last two cases break one limit each, the rate or the channel count, so neither check can
    // hide the lack of the other.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OutputStreamPtr stream =
            OpenSound(device, std::make_shared<ClaimingSource>(c.channels, c.rate, 64, 64), GetParam());
        // Entered only when a format was not refused; the stream is then also played before the
        // check below fails the case.
        if (stream)
        {
            stream->Play();
        }
        EXPECT_EQ(stream, nullptr);
    }
}
