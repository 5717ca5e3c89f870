// A stream of the device without output; see NullDevice.
#pragma once

#include "platform/audio/OutputStream.h"

#include <chrono>

namespace platform::audio
{

class NullStream : public OutputStream
{
public:
    NullStream(int length, int sampleRate, bool seekable);

    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    void Reset() override;
    void SetRepeat(bool repeat) override;
    bool GetRepeat() const override { return m_repeat; }
    void SetVolume(float volume) override;
    float GetVolume() const override { return m_volume; }
    void SetPan(float pan) override;
    float GetPan() const override { return m_pan; }
    bool IsSeekable() const override { return m_seekable; }
    int GetLength() const override { return m_length; }
    void SetPosition(int frame) override;
    int GetPosition() const override;

private:
    using Clock = std::chrono::steady_clock;
    // Brings the position up to now: the end stops or wraps the stream.
    void Advance() const;

    int m_length;
    int m_sampleRate;
    bool m_seekable;
    bool m_repeat = false;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    mutable bool m_playing = false;
    mutable int m_position = 0;
    mutable Clock::time_point m_since;
};

} // namespace platform::audio
