/*
 * Scales the ambient track by the owner's sound-effect volume, or by 1 without an owner.
 */
#include "Corvane/Audio/CAmbientSoundTrack.h"

#include "Corvane/Audio/CAudioManager.h"

namespace OrvexFramework
{

void CAmbientSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_owner ? m_owner->GetSoundVolume() : 1.0f);
}

} // namespace OrvexFramework
