/*
 * Tests how the audio manager loads, plays, fades, pauses, stops and deletes its tracks. The
 * fixture gives each test a manager on a device without output, a five-second clip and a log file
 * in a temporary folder. Tests load that one clip under several names, move the fades on by
 * calling Update themselves, and read the results from the tracks, their streams or the log.
 * Managers with no device, or whose device could not be opened, are made inside the tests
 * concerned.
 */
#include "Corvane/Audio/AudioManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/audio/openal/OpenAlDevice.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/OpenAlProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdlib.h>

using namespace OrvexFramework;
namespace audio = platform::audio;

namespace
{

// A file that cannot be opened gives an empty string, so the log can be read before anything has
// been written to it.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A manager on the device without output, clips of five seconds written to a
// folder of the test's own, and the HTML log pointed into that folder.
class CAudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/velmora-audiomanager-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        root = mkdtemp(tmpl);
        logPath = root + "/Log.html";
        // The log is shared by the whole process, so its path is set anew for each test.
        Corvane::CHtmlLog::GetInstance().SetPath(logPath);
        clip = root + "/clip.wav";
        // At 8000 frames a second the clip has 40000 frames. Stream positions in the tests below
        // count these frames: 16000 is 2 s in, 20000 is 2.5 s.
        ASSERT_TRUE(audio::WriteSoundFile(clip, audio::FileFormat::Wav, 8000, 1,
                                          audio::MakeTone(8000, 1, 5.0f, 440.0f, 0.5f)));
        manager.SetDevice(audio::OpenDevice("null"));
        ASSERT_TRUE(manager.HasDevice());
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string Log() const { return Slurp(logPath); }
    void Run(CAudioManager& m, float seconds, float step = 0.1f)
    {
        // Rounding keeps the count right when the float division falls just under a whole number:
        // 5 s in steps of 0.1 s has to give 50 updates, not 49.
        const long steps = std::lround(seconds / step);
        for (long i = 0; i < steps; ++i)
            m.Update(step);
    }

    std::string root, logPath, clip;
    CAudioManager manager;
};

TEST_F(CAudioManagerTest, StartsWithTheDefaults)
{
    CAudioManager fresh;
    EXPECT_FALSE(fresh.HasDevice());
    EXPECT_FLOAT_EQ(fresh.GetSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.GetMusicVolume(), 0.8f);
    // At 0.2 a second a whole fade takes 5 s, which is why the fade tests below run the manager
    // that long.
    EXPECT_FLOAT_EQ(fresh.GetFadeRate(), 0.2f);
    EXPECT_EQ(fresh.GetCurrentMusicTrackName(), "");
}

TEST_F(CAudioManagerTest, CategoryVolumesAreClamped)
{
    // Each pair is the value set and the value expected back: 2.0 is cut to 1.0, -0.5 is raised to
    // 0.0, and values from 0 to 1 stay as they are.
    const std::pair<float, float> cases[] = {{2.0f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}};
    for (const auto& [in, stored] : cases)
    {
        manager.SetSoundVolume(in);
        manager.SetMusicVolume(in);
        EXPECT_FLOAT_EQ(manager.GetSoundVolume(), stored) << in;
        EXPECT_FLOAT_EQ(manager.GetMusicVolume(), stored) << in;
    }
}

TEST_F(CAudioManagerTest, WithoutADeviceEverythingSucceedsSilently)
{
    CAudioManager silent;
    const std::string before = Log();
    // Without a device a load returns true even for a file that does not exist, writes nothing to
    // the log and keeps no track, so the counts and lookups below find nothing.
    EXPECT_TRUE(silent.LoadSound("s", root + "/missing.wav", 1.0f));
    EXPECT_TRUE(silent.LoadMusic("m", root + "/missing.ogg", 1.0f));
    EXPECT_TRUE(silent.LoadAmbientSound("a", clip, 1.0f));
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(silent.GetSoundTrackCount() + silent.GetMusicTrackCount() + silent.GetAmbientTrackCount(), 0u);
    EXPECT_FALSE(silent.HasSound("s"));
    EXPECT_FALSE(silent.HasMusic("m"));
    EXPECT_FALSE(silent.HasAmbientSound("a"));
    EXPECT_EQ(silent.GetSoundTrack("s"), nullptr);
    EXPECT_EQ(silent.GetMusicTrack("m"), nullptr);
    EXPECT_EQ(silent.GetAmbientTrack("a"), nullptr);
    // None of these names has a track. The calls have to return quietly and leave both current
    // names empty.
    silent.PlaySound("s", true);
    silent.PlayMusic("m", true);
    silent.PlayAmbientSound("a", false);
    silent.PauseMusic();
    silent.ResumeMusic();
    silent.StopMusic("m", true);
    silent.StopMusicImmediately("m");
    silent.StopAmbientSound("a", true);
    silent.StopAmbientSoundImmediately("a");
    silent.Update(0.1f);
    EXPECT_EQ(silent.GetCurrentMusicTrackName(), "");
    EXPECT_EQ(silent.GetCurrentAmbientSoundName(), "");
}

TEST_F(CAudioManagerTest, WithoutASoundOutputSoundsStillHaveTheirLengthsAndPositions)
{
    if (!testsupport::OpenAlSettingsAreThisTestsAlone())
        GTEST_SKIP() << "needs a process of its own (run it through CTest)";
    // OpenAL reads this when the process first opens an output: no output
    // of that name exists, as on a machine without a sound card.
    setenv("ALSOFT_DRIVERS", "none-here", 1);
    CAudioManager silent;
    // A false result here still leaves a manager that keeps tracks, unlike the one in the test
    // above, which never tried to open a device.
    EXPECT_FALSE(silent.OpenDevice()) << "the engine is told there is no sound output";
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Scripts that time things by a sound's length see what they see with sound.
    ASSERT_TRUE(silent.LoadSound("s", clip, 1.0f));
    ASSERT_TRUE(silent.HasSound("s"));
    EXPECT_FLOAT_EQ(silent.GetSoundTrack("s")->GetLength(), 5.0f);
    ASSERT_TRUE(silent.LoadMusic("m", clip, 1.0f));
    silent.PlayMusic("m", false);
    EXPECT_EQ(silent.GetCurrentMusicTrackName(), "m");
    CMusicTrack* music = silent.GetMusicTrack("m");
    ASSERT_NE(music, nullptr);
    // No Update has run since PlayMusic: the position has to move by itself in real time, so the
    // test waits for it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return music->GetPosition() > 0.0f; })) << "the position moves on";
    silent.Update(0.1f);
    // A file that cannot be read is reported as it is with sound.
    const std::string before = Log();
    EXPECT_FALSE(silent.LoadMusic("gone", root + "/missing.ogg", 1.0f));
    EXPECT_NE(Log(), before);
}

TEST_F(CAudioManagerTest, UnreadableFilesAreLoggedAsWarnings)
{
    // One table serves the three loaders through member pointers. The texts are compared with the
    // log letter by letter.
    struct Case
    {
        bool (CAudioManager::*load)(const std::string&, const std::string&, float);
        const char* text;
    };
    const Case cases[] = {
        {&CAudioManager::LoadSound, "Can't load sound. file = "},
        {&CAudioManager::LoadMusic, "Can't load music. file = "},
        {&CAudioManager::LoadAmbientSound, "Can't load ambiend sound. file = "},
    };
    const std::string notSound = root + "/notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loads try to read it.
    std::ofstream(notSound) << "not a sound";
    for (const Case& c : cases)
    {
        // The two files fail in different ways: one does not exist, the other exists but holds no
        // sound.
        for (const std::string& file : {root + "/missing.wav", notSound})
        {
            EXPECT_FALSE((manager.*c.load)("x", file, 1.0f));
            EXPECT_NE(Log().find(std::string(c.text) + file), std::string::npos) << c.text << file;
        }
    }
    EXPECT_EQ(manager.GetSoundTrackCount() + manager.GetMusicTrackCount() + manager.GetAmbientTrackCount(),
              0u);

    // A name with markup in it is shown as text.
    EXPECT_FALSE(manager.LoadMusic("x", root + "/<b>bold</b>&.ogg", 1.0f));
    // The log is HTML, so < has to arrive as &lt; and & as &amp;. The last check makes sure that
    // the raw tag was not written as well.
    EXPECT_NE(Log().find("Can't load music. file = " + root + "/&lt;b&gt;bold&lt;/b&gt;&amp;.ogg"),
              std::string::npos);
    EXPECT_EQ(Log().find("<b>bold"), std::string::npos);
}

TEST_F(CAudioManagerTest, LoadsKeepDuplicatesAndLookupsTakeTheFirst)
{
    // The volumes differ so that the lookup below shows which of the two tracks it found: 0.5
    // means the first.
    ASSERT_TRUE(manager.LoadSound("click", clip, 0.5f));
    ASSERT_TRUE(manager.LoadSound("click", clip, 1.5f));
    ASSERT_TRUE(manager.LoadMusic("theme", clip, 1.0f));
    ASSERT_TRUE(manager.LoadAmbientSound("wind", clip, -1.0f));
    EXPECT_EQ(manager.GetSoundTrackCount(), 2u);
    CSoundTrack* first = manager.GetSoundTrack("click");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.5f);
    EXPECT_NEAR(first->GetLength(), 5.0f, 1e-3);
    EXPECT_TRUE(manager.HasSound("click"));
    // Names are case-sensitive, and each kind of track has its own: "theme" is music and no sound.
    EXPECT_FALSE(manager.HasSound("Click"));
    EXPECT_FALSE(manager.HasSound("theme"));
    EXPECT_TRUE(manager.HasMusic("theme"));
    EXPECT_TRUE(manager.HasAmbientSound("wind"));
    // The volume of -1 given at loading was raised to 0.
    EXPECT_FLOAT_EQ(manager.GetAmbientTrack("wind")->GetVolume(), 0.0f);

    manager.PlaySound("click", false);
    EXPECT_TRUE(first->IsPlaying());
    // A playing first track is not passed over for its idle duplicate.
    EXPECT_FALSE(manager.GetSoundTrack("click") != first);
}

TEST_F(CAudioManagerTest, PlayMusicCrossFades)
{
    ASSERT_TRUE(manager.LoadMusic("a", clip, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("b", clip, 1.0f));
    CMusicTrack* a = manager.GetMusicTrack("a");
    CMusicTrack* b = manager.GetMusicTrack("b");
    manager.PlayMusic("a", true);
    Run(manager, 5.0f);
    EXPECT_FLOAT_EQ(a->GetFade(), CTrack::MAX_FADE);

    manager.PlayMusic("b", true);
    // The current name changes at once, although the old piece is still heard while it fades.
    EXPECT_EQ(manager.GetCurrentMusicTrackName(), "b");
    EXPECT_TRUE(a->IsFadingOut());
    EXPECT_TRUE(b->IsFadingIn());
    EXPECT_FLOAT_EQ(b->GetFade(), CTrack::MIN_FADE);
    Run(manager, 2.5f);
    // In 2.5 s at 0.2 a second each fade moves by 0.5: the old piece falls from its upper bound to
    // 0.499, the new one rises from its lower bound to 0.501.
    EXPECT_NEAR(a->GetFade(), 0.499f, 1e-3);
    EXPECT_NEAR(b->GetFade(), 0.501f, 1e-3);
    // By now "a" has had 7.5 s of updates on a clip of 5 s. The time given to Update moves the
    // fades, not the position in the stream.
    EXPECT_TRUE(a->IsPlaying());
    Run(manager, 2.5f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(CAudioManagerTest, PlayingTheCurrentMusicWithoutFadingRestartsIt)
{
    ASSERT_TRUE(manager.LoadMusic("a", clip, 1.0f));
    CMusicTrack* a = manager.GetMusicTrack("a");
    manager.PlayMusic("a", false);
    a->GetStream()->SetPosition(20000);
    manager.PlayMusic("a", false);
    EXPECT_TRUE(a->IsPlaying());
    // The position was set to 2.5 s, so anything under 1 s proves a restart. Exactly zero is not
    // asked for, as the stream may already have moved on.
    EXPECT_LT(a->GetPosition(), 1.0f);
    EXPECT_EQ(manager.GetCurrentMusicTrackName(), "a");
}

TEST_F(CAudioManagerTest, StopMusicForgetsOnlyTheCurrentPiece)
{
    ASSERT_TRUE(manager.LoadMusic("a", clip, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("b", clip, 1.0f));
    manager.PlayMusic("a", false);
    manager.StopMusic("b", false);
    EXPECT_EQ(manager.GetCurrentMusicTrackName(), "a");
    // The next piece therefore still replaces it: never two at once.
    manager.PlayMusic("b", false);
    EXPECT_FALSE(manager.GetMusicTrack("a")->IsPlaying());
    EXPECT_TRUE(manager.GetMusicTrack("b")->IsPlaying());

    // With a fade the name is cleared at once, while the track itself plays on until its fade has
    // ended.
    manager.StopMusic("b", true);
    EXPECT_EQ(manager.GetCurrentMusicTrackName(), "");
    EXPECT_TRUE(manager.GetMusicTrack("b")->IsFadingOut());
    manager.StopMusic("nothing", true);
}

TEST_F(CAudioManagerTest, StopImmediatelyKeepsTheCurrentName)
{
    ASSERT_TRUE(manager.LoadAmbientSound("wind", clip, 1.0f));
    manager.PlayAmbientSound("wind", true);
    CAmbientSoundTrack* wind = manager.GetAmbientTrack("wind");
    // The immediate stop also ends the fade but leaves the name in place. The ordinary stop below
    // then clears it, even though the track is silent already.
    manager.StopAmbientSoundImmediately("wind");
    EXPECT_FALSE(wind->IsPlaying());
    EXPECT_FALSE(wind->IsFadeEnabled());
    EXPECT_EQ(manager.GetCurrentAmbientSoundName(), "wind");
    manager.StopAmbientSound("wind", false);
    EXPECT_EQ(manager.GetCurrentAmbientSoundName(), "");
}

TEST_F(CAudioManagerTest, PauseAndResumeTheCurrentMusic)
{
    ASSERT_TRUE(manager.LoadMusic("a", clip, 1.0f));
    int ended = 0;
    manager.PauseMusic(); // no current music: nothing
    CMusicTrack* a = manager.GetMusicTrack("a");
    a->Play([&] { ++ended; });
    manager.PlayMusic("a", true); // current now; Play without callback
    manager.PauseMusic();
    EXPECT_TRUE(a->IsPaused());
    EXPECT_FALSE(a->IsPlaying());
    manager.ResumeMusic();
    EXPECT_FALSE(a->IsPaused());
    EXPECT_TRUE(a->IsPlaying());

    // Paused, then played again with a fade: it goes on where it was.
    Run(manager, 5.0f);
    manager.PauseMusic();
    a->GetStream()->SetPosition(16000);
    // The fade was complete before the pause. Had this call begun a new one, a second of updates
    // would have brought it only to about 0.2 and not to MAX_FADE.
    manager.PlayMusic("a", true);
    Run(manager, 1.0f);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(a->IsFadingOut());
    EXPECT_GE(a->GetStream()->GetPosition(), 16000);
    EXPECT_FLOAT_EQ(a->GetFade(), CTrack::MAX_FADE);
}

TEST_F(CAudioManagerTest, CategoryVolumeReachesTracksAtTheirNextUpdate)
{
    ASSERT_TRUE(manager.LoadMusic("a", clip, 1.0f));
    ASSERT_TRUE(manager.LoadSound("s", clip, 1.0f));
    manager.PlayMusic("a", false);
    manager.PlaySound("s", false);
    manager.SetMusicVolume(0.5f);
    manager.SetSoundVolume(0.3f);
    manager.Update(0.01f);
    // At a track volume of 1 the streams are expected 0.01 below their category volume: 0.49 for
    // 0.5 and 0.29 for 0.3.
    EXPECT_FLOAT_EQ(manager.GetMusicTrack("a")->GetStream()->GetVolume(), 0.49f);
    EXPECT_FLOAT_EQ(manager.GetSoundTrack("s")->GetStream()->GetVolume(), 0.29f);
}

TEST_F(CAudioManagerTest, DestructionDeletesEveryTrack)
{
    // The counter is global and may already include other tracks, so only the difference is
    // compared.
    const int before = liveTrackCount;
    {
        CAudioManager other;
        other.SetDevice(audio::OpenDevice("null"));
        ASSERT_TRUE(other.LoadSound("s", clip, 1.0f));
        ASSERT_TRUE(other.LoadMusic("m", clip, 1.0f));
        ASSERT_TRUE(other.LoadAmbientSound("a", clip, 1.0f));
        EXPECT_EQ(liveTrackCount, before + 3);
    }
    EXPECT_EQ(liveTrackCount, before);
}

} // namespace
