#include "Corvane/Audio/MusicTrack.h"

#include "Corvane/Audio/AudioManager.h"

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
    if (m_fadeEnabled)
    {
        const float remaining = GetLength() - GetPosition();
        // A stream that has already ended also counts: a long frame may have
        // stepped over the last moments.
        const bool ended = !m_paused && !IsPlaying();
        if (FadeRate() * m_fadeSpeed > remaining || ended)
            FireEnd();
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
    if (m_endCallback)
        CheckEnd();
    else if (!IsPlaying() || m_paused)
        return;
    if (m_fadeEnabled && FadeStep(dt))
        return;
    ApplyVolume();
}

} // namespace OrvexFramework
