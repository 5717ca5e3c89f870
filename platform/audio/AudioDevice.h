// The sound output of the program: opens sounds from sample sources.
//
// OpenDevice("") opens the system's default output (OpenAL Soft) and gives
// null when there is none; OpenDevice("null") gives a device that plays
// nothing but keeps every stream's state and position as if it did.
#pragma once

#include "platform/audio/OutputStream.h"
#include "platform/audio/SampleSource.h"

#include <memory>
#include <string>

namespace platform::audio
{

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    virtual const char* GetName() const = 0;

    // A sound from `source`: with `streaming` the source is decoded bit by bit
    // while it plays (the stream keeps the source); without, the whole sound is
    // decoded into memory now. Null when the sound cannot be made.
    virtual OutputStreamPtr OpenSound(const SampleSourcePtr& source, bool streaming) = 0;
};

using AudioDevicePtr = std::shared_ptr<AudioDevice>;

// `name`: "" or "autodetect" (the default output), "openal", or "null".
// `parameters`: comma-separated key=value pairs; "device=<output name>" picks
// an OpenAL output by name, other keys are accepted and ignored.
AudioDevicePtr OpenDevice(const std::string& name = "", const std::string& parameters = "");

// Convenience: the same as device->OpenSound, null for a null device or source.
OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming);

} // namespace platform::audio
