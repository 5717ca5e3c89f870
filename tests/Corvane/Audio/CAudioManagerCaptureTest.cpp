// What the audio manager makes heard, captured through OpenAL Soft's "wave"
// output. Each test needs a process of its own (as CTest runs them).
#include "Corvane/Audio/AudioManager.h"

#include "tests/support/AudioTestSupport.h"
#include "tests/support/OpenAlProcess.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace OrvexFramework;
using namespace testsupport;
namespace audio = platform::audio;

namespace
{

constexpr double FIRST = 500.0;
constexpr double SECOND = 1500.0;
constexpr size_t WINDOW = 882; // 20 ms at 44.1 kHz

class CAudioManagerCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::OpenAlSettingsAreThisTestsAlone())
            GTEST_SKIP() << "needs a process of its own (run it through CTest)";
        capture = std::make_unique<WaveCapture>(folder);
    }

    // Updates the manager with the real frame time until `done` or 3 s.
    static void RunUntil(CAudioManager& manager, const std::function<bool(double)>& done)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            manager.Update(std::chrono::duration<float>(now - last).count());
            last = now;
            const double elapsed = std::chrono::duration<double>(now - start).count();
            if (done(elapsed) || elapsed > 3.0)
                return;
        }
    }

    bool Read()
    {
        if (!capture->Read(samples, channels, rate))
            return false;
        return rate == 44100 && channels == 2;
    }

    ScratchFolder folder;
    std::unique_ptr<WaveCapture> capture;
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
};

TEST_F(CAudioManagerCaptureTest, PlayMusicCrossFadesInTheOutput)
{
    const std::string first =
        folder.Tone("first.ogg", audio::FileFormat::OggVorbis, 44100, 1, 0.5f, FIRST, 0.5f);
    const std::string second =
        folder.Tone("second.wav", audio::FileFormat::Wav, 22050, 1, 0.5f, SECOND, 0.5f);
    {
        CAudioManager manager;
        ASSERT_TRUE(manager.OpenDevice());
        manager.SetMusicVolume(1.0f);
        ASSERT_TRUE(manager.LoadMusic("first", first, 1.0f));
        ASSERT_TRUE(manager.LoadMusic("second", second, 1.0f));
        // A whole fade in a quarter of a second.
        manager.GetMusicTrack("first")->SetFadeSpeed(20.0f);
        manager.GetMusicTrack("second")->SetFadeSpeed(20.0f);

        manager.PlayMusic("first", false);
        RunUntil(manager, [](double t) { return t > 0.12; });
        manager.PlayMusic("second", true);
        CMusicTrack* track = manager.GetMusicTrack("second");
        RunUntil(manager, [track](double) { return !track->IsPlaying(); });
        EXPECT_FALSE(manager.GetMusicTrack("first")->IsPlaying());
    }
    ASSERT_TRUE(Read());

    // Per 20 ms window: how loud each piece is, relative to its loudest.
    std::vector<double> a, b;
    const size_t frames = samples.size() / 2;
    for (size_t at = 0; at + WINDOW <= frames; at += WINDOW)
    {
        a.push_back(ToneLevel(samples, channels, rate, at, WINDOW, FIRST));
        b.push_back(ToneLevel(samples, channels, rate, at, WINDOW, SECOND));
    }
    const double maxA = *std::max_element(a.begin(), a.end());
    const double maxB = *std::max_element(b.begin(), b.end());
    ASSERT_GT(maxA, 0.1);
    ASSERT_GT(maxB, 0.1);

    // First alone, then both at partial levels with the first falling while
    // the second rises, then the second alone. The fade lies between the last
    // window of the first piece alone and the first of the second alone; the
    // first piece's own start (a window it only partly fills) is outside it.
    size_t secondAlone = a.size();
    for (size_t i = 0; i < a.size() && secondAlone == a.size(); ++i)
        if (b[i] > 0.8 * maxB && a[i] < 0.05 * maxA)
            secondAlone = i;
    ASSERT_LT(secondAlone, a.size());
    size_t firstAlone = a.size();
    for (size_t i = 0; i < secondAlone; ++i)
        if (a[i] > 0.8 * maxA && b[i] < 0.05 * maxB)
            firstAlone = i;
    ASSERT_LT(firstAlone, secondAlone);
    int mixed = 0;
    for (size_t i = firstAlone; i < secondAlone; ++i)
        if (a[i] > 0.1 * maxA && a[i] < 0.9 * maxA && b[i] > 0.1 * maxB && b[i] < 0.9 * maxB)
            ++mixed;
    EXPECT_GE(mixed, 3) << "no window with both pieces part-way through their fades";
    // Across the fade the first piece only gets quieter and the second louder
    // (allowing for the level steps landing inside a window).
    for (size_t i = firstAlone + 1; i < secondAlone; ++i)
    {
        EXPECT_LE(a[i], a[i - 1] + 0.05 * maxA) << "window " << i;
        EXPECT_GE(b[i], b[i - 1] - 0.05 * maxB) << "window " << i;
    }
}

TEST_F(CAudioManagerCaptureTest, ZeroCategoryVolumesAreSilent)
{
    const std::string clip = folder.Tone("clip.wav", audio::FileFormat::Wav, 48000, 2, 0.3f, FIRST, 0.9f);
    {
        CAudioManager manager;
        ASSERT_TRUE(manager.OpenDevice());
        manager.SetSoundVolume(0.0f);
        manager.SetMusicVolume(0.0f);
        ASSERT_TRUE(manager.LoadSound("s", clip, 1.0f));
        ASSERT_TRUE(manager.LoadMusic("m", clip, 1.0f));
        ASSERT_TRUE(manager.LoadAmbientSound("a", clip, 1.0f));
        manager.PlaySound("s", false);
        manager.PlayMusic("m", false);
        manager.PlayAmbientSound("a", false);
        CMusicTrack* music = manager.GetMusicTrack("m");
        RunUntil(manager, [music](double) { return !music->IsPlaying(); });
    }
    ASSERT_TRUE(Read());
    ASSERT_GT(samples.size(), static_cast<size_t>(rate) * channels / 5);
    EXPECT_LE(PeakLevel(samples), 1);
}

} // namespace
