#include "Base/GameManager/ProfileFiles.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"

#include <cstdio>
#include <cstring>

namespace
{

bool UnsafeByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

void AppendEscaped(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 0x0F];
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string ProfileFileStem(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool dotRun =
            c == '.' && ((i > 0 && name[i - 1] == '.') || (i + 1 < name.size() && name[i + 1] == '.'));
        if (UnsafeByte(c) || dotRun)
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

bool SameProfileFile(const std::string& stemA, const std::string& stemB)
{
    if (stemA.size() != stemB.size())
        return false;
    for (size_t i = 0; i < stemA.size(); ++i)
        if (LowerAscii(stemA[i]) != LowerAscii(stemB[i]))
            return false;
    return true;
}

bool MoveFileAside(const std::string& path, const std::string& tag)
{
    const std::string file = platform::os::ResolvePath(path);
    if (!platform::os::FileExists(file))
        return true;
    std::string target = file + "." + tag;
    for (int n = 2; platform::os::FileExists(target) && n < 1000; ++n)
        target = file + "." + tag + "." + std::to_string(n);
    if (platform::os::FileExists(target) || std::rename(file.c_str(), target.c_str()) != 0)
    {
        Corvane::CHtmlLog::GetInstance().Error("Unable to move the file " + Corvane::CHtmlLog::Escape(file) +
                                               " aside");
        return false;
    }
    Corvane::CHtmlLog::GetInstance().Warning("The file " + Corvane::CHtmlLog::Escape(file) + " moved to " +
                                             Corvane::CHtmlLog::Escape(target));
    return true;
}
