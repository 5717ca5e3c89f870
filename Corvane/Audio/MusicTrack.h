// Streamed music, faded by default, with an end-of-track callback that fires
// once per Play, shortly before the end (fading) or at the end (no fading).
// An end is announced once: a Play in the last moments after the announcement
// (a handler that loops the music, say) starts the piece again from its
// beginning, and its callback waits for that play-through's end.
#pragma once

#include "Corvane/Audio/Track.h"

#include <functional>

namespace OrvexFramework
{

class CMusicTrack : public CTrack
{
public:
    using EndCallback = std::function<void()>;

    CMusicTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* owner,
                int sampleRate);
    ~CMusicTrack() override;

    void Update(float dt) override;
    void ApplyVolume() override; // with the music volume

    void Play();                     // with no end callback
    void Play(EndCallback callback); // replaces the end callback
    void Resume();                   // Play keeping the current end callback
    // Drops the end callback; with fading a fade-out, otherwise stopped and
    // rewound at once.
    void Stop();
    bool HasEndCallback() const { return static_cast<bool>(m_endCallback); }

private:
    void CheckEnd();
    void FireEnd();

    EndCallback m_endCallback;
    // The end of the play-through under way was announced before it came
    // (fading); its last moments may still be playing.
    bool m_endAnnounced = false;
};

} // namespace OrvexFramework
