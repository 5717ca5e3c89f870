#include "Corvane/Audio/Track.h"

#include "Corvane/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace OrvexFramework
{

int liveTrackCount = 0;

CTrack::CTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* owner,
               int sampleRate)
    : m_name(name), m_owner(owner), m_stream(std::move(stream)), m_sampleRate(sampleRate)
{
    if (m_stream && m_sampleRate > 0)
        m_length = static_cast<float>(m_stream->GetLength()) / static_cast<float>(m_sampleRate);
    ++liveTrackCount;
}

CTrack::~CTrack()
{
    --liveTrackCount;
}

void CTrack::SetVolume(float volume)
{
    m_volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void CTrack::SetFade(float fade)
{
    m_fade = fade >= MIN_FADE ? std::min(fade, MAX_FADE) : MIN_FADE;
}

void CTrack::SetFadeSpeed(float speed)
{
    m_fadeSpeed = speed >= MIN_FADE_SPEED ? speed : MIN_FADE_SPEED;
}

float CTrack::GetPosition() const
{
    if (!m_stream || m_sampleRate <= 0)
        return 0.0f;
    return static_cast<float>(m_stream->GetPosition()) / static_cast<float>(m_sampleRate);
}

bool CTrack::IsPlaying() const
{
    return m_stream && m_stream->IsPlaying();
}

void CTrack::Pause()
{
    if (m_paused)
        return;
    m_paused = true;
    if (m_stream)
        m_stream->Stop();
}

float CTrack::SteppedVolume(float volume, float fade, float category)
{
    const float product = volume * fade * category;
    const float scaled = product * 100.0f;
    const float floored = std::floor(scaled);
    return floored / 100.0f;
}

void CTrack::ApplyVolumeWith(float category)
{
    if (m_stream)
        m_stream->SetVolume(SteppedVolume(m_volume, m_fade, category));
}

float CTrack::FadeRate() const
{
    return m_owner ? m_owner->GetFadeRate() : CAudioManager::DEFAULT_FADE_RATE;
}

bool CTrack::FadeStep(float dt)
{
    const float rate = FadeRate();
    if (m_fadingIn)
    {
        if (m_fade < MAX_FADE)
            SetFade(std::min(m_fade + rate * m_fadeSpeed * dt, MAX_FADE));
        if (m_fade >= MAX_FADE)
            m_fadingIn = false;
    }
    if (m_fadingOut)
    {
        if (m_fade > MIN_FADE)
            SetFade(std::max(m_fade - dt * rate * m_fadeSpeed, MIN_FADE));
        // Checked on its own, so a fade-out that starts at the lowest level
        // still stops the stream.
        if (m_fade <= MIN_FADE)
        {
            StopAndRewind();
            m_fadingOut = false;
            ApplyVolume();
            return true;
        }
    }
    return false;
}

void CTrack::PlayStream()
{
    // A Play always cancels a fade-out, also on a paused track, which would
    // otherwise fade away right after resuming.
    m_fadingIn = true;
    m_fadingOut = false;
    if (m_fadeEnabled)
    {
        if (m_stream && m_stream->IsPlaying())
        {
            m_paused = false;
            return; // a running fade-out has turned into a fade-in from its level
        }
        if (!m_paused)
        {
            SetFade(MIN_FADE);
            ApplyVolume();
        }
    }
    else
    {
        // Without fading the track plays at its full level, also after a
        // fade-out left the level at the bottom.
        SetFade(MAX_FADE);
        ApplyVolume();
    }
    if (m_stream)
        m_stream->Play();
    m_paused = false;
}

bool CTrack::StopStream()
{
    if (m_fadeEnabled)
    {
        m_fadingIn = false;
        m_fadingOut = true;
        return true;
    }
    StopAndRewind();
    return false;
}

void CTrack::StopAndRewind()
{
    if (m_stream)
    {
        m_stream->Stop();
        m_stream->Reset();
    }
    m_paused = false;
    m_fadingIn = false;
    m_fadingOut = false;
}

} // namespace OrvexFramework
