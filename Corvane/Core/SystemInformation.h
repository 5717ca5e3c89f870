// Texts describing the machine, for the run block of the HTML log and for
// anyone who needs the operating-system version.
#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{

// What a Windows version query answers, gathered so that the naming of
// Windows releases is a pure function of it.
struct SWindowsVersionRecord
{
    enum EPlatform : uint32_t
    {
        PLATFORM_WIN32S = 0,
        PLATFORM_WINDOWS = 1, // the 95/98/Me family
        PLATFORM_NT = 2,
    };
    enum EProductType : uint8_t
    {
        PRODUCT_UNKNOWN = 0,
        PRODUCT_WORKSTATION = 1,
        PRODUCT_DOMAIN_CONTROLLER = 2,
        PRODUCT_SERVER = 3,
    };
    static constexpr uint16_t SUITE_ENTERPRISE = 0x2;
    static constexpr uint16_t SUITE_DATACENTER = 0x80;
    static constexpr uint16_t SUITE_PERSONAL = 0x200;
    static constexpr uint16_t SUITE_BLADE = 0x400;

    bool available = false; // the extended or the plain record was answered
    bool extended = false;  // product type and suite mask are valid
    uint32_t platform = PLATFORM_NT;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    std::string servicePack; // "Service Pack 2", or "A"/"B"/"C" markers on the 9x family
    uint8_t productType = PRODUCT_UNKNOWN;
    uint16_t suiteMask = 0;
    // Only looked at with the plain record: the "ProductType" registry value.
    bool productTypeValueRead = false;
    std::string productTypeValue;
    // Whether the post-SP6 hotfix key is present (NT 4 with "Service Pack 6").
    bool hotfixQ246009 = false;
};

// The name of a Windows release, "Unknown" when no record was available.
std::string DescribeWindowsVersion(const SWindowsVersionRecord& record);

// Both set to 0 first; false when the host cannot tell its version.
bool GetOSVersion(uint32_t& major, uint32_t& minor);

std::string GetOSDescription();        // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)"
std::string GetComputerNameText();     // host name
std::string GetSystemLanguageName();   // the system's default locale
std::string GetProcessorDescription(); // "vendor, model, ~2400 Mhz"
std::string GetMemoryStatusText();     // physical and virtual memory in mebibytes
std::string GetVideoDescription();     // what the renderer reported; empty before it started

} // namespace Corvane
