/*
 * Text, path and number helpers that mostly work on their arguments alone. The path functions
 * share LastElement and WithoutLastDot, so all of them cut names by the same rule.
 * ParseToolsDirectory is the one with lasting state: it scans a folder once, keeps the result in a
 * map behind a mutex and hands out references into that map. MakeAbsolutePath depends on where the
 * running program lies.
 */
#include "Corvane/Core/ScriptUtilities.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"

#include <cctype>
#include <cstdio>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace Corvane
{
namespace
{

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The last element of a path (after its last separator).
std::string LastElement(const std::string& path)
{
    // A path that ends in a separator has an empty last element: for "a/b/" the search finds index
    // 3 and the rest from 4 is empty.
    size_t end = path.size();
    const size_t sep = path.find_last_of("/\\", end == 0 ? 0 : end - 1);
    return sep == std::string::npos ? path.substr(0, end) : path.substr(sep + 1);
}

std::string WithoutLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string ProgramFolder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the text is built from the returned length. The cut
    // below keeps the final slash, which lets a relative path be appended directly.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return "./";
    std::string exe(buffer, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// Guards the cache map. References handed out stay valid after the lock is released, because
// inserting into a std::map doesn't move its existing elements.
std::mutex toolsMutex;

std::map<std::string, std::vector<SToolInfo>>& ToolsCache()
{
    static std::map<std::string, std::vector<SToolInfo>> cache;
    return cache;
}

} // namespace

std::vector<std::string> ExplodeString(const std::string& text, const std::string& separators)
{
    // With "," as separator, "a,,b," gives "a", "b" and "": the gap at index 2 is skipped, but the
    // rest after the last comma is kept though empty. An empty text therefore gives one empty
    // part.
    std::vector<std::string> parts;
    size_t position = 0;
    for (;;)
    {
        const size_t found = text.find_first_of(separators, position);
        if (found == std::string::npos)
        {
            parts.push_back(text.substr(position));
            return parts;
        }
        if (found > position)
            parts.push_back(text.substr(position, found - position));
        position = found + 1;
    }
}

std::vector<std::string> ExplodeStringKeepSeparators(const std::string& input,
                                                     const std::vector<std::string>& separators)
{
    std::vector<std::string> parts;
    const std::locale locale;
    size_t first = 0, last = input.size();
    while (first < last && std::isspace(input[first], locale))
        ++first;
    while (last > first && std::isspace(input[last - 1], locale))
        --last;
    const std::string text = input.substr(first, last - first);
    // An empty list gives no parts at all, whereas a list without a match gives the whole trimmed
    // text as one part.
    if (separators.empty())
        return parts;

    size_t position = 0;
    for (;;)
    {
        size_t best = std::string::npos, bestLength = 0;
        for (const std::string& separator : separators)
        {
            // An empty separator would match at the current position with length 0, and the outer
            // loop would never advance.
            if (separator.empty())
                continue;
            const size_t found = text.find(separator, position);
            if (found == std::string::npos)
                continue;
            // The earliest match wins, then the longest. With ">" and ">=", the text "a>=b"
            // matches both at 1, so the cut falls after ">=" and gives "a>=" and "b".
            if (found < best || (found == best && separator.size() > bestLength))
            {
                best = found;
                bestLength = separator.size();
            }
        }
        if (best == std::string::npos)
            break;
        parts.push_back(text.substr(position, best + bestLength - position));
        position = best + bestLength;
    }
    if (position < text.size())
        parts.push_back(text.substr(position));
    return parts;
}

const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder, const std::string& invIconName,
                                                  const std::string& wndIconName)
{
    // Held for the whole scan, so two threads asking for the same new folder don't both read it.
    // The folder text alone is the key; the icon names matter only while scanning.
    std::lock_guard<std::mutex> lock(toolsMutex);
    auto& cache = ToolsCache();
    const auto cached = cache.find(folder);
    if (cached != cache.end())
        return cached->second;

    if (!platform::os::DirectoryExists(folder))
    {
        CHtmlLog::GetInstance().Warning("Tools folder not found: " + CHtmlLog::Escape(folder));
        // A static empty sequence gives the returned reference something lasting to point at. As
        // nothing enters the cache, the folder is looked for again on the next call.
        static const std::vector<SToolInfo> none;
        return none;
    }

    std::vector<SToolInfo> tools;
    for (const std::string& entry : platform::os::ListDirectory(folder))
    {
        const std::string sub = folder + "/" + entry;
        if (!platform::os::DirectoryExists(sub))
            continue;
        SToolInfo info;
        for (const std::string& file : platform::os::ListDirectory(sub, true))
        {
            const std::string stem = WithoutLastDot(file);
            const std::string path = sub + "/" + file;
            // Stems are compared by prefix without regard to case, and the first matching branch
            // takes the file. When several files fit one branch, the last one listed stays.
            if (StartsWithNoCase(stem, invIconName))
                info.toolInvPath = path;
            else if (StartsWithNoCase(stem, wndIconName))
                info.toolWindowPath = path;
            else if (StartsWithNoCase(stem, TOOL_EMPTY_ICON_NAME))
                info.emptyIconPath = path;
        }
        // The empty icon is optional; without both others the folder is no tool.
        if (!info.toolInvPath.empty() && !info.toolWindowPath.empty())
        {
            info.toolName = WithoutLastDot(entry);
            tools.push_back(info);
        }
    }
    return cache.emplace(folder, std::move(tools)).first->second;
}

std::string ExtractFileExtention(const std::string& path)
{
    // Searching the last element only keeps dots in folder names out: "v1.2/readme" has no
    // extension.
    const std::string name = LastElement(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string ExtractFileName(const std::string& path)
{
    return WithoutLastDot(LastElement(path));
}

std::string ExtractFilePath(const std::string& path)
{
    const size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return std::string();
    // A run of separators counts as one: "data//a.png" has its last one at 5, and stepping back to
    // 4 leaves "data". For "/a.png" the end is 0, so the root's own separator is returned.
    size_t end = sep;
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return path.substr(0, 1); // the root itself
    return path.substr(0, end);
}

bool IsFileExists(const std::string& path)
{
    return platform::os::FileExists(path) || platform::os::DirectoryExists(path);
}

std::vector<std::string> ParseDirectory(const std::string& folder)
{
    std::vector<std::string> files;
    if (!platform::os::DirectoryExists(folder))
        return files;
    for (const std::string& name : platform::os::ListDirectory(folder, true))
        files.push_back(folder + "/" + name);
    return files;
}

int HexStringToInt(const std::string& text)
{
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        i = 2;
    // Collected unsigned, so shifting is well defined on overflow: beyond eight digits the leading
    // ones drop out. "1A" goes 1, then 16 + 10 = 26, while "FFFFFFFF" comes back as -1. Text
    // without digits gives 0.
    uint32_t result = 0;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        result = (result << 4) | digit;
    }
    return static_cast<int>(result);
}

std::string IntToHexString(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

void MakeAbsolutePath(std::string& path)
{
    // The size checks come before the indexing, so an empty path counts as relative and becomes
    // the program's folder.
    const bool absolute = (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
    if (!absolute)
        path = ProgramFolder() + path;
    path = platform::os::ToNativeSeparators(path);
}

std::string ToString(int value)
{
    return std::to_string(value);
}

std::string ToString(float value)
{
    // The stream's default precision is six significant digits, so 1234567 becomes "1.23457e+06"
    // in the classic locale; std::to_string would print six decimals instead.
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string ToString(const std::string& value)
{
    return value;
}

std::string ToString(const char* value)
{
    return value ? std::string(value) : std::string();
}

int FromString(const std::string& text)
{
    std::istringstream in(text);
    int value = 0;
    // Leading blanks are skipped and trailing text is ignored, so "12px" gives 12. A number too
    // large for an int fails the extraction and gives 0.
    if (!(in >> value))
        return 0;
    return value;
}

} // namespace Corvane
