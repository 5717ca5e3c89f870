// What is checked of a sound file before the decoder library sees it: that
// it is one of the program's formats (WAV, Ogg Vorbis, FLAC, MP3) by its
// signature, and, for Ogg, that its three Vorbis header packets are complete
// and sound. The library leaks the setup it made when it meets a damaged Ogg
// header, so such a file never reaches it.
#pragma once

#include <string>

namespace platform::audio
{

// False when the file cannot be read or is not a sound of the program's formats.
[[nodiscard]] bool CheckSoundFile(const std::string& path);

} // namespace platform::audio
