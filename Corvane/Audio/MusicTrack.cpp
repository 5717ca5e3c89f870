#include "Corvane/Audio/MusicTrack.h"

#include "Corvane/Audio/AudioManager.h"

#include <utility>

namespace OrvexFramework
{

CMusicTrack::CMusicTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                         CAudioManager* owner, int sampleRate)
    : CTrack(name, std::move(stream), owner, sampleRate)
{
    m_fadeEnabled = true;
    m_fade = MAX_FADE;
}

CMusicTrack::~CMusicTrack() = default;

void CMusicTrack::ApplyVolume()
{
    ApplyVolumeWith(m_owner ? m_owner->GetMusicVolume() : 1.0f);
}

void CMusicTrack::Play()
{
    Play(EndCallback());
}

void CMusicTrack::Play(EndCallback callback)
{
    m_endCallback = std::move(callback);
    // The play-through whose end was announced is over for whoever asks to
    // play now: the piece starts again, at the level it has.
    if (std::exchange(m_endAnnounced, false) && !m_paused && IsPlaying() && m_stream)
        m_stream->Reset();
    PlayStream();
}

void CMusicTrack::Resume()
{
    PlayStream();
}

void CMusicTrack::Stop()
{
    m_endCallback = nullptr;
    StopStream();
}

void CMusicTrack::FireEnd()
{
    // Moved out first: it fires once, and may itself Play with a new one.
    EndCallback callback = std::move(m_endCallback);
    m_endCallback = nullptr;
    if (callback)
        callback();
}

void CMusicTrack::CheckEnd()
{
    if (m_endAnnounced)
    {
        // Nothing more is said about an end already announced; once the
        // stream has stopped the next play-through may announce its own.
        if (!m_paused && !IsPlaying())
            m_endAnnounced = false;
        return;
    }
    if (m_fadeEnabled)
    {
        const float remaining = GetLength() - GetPosition();
        // A stream that has already ended also counts: a long frame may have
        // stepped over the last moments.
        const bool ended = !m_paused && !IsPlaying();
        if (FadeRate() * m_fadeSpeed > remaining || ended)
        {
            m_endAnnounced = !ended;
            FireEnd();
        }
        return;
    }
    if (!IsPlaying() && !m_paused)
    {
        if (m_stream)
            m_stream->Reset();
        FireEnd();
    }
}

void CMusicTrack::Update(float dt)
{
    if (m_endCallback || m_endAnnounced)
        CheckEnd();
    else if (!IsPlaying() || m_paused)
        return;
    if (m_fadeEnabled && FadeStep(dt))
        return;
    ApplyVolume();
}

} // namespace OrvexFramework
