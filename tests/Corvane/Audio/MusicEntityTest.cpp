/*
 * Tests the music entity that scripts use: how it drives the manager's track of the same name, and
 * how its end handlers reach Lua. An entity is made from a name alone; the fixture supplies the
 * manager with the music "theme" and the sound "click". To test an ending, a test moves the stream
 * close to its end and calls Update, which announces it. The Lua handlers count their calls in
 * globals, which the tests read back through luabind.
 */
#include "Corvane/Audio/MusicEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/SoundEntity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "tests/support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <luabind/detail/class_registry.hpp>
#include <memory>
#include <thread>

using namespace OrvexFramework;
using Corvane::CMusicEntity;
using Corvane::CScriptManager;
namespace audio = platform::audio;

namespace
{

// The script state with every class of the registration table registered.
lua_State* ScriptState()
{
    // The state is shared by all tests in the process, so globals outlive a test. Each test that
    // counts calls sets its counter to 0 in its own script.
    return CScriptManager::GetInstance().GetLuaState();
}

// A manager on the device without output with one five-second piece "theme".
class CMusicEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Corvane::CHtmlLog::GetInstance().SetPath(folder.path + "/Log.html");
        manager.SetDevice(audio::OpenDevice("null"));
        ASSERT_TRUE(manager.LoadMusic(
            "theme", folder.Tone("theme.wav", audio::FileFormat::Wav, 8000, 1, 5.0f, 440.0f), 1.0f));
        ASSERT_TRUE(manager.LoadSound(
            "click", folder.Tone("click.wav", audio::FileFormat::Wav, 8000, 1, 5.0f, 440.0f), 1.0f));
        track = manager.GetMusicTrack("theme");
        ASSERT_NE(track, nullptr);
    }
    void NearTheEnd()
    {
        // The theme has 40000 frames at 8000 a second, so this moves to frame 39200.
        track->GetStream()->SetPosition(track->GetStream()->GetLength() - 800);
    } // 0.1 s left

    // Members are destroyed in reverse order: the folder, declared first, outlives the manager
    // whose tracks were loaded from it.
    testsupport::ScratchFolder folder;
    CAudioManager manager; // outlives the entities, as in the engine
    CEntityManager entities;
    CMusicTrack* track = nullptr;
};

TEST_F(CMusicEntityTest, WithoutATrackEverythingIsANoOp)
{
    // Three ways to have no track: an empty name, an unknown one, and the name of a sound, which
    // is not found among the music.
    for (const char* name : {"", "nothing", "click"})
    {
        CMusicEntity entity(name);
        EXPECT_EQ(entity.GetTrack(), nullptr);
        EXPECT_FALSE(entity.IsVisible());
        entity.PlayMusic(true);
        entity.PlayMusic(true, "Handler");
        entity.SetVolume(0.5f);
        entity.SetFadingRate(3.0f);
        entity.PauseMusic();
        entity.StopMusic(false);
        EXPECT_FALSE(entity.IsPlaying());
        EXPECT_FALSE(entity.IsFading());
        // The rate of 3 set above had no track to go to, so the answer is the default of 1.
        EXPECT_FLOAT_EQ(entity.GetFadingRate(), 1.0f);
    }
    EXPECT_FALSE(track->IsPlaying());
}

TEST_F(CMusicEntityTest, PlaysPausesAndStops)
{
    CMusicEntity entity("theme");
    entity.PlayMusic(false);
    EXPECT_TRUE(entity.IsPlaying());
    EXPECT_FALSE(entity.IsFading());
    track->GetStream()->SetPosition(8000);
    entity.PauseMusic();
    EXPECT_TRUE(track->IsPaused());
    EXPECT_FALSE(entity.IsPlaying());
    entity.PlayMusic(true);
    EXPECT_TRUE(entity.IsPlaying());
    // The piece was paused at frame 8000, 1 s in. A position at or beyond that shows that playing
    // resumed there instead of starting over.
    EXPECT_GE(track->GetStream()->GetPosition(), 8000);
    EXPECT_FLOAT_EQ(track->GetFade(), CTrack::MAX_FADE); // continued, not faded in again

    entity.StopMusic(true);
    EXPECT_TRUE(track->IsFadingOut());
    // A stop without a fade cuts short the fade-out that is already running.
    entity.StopMusic(false);
    EXPECT_FALSE(entity.IsPlaying());
}

TEST_F(CMusicEntityTest, VolumeIsTheTracksOwnClamped)
{
    CMusicEntity entity("theme");
    // The category volume is lowered to show that it stays out of the track's own: 0.7 has to come
    // back as 0.7, not as 0.35.
    manager.SetMusicVolume(0.5f);
    const std::pair<float, float> cases[] = {{0.7f, 0.7f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& [in, stored] : cases)
    {
        entity.SetVolume(in);
        EXPECT_FLOAT_EQ(track->GetVolume(), stored) << in;
    }
    entity.SetFadingRate(-2.0f);
    // The rate has a lower limit of 0.01, so a negative value cannot turn a fade round.
    EXPECT_FLOAT_EQ(entity.GetFadingRate(), 0.01f);
}

TEST_F(CMusicEntityTest, DestructionStopsAtOnceAndDropsTheHandler)
{
    ScriptState();
    CScriptManager::GetInstance().RunString(
        "musicEnded = 0 function OnThemeEnd() musicEnded = musicEnded + 1 end");
    auto entity = std::make_unique<CMusicEntity>("theme");
    entity->PlayMusic(true, "OnThemeEnd");
    // Half a second is a small part of the fade-in, so the entity is destroyed in the middle of
    // it.
    manager.Update(0.5f);
    ASSERT_TRUE(track->IsFadingIn());
    entity.reset();
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_FALSE(track->IsFadeEnabled());
    // This is the place and the Update at which a handler still attached to a playing track would
    // be called. The counter has to stay at 0.
    NearTheEnd();
    manager.Update(0.01f);
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["musicEnded"]), 0);
}

TEST_F(CMusicEntityTest, EndHandlersCallTheScriptOnce)
{
    lua_State* L = ScriptState();
    CScriptManager::GetInstance().RunString(
        "calls = 0 function OnEnd() calls = calls + 1 end "
        "listener = { n = 0 } function listener:Done() self.n = self.n + 1 end");
    CMusicEntity entity("theme");
    entity.PlayMusic(true, "OnEnd");
    manager.Update(0.01f);
    NearTheEnd();
    manager.Update(0.01f);
    // The second Update is still near the end and must not call the handler again.
    manager.Update(0.01f);
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["calls"]), 1);

    // Here the handler is a method of a Lua table, which has to arrive as self for its own counter
    // to rise.
    entity.PlayMusic(false, "Done", luabind::globals(L)["listener"]);
    track->GetStream()->SetPosition(track->GetStream()->GetLength()); // played to its end
    manager.Update(0.01f);
    manager.Update(0.01f);
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["listener"]["n"]), 1);

    // A handler that names nothing is reported by the guarded call and goes no further.
    entity.PlayMusic(false, "NoSuchFunction");
    track->GetStream()->SetPosition(track->GetStream()->GetLength());
    manager.Update(0.01f);
    // The callback is used up even when the script call fails, so the error is not repeated in
    // each frame.
    EXPECT_FALSE(track->HasEndCallback());
}

// The script loops the music from its end handler, started with a fade: the
// handler runs once for each time the music ends, and the music goes on.
TEST_F(CMusicEntityTest, AHandlerThatPlaysTheMusicAgainRunsOncePerEnd)
{
    lua_State* L = ScriptState();
    CScriptManager::GetInstance().RunString("ends = 0 "
                                            "function OnLoopEnd() ends = ends + 1 "
                                            "  loop:PlayMusic(true, 'OnLoopEnd') end");
    CMusicEntity entity("theme");
    // The script reaches the entity through a plain pointer that Lua does not own.
    luabind::globals(L)["loop"] = &entity;
    entity.PlayMusic(true, "OnLoopEnd");
    for (int end = 1; end <= 2; ++end)
    {
        NearTheEnd(); // 0.1 s left, inside the last 0.2 s in which the end is announced
        // The stream moves in real time, so the loop sleeps as well as updating. The handler
        // attaches itself again while the old end is still close, and the following frames must
        // not take that same end for a new one.
        for (int frame = 0; frame < 15; ++frame) // 0.15 s of frames: past the end
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            manager.Update(0.01f);
        }
        EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["ends"]), end);
        EXPECT_TRUE(entity.IsPlaying()) << "played again after end " << end;
    }
    // The entity is a local variable, so the global that points to it is cleared before it goes.
    luabind::globals(L)["loop"] = luabind::nil;
}

// The same loop through OpenAL Soft (its null output, in real time) on a piece
// of 0.6 s: each call comes in the last moments of a play-through, and the
// piece has started again before the next one.
TEST_F(CMusicEntityTest, AHandlerThatPlaysTheMusicAgainRunsOncePerEndThroughOpenAl)
{
    CAudioManager openal;
    openal.SetDevice(audio::OpenDevice(""));
    ASSERT_TRUE(openal.LoadMusic(
        "short", folder.Tone("short.wav", audio::FileFormat::Wav, 44100, 1, 0.6f, 440.0f), 1.0f));
    lua_State* L = ScriptState();
    CScriptManager::GetInstance().RunString("ends = 0 "
                                            "function OnLoopEnd() ends = ends + 1 "
                                            "  loop:PlayMusic(true, 'OnLoopEnd') end");
    CMusicEntity entity("short");
    // The piece exists only in this second manager, so a track here shows that the entity did not
    // look in the fixture's.
    ASSERT_NE(entity.GetTrack(), nullptr);
    CMusicTrack& piece = *entity.GetTrack();
    luabind::globals(L)["loop"] = &entity;
    entity.PlayMusic(true, "OnLoopEnd");
    int ends = 0;
    bool startedAgain = true; // the first play-through has just started
    const auto start = std::chrono::steady_clock::now();
    // At 0.6 s a play-through, 1.4 s covers two whole ones, ending near 0.6 s and 1.2 s. That is
    // where the minimum of two calls below comes from.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1400))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Position and state are read before Update, because the handler called in it may start
        // the piece again.
        const float position = piece.GetPosition();
        const bool playing = piece.IsPlaying(); // not when a stalled frame let it end
        openal.Update(0.01f);
        const int now = luabind::object_cast<int>(luabind::globals(L)["ends"]);
        if (now != ends)
        {
            EXPECT_EQ(now, ends + 1) << "one call in one frame";
            if (playing)
            {
                EXPECT_GT(position, 0.3f) << "called in the last moments, at " << position << " s";
            }
            // A call is accepted only after the position has been seen below 0.2 s since the last
            // one. The flag is cleared at each call and set again by the early part of the next
            // play-through.
            EXPECT_TRUE(startedAgain) << "called twice for the play-through ending at " << position << " s";
            if (!startedAgain)
                break;
            ends = now;
            startedAgain = false;
        }
        else if (position < 0.2f)
            startedAgain = true;
    }
    EXPECT_GE(ends, 2);
    EXPECT_TRUE(entity.IsPlaying());
    luabind::globals(L)["loop"] = luabind::nil;
}

TEST_F(CMusicEntityTest, ScriptClassesAndFactories)
{
    // Both classes come from the registration table, after their base.
    lua_State* L = ScriptState();
    // A null result from the registry would mean that the class was not registered in this state.
    for (const std::type_info* type : {&typeid(CMusicEntity), &typeid(Corvane::CSoundEntity)})
        EXPECT_NE(luabind::detail::class_registry::get_registry(L)->find_class(luabind::type_id(*type)),
                  nullptr)
            << type->name();
    // The objects are locals of the script and their results go into globals, which stay readable
    // after the chunk has ended.
    CScriptManager::GetInstance().RunString(
        "local m = CreateMusicEntity('theme') m:PlayMusic(false) musicPlaying = m:IsPlaying() "
        "m:SetFadingRate(2) musicRate = m:GetFadingRate() m:PauseMusic() musicPaused = not m:IsPlaying() "
        "m:SetXY(3, 4) musicX = m:GetX() "
        "local s = CreateSoundEntity('click') s:SetVolume(0.5) s:PlaySound(true) soundPlaying = "
        "s:IsPlaying() "
        // The entity's own Stop and Go reach the sound entity's overrides.
        "s:Stop() soundPausedByEntity = not s:IsPlaying() and s:IsPaused() s:Go() soundGoes = s:IsPlaying() "
        "s:SetCyclic(false) s:StopSound() soundStopped = not s:IsPlaying() "
        "s:SetFading(true) soundFading = s:IsFading() noTrack = "
        "CreateSoundEntity('nothing'):GetFadingRate()");
    const luabind::object globals = luabind::globals(L);
    // Indexing gives a luabind proxy. The lambda turns it into a real object for the casts below.
    auto global = [&globals](const char* name) { return luabind::object(globals[name]); };
    EXPECT_TRUE(luabind::object_cast<bool>(global("musicPlaying")));
    EXPECT_FLOAT_EQ(luabind::object_cast<float>(global("musicRate")), 2.0f);
    EXPECT_TRUE(luabind::object_cast<bool>(global("musicPaused")));
    EXPECT_FLOAT_EQ(luabind::object_cast<float>(global("musicX")), 3.0f);
    EXPECT_TRUE(luabind::object_cast<bool>(global("soundPlaying")));
    EXPECT_TRUE(luabind::object_cast<bool>(global("soundPausedByEntity")));
    EXPECT_TRUE(luabind::object_cast<bool>(global("soundGoes")));
    EXPECT_TRUE(luabind::object_cast<bool>(global("soundFading")));
    EXPECT_TRUE(luabind::object_cast<bool>(global("soundStopped")));
    EXPECT_FLOAT_EQ(luabind::object_cast<float>(global("noTrack")), 1.0f);
    // One music and two sound entities were made. The one named "nothing" counts too, although it
    // has no track.
    EXPECT_EQ(entities.GetPendingEntities().size(), 3u);
    // The volume set by the script reached the manager's own track.
    EXPECT_FLOAT_EQ(manager.GetSoundTrack("click")->GetVolume(), 0.5f);
}

} // namespace
