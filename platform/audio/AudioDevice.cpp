/*
 * Chooses the output implementation from a name and hands sounds to it; an unknown name gives
 * null, not the silent device.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/null/NullDevice.h"
#include "platform/audio/openal/OpenAlDevice.h"

#include <sstream>

namespace platform::audio
{
namespace
{

// The value of `key` in "k1=v1,k2=v2"; empty when absent.
std::string Parameter(const std::string& parameters, const std::string& key)
{
    std::istringstream in(parameters);
    std::string pair;
    while (std::getline(in, pair, ','))
    {
        // Splits at the first '=', so "device=a=b" gives "a=b"; the first matching pair wins,
        // spaces count as part of the key, and a value cannot contain a comma.
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == key)
            return pair.substr(eq + 1);
    }
    return std::string();
}

} // namespace

AudioDevicePtr OpenDevice(const std::string& name, const std::string& parameters)
{
    if (name == "null")
        return std::make_shared<NullDevice>();
    // Without a "device" pair, Open gets an empty name.
    if (name.empty() || name == "autodetect" || name == "openal")
        return OpenAlDevice::Open(Parameter(parameters, "device"));
    return nullptr;
}

OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming)
{
    if (!device || !source)
        return nullptr;
    return device->OpenSound(source, streaming);
}

} // namespace platform::audio
