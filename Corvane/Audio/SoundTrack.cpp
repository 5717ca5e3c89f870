#include "Corvane/Audio/SoundTrack.h"

#include "Corvane/Audio/AudioManager.h"

namespace OrvexFramework
{

CSoundTrack::CSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                         CAudioManager* owner, int sampleRate)
    : CTrack(name, std::move(stream), owner, sampleRate)
{
}

void CSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_owner ? m_owner->GetSoundVolume() : 1.0f);
}

void CSoundTrack::Play(bool loop)
{
    PlayStream();
    m_loop = loop;
}

void CSoundTrack::Stop()
{
    // The loop ends in both forms: a looping sound could otherwise never
    // finish its fade-out, its Update starting it again and again.
    m_loop = false;
    StopStream();
}

void CSoundTrack::Update(float dt)
{
    if (m_paused)
        return;
    if (m_loop && !IsPlaying())
        Play(true);
    if (m_fadeEnabled && FadeStep(dt))
        return;
    ApplyVolume();
}

} // namespace OrvexFramework
