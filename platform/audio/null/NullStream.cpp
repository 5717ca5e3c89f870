/*
 * Simulates playback by turning elapsed clock time into a frame position. There is no thread: the
 * position is brought up to date when a method asks for it or is about to change the state it
 * depends on, which is why const getters modify mutable fields.
 */
#include "platform/audio/null/NullStream.h"

#include <algorithm>

namespace platform::audio
{

NullStream::NullStream(int length, int sampleRate, bool seekable)
    : m_length(std::max(length, 0)), m_sampleRate(std::max(sampleRate, 1)), m_seekable(seekable)
{
}

void NullStream::Advance() const
{
    if (!m_playing)
        return;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_since).count();
    const long long frames = static_cast<long long>(seconds * m_sampleRate);
    // A position already at the end goes on even with no frame elapsed, so that the stream ends or
    // wraps.
    if (frames <= 0 && m_position < m_length)
        return;
    // Move the reference point by exactly the frames counted, so no time is lost.
    m_since += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / m_sampleRate));
    // With 1000 frames, position 900 and 250 frames elapsed give 1150: frame 150 when repeating,
    // otherwise stopped at 0.
    long long position = m_position + frames;
    if (position >= m_length)
    {
        if (m_repeat && m_length > 0)
            position %= m_length;
        else
        {
            position = 0;
            m_playing = false;
        }
    }
    m_position = static_cast<int>(position);
}

void NullStream::Play()
{
    Advance();
    if (m_playing)
        return;
    if (m_length == 0)
        return;
    m_playing = true;
    // Counting starts now, so the time spent stopped is not added.
    m_since = Clock::now();
}

void NullStream::Stop()
{
    Advance();
    m_playing = false;
}

bool NullStream::IsPlaying() const
{
    Advance();
    return m_playing;
}

void NullStream::Reset()
{
    Advance();
    m_position = 0;
    m_since = Clock::now();
}

void NullStream::SetRepeat(bool repeat)
{
    // The time up to now is settled under the old setting first.
    Advance();
    m_repeat = repeat;
}

void NullStream::SetVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullStream::SetPan(float pan)
{
    m_pan = std::clamp(pan, -1.0f, 1.0f);
}

void NullStream::SetPosition(int frame)
{
    if (!m_seekable)
        return;
    Advance();
    m_position = std::clamp(frame, 0, m_length);
    m_since = Clock::now();
}

int NullStream::GetPosition() const
{
    Advance();
    return m_position;
}

} // namespace platform::audio
