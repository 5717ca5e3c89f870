/*
 * Encodes 16-bit samples into a sound file through libsndfile and generates sine tones that can
 * serve as its input. Both sides use interleaved frames, so a generated tone can be passed
 * straight to the writer with the same rate and channel count.
 */
#include "platform/audio/SoundFileWriter.h"

#include "platform/os/Path.h"

#include <cmath>
#include <sndfile.h>

namespace platform::audio
{

bool WriteSoundFile(const std::string& file, FileFormat format, int sampleRate, int channels,
                    const std::vector<int16_t>& samples)
{
    // A channel count of zero would also break the division into frames below.
    if (sampleRate <= 0 || channels <= 0)
        return false;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    switch (format)
    {
    case FileFormat::AutoDetect:
    case FileFormat::Wav:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case FileFormat::OggVorbis:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    case FileFormat::Flac:
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        break;
    case FileFormat::Mp3:
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        break;
    }
    if (!sf_format_check(&info))
        return false;
    SNDFILE* out = sf_open(platform::os::ResolvePath(file).c_str(), SFM_WRITE, &info);
    if (!out)
        return false;
    // Whole frames only: 5 samples in stereo make 2 frames, and the last sample is left out.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const sf_count_t written = sf_writef_short(out, samples.data(), frames);
    // Closing finishes the file and can fail itself, so its result counts as well.
    const int closed = sf_close(out);
    return written == frames && closed == 0;
}

std::vector<int16_t> MakeTone(int sampleRate, int channels, float seconds, float frequency, float amplitude)
{
    const int frames = static_cast<int>(seconds * static_cast<float>(sampleRate));
    std::vector<int16_t> samples;
    if (frames <= 0 || channels <= 0)
        return samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    // The phase advance per frame in radians: 441 Hz at 44100 Hz gives a period of 100 frames.
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (int f = 0; f < frames; ++f)
    {
        const auto value = static_cast<int16_t>(std::lround(std::sin(step * f) * amplitude * 32767.0));
        for (int c = 0; c < channels; ++c)
            samples.push_back(value);
    }
    return samples;
}

} // namespace platform::audio
