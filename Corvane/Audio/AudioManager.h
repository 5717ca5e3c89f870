// Owner of the sound device and of every loaded sound, music and ambient
// track: finds them by name, starts and stops them, keeps the category volumes
// and the fade rate, and updates every track once a frame. Without a sound
// output the silent device stands in; a manager given no device at all
// succeeds in every operation silently.
#pragma once

#include "Corvane/Audio/AmbientSoundTrack.h"
#include "Corvane/Audio/MusicTrack.h"
#include "Corvane/Audio/SoundTrack.h"
#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvexFramework
{

class CAudioManager
{
public:
    static constexpr float DEFAULT_SOUND_VOLUME = 1.0f;
    static constexpr float DEFAULT_MUSIC_VOLUME = 0.8f;
    static constexpr float DEFAULT_FADE_RATE = 0.2f;

    CAudioManager();
    ~CAudioManager();
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // The manager that sound and music entities find their tracks in: the one
    // alive that was made last (the engine's).
    static CAudioManager* GetCurrent();

    // Opens the default output, replacing any earlier device; true when it
    // opened. Without a sound output the silent device takes its place (false
    // is returned): sounds load as they do with sound, their lengths and
    // positions known, and nothing is heard.
    bool OpenDevice();
    // Hands over a device opened elsewhere (null: no device).
    void SetDevice(platform::audio::AudioDevicePtr device);
    const platform::audio::AudioDevicePtr& GetDevice() const { return m_device; }
    bool HasDevice() const { return static_cast<bool>(m_device); }

    // A sound decoded into memory / streamed music / a streamed ambient loop.
    // True without a device. A file that cannot be read is logged.
    [[nodiscard]] bool LoadSound(const std::string& name, const std::string& file, float volume);
    [[nodiscard]] bool LoadMusic(const std::string& name, const std::string& file, float volume);
    [[nodiscard]] bool LoadAmbientSound(const std::string& name, const std::string& file, float volume);

    bool HasSound(const std::string& name) const;
    bool HasMusic(const std::string& name) const;
    bool HasAmbientSound(const std::string& name) const;
    // The first track of that name in load order; null when none or no device.
    CSoundTrack* GetSoundTrack(const std::string& name) const;
    CMusicTrack* GetMusicTrack(const std::string& name) const;
    CAmbientSoundTrack* GetAmbientTrack(const std::string& name) const;

    void PlaySound(const std::string& name, bool loop);
    void PlayMusic(const std::string& name, bool fade);
    void StopMusic(const std::string& name, bool fade);
    void StopMusicImmediately(const std::string& name);
    void PlayAmbientSound(const std::string& name, bool fade);
    void StopAmbientSound(const std::string& name, bool fade);
    void StopAmbientSoundImmediately(const std::string& name);
    void PauseMusic();
    void ResumeMusic();

    void SetSoundVolume(float volume); // clamped to 0..1
    void SetMusicVolume(float volume); // clamped to 0..1
    float GetSoundVolume() const { return m_soundVolume; }
    float GetMusicVolume() const { return m_musicVolume; }
    float GetFadeRate() const { return m_fadeRate; }

    std::string GetCurrentMusicTrackName() const;
    std::string GetCurrentAmbientSoundName() const;
    CMusicTrack* GetCurrentMusic() const { return m_currentMusic; }
    CAmbientSoundTrack* GetCurrentAmbient() const { return m_currentAmbient; }

    // Music, then ambient, then sound tracks, each in load order.
    void Update(float dt);

    size_t GetSoundTrackCount() const { return m_soundTracks.size(); }
    size_t GetMusicTrackCount() const { return m_musicTracks.size(); }
    size_t GetAmbientTrackCount() const { return m_ambientTracks.size(); }

private:
    template <class Track>
    using TrackList = std::vector<std::unique_ptr<Track>>;

    template <class Track>
    [[nodiscard]] bool Load(TrackList<Track>& list, const std::string& name, const std::string& file,
                            float volume, bool streaming, const char* failureText);
    template <class Track>
    void Play(TrackList<Track>& list, Track*& current, const std::string& name, bool fade);
    template <class Track>
    void Stop(TrackList<Track>& list, Track*& current, const std::string& name, bool fade);
    template <class Track>
    void StopImmediately(TrackList<Track>& list, const std::string& name);
    template <class Track>
    Track* Find(const TrackList<Track>& list, const std::string& name) const;

    platform::audio::AudioDevicePtr m_device;
    TrackList<CSoundTrack> m_soundTracks;
    TrackList<CMusicTrack> m_musicTracks;
    TrackList<CAmbientSoundTrack> m_ambientTracks;
    float m_soundVolume = DEFAULT_SOUND_VOLUME;
    float m_musicVolume = DEFAULT_MUSIC_VOLUME;
    float m_fadeRate = DEFAULT_FADE_RATE;
    CMusicTrack* m_currentMusic = nullptr;
    CAmbientSoundTrack* m_currentAmbient = nullptr;
    CAudioManager* m_previous;
};

} // namespace OrvexFramework
