// What OpenAL actually plays, captured through OpenAL Soft's "wave" output.
// Each test needs a process of its own (as CTest runs them): OpenAL reads its
// settings when the process first opens an output.
#include "platform/audio/openal/OpenAlStream.h"

#include "platform/audio/AudioDevice.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/OpenAlProcess.h"

#include <gtest/gtest.h>

using namespace platform::audio;
using namespace testsupport;

namespace
{

constexpr double LOW = 500.0;
constexpr double HIGH = 1500.0;
constexpr size_t WINDOW = 882; // 20 ms at 44.1 kHz: both tones fall on whole bins

struct Levels
{
    double low = 0.0, high = 0.0; // the loudest 20 ms window of each tone
};

Levels Loudest(const std::vector<int16_t>& samples, int channels, int rate)
{
    Levels best;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (size_t at = 0; at + WINDOW <= frames; at += WINDOW)
    {
        best.low = std::max(best.low, ToneLevel(samples, channels, rate, at, WINDOW, LOW));
        best.high = std::max(best.high, ToneLevel(samples, channels, rate, at, WINDOW, HIGH));
    }
    return best;
}

class OpenAlStreamCaptureTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!testsupport::OpenAlSettingsAreThisTestsAlone())
            GTEST_SKIP() << "needs a process of its own (run it through CTest)";
    }

    // Plays both tones at the given volumes together and captures the output.
    void Capture(float lowVolume, float highVolume)
    {
        WaveCapture capture(folder);
        const std::string low = folder.Tone("low.wav", FileFormat::Wav, 22050, 1, 0.4f, LOW, 0.4f);
        const std::string high = folder.Tone("high.ogg", FileFormat::OggVorbis, 48000, 2, 0.4f, HIGH, 0.4f);
        {
            AudioDevicePtr device = OpenDevice("");
            ASSERT_NE(device, nullptr);
            OutputStreamPtr a = OpenSound(device, OpenSampleSource(low), GetParam());
            OutputStreamPtr b = OpenSound(device, OpenSampleSource(high), true);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            a->SetVolume(lowVolume);
            b->SetVolume(highVolume);
            a->Play();
            b->Play();
            ASSERT_TRUE(WaitFor([&] { return !a->IsPlaying() && !b->IsPlaying(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the tail reaches the file
        }
        ASSERT_TRUE(capture.Read(samples, channels, rate));
        ASSERT_EQ(rate, 44100);
        ASSERT_EQ(channels, 2);
        ASSERT_GT(samples.size(), static_cast<size_t>(rate) * channels * 3 / 10);
    }

    ScratchFolder folder;
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
};

TEST_P(OpenAlStreamCaptureTest, TwoStreamsAreHeardTogether)
{
    Capture(1.0f, 1.0f);
    if (HasFatalFailure())
        return;
    // Some window holds both tones at once, each well above the noise.
    const size_t frames = samples.size() / 2;
    int together = 0;
    for (size_t at = 0; at + WINDOW <= frames; at += WINDOW)
    {
        const double low = ToneLevel(samples, channels, rate, at, WINDOW, LOW);
        const double high = ToneLevel(samples, channels, rate, at, WINDOW, HIGH);
        if (low > 0.1 && high > 0.1)
            ++together;
    }
    EXPECT_GE(together, 15) << Loudest(samples, channels, rate).low << " "
                            << Loudest(samples, channels, rate).high; // 0.3 s of the 0.4 s
}

TEST_P(OpenAlStreamCaptureTest, VolumeZeroIsSilent)
{
    Capture(0.0f, 0.5f);
    if (HasFatalFailure())
        return;
    // Measured over the whole capture: a tone adds up coherently there, while
    // what the other tone spills into this frequency (where it starts and
    // stops, its coding noise, a late refill) averages away. The tone played
    // at volume 0 must stay far below the one that is heard: played at a gain
    // of 0.002 it would already measure above the bound.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const double low = ToneLevel(samples, channels, rate, 0, frames, LOW);
    const double high = ToneLevel(samples, channels, rate, 0, frames, HIGH);
    EXPECT_GT(Loudest(samples, channels, rate).high, 0.05);
    EXPECT_LT(low, 0.002 * high) << "volume-0 tone " << low << ", heard tone " << high;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenAlStreamCaptureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Streamed" : "InMemory"; });

TEST(OpenAlStreamCaptureTest, StreamPlaysOnWhileTheCallerIsBusy)
{
    if (!testsupport::OpenAlSettingsAreThisTestsAlone())
        GTEST_SKIP() << "needs a process of its own (run it through CTest)";
    ScratchFolder folder;
    WaveCapture capture(folder);
    const std::string file = folder.Tone("long.ogg", FileFormat::OggVorbis, 44100, 1, 0.5f, LOW, 0.5f);
    {
        AudioDevicePtr device = OpenDevice("");
        ASSERT_NE(device, nullptr);
        OutputStreamPtr stream = OpenSound(device, OpenSampleSource(file), true);
        ASSERT_NE(stream, nullptr);
        stream->Play();
        // One long frame: nothing is called until the sound is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(650));
        EXPECT_FALSE(stream->IsPlaying());
    }
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
    ASSERT_TRUE(capture.Read(samples, channels, rate));
    std::vector<double> levels;
    for (size_t at = 0; at + WINDOW <= samples.size() / 2; at += WINDOW)
        levels.push_back(ToneLevel(samples, channels, rate, at, WINDOW, LOW));
    const double loudest = *std::max_element(levels.begin(), levels.end());
    ASSERT_GT(loudest, 0.1);
    size_t first = 0, last = levels.size() - 1;
    while (levels[first] < 0.5 * loudest)
        ++first;
    while (levels[last] < 0.5 * loudest)
        --last;
    // The whole half second, without a gap.
    EXPECT_GE(last - first + 1, 23u);
    for (size_t i = first; i <= last; ++i)
        EXPECT_GT(levels[i], 0.5 * loudest) << "gap in window " << i;
}

TEST(OpenAlStreamCaptureTest, EverythingAtVolumeZeroIsSilence)
{
    if (!testsupport::OpenAlSettingsAreThisTestsAlone())
        GTEST_SKIP() << "needs a process of its own (run it through CTest)";
    ScratchFolder folder;
    WaveCapture capture(folder);
    const std::string file = folder.Tone("a.flac", FileFormat::Flac, 44100, 2, 0.3f, LOW, 0.9f);
    {
        AudioDevicePtr device = OpenDevice("");
        ASSERT_NE(device, nullptr);
        OutputStreamPtr a = OpenSound(device, OpenSampleSource(file), false);
        OutputStreamPtr b = OpenSound(device, OpenSampleSource(file), true);
        a->SetVolume(0.0f);
        b->SetVolume(0.0f);
        a->Play();
        b->Play();
        ASSERT_TRUE(WaitFor([&] { return !a->IsPlaying() && !b->IsPlaying(); }));
    }
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
    ASSERT_TRUE(capture.Read(samples, channels, rate));
    ASSERT_GT(samples.size(), static_cast<size_t>(rate) * channels / 5);
    EXPECT_LE(PeakLevel(samples), 1);
}

} // namespace
