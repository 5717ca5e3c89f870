// The audio manager's per-frame cost with 50 live tracks on the real output
// (OpenAL Soft; its null output where there is no sound card), with the heap
// allocations per frame, and the time to open and start a streamed Ogg Vorbis
// file.
#include "Corvane/Audio/AudioManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundFileWriter.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/PageFaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdlib.h>
#include <string>

namespace
{

namespace audio = platform::audio;

// Clips written once into a scratch folder.
struct Clips
{
    // The template is a writable array because mkdtemp replaces the X characters in place. Each
    // MakeTone call repeats the 22050, 1 or 44100, 2 given to WriteSoundFile, so the two must be
    // changed together.
    Clips()
    {
        char tmpl[] = "/tmp/velmora-bench-audio-XXXXXX";
        folder = mkdtemp(tmpl);
        effect = folder + "/effect.wav";
        music = folder + "/music.ogg";
        ok = audio::WriteSoundFile(effect, audio::FileFormat::Wav, 22050, 1,
                                   audio::MakeTone(22050, 1, 2.0f, 440.0f, 0.5f)) &&
             audio::WriteSoundFile(music, audio::FileFormat::OggVorbis, 44100, 2,
                                   audio::MakeTone(44100, 2, 3.0f, 330.0f, 0.5f));
    }
    ~Clips() { std::system(("rm -rf '" + folder + "'").c_str()); }
    std::string folder, effect, music;
    // Stays false unless both files were written; the second is not tried when the first fails.
    bool ok = false;
};

// The static is built on the first call, so both benchmarks share one set of files, and the folder
// is removed at program exit.
Clips& GetClips()
{
    static Clips clips;
    return clips;
}

// Can still return null when the "null" device does not open either.
audio::AudioDevicePtr Device()
{
    audio::AudioDevicePtr device = audio::OpenDevice("");
    return device ? device : audio::OpenDevice("null");
}

void BM_UpdateFiftyTracks(benchmark::State& state)
{
    Clips& clips = GetClips();
    if (!clips.ok)
    {
        state.SkipWithError("cannot write the clips");
        return;
    }
    // Made anew each time the library calls this function, so every run loads its tracks from
    // scratch, outside the timed loop.
    OrvexFramework::CAudioManager manager;
    manager.SetDevice(Device());
    // 20 sounds and 20 music tracks here plus 10 ambient ones below make the 50 that the "tracks"
    // counter reports as a fixed number.
    for (int i = 0; i < 20; ++i)
    {
        const std::string n = std::to_string(i);
        if (!manager.LoadSound("sound" + n, clips.effect, 0.8f) ||
            !manager.LoadMusic("music" + n, clips.music, 0.8f))
        {
            // SkipWithError only marks the run as failed and does not leave the function, hence
            // the return.
            state.SkipWithError("cannot load");
            return;
        }
        manager.GetSoundTrack("sound" + n)->Play(true);
        manager.GetMusicTrack("music" + n)->Play([] {});
    }
    for (int i = 0; i < 10; ++i)
    {
        const std::string n = "ambient" + std::to_string(i);
        if (!manager.LoadAmbientSound(n, clips.music, 0.5f))
        {
            state.SkipWithError("cannot load");
            return;
        }
        manager.GetAmbientTrack(n)->Play();
    }
    // One untimed update takes the work of the first frame out of the figures. The counts are read
    // after it for the same reason.
    manager.Update(0.016f);
    const long before = bench_support::AllocationCount();
    const long faultsBefore = bench_support::MinorPageFaults();
    for (auto _ : state)
        manager.Update(0.016f);
    // An average: 500 allocations over 1000 iterations show as 0.5, so a rare allocation still
    // appears as a fraction.
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(bench_support::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["faults/frame"] = static_cast<double>(bench_support::MinorPageFaults() - faultsBefore) /
                                     static_cast<double>(state.iterations());
    state.counters["tracks"] = 50;
}
BENCHMARK(BM_UpdateFiftyTracks)->Unit(benchmark::kMicrosecond);

void BM_OpenAndStartStreamedOgg(benchmark::State& state)
{
    Clips& clips = GetClips();
    // Opened once, so the cost of opening the device is not in the timing.
    audio::AudioDevicePtr device = Device();
    if (!clips.ok || !device)
    {
        state.SkipWithError("no clips or device");
        return;
    }
    for (auto _ : state)
    {
        // The sample source is made inside the loop, so opening the file is timed along with
        // opening the stream.
        audio::OutputStreamPtr stream = device->OpenSound(audio::OpenSampleSource(clips.music), true);
        if (!stream)
        {
            state.SkipWithError("cannot open the stream");
            return;
        }
        stream->Play();
        benchmark::DoNotOptimize(stream->IsPlaying());
        // Destroying the stream is kept out of the timing, and it is gone before the next pass
        // opens another.
        state.PauseTiming();
        stream.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndStartStreamedOgg)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
