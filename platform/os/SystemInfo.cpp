/*
 * Collects facts about the host, locale, processor, memory and operating system from system calls,
 * the environment and text files under /proc, /etc and /usr/lib. The queries ask their source anew
 * on each call, and ShellValue and ProcValue pick single entries out of the file texts. The
 * graphics description is different: it is handed in through SetGraphicsDescription, kept in a
 * shared string under a mutex, and empty until then.
 */
#include "platform/os/SystemInfo.h"

#include "platform/os/Path.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace platform::os
{
namespace
{

std::mutex graphicsMutex;
std::string graphicsText;

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// "KEY=value" lines of a shell-style file; the value of `key` with quotes removed.
std::string ShellValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        line = Trim(line);
        // Comparing the "=" as well, from the start of the line, keeps NAME from matching
        // PRETTY_NAME= or NAME_X=.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = Trim(line.substr(key.size() + 1));
        // At least two characters, so that a lone quote is not taken as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

// "Key : value" lines of /proc files; the first value of `key`.
std::string ProcValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // /proc/cpuinfo repeats its keys for each processor; the first block answers.
        if (Trim(line.substr(0, colon)) == key)
            return Trim(line.substr(colon + 1));
    }
    return std::string();
}

uint64_t KiB(const std::string& text)
{
    // The number ends at the blank before the unit: "16384 kB" gives 16777216 bytes. An empty
    // text, from a missing key, gives 0.
    return std::strtoull(text.c_str(), nullptr, 10) * 1024ull;
}

} // namespace

std::string HostName()
{
    // Zero-filled and passed one byte short, so the name is terminated even if it was cut.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string SystemLocaleName()
{
    std::string text;
    // The system-wide files come before the environment; a file without a LANG value passes the
    // search on.
    for (const char* file : {"/etc/locale.conf", "/etc/default/locale"})
    {
        if (ReadFile(file, text))
        {
            std::string lang = ShellValue(text, "LANG");
            if (!lang.empty())
                return lang;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

SProcessorInfo ProcessorInfo()
{
    SProcessorInfo info;
    std::string text;
    if (!ReadFile("/proc/cpuinfo", text))
        return info;
    info.vendor = ProcValue(text, "vendor_id");
    info.model = ProcValue(text, "model name");
    if (info.model.empty())
        info.model = ProcValue(text, "Processor");
    const std::string mhz = ProcValue(text, "cpu MHz");
    // The fraction is dropped: "2893.202" gives 2893, and a missing entry gives 0.
    info.mhz = static_cast<uint32_t>(std::strtod(mhz.c_str(), nullptr));
    return info;
}

unsigned ProcessorCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; callers get at least 1.
    return n == 0 ? 1 : n;
}

SMemoryInfo MemoryInfo()
{
    SMemoryInfo info;
    std::string text;
    if (!ReadFile("/proc/meminfo", text))
        return info;
    info.totalPhysical = KiB(ProcValue(text, "MemTotal"));
    info.availablePhysical = KiB(ProcValue(text, "MemAvailable"));
    info.totalVirtual = KiB(ProcValue(text, "CommitLimit"));
    const uint64_t committed = KiB(ProcValue(text, "Committed_AS"));
    // Committed memory can exceed the limit, and the unsigned difference would then wrap to a huge
    // number; 0 is reported instead.
    info.availableVirtual = committed < info.totalVirtual ? info.totalVirtual - committed : 0;
    return info;
}

std::string PrettyNameFromOSRelease(const std::string& text)
{
    std::string name = ShellValue(text, "PRETTY_NAME");
    if (name.empty())
        name = ShellValue(text, "NAME");
    return name;
}

SOSRelease OSRelease()
{
    SOSRelease info;
    struct utsname u;
    if (::uname(&u) == 0)
    {
        info.known = true;
        info.sysName = u.sysname;
        info.release = u.release;
        info.machine = u.machine;
        char* end = nullptr;
        // "6.8.0-45-generic" gives major 6 and leaves `end` at the first dot, from which minor 8
        // is read.
        info.major = static_cast<uint32_t>(std::strtoul(u.release, &end, 10));
        if (end && *end == '.')
            info.minor = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10));
    }
    std::string text;
    if (ReadFile("/etc/os-release", text) || ReadFile("/usr/lib/os-release", text))
        info.prettyName = PrettyNameFromOSRelease(text);
    return info;
}

void SetGraphicsDescription(const std::string& text)
{
    std::lock_guard<std::mutex> lock(graphicsMutex);
    graphicsText = text;
}

std::string GraphicsDescription()
{
    // The result is copied before the lock is released, so a later change does not reach the
    // caller's string.
    std::lock_guard<std::mutex> lock(graphicsMutex);
    return graphicsText;
}

} // namespace platform::os
