// Sound files (WAV, Ogg Vorbis, FLAC and whatever else the decoder finds in
// them): opened as the audio manager opens them, decoded into memory as a
// sound effect and streamed as music, on the silent device and on OpenAL's
// null output. Damaged headers are refused before any buffer is sized.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace
{

platform::audio::AudioDevicePtr silent, openal;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    silent = platform::audio::OpenDevice("null");
    openal = platform::audio::OpenDevice("");
    fuzz::Require(silent && openal, "both devices open");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "sound.snd");
    platform::audio::SampleSourcePtr source = platform::audio::OpenSampleSource(path);
    if (!source)
        return 0;
    fuzz::Require(source->GetChannelCount() > 0 && source->GetSampleRate() > 0 && source->GetLength() >= 0,
                  "an opened sound has channels, a rate and a length");
    // Decoded as it is read.
    std::vector<int16_t> buffer(size_t(source->GetChannelCount()) * 512);
    for (int n = 0; n < 8 && source->Read(512, buffer.data()) > 0; ++n)
    {
    }
    source->SetPosition(source->GetLength() / 2);
    source->Reset();

    for (const auto& device : {silent, openal})
    {
        for (bool streaming : {false, true})
        {
            platform::audio::SampleSourcePtr again = platform::audio::OpenSampleSource(path);
            if (!again)
                continue;
            platform::audio::OutputStreamPtr sound = device->OpenSound(again, streaming);
            if (!sound)
                continue;
            sound->SetPosition(sound->GetLength() / 3);
            sound->Play();
            (void)sound->GetPosition();
            sound->Stop();
        }
    }
    return 0;
}
