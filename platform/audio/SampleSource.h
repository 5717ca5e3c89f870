// A decoder of one sound file: delivers interleaved 16-bit frames at the
// file's own sample rate and channel count, and can seek when the format can.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio
{

// The sample format a source delivers its frames in.
enum class SampleFormat
{
    Int16,
};

// The file formats a source can be opened with; AutoDetect reads the file's
// header and takes whatever format it finds.
enum class FileFormat
{
    AutoDetect,
    Wav,
    OggVorbis,
    Flac,
    Mp3,
};

class SampleSource
{
public:
    // The most a sound of the program has: 7.1 channels, and a rate no sound
    // card goes beyond. A file claiming more is damaged.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxSampleRate = 384000;

    virtual ~SampleSource() = default;

    virtual int GetChannelCount() const = 0;
    virtual int GetSampleRate() const = 0;
    virtual SampleFormat GetSampleFormat() const = 0;
    void GetFormat(int& channelCount, int& sampleRate, SampleFormat& sampleFormat) const
    {
        channelCount = GetChannelCount();
        sampleRate = GetSampleRate();
        sampleFormat = GetSampleFormat();
    }

    // Reads up to `frameCount` frames into `buffer` (frameCount x channel count
    // samples); returns the number of frames read, 0 at the end.
    virtual int Read(int frameCount, int16_t* buffer) = 0;
    // Back to the first frame.
    virtual void Reset() = 0;

    virtual bool IsSeekable() const = 0;
    // Length and position in frames of the file's own sample rate.
    virtual int GetLength() const = 0;
    virtual void SetPosition(int frame) = 0;
    virtual int GetPosition() const = 0;
};

using SampleSourcePtr = std::shared_ptr<SampleSource>;

// Opens a sound file for decoding (WAV, Ogg Vorbis, FLAC, MP3). The name goes
// through the path helper. Null when the file is missing, unreadable, not a
// sound of these formats, damaged (more channels or a higher rate than a sound
// has, a length that cannot be found), or not of the format asked for.
SampleSourcePtr OpenSampleSource(const std::string& file, FileFormat format = FileFormat::AutoDetect);

} // namespace platform::audio
