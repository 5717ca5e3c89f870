// A sample source decoded by libsndfile (WAV, Ogg Vorbis, FLAC, MP3 and the
// other formats it reads).
#pragma once

#include "platform/audio/SampleSource.h"

#include <string>

namespace platform::audio
{

class SndFileSource : public SampleSource
{
public:
    // Null when the file cannot be opened as a sound of the given format.
    static SampleSourcePtr Open(const std::string& path, FileFormat format);
    ~SndFileSource() override;

    int GetChannelCount() const override { return m_channels; }
    int GetSampleRate() const override { return m_sampleRate; }
    SampleFormat GetSampleFormat() const override { return SampleFormat::Int16; }
    int Read(int frameCount, int16_t* buffer) override;
    void Reset() override;
    bool IsSeekable() const override { return m_seekable; }
    int GetLength() const override { return m_length; }
    void SetPosition(int frame) override;
    int GetPosition() const override { return m_position; }

    SndFileSource(const SndFileSource&) = delete;
    SndFileSource& operator=(const SndFileSource&) = delete;

private:
    SndFileSource() = default;

    void* m_file = nullptr; // SNDFILE*
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_length = 0;
    int m_position = 0;
    bool m_seekable = false;
};

} // namespace platform::audio
