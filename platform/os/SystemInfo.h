// What the host tells about itself: name, language, processor, memory,
// operating system and the graphics driver. Every query answers with an
// empty text or zeros when the host does not know.
#pragma once

#include <cstdint>
#include <string>

namespace platform::os
{

std::string HostName();

// The system's default locale name (for example "en_US.UTF-8"); "C" when none is configured.
std::string SystemLocaleName();

struct SProcessorInfo
{
    std::string vendor; // "GenuineIntel"
    std::string model;  // "Intel(R) Core(TM) i7 ..."
    uint32_t mhz = 0;   // clock of the first processor, truncated
};
SProcessorInfo ProcessorInfo();

unsigned ProcessorCount();

struct SMemoryInfo
{
    uint64_t totalPhysical = 0;     // bytes
    uint64_t availablePhysical = 0; // bytes
    uint64_t totalVirtual = 0;      // commit limit, bytes
    uint64_t availableVirtual = 0;  // commit limit less what is committed, bytes
};
SMemoryInfo MemoryInfo();

struct SOSRelease
{
    std::string sysName;    // uname: "Linux"
    std::string release;    // uname: "6.1.0-18-amd64"
    std::string machine;    // uname: "x86_64"
    std::string prettyName; // /etc/os-release PRETTY_NAME, else NAME, else empty
    uint32_t major = 0;     // leading numbers of the release
    uint32_t minor = 0;
    bool known = false; // uname answered
};
SOSRelease OSRelease();

// The distribution's name from the text of an os-release file (PRETTY_NAME,
// else NAME, quotes removed); empty when neither is there.
std::string PrettyNameFromOSRelease(const std::string& text);

// The renderer tells what it runs on once it has started (vendor, renderer,
// version); empty until then. Safe from any thread.
void SetGraphicsDescription(const std::string& text);
std::string GraphicsDescription();

} // namespace platform::os
