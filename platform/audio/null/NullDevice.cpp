/*
 * Opens silent streams that take just the length, rate and seekability from the source; no sample
 * is read or kept.
 */
#include "platform/audio/null/NullDevice.h"

#include "platform/audio/null/NullStream.h"

namespace platform::audio
{

OutputStreamPtr NullDevice::OpenSound(const SampleSourcePtr& source, bool /*streaming*/)
{
    if (!source || source->GetSampleRate() <= 0)
        return nullptr;
    return std::make_shared<NullStream>(source->GetLength(), source->GetSampleRate(), source->IsSeekable());
}

} // namespace platform::audio
