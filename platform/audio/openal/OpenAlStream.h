// A sound on an OpenAL device: one OpenAL source, fed either by one buffer
// holding the whole decoded sound or by a queue of buffers that the device's
// refill thread keeps filled from the sample source.
#pragma once

#include "platform/audio/OutputStream.h"
#include "platform/audio/SampleSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform::audio
{

class OpenAlDevice;

class OpenAlStream : public OutputStream
{
public:
    OpenAlStream(std::shared_ptr<OpenAlDevice> device, SampleSourcePtr source, bool streaming);
    ~OpenAlStream() override;
    // Makes the OpenAL objects (and decodes a sound kept in memory).
    [[nodiscard]] bool Init();

    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    void Reset() override;
    void SetRepeat(bool repeat) override;
    bool GetRepeat() const override;
    void SetVolume(float volume) override;
    float GetVolume() const override;
    void SetPan(float pan) override;
    float GetPan() const override;
    bool IsSeekable() const override;
    int GetLength() const override;
    void SetPosition(int frame) override;
    int GetPosition() const override;

    // Called by the device's refill thread with the device lock held.
    void Refill();

    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

private:
    struct Queued
    {
        unsigned buffer;
        int start;  // frame of the source at the buffer's first frame
        int frames; // frames in the buffer
    };

    // All private helpers expect the device lock to be held.
    int ReadConverted(int frames, std::vector<int16_t>& out, int& firstFrame);
    bool FillBuffer(unsigned buffer);
    void FillQueue(int maxBuffers);
    void RecycleProcessed();
    void ClearQueue();
    void SeekLocked(int frame);
    void PlayLocked();
    int PositionLocked() const;
    int StateLocked() const;
    void ApplyPan();

    std::shared_ptr<OpenAlDevice> m_device;
    SampleSourcePtr m_source;
    bool m_streaming;
    unsigned m_sourceId = 0;
    int m_format = 0;
    int m_outChannels = 1;
    int m_sampleRate = 0;
    int m_length = 0;
    bool m_seekable = false;
    bool m_repeat = false;
    float m_volume = 1.0f;
    float m_pan = 0.0f;

    // Kept in memory: one buffer; a seek made while stopped waits for Play.
    unsigned m_buffer = 0;
    int m_pendingSeek = -1;

    // Streamed: the buffer queue and the decoder's next frame.
    std::vector<unsigned> m_freeBuffers;
    std::deque<Queued> m_queue;
    bool m_playing = false;
    bool m_exhausted = false; // the source has nothing more to give
    int m_nextFrame = 0;
    int m_bufferFrames = 0;
    std::vector<int16_t> m_scratch;
    std::vector<int16_t> m_samples;
};

} // namespace platform::audio
