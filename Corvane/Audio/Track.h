// One loaded sound of the audio manager: a named output stream with its own
// volume combined with a category volume, linear fades driven by the frame
// time, and pausing. Sound, music and ambient tracks derive from it.
#pragma once

#include "platform/audio/OutputStream.h"

#include <string>

namespace OrvexFramework
{

class CAudioManager;

// Tracks alive in the process; the engine reports it at shut-down.
extern int liveTrackCount;

class CTrack
{
public:
    static constexpr float MIN_FADE = 0.001f;
    static constexpr float MAX_FADE = 0.999f;
    static constexpr float MIN_FADE_SPEED = 0.01f;

    // `owner` supplies the category volumes and the fade rate; `sampleRate`
    // is the source's own, in which the stream counts its frames.
    CTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* owner,
           int sampleRate);
    virtual ~CTrack();

    virtual void Update(float dt) = 0;
    virtual void ApplyVolume() = 0;

    void SetVolume(float volume); // clamped to 0..1, applied at the next ApplyVolume
    float GetVolume() const { return m_volume; }
    void SetFade(float fade); // clamped to 0.001..0.999
    float GetFade() const { return m_fade; }
    void SetFadeEnabled(bool enabled) { m_fadeEnabled = enabled; }
    bool IsFadeEnabled() const { return m_fadeEnabled; }
    void SetFadeSpeed(float speed); // at least 0.01
    float GetFadeSpeed() const { return m_fadeSpeed; }

    const std::string& GetName() const { return m_name; }
    float GetLength() const { return m_length; } // seconds
    float GetPosition() const;                   // seconds
    int GetSampleRate() const { return m_sampleRate; }

    // Stops the stream keeping its position; Play continues from there.
    void Pause();
    bool IsPaused() const { return m_paused; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsPlaying() const; // the stream is playing
    platform::audio::OutputStream* GetStream() const { return m_stream.get(); }
    CAudioManager* GetOwner() const { return m_owner; }

    // floor(volume x fade x category x 100) / 100 in single precision: stream
    // volumes move in steps of 0.01.
    static float SteppedVolume(float volume, float fade, float category);

    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

protected:
    void ApplyVolumeWith(float category);
    // One step of a running fade. True when a fade-out has just ended (stream
    // stopped and rewound, volume applied): the caller's Update is over.
    bool FadeStep(float dt);
    // The common part of Play: fades, level and the stream.
    void PlayStream();
    // The common part of Stop; false when the stream was stopped at once.
    bool StopStream();
    void StopAndRewind();
    float FadeRate() const;

    std::string m_name;
    float m_fade = MAX_FADE;
    float m_volume = 1.0f;
    bool m_fadeEnabled = false;
    float m_fadeSpeed = 1.0f;
    CAudioManager* m_owner;
    platform::audio::OutputStreamPtr m_stream;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_paused = false;
    int m_sampleRate;
    float m_length = 0.0f;
};

} // namespace OrvexFramework
