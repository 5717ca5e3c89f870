// A device without output: its streams play nothing, but keep their state,
// volume, pan, repeat and position as a real device would, with the position
// moving on with the clock while they play.
#pragma once

#include "platform/audio/AudioDevice.h"

namespace platform::audio
{

class NullDevice : public AudioDevice
{
public:
    const char* GetName() const override { return "null"; }
    OutputStreamPtr OpenSound(const SampleSourcePtr& source, bool streaming) override;
};

} // namespace platform::audio
