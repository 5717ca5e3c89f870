// A streamed ambient loop: a music track that follows the sound-effect volume.
#pragma once

#include "Corvane/Audio/MusicTrack.h"

namespace OrvexFramework
{

class CAmbientSoundTrack : public CMusicTrack
{
public:
    using CMusicTrack::CMusicTrack;

    void ApplyVolume() override; // with the sound-effect volume
};

} // namespace OrvexFramework
