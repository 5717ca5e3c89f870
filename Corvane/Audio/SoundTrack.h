// A sound effect, decoded into memory. It may loop: its Update starts it
// again whenever it has ended.
#pragma once

#include "Corvane/Audio/Track.h"

namespace OrvexFramework
{

class CSoundTrack : public CTrack
{
public:
    CSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* owner,
                int sampleRate);

    void Update(float dt) override;
    void ApplyVolume() override; // with the sound-effect volume

    void Play(bool loop);
    // With fading a fade-out, otherwise stopped and rewound at once; either
    // way the sound no longer loops.
    void Stop();
    bool IsLooping() const { return m_loop; }

private:
    bool m_loop = false;
};

} // namespace OrvexFramework
