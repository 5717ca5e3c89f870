// An entity that plays one sound track of the audio manager for the scripts:
// it repeats the sound itself when asked to, pauses and resumes with the
// entity's Stop and Go, and ends the sound when it is destroyed. Never drawn.
#pragma once

#include "Corvane/Core/Entity.h"

#include <string>

namespace OrvexFramework
{
class CSoundTrack;
}

namespace Corvane
{

class CSoundEntity : public OrvexFramework::CEntity
{
public:
    static constexpr float MIN_VOLUME = 0.001f;
    static constexpr float MAX_VOLUME = 0.999f;

    // Looks the track up once; an empty or unknown name leaves it without one.
    explicit CSoundEntity(const std::string& trackName);
    ~CSoundEntity() override;

    void Update(float dt) override;
    // The entity's pause: a playing sound stops keeping its position.
    void Stop() override;
    // Continues a sound that Stop interrupted, unless the script stopped it.
    void Go() override;

    void PlaySound(bool cyclic);
    void StopSound();
    void PauseSound();
    // Clamped to 0.001..0.999; the track applies the sound-effect volume on top.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsCyclic() const { return m_cyclic; }
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    void SetFading(bool fading);
    bool IsFading() const;
    bool IsPlaying() const;

    const std::string& GetTrackName() const { return m_trackName; }
    OrvexFramework::CSoundTrack* GetTrack() const { return m_track; }
    bool IsPausedByEntity() const { return m_pausedByEntity; }
    bool IsStopped() const { return m_stopped; }

    // Registers the script class "SoundEntity" and CreateSoundEntity; the
    // class "CEntity" must be registered already.
    static bool RegisterScriptClass();

private:
    bool m_cyclic = false;
    bool m_pausedByEntity = false;
    bool m_stopped = true;
    float m_volume = 1.0f;
    std::string m_trackName;
    OrvexFramework::CSoundTrack* m_track = nullptr;
};

// A new sound entity, handed to the entity manager.
CSoundEntity* CreateSoundEntity(const std::string& trackName);

} // namespace Corvane
