/*
 * Builds one-line descriptions of the machine. DescribeWindowsVersion works purely on the record
 * it is given: the platform picks the family, then NTName and NTEdition add their pieces for the
 * NT line. The remaining functions ask platform::os afresh at each call and format or pass on the
 * answer. Nothing is kept between calls.
 */
#include "Corvane/Core/SystemInformation.h"

#include "Corvane/Core/ScriptUtilities.h"
#include "platform/os/SystemInfo.h"

#include <cstdio>

namespace Corvane
{
namespace
{

using R = SWindowsVersionRecord;

// The pieces end in a space because the caller appends the edition or service pack directly. A
// version that matches no test gives an empty name, and the description then starts with the next
// piece.
std::string NTName(const R& r)
{
    const bool workstation = r.productType == R::PRODUCT_WORKSTATION;
    if (r.major == 6 && r.minor == 1)
        return workstation ? "Microsoft Windows 7 " : "Windows Server 2008 R2 ";
    if (r.major == 6 && r.minor == 0)
        return workstation ? "Microsoft Windows Vista " : "Windows Server 2008 ";
    if (r.major == 5 && r.minor == 2)
        return "Microsoft Windows Server 2003 family. ";
    if (r.major == 5 && r.minor == 1)
        return "Microsoft Windows XP ";
    if (r.major == 5 && r.minor == 0)
        return "Microsoft Windows 2000 ";
    if (r.major <= 4)
        return "Microsoft Windows NT ";
    return std::string();
}

// Used only for extended records, since the product type and suite mask mean nothing otherwise.
// Product types without a case add no text.
std::string NTEdition(const R& r)
{
    switch (r.productType)
    {
    case R::PRODUCT_WORKSTATION:
        if (r.major == 4)
            return "Workstation 4.0 ";
        return (r.suiteMask & R::SUITE_PERSONAL) ? "Home Edition " : "Professional ";
    case R::PRODUCT_SERVER:
        if (r.major == 5 && r.minor == 2)
        {
            // Datacenter is tested before Enterprise because both bits may be set: mask 0x82 gives
            // "Datacenter Edition".
            if (r.suiteMask & R::SUITE_DATACENTER)
                return "Datacenter Edition ";
            if (r.suiteMask & R::SUITE_ENTERPRISE)
                return "Enterprise Edition ";
            if (r.suiteMask == R::SUITE_BLADE)
                return "Web Edition ";
            return "Standard Edition ";
        }
        if (r.major == 5 && r.minor == 0)
        {
            if (r.suiteMask & R::SUITE_DATACENTER)
                return "Datacenter Server ";
            if (r.suiteMask & R::SUITE_ENTERPRISE)
                return "Advanced Server ";
            return "Server ";
        }
        return (r.suiteMask & R::SUITE_ENTERPRISE) ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
    default:
        return std::string();
    }
}

} // namespace

std::string DescribeWindowsVersion(const SWindowsVersionRecord& r)
{
    if (!r.available)
        return "Unknown";
    switch (r.platform)
    {
    case R::PLATFORM_WIN32S:
        return "Microsoft Win32s";
    case R::PLATFORM_WINDOWS:
    {
        if (r.major != 4)
            return std::string();
        // The marker is the second character, so " B" on version 4.0 yields "OSR2". The size check
        // turns a shorter text into a zero character, which matches no marker.
        const char marker = r.servicePack.size() > 1 ? r.servicePack[1] : '\0';
        if (r.minor == 0)
            return std::string("Microsoft Windows 95 ") + (marker == 'C' || marker == 'B' ? "OSR2 " : "");
        if (r.minor == 10)
            return std::string("Microsoft Windows 98 ") + (marker == 'A' ? "SE " : "");
        if (r.minor == 90)
            return "Microsoft Windows Millennium Edition";
        return std::string();
    }
    // Only the NT family goes on below; the other platforms have returned by now.
    case R::PLATFORM_NT:
        break;
    default:
        return std::string();
    }

    std::string text = NTName(r);
    if (!r.extended)
    {
        // A plain record has no product type, so the registry value has to supply it. If that
        // couldn't be read, the whole answer is "Unknown" and the name built above is dropped.
        if (!r.productTypeValueRead)
            return "Unknown";
        if (r.productTypeValue == "WINNT")
            text += "Workstation ";
        else if (r.productTypeValue == "LANMANNT")
            text += "Server ";
        else if (r.productTypeValue == "SERVERNT")
            text += "Advanced Server ";
        text += IntToHexString(r.major) + "." + IntToHexString(r.minor) + " ";
    }
    else
        text += NTEdition(r);

    // The build number is printed in hexadecimal, so 2600 appears as "0x00000A28".
    const std::string build = IntToHexString(r.build);
    // The record's service pack text reads "Service Pack 6" for 6a as well, so only the hotfix
    // flag tells the two apart.
    if (r.major == 4 && r.servicePack == "Service Pack 6" && r.hotfixQ246009)
        text += "Service Pack 6a (Build " + build + ")\n";
    else
        text += r.servicePack + " (Build " + build + ")";
    return text;
}

bool GetOSVersion(uint32_t& major, uint32_t& minor)
{
    major = 0;
    minor = 0;
    const platform::os::SOSRelease os = platform::os::OSRelease();
    if (!os.known)
        return false;
    major = os.major;
    minor = os.minor;
    return true;
}

std::string GetOSDescription()
{
    const platform::os::SOSRelease os = platform::os::OSRelease();
    // Even without a known version the host may have supplied a readable name, which is preferred
    // to "Unknown".
    if (!os.known)
        return os.prettyName.empty() ? "Unknown" : os.prettyName;
    // The kernel text stands alone when there is no readable name, and otherwise follows it in
    // brackets.
    const std::string kernel = os.sysName + " " + os.release + " " + os.machine;
    return os.prettyName.empty() ? kernel : os.prettyName + " (" + kernel + ")";
}

std::string GetComputerNameText()
{
    return platform::os::HostName();
}

std::string GetSystemLanguageName()
{
    return platform::os::SystemLocaleName();
}

std::string GetProcessorDescription()
{
    const platform::os::SProcessorInfo cpu = platform::os::ProcessorInfo();
    return cpu.vendor + ", " + cpu.model + ", ~" + std::to_string(cpu.mhz) + " Mhz";
}

std::string GetMemoryStatusText()
{
    const platform::os::SMemoryInfo m = platform::os::MemoryInfo();
    // Bytes per mebibyte, as a double so that the division keeps its fraction: 1572864 bytes print
    // as 1.5.
    const double mb = 1048576.0;
    char text[256];
    std::snprintf(text, sizeof(text),
                  "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)",
                  double(m.totalPhysical) / mb, double(m.availablePhysical) / mb, double(m.totalVirtual) / mb,
                  double(m.availableVirtual) / mb);
    return text;
}

std::string GetVideoDescription()
{
    return platform::os::GraphicsDescription();
}

} // namespace Corvane
