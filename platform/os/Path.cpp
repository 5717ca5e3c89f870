#include "os/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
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

} // namespace

std::string ToNativeSeparators(const std::string& name)
{
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ResolvePath(const std::string& name)
{
    std::string native = ToNativeSeparators(name);
    if (native.empty() || Exists(native))
        return native;

    const bool absolute = native[0] == '/';
    std::string resolved = absolute ? "/" : "";
    const std::vector<std::string> parts = Components(native);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        const std::string folder = resolved.empty() ? "." : resolved;
        std::string candidate = resolved + part;
        if (part != "." && part != ".." && !Exists(candidate))
        {
            for (const std::string& entry : ListDirectory(folder))
            {
                if (strcasecmp(entry.c_str(), part.c_str()) == 0)
                {
                    candidate = resolved + entry;
                    break;
                }
            }
        }
        if (!Exists(candidate))
        {
            // Nothing of this name under any spelling: the folders found so
            // far keep their real spelling, the rest stays as given, so a file
            // made under that name lands beside the files it belongs with.
            std::string rest;
            for (size_t j = i; j < parts.size(); ++j)
                rest += (j > i ? "/" : "") + parts[j];
            if (native.back() == '/')
                rest += '/';
            return resolved + rest;
        }
        resolved = candidate;
        if (i + 1 < parts.size())
            resolved += '/';
    }
    if (!native.empty() && native.back() == '/' && (resolved.empty() || resolved.back() != '/'))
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
    const std::string temp = target + ".tmp";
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
