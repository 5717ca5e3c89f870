/*
 * Plays one sound on an OpenAL source, either from a single buffer decoded in full by Init or from
 * a small set of buffers that rotate through the source's queue. Init comes before any other call;
 * when it fails, the destructor still frees what was made. Calls from the program take the
 * process-wide lock and, where they touch OpenAL, make the context current; the helpers, and
 * Refill too, expect that from their caller. A stream flows from ReadConverted through FillBuffer
 * and FillQueue into the queue, and RecycleProcessed brings played buffers back. For streams
 * m_playing says whether the sound is meant to play, while a sound in memory asks OpenAL for its
 * state.
 */
#include "platform/audio/openal/OpenAlStream.h"

#include "platform/audio/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::audio
{
namespace
{

// With the buffer size set in Init this is about 0.375 s of sound: at 44100 Hz, six buffers of
// 2756 frames.
constexpr int kQueueBuffers = 6;
// Buffers decoded by Play itself; the refill thread adds the rest.
constexpr int kStartBuffers = 2;
// A sound decoded into memory is taken as it comes, not as long as its header
// says: this much room is made ahead, and a sound longer than the most is
// refused rather than decoded without end.
constexpr size_t kReservedFrames = size_t(1) << 20;
// 43,200,000 frames, or 172,800,000 bytes as 16-bit stereo, so the casts to int and ALsizei in
// Init cannot overflow.
constexpr size_t kMaxMemoryFrames = size_t(48000) * 60 * 15; // a quarter of an hour at 48 kHz

// Limits v to lo..1, with lo 0 for the volume and -1 for the pan. NaN becomes lo, so a NaN volume
// is silence.
float ClampUnit(float v, float lo)
{
    if (!(v >= lo)) // also catches NaN
        return lo;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

OpenAlStream::OpenAlStream(std::shared_ptr<OpenAlDevice> device, SampleSourcePtr source, bool streaming)
    : m_device(std::move(device)), m_source(std::move(source)), m_streaming(streaming)
{
}

OpenAlStream::~OpenAlStream()
{
    {
        std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
        m_device->MakeCurrent();
        // Also reached when Init failed before AddStreaming, so RemoveStreaming has to accept a
        // stream it does not hold.
        if (m_streaming)
            m_device->RemoveStreaming(this);
        if (m_sourceId)
        {
            alSourceStop(m_sourceId);
            // Buffers still attached to a source cannot be deleted, so the source lets go of them
            // and is deleted first.
            alSourcei(m_sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &m_sourceId);
        }
        // A streaming buffer is either queued or free, so the two lists together name each one
        // once.
        for (const Queued& q : m_queue)
            m_freeBuffers.push_back(q.buffer);
        if (!m_freeBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_freeBuffers.size()), m_freeBuffers.data());
        if (m_buffer)
            alDeleteBuffers(1, &m_buffer);
    }
    // m_device goes after the lock is released: it may be the last reference.
}

bool OpenAlStream::Init()
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    // Buffers are sized from the format: one no sound has is refused first.
    const int channels = m_source->GetChannelCount();
    m_sampleRate = m_source->GetSampleRate();
    if (channels <= 0 || channels > SampleSource::kMaxChannels || m_sampleRate <= 0 ||
        m_sampleRate > SampleSource::kMaxSampleRate)
        return false;
    // Mono stays mono; two or more channels become stereo, see ReadConverted.
    m_outChannels = m_source->GetChannelCount() >= 2 ? 2 : 1;
    m_format = m_outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    m_length = std::max(m_source->GetLength(), 0);
    m_seekable = m_source->IsSeekable();

    // Clears an older error, so the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &m_sourceId);
    if (alGetError() != AL_NO_ERROR)
    {
        m_sourceId = 0;
        return false;
    }
    // Centred, not placed in space.
    alSourcei(m_sourceId, AL_SOURCE_RELATIVE, AL_TRUE);
    // No fading with distance: the position set by ApplyPan gives a direction only.
    alSourcef(m_sourceId, AL_ROLLOFF_FACTOR, 0.0f);
    ApplyPan();

    if (m_streaming)
    {
        // A sixteenth of a second, but at least 256 frames: 44100 Hz gives 2756, while 1000 Hz
        // would give 62 and is raised to 256.
        m_bufferFrames = std::max(256, m_sampleRate / 16);
        m_freeBuffers.resize(kQueueBuffers);
        alGenBuffers(kQueueBuffers, m_freeBuffers.data());
        if (alGetError() != AL_NO_ERROR)
        {
            // No buffers were generated, so the destructor must find no names to delete.
            m_freeBuffers.clear();
            return false;
        }
        if (m_source->GetPosition() != 0)
            m_source->Reset();
        m_nextFrame = 0;
        // Registered only after the last step that can fail, so a failed Init leaves no pointer to
        // this stream with the device.
        m_device->AddStreaming(this);
        return true;
    }

    // In memory: decode everything now. The decoded length is the true one
    // (some formats only estimate it in their header).
    if (m_source->GetPosition() != 0)
        m_source->Reset();
    std::vector<int16_t> all;
    // The header's length counts for at most 1,048,576 frames here, 4 MiB in stereo; a longer
    // sound grows the vector as it is decoded.
    all.reserve(std::min(static_cast<size_t>(m_length), kReservedFrames) * size_t(m_outChannels));
    size_t frames = 0;
    for (;;)
    {
        int first = 0;
        const int got = ReadConverted(4096, all, first);
        if (got <= 0)
            break;
        frames += size_t(got);
        if (frames > kMaxMemoryFrames)
            return false;
    }
    m_length = int(frames);
    // The decoder is not needed any more. From here m_source is null for a sound in memory, so
    // only streaming paths may use it, and seeking works through the OpenAL offset even if the
    // file could not seek.
    m_source.reset();
    m_seekable = true;
    // m_buffer stays 0, which playing, seeking, Reset and the position query test for.
    if (frames == 0)
        return true; // an empty sound: plays nothing
    alGenBuffers(1, &m_buffer);
    alBufferData(m_buffer, m_format, all.data(), static_cast<ALsizei>(all.size() * sizeof(int16_t)),
                 m_sampleRate);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alSourcei(m_sourceId, AL_BUFFER, static_cast<ALint>(m_buffer));
    return alGetError() == AL_NO_ERROR;
}

// Reads up to `frames` frames, without wrapping, as mono or stereo 16-bit.
int OpenAlStream::ReadConverted(int frames, std::vector<int16_t>& out, int& firstFrame)
{
    const int channels = m_source->GetChannelCount();
    firstFrame = m_source->GetPosition();
    m_scratch.resize(static_cast<size_t>(frames) * channels);
    const int got = m_source->Read(frames, m_scratch.data());
    if (got <= 0)
        return 0;
    // Appends to what `out` already holds, so a caller can gather one buffer from several short
    // reads.
    const size_t base = out.size();
    out.resize(base + static_cast<size_t>(got) * m_outChannels);
    if (channels == m_outChannels)
    {
        std::copy(m_scratch.begin(), m_scratch.begin() + static_cast<ptrdiff_t>(got) * channels,
                  out.begin() + static_cast<ptrdiff_t>(base));
    }
    else
    {
        // More than two channels: the front pair is kept.
        for (int f = 0; f < got; ++f)
        {
            // With six channels, frame 2 takes samples 12 and 13 and skips 14 to 17.
            out[base + 2 * size_t(f)] = m_scratch[static_cast<size_t>(f) * channels];
            out[base + 2 * size_t(f) + 1] = m_scratch[static_cast<size_t>(f) * channels + 1];
        }
    }
    return got;
}

bool OpenAlStream::FillBuffer(unsigned buffer)
{
    m_samples.clear();
    int frames = 0;
    // Kept as the first frame's position even when the buffer runs over the end into frame 0;
    // PositionLocked wraps the sum.
    int start = m_nextFrame;
    bool wrapped = false;
    while (frames < m_bufferFrames)
    {
        int first = 0;
        const int got = ReadConverted(m_bufferFrames - frames, m_samples, first);
        if (got > 0)
        {
            frames += got;
            m_nextFrame = m_source->GetPosition();
            continue;
        }
        // The end of the source: start again when repeating.
        if (m_repeat && m_seekable && !wrapped && m_length > 0)
        {
            m_source->Reset();
            m_nextFrame = 0;
            wrapped = true;
            continue;
        }
        // Keeps FillQueue from decoding further until a seek or SetRepeat(true) clears it.
        m_exhausted = true;
        break;
    }
    if (frames == 0)
        return false;
    // OpenAL copies the samples, so m_samples can be reused for the next buffer.
    alBufferData(buffer, m_format, m_samples.data(), static_cast<ALsizei>(m_samples.size() * sizeof(int16_t)),
                 m_sampleRate);
    alSourceQueueBuffers(m_sourceId, 1, &buffer);
    // m_queue mirrors OpenAL's own queue in the same order; RecycleProcessed and PositionLocked
    // depend on that.
    m_queue.push_back(Queued{buffer, start, frames});
    return true;
}

void OpenAlStream::FillQueue(int maxBuffers)
{
    for (int n = 0; n < maxBuffers && !m_freeBuffers.empty() && !m_exhausted; ++n)
    {
        // Taken off the free list only once it is queued, so a buffer that got no frames stays
        // available.
        const unsigned buffer = m_freeBuffers.back();
        if (!FillBuffer(buffer))
            break;
        m_freeBuffers.pop_back();
    }
}

void OpenAlStream::RecycleProcessed()
{
    ALint processed = 0;
    // Buffers finish in queue order, so each one unqueued matches the front of m_queue. On a
    // stopped source all queued buffers count as processed.
    alGetSourcei(m_sourceId, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_queue.empty())
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &buffer);
        m_queue.pop_front();
        m_freeBuffers.push_back(buffer);
    }
}

void OpenAlStream::ClearQueue()
{
    // OpenAL refuses to detach the buffers of a playing or paused source, so it is stopped first.
    alSourceStop(m_sourceId);
    alSourcei(m_sourceId, AL_BUFFER, 0);
    for (const Queued& q : m_queue)
        m_freeBuffers.push_back(q.buffer);
    m_queue.clear();
}

int OpenAlStream::StateLocked() const
{
    ALint state = AL_INITIAL;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    return state;
}

void OpenAlStream::PlayLocked()
{
    if (m_length == 0 || (!m_streaming && !m_buffer))
        return;
    const int state = StateLocked();
    if (!m_streaming)
    {
        if (state == AL_PLAYING)
            return;
        // A paused source continues from its own offset; only one that is stopped or not yet
        // started needs the remembered seek.
        if (state != AL_PAUSED && m_pendingSeek >= 0)
        {
            // Applied by OpenAL when the source starts.
            alSourcei(m_sourceId, AL_SAMPLE_OFFSET, m_pendingSeek);
            m_pendingSeek = -1;
            alSourcePlay(m_sourceId);
            return;
        }
        alSourcePlay(m_sourceId);
        return;
    }
    // The source may have run dry while this is set; Refill starts it again.
    if (m_playing)
        return;
    if (state != AL_PAUSED)
    {
        RecycleProcessed();
        if (m_queue.empty())
        {
            // Played to its end with nothing left queued: Play begins again at the first frame.
            if (m_exhausted)
                SeekLocked(0);
            // Only two buffers, about an eighth of a second, to keep Play short.
            FillQueue(kStartBuffers);
        }
        if (m_queue.empty())
            return;
    }
    alSourcePlay(m_sourceId);
    m_playing = true;
}

void OpenAlStream::Play()
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    PlayLocked();
}

void OpenAlStream::Stop()
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    // Paused rather than stopped, so OpenAL keeps the offset and the queue for the next Play.
    if (StateLocked() == AL_PLAYING)
        alSourcePause(m_sourceId);
    // Cleared even if the source had run dry, or Refill would start it again.
    m_playing = false;
}

bool OpenAlStream::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    // A stream that ran dry is stopped in OpenAL for a moment, though its sound has not ended.
    if (m_streaming)
        return m_playing;
    return StateLocked() == AL_PLAYING;
}

void OpenAlStream::SeekLocked(int frame)
{
    frame = std::clamp(frame, 0, m_length);
    if (!m_streaming)
    {
        if (!m_buffer)
            return;
        // Only a playing or paused source has an offset to move. Otherwise the frame waits in
        // m_pendingSeek (-1 for none), which PositionLocked reports until PlayLocked uses it.
        const int state = StateLocked();
        if (frame >= m_length)
        {
            // At the end: stopped, as when it plays to its end.
            alSourceStop(m_sourceId);
            m_pendingSeek = -1;
        }
        else if (state == AL_PLAYING || state == AL_PAUSED)
        {
            alSourcei(m_sourceId, AL_SAMPLE_OFFSET, frame);
            m_pendingSeek = -1;
        }
        else
            m_pendingSeek = frame;
        return;
    }
    // What is queued belongs to the old position. This leaves the source stopped, so a caller that
    // wants the sound to go on calls PlayLocked afterwards.
    ClearQueue();
    if (frame == 0)
        m_source->Reset();
    else
        m_source->SetPosition(frame);
    // Read back from the source instead of taken from `frame`, so it tells where decoding really
    // continues.
    m_nextFrame = m_source->GetPosition();
    m_exhausted = false;
}

void OpenAlStream::Reset()
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    if (!m_streaming)
    {
        if (!m_buffer)
            return;
        // Asked before the rewind, which ends playback.
        const bool playing = StateLocked() == AL_PLAYING;
        alSourceRewind(m_sourceId);
        m_pendingSeek = -1;
        if (playing)
            alSourcePlay(m_sourceId);
        return;
    }
    const bool playing = m_playing;
    // PlayLocked returns at once while this is set, so it is cleared before the restart. It stays
    // false if nothing can be queued.
    m_playing = false;
    SeekLocked(0);
    if (playing)
        PlayLocked();
}

void OpenAlStream::SetRepeat(bool repeat)
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    m_repeat = repeat;
    // AL_LOOPING on a stream would repeat the queue itself and no buffer would ever count as
    // processed, so streams wrap in FillBuffer instead.
    if (!m_streaming)
        alSourcei(m_sourceId, AL_LOOPING, repeat ? AL_TRUE : AL_FALSE);
    else if (repeat)
        m_exhausted = false; // the next refill wraps around
}

bool OpenAlStream::GetRepeat() const
{
    // No OpenAL call follows, so the context need not be current; the lock is for the refill
    // thread, which reads m_repeat.
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    return m_repeat;
}

void OpenAlStream::SetVolume(float volume)
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    m_volume = ClampUnit(volume, 0.0f);
    alSourcef(m_sourceId, AL_GAIN, m_volume);
}

float OpenAlStream::GetVolume() const
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    return m_volume;
}

void OpenAlStream::ApplyPan()
{
    // A mono sound is placed on a half circle in front of the listener; a
    // stereo sound keeps its own channels.
    const float x = m_pan;
    // Keeps the distance at 1: pan 0 gives (0, 0, -1), straight ahead, and pan 0.6 gives z = -0.8.
    const float z = -std::sqrt(std::max(0.0f, 1.0f - x * x));
    alSource3f(m_sourceId, AL_POSITION, x, 0.0f, z);
}

void OpenAlStream::SetPan(float pan)
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    m_pan = ClampUnit(pan, -1.0f);
    ApplyPan();
}

float OpenAlStream::GetPan() const
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    return m_pan;
}

bool OpenAlStream::IsSeekable() const
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    return m_seekable;
}

int OpenAlStream::GetLength() const
{
    // The decoded length for a sound in memory, the length the source reports for a stream.
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    return m_length;
}

void OpenAlStream::SetPosition(int frame)
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    if (!m_seekable)
        return;
    if (!m_streaming)
    {
        SeekLocked(frame);
        return;
    }
    const bool playing = m_playing;
    m_playing = false;
    SeekLocked(frame);
    if (playing)
        PlayLocked();
}

int OpenAlStream::PositionLocked() const
{
    if (!m_streaming)
    {
        if (!m_buffer)
            return 0;
        const int state = StateLocked();
        if (state != AL_PLAYING && state != AL_PAUSED)
            return m_pendingSeek >= 0 ? m_pendingSeek : 0;
        ALint offset = 0;
        alGetSourcei(m_sourceId, AL_SAMPLE_OFFSET, &offset);
        return std::clamp(static_cast<int>(offset), 0, m_length);
    }
    // A stopped source has played all that was queued, so the next frame to decode is the
    // position.
    if (m_queue.empty() || StateLocked() == AL_STOPPED)
        return std::clamp(m_nextFrame, 0, m_length);
    ALint offset = 0;
    // Counted from the start of the queue, including played buffers not yet recycled. With buffers
    // of 2756 frames, offset 3000 is frame 244 of the second one.
    alGetSourcei(m_sourceId, AL_SAMPLE_OFFSET, &offset);
    for (const Queued& q : m_queue)
    {
        if (offset < q.frames)
        {
            int position = q.start + offset;
            // For a buffer that wrapped: with length 10000, start 8268 and offset 2000, the sum
            // 10268 becomes 268.
            if (m_length > 0 && position >= m_length)
                position %= m_length;
            return position;
        }
        offset -= q.frames;
    }
    return std::clamp(m_nextFrame, 0, m_length);
}

int OpenAlStream::GetPosition() const
{
    std::lock_guard<std::mutex> lock(OpenAlDevice::Lock());
    m_device->MakeCurrent();
    return PositionLocked();
}

void OpenAlStream::Refill()
{
    if (!m_playing)
        return;
    // Before filling, as it frees the buffers to fill. If the source ran dry it also removes
    // everything already played, so the restart below plays new buffers only.
    RecycleProcessed();
    FillQueue(kQueueBuffers);
    if (StateLocked() == AL_PLAYING)
        return;
    if (!m_queue.empty())
    {
        // Ran dry before this refill: go on with what is queued now.
        alSourcePlay(m_sourceId);
        return;
    }
    // Played to its end: stopped, rewound for the next Play.
    m_playing = false;
    SeekLocked(0);
}

} // namespace platform::audio
