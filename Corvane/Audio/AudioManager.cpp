/*
 * Loads tracks into three lists, finds them by name, and starts, stops and updates them. Loading,
 * lookup, playing and stopping are templates shared between track kinds; the public methods pick
 * the list. Music and ambient sound each have one current track, which the next one replaces,
 * while different sounds may overlap. Play and Stop can begin a fade, but Update carries it on,
 * along with volumes, loops and end callbacks, so it has to run regularly. The lists own the
 * tracks; the current pointers merely refer into them.
 */
#include "Corvane/Audio/AudioManager.h"

#include "Corvane/Core/HtmlLog.h"

#include <algorithm>

namespace OrvexFramework
{
namespace
{

// Reserved capacity, not a limit: a longer list reallocates, which moves the unique_ptrs but
// leaves the tracks at their addresses.
constexpr size_t TRACK_ROOM = 512;

// Set by each constructor; when the current manager is destroyed, it goes back to the one that
// preceded it.
CAudioManager* currentManager = nullptr;

// The comparison is written so that NaN fails it and gives 0: 1.7 becomes 1, -0.2 becomes 0.
float ClampVolume(float volume)
{
    return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

} // namespace

CAudioManager::CAudioManager() : m_previous(currentManager)
{
    currentManager = this;
    m_soundTracks.reserve(TRACK_ROOM);
    m_musicTracks.reserve(TRACK_ROOM);
    m_ambientTracks.reserve(TRACK_ROOM);
}

CAudioManager::~CAudioManager()
{
    for (auto& track : m_soundTracks)
        track->Stop();
    // Cleared before the lists, which delete the tracks these point to.
    m_currentMusic = nullptr;
    m_currentAmbient = nullptr;
    m_soundTracks.clear();
    m_musicTracks.clear();
    m_ambientTracks.clear();
    // Released after the tracks, which hold streams opened by this device.
    m_device.reset();
    if (currentManager == this)
        currentManager = m_previous;
}

CAudioManager* CAudioManager::GetCurrent()
{
    return currentManager;
}

bool CAudioManager::OpenDevice()
{
    m_device = platform::audio::OpenDevice("", "global=false");
    if (m_device)
        return true;
    // No sound output: sounds still load, on the device that plays nothing, so
    // their lengths and positions are what they are with sound.
    m_device = platform::audio::OpenDevice("null");
    return false;
}

// Tracks already loaded stay in the lists with the streams they have; they are not reopened on the
// new device. With null, lookups find nothing and Update does nothing.
void CAudioManager::SetDevice(platform::audio::AudioDevicePtr device)
{
    m_device = std::move(device);
}

// Opens the file as a sample source, then as a stream on the device, and appends a track for it.
// Names are not checked for duplicates: a second track of the same name is added, but Find keeps
// returning the first.
template <class Track>
bool CAudioManager::Load(TrackList<Track>& list, const std::string& name, const std::string& file,
                         float volume, bool streaming, const char* failureText)
{
    // Success without a device adds no track, so a later lookup of the name gives null.
    if (!m_device)
        return true;
    platform::audio::SampleSourcePtr source = platform::audio::OpenSampleSource(file);
    if (!source)
    {
        // The name comes from data or scripts: shown as text, never as markup.
        Corvane::CHtmlLog::GetInstance().Warning(std::string(failureText) + ". " + "file" + " = " +
                                                 Corvane::CHtmlLog::Escape(file));
        return false;
    }
    // GetFormat fills all three, but just the rate is used: the track divides sample counts by it,
    // so 88200 samples at 44100 make 2 seconds.
    int channels = 0;
    int sampleRate = 0;
    platform::audio::SampleFormat format = platform::audio::SampleFormat::Int16;
    source->GetFormat(channels, sampleRate, format);
    platform::audio::OutputStreamPtr stream = m_device->OpenSound(source, streaming);
    if (!stream)
        return false;
    // The track reads the category volume and the fade rate through this pointer, so it must not
    // outlive the manager.
    auto track = std::make_unique<Track>(name, std::move(stream), this, sampleRate);
    track->SetVolume(volume);
    list.push_back(std::move(track));
    return true;
}

bool CAudioManager::LoadSound(const std::string& name, const std::string& file, float volume)
{
    return Load(m_soundTracks, name, file, volume, false, "Can't load sound");
}

bool CAudioManager::LoadMusic(const std::string& name, const std::string& file, float volume)
{
    return Load(m_musicTracks, name, file, volume, true, "Can't load music");
}

bool CAudioManager::LoadAmbientSound(const std::string& name, const std::string& file, float volume)
{
    return Load(m_ambientTracks, name, file, volume, true, "Can't load ambiend sound");
}

// The device check here also covers the Has and Get methods, PlaySound, Play and StopImmediately,
// which therefore need none of their own.
template <class Track>
Track* CAudioManager::Find(const TrackList<Track>& list, const std::string& name) const
{
    if (!m_device)
        return nullptr;
    for (const auto& track : list)
        if (track->GetName() == name)
            return track.get();
    return nullptr;
}

bool CAudioManager::HasSound(const std::string& name) const
{
    return Find(m_soundTracks, name) != nullptr;
}

bool CAudioManager::HasMusic(const std::string& name) const
{
    return Find(m_musicTracks, name) != nullptr;
}

bool CAudioManager::HasAmbientSound(const std::string& name) const
{
    return Find(m_ambientTracks, name) != nullptr;
}

CSoundTrack* CAudioManager::GetSoundTrack(const std::string& name) const
{
    return Find(m_soundTracks, name);
}

CMusicTrack* CAudioManager::GetMusicTrack(const std::string& name) const
{
    return Find(m_musicTracks, name);
}

CAmbientSoundTrack* CAudioManager::GetAmbientTrack(const std::string& name) const
{
    return Find(m_ambientTracks, name);
}

void CAudioManager::PlaySound(const std::string& name, bool loop)
{
    if (CSoundTrack* track = Find(m_soundTracks, name))
        track->Play(loop);
}

// Makes the named track the current one of its category. Replaying the current track works too:
// with fading, Play cancels the fade-out just begun and the music continues from its level;
// without, it restarts from the beginning.
template <class Track>
void CAudioManager::Play(TrackList<Track>& list, Track*& current, const std::string& name, bool fade)
{
    Track* track = Find(list, name);
    // An unknown name leaves the current track playing.
    if (!track)
        return;
    if (current)
    {
        // The flag comes first because Stop chooses by it between fading out and stopping at once.
        // A playing track that fades out stays in the list, so Update lowers it while the new one
        // rises.
        current->SetFadeEnabled(fade);
        current->Stop();
    }
    track->SetFadeEnabled(fade);
    track->Play();
    current = track;
}

// Goes through the whole list instead of using Find, so that all tracks sharing the name are
// stopped. A track still fading out is no longer the current one.
template <class Track>
void CAudioManager::Stop(TrackList<Track>& list, Track*& current, const std::string& name, bool fade)
{
    if (!m_device)
        return;
    for (auto& track : list)
    {
        if (track->GetName() != name)
            continue;
        track->SetFadeEnabled(fade);
        track->Stop();
        // Only the track that really is the current one stops being it: the
        // current piece would otherwise be forgotten while it plays on.
        if (track.get() == current)
            current = nullptr;
    }
}

template <class Track>
void CAudioManager::StopImmediately(TrackList<Track>& list, const std::string& name)
{
    if (Track* track = Find(list, name))
    {
        // Otherwise Stop would begin a fade-out if the last call had left fading on.
        track->SetFadeEnabled(false);
        track->Stop();
    }
}

void CAudioManager::PlayMusic(const std::string& name, bool fade)
{
    Play(m_musicTracks, m_currentMusic, name, fade);
}

void CAudioManager::StopMusic(const std::string& name, bool fade)
{
    Stop(m_musicTracks, m_currentMusic, name, fade);
}

void CAudioManager::StopMusicImmediately(const std::string& name)
{
    StopImmediately(m_musicTracks, name);
}

void CAudioManager::PlayAmbientSound(const std::string& name, bool fade)
{
    Play(m_ambientTracks, m_currentAmbient, name, fade);
}

void CAudioManager::StopAmbientSound(const std::string& name, bool fade)
{
    Stop(m_ambientTracks, m_currentAmbient, name, fade);
}

void CAudioManager::StopAmbientSoundImmediately(const std::string& name)
{
    StopImmediately(m_ambientTracks, name);
}

// The track stays current and keeps its position, so ResumeMusic can continue it.
void CAudioManager::PauseMusic()
{
    if (m_device && m_currentMusic && !m_currentMusic->IsPaused())
        m_currentMusic->Pause();
}

void CAudioManager::ResumeMusic()
{
    // Resume keeps the end callback, which Play would replace with an empty one.
    if (m_device && m_currentMusic)
        m_currentMusic->Resume();
}

void CAudioManager::SetSoundVolume(float volume)
{
    m_soundVolume = ClampVolume(volume);
}

void CAudioManager::SetMusicVolume(float volume)
{
    m_musicVolume = ClampVolume(volume);
}

std::string CAudioManager::GetCurrentMusicTrackName() const
{
    return m_device && m_currentMusic ? m_currentMusic->GetName() : std::string();
}

std::string CAudioManager::GetCurrentAmbientSoundName() const
{
    return m_device && m_currentAmbient ? m_currentAmbient->GetName() : std::string();
}

void CAudioManager::Update(float dt)
{
    if (!m_device)
        return;
    // By index: an end callback may load another track while this runs.
    for (size_t i = 0; i < m_musicTracks.size(); ++i)
        m_musicTracks[i]->Update(dt);
    // Runs after the music, so an ambient track or sound started by a music end callback is
    // already updated in this frame.
    for (size_t i = 0; i < m_ambientTracks.size(); ++i)
        m_ambientTracks[i]->Update(dt);
    for (size_t i = 0; i < m_soundTracks.size(); ++i)
        m_soundTracks[i]->Update(dt);
}

} // namespace OrvexFramework
