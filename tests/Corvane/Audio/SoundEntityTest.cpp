/*
 * Checks an entity that plays a named sound through a track it looks up in the audio manager. Two
 * kinds of pause meet here: Stop and Go, which belong to the entity tree, and PauseSound,
 * StopSound and PlaySound, which a script calls; Go resumes just what Stop paused. The entity
 * repeats a cyclic sound itself in its Update, while fades and volume reach the stream through the
 * manager's Update. Tests therefore call the one whose effect they look at.
 */
#include "Corvane/Audio/SoundEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EntityManager.h"
#include "tests/support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OrvexFramework;
using Corvane::CSoundEntity;
namespace audio = platform::audio;

namespace
{

// A manager on the device without output with one five-second sound "click".
class CSoundEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.SetDevice(audio::OpenDevice("null"));
        ASSERT_TRUE(manager.LoadSound(
            "click", folder.Tone("click.wav", audio::FileFormat::Wav, 8000, 1, 5.0f, 440.0f), 1.0f));
        track = manager.GetSoundTrack("click");
        // A fatal failure in SetUp keeps the test body from running, so the tests use track
        // without a null check.
        ASSERT_NE(track, nullptr);
    }
    // The sound plays to its end.
    void EndSound() { track->GetStream()->SetPosition(track->GetStream()->GetLength()); }

    testsupport::ScratchFolder folder;
    CAudioManager manager; // outlives the entities, as in the engine
    CEntityManager entities;
    CSoundTrack* track = nullptr;
};

TEST_F(CSoundEntityTest, WithoutATrackEverythingIsANoOp)
{
    for (const char* name : {"", "nothing"})
    {
        CSoundEntity entity(name);
        EXPECT_EQ(entity.GetTrack(), nullptr);
        EXPECT_FALSE(entity.IsVisible());
        entity.PlaySound(true);
        entity.SetVolume(0.5f);
        entity.SetFading(true);
        entity.SetFadingRate(3.0f);
        entity.Stop();
        entity.Go();
        entity.Update(0.1f);
        entity.PauseSound();
        entity.StopSound();
        EXPECT_FALSE(entity.IsPlaying());
        EXPECT_FALSE(entity.IsFading());
        // Without a track the rate reads as 1, whatever was set before.
        EXPECT_FLOAT_EQ(entity.GetFadingRate(), 1.0f);
    }
    // The loaded sound was not picked up in place of the missing one.
    EXPECT_FALSE(track->IsPlaying());
}

TEST_F(CSoundEntityTest, VolumeIsClampedBeforeItIsCompared)
{
    CSoundEntity entity("click");
    struct Case
    {
        float in, stored;
    };
    // The entity keeps 0.001 to 0.999, narrower than the 0 to 1 the track itself accepts.
    const Case cases[] = {{0.0f, 0.001f}, {1.0f, 0.999f}, {0.5f, 0.5f}, {-3.0f, 0.001f}};
    for (const Case& c : cases)
    {
        entity.SetVolume(c.in);
        EXPECT_FLOAT_EQ(entity.GetVolume(), c.stored) << c.in;
        EXPECT_FLOAT_EQ(track->GetVolume(), c.stored) << c.in;
    }
    // The same value, also after clamping, leaves the track alone.
    track->SetVolume(0.25f);
    // The entity still holds 0.001 from the last case. 0 clamps to 0.001, finds it equal and skips
    // the track; comparing the raw 0 with 0.001 would overwrite the 0.25.
    entity.SetVolume(0.0f);
    entity.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.25f);
}

TEST_F(CSoundEntityTest, EffectsVolumeCountsOnceAndFollowsChanges)
{
    CSoundEntity entity("click");
    manager.SetSoundVolume(0.5f);
    entity.SetVolume(0.8f);
    entity.PlaySound(false);
    manager.Update(0.01f);
    // Applying the effects volume twice would give 0.8 x 0.999 x 0.25, stepped down to 0.19.
    EXPECT_FLOAT_EQ(track->GetStream()->GetVolume(), 0.39f); // 0.8 x 0.999 x 0.5
    manager.SetSoundVolume(1.0f);
    manager.Update(0.01f);
    EXPECT_FLOAT_EQ(track->GetStream()->GetVolume(), 0.79f);
}

TEST_F(CSoundEntityTest, CyclicSoundStartsAgainUntilStopped)
{
    CSoundEntity entity("click");
    entity.PlaySound(true);
    EXPECT_TRUE(entity.IsPlaying());
    // The track does not loop by itself: the repeat comes from the entity's Update, so it stops
    // when the entity is no longer updated.
    EXPECT_FALSE(track->IsLooping());
    EndSound();
    ASSERT_FALSE(entity.IsPlaying());
    entity.Update(0.01f);
    EXPECT_TRUE(entity.IsPlaying());

    entity.StopSound();
    EXPECT_TRUE(entity.IsStopped());
    EXPECT_FALSE(entity.IsPlaying());
    entity.Update(0.01f);
    EXPECT_FALSE(entity.IsPlaying());

    // Not cyclic: an ended sound stays ended.
    entity.PlaySound(false);
    EndSound();
    entity.Update(0.01f);
    EXPECT_FALSE(entity.IsPlaying());
}

TEST_F(CSoundEntityTest, StopAndGoPauseAndContinue)
{
    CSoundEntity entity("click");
    entity.PlaySound(false);
    track->GetStream()->SetPosition(8000);
    entity.Stop();
    EXPECT_TRUE(entity.IsPausedByEntity());
    EXPECT_FALSE(entity.IsPlaying());
    const int kept = track->GetStream()->GetPosition();
    EXPECT_GE(kept, 8000);
    entity.Go();
    EXPECT_FALSE(entity.IsPausedByEntity());
    EXPECT_TRUE(entity.IsPlaying());
    // Compared with >=, so the check holds even if the stream moves on between the calls.
    EXPECT_GE(track->GetStream()->GetPosition(), kept);
}

TEST_F(CSoundEntityTest, StopOfASilentEntityLeavesGoWithNothingToDo)
{
    CSoundEntity entity("click");
    // Nothing is playing, so Stop records no pause; otherwise Go would start a sound that nobody
    // had played.
    entity.Stop();
    EXPECT_FALSE(entity.IsPausedByEntity());
    entity.Go();
    EXPECT_FALSE(entity.IsPlaying());

    // Paused by the script: Go does not continue it, PlaySound does.
    entity.PlaySound(false);
    track->GetStream()->SetPosition(16000);
    entity.PauseSound();
    EXPECT_TRUE(track->IsPaused());
    entity.Go();
    EXPECT_FALSE(entity.IsPlaying());
    entity.PlaySound(false);
    EXPECT_TRUE(entity.IsPlaying());
    EXPECT_GE(track->GetStream()->GetPosition(), 16000);
}

TEST_F(CSoundEntityTest, AScriptStopWhileTheEntityIsPausedEndsThePause)
{
    // The script stops or pauses the sound while the entity tree has it
    // paused; once the tree goes on and the script plays it again, a cyclic
    // sound repeats as before.
    const std::pair<const char*, void (CSoundEntity::*)()> cases[] = {
        {"StopSound", &CSoundEntity::StopSound}, {"PauseSound", &CSoundEntity::PauseSound}};
    for (const auto& [name, stopByScript] : cases)
    {
        SCOPED_TRACE(name);
        CSoundEntity entity("click");
        entity.PlaySound(true);
        entity.Stop();
        (entity.*stopByScript)();
        // The script's call has ended the entity's pause, so Go finds nothing to resume. The
        // entity is destroyed at the end of the round, which silences the shared track for the
        // next case.
        entity.Go();
        EXPECT_FALSE(entity.IsPlaying());
        entity.PlaySound(true);
        EXPECT_FALSE(entity.IsPausedByEntity());
        EndSound();
        entity.Update(0.01f);
        EXPECT_TRUE(entity.IsPlaying());
    }
}

TEST_F(CSoundEntityTest, AFadeOutRunsToItsEndThroughTheEntitysPause)
{
    CSoundEntity entity("click");
    entity.SetFading(true);
    entity.PlaySound(false);
    // One step of 5 s is worth 1.0 of fade, more than the 0.998 between floor and top.
    manager.Update(5.0f); // faded in
    track->GetStream()->SetPosition(8000);
    entity.StopSound();
    entity.Stop();
    EXPECT_FALSE(entity.IsPausedByEntity());
    EXPECT_FALSE(track->IsPaused());
    // 6 s, longer than the 5 s fade-out. Had Stop paused the track, its updates would do nothing
    // and the fade would hang halfway, without the rewind.
    for (int i = 0; i < 60; ++i)
        manager.Update(0.1f);
    EXPECT_FALSE(entity.IsPlaying());
    EXPECT_EQ(track->GetStream()->GetPosition(), 0); // rewound at the end of the fade
    entity.Go();
    EXPECT_FALSE(entity.IsPlaying());
}

TEST_F(CSoundEntityTest, FadingSettingsReachTheTrack)
{
    CSoundEntity entity("click");
    entity.SetFading(true);
    entity.SetFadingRate(0.0f);
    EXPECT_TRUE(entity.IsFading());
    EXPECT_FLOAT_EQ(entity.GetFadingRate(), 0.01f);
    entity.SetFadingRate(4.0f);
    EXPECT_FLOAT_EQ(track->GetFadeSpeed(), 4.0f);
}

TEST_F(CSoundEntityTest, DestructionEndsTheSound)
{
    auto entity = std::make_unique<CSoundEntity>("click");
    entity->PlaySound(true);
    // The track outlives the entity, so a sound left playing would go on with nobody to stop it.
    entity.reset();
    EXPECT_FALSE(track->IsPlaying());
}

TEST_F(CSoundEntityTest, FactoryHandsTheEntityToTheManager)
{
    CSoundEntity* entity = Corvane::CreateSoundEntity("click");
    ASSERT_EQ(entities.GetPendingEntities().size(), 1u);
    EXPECT_EQ(entities.GetPendingEntities()[0], entity);
    entity->PlaySound(true);
    entities.Update(0.01f); // joins
    // Ended after the join, because the update that merges an entity does not update it yet.
    EndSound();
    entities.Update(0.01f); // updated: starts the sound again
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_TRUE(entities.GetRenderList().empty());
    entity->Destroy();
    // This update deletes the entity, so the pointer is dead afterwards and just the track is
    // looked at.
    entities.Update(0.01f);
    EXPECT_FALSE(track->IsPlaying());
}

} // namespace
