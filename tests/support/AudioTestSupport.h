// Helpers for the sound tests: a scratch folder with generated clips, waiting
// for a stream's state with a generous deadline, and the capture of what an
// OpenAL device plays into a WAV file.
#pragma once

#include "platform/audio/SampleSource.h"
#include "platform/audio/SoundFileWriter.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

class ScratchFolder
{
public:
    ScratchFolder()
    {
        char tmpl[] = "/tmp/velmora-audio-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // A sine clip; the file's path, or "" when it could not be written.
    std::string Tone(const std::string& name, platform::audio::FileFormat format, int rate, int channels,
                     float seconds, float frequency, float amplitude = 0.5f) const
    {
        const std::string file = path + "/" + name;
        const bool ok = platform::audio::WriteSoundFile(
            file, format, rate, channels,
            platform::audio::MakeTone(rate, channels, seconds, frequency, amplitude));
        return ok ? file : std::string();
    }

    std::string path;
};

// Polls `condition` until it holds or `seconds` have passed; what the test
// checks is the state reached, never how fast.
inline bool WaitFor(const std::function<bool()>& condition, double seconds = 5.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Points OpenAL Soft at its "wave" output, which writes everything the device
// mixes to a 16-bit stereo WAV file at 44.1 kHz. Must be set up before the
// process makes its first OpenAL call: OpenAL reads its settings once.
class WaveCapture
{
public:
    explicit WaveCapture(const ScratchFolder& folder)
        : file(folder.path + "/captured.wav"), conf(folder.path + "/alsoft.conf")
    {
        std::ofstream out(conf);
        out << "[general]\n"
               "drivers=wave\n"
               "channels=stereo\n"
               "frequency=44100\n"
               "sample-type=int16\n"
               "dither=false\n"
               "output-limiter=false\n"
               "[wave]\n"
               "file="
            << file
            << "\n"
               "sample-type=int16\n";
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
    }
    ~WaveCapture() { setenv("ALSOFT_DRIVERS", "null", 1); }

    // The captured stereo frames, read after the device was closed.
    bool Read(std::vector<int16_t>& samples, int& channels, int& rate) const
    {
        auto source = platform::audio::OpenSampleSource(file);
        if (!source)
            return false;
        channels = source->GetChannelCount();
        rate = source->GetSampleRate();
        samples.clear();
        std::vector<int16_t> chunk(4096 * static_cast<size_t>(channels));
        for (int got; (got = source->Read(4096, chunk.data())) > 0;)
            samples.insert(samples.end(), chunk.begin(),
                           chunk.begin() + static_cast<ptrdiff_t>(got) * channels);
        return true;
    }

    std::string file;
    std::string conf;
};

// The amplitude of `frequency` in the left channel of `frames` frames starting
// at `first` (Goertzel), scaled so a full-scale sine gives about 1.
inline double ToneLevel(const std::vector<int16_t>& samples, int channels, int rate, size_t first,
                        size_t frames, double frequency)
{
    const double w = 2.0 * M_PI * frequency / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const size_t at = (first + i) * static_cast<size_t>(channels);
        if (at >= samples.size())
            break;
        const double s = samples[at] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(frames);
}

inline int PeakLevel(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

} // namespace testsupport
