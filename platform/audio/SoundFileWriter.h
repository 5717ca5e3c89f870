// Writes sound files (WAV, Ogg Vorbis, FLAC, MP3) from 16-bit samples: test
// clips, benchmark material and tools.
#pragma once

#include "platform/audio/SampleSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio
{

// `samples` are interleaved frames of `channels` channels. False when the
// file cannot be written in that format.
[[nodiscard]] bool WriteSoundFile(const std::string& file, FileFormat format, int sampleRate, int channels,
                                  const std::vector<int16_t>& samples);

// A sine tone of `frequency` Hz and peak `amplitude` (0..1), `seconds` long,
// the same on every channel.
std::vector<int16_t> MakeTone(int sampleRate, int channels, float seconds, float frequency, float amplitude);

} // namespace platform::audio
