#include "platform/os/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os
{
namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Splits "a/b/c" into {"a", "b", "c"}; empty components are dropped.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path)
    {
        if (c == '/')
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// How many spellings one resolution may try before it gives up (a folder
// tree full of names that differ only in letter case).
constexpr int kMaxSpellingsTried = 256;

// The entries of `folder` (ending with '/', or "" for the current folder)
// that spell `part`: the exact spelling alone when it exists, else those that
// differ from it only in ASCII case, in sorted order.
std::vector<std::string> Spellings(const std::string& folder, const std::string& part)
{
    if (Exists(folder + part))
        return {part};
    std::vector<std::string> spellings;
    if (part == "." || part == "..")
        return spellings;
    for (const std::string& entry : ListDirectory(folder.empty() ? "." : folder))
        if (strcasecmp(entry.c_str(), part.c_str()) == 0)
            spellings.push_back(entry);
    return spellings;
}

// Looks for parts[i...] below `resolved`, trying each spelling of a level in
// turn, so a file is found even when a neighbour folder of another letter
// case comes first. True with the full name in `found`.
bool FindSpelling(const std::string& resolved, const std::vector<std::string>& parts, size_t i,
                  std::string& found, int& budget)
{
    if (i == parts.size())
    {
        found = resolved;
        return Exists(resolved);
    }
    for (const std::string& spelling : Spellings(resolved, parts[i]))
    {
        if (--budget < 0)
            return false;
        std::string next = resolved + spelling;
        if (i + 1 < parts.size())
            next += '/';
        if (FindSpelling(next, parts, i + 1, found, budget))
            return true;
    }
    return false;
}

// The temporary file an atomic write of `target` goes through: "<name>.tmp"
// beside it, or, where that name would be longer than the folder allows, the
// name cut to fit and ending in "~.tmp" (never the name of the file itself).
std::string TemporaryFile(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = start == 0 ? "." : start == 1 ? "/" : target.substr(0, start - 1);
    const std::string name = target.substr(start);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t longest = limit > 8 ? static_cast<size_t>(limit) : NAME_MAX;
    const std::string ending = ".tmp";
    if (name.size() + ending.size() <= longest)
        return target + ending;
    std::string temp = name.substr(0, longest - 5) + "~.tmp";
    if (temp == name)
        temp[longest - 5] = '_';
    return target.substr(0, start) + temp;
}

} // namespace

std::string ToNativeSeparators(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
    {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue; // "a//b" is "a/b": one spelling, one file
        out += c;
    }
    return out;
}

std::string ResolvePath(const std::string& name)
{
    std::string native = ToNativeSeparators(name);
    if (native.empty() || Exists(native))
        return native;

    const bool absolute = native[0] == '/';
    const std::string start = absolute ? "/" : "";
    const std::vector<std::string> parts = Components(native);
    int budget = kMaxSpellingsTried;
    std::string found;
    if (FindSpelling(start, parts, 0, found, budget))
    {
        if (native.back() == '/' && (found.empty() || found.back() != '/'))
            found += '/';
        return found;
    }

    // Nothing of this name under any spelling: the folders found on the way
    // keep their real spelling (the exact one, else the first in sorted
    // order), the rest stays as given, so a file made under that name lands
    // beside the files it belongs with.
    std::string resolved = start;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const std::vector<std::string> spellings = Spellings(resolved, parts[i]);
        if (spellings.empty())
        {
            std::string rest;
            for (size_t j = i; j < parts.size(); ++j)
                rest += (j > i ? "/" : "") + parts[j];
            if (native.back() == '/')
                rest += '/';
            return resolved + rest;
        }
        resolved += spellings.front();
        if (i + 1 < parts.size())
            resolved += '/';
    }
    if (native.back() == '/' && (resolved.empty() || resolved.back() != '/'))
        resolved += '/';
    return resolved;
}

bool FileExists(const std::string& name)
{
    struct stat st;
    return ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name)
{
    struct stat st;
    return ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListDirectory(const std::string& folder, bool filesOnly)
{
    std::vector<std::string> names;
    const std::string path = ResolvePath(folder.empty() ? "." : folder);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        const char* n = entry->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        if (filesOnly)
        {
            struct stat st;
            const std::string full = path + "/" + n;
            if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        names.emplace_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadFile(const std::string& name, std::string& out)
{
    out.clear();
    std::ifstream in(ResolvePath(name), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return false;
    out = buffer.str();
    return true;
}

bool WriteFileAtomic(const std::string& name, const std::string& data)
{
    const std::string target = ResolvePath(name);
    const std::string temp = TemporaryFile(target);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool WriteWholeAt(int fd, long long offset, const std::string& data)
{
    if (fd < 0 || offset < 0)
        return false;
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t n =
            ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Shrinking a file needs no space; should it fail all the same,
            // nothing more can be done here.
            const int cut = ::ftruncate(fd, static_cast<off_t>(offset));
            (void)cut;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool AppendWhole(int fd, const std::string& data)
{
    if (fd < 0)
        return false;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    return end >= 0 && WriteWholeAt(fd, end, data);
}

std::string AbsoluteFolder(const std::string& folder)
{
    std::string native = ToNativeSeparators(folder);
    if (native.empty() || native[0] != '/')
    {
        char buffer[PATH_MAX];
        const std::string current = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
        while (native == "." || native.compare(0, 2, "./") == 0)
            native.erase(0, native.size() == 1 ? 1 : 2);
        native = current + (native.empty() || current.back() == '/' ? "" : "/") + native;
    }
    if (native.back() != '/')
        native += '/';
    return native;
}

bool CreateDirectories(const std::string& folder)
{
    const std::string native = ToNativeSeparators(folder);
    std::string path;
    for (size_t i = 0; i <= native.size(); ++i)
    {
        if (i == native.size() || native[i] == '/')
        {
            if (!path.empty() && !Exists(path) && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < native.size())
            path += native[i];
    }
    return DirectoryExists(native);
}

} // namespace platform::os
