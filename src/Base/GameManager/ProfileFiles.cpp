/*
 * Turns profile names into file names and back, and tidies the copies and temporary files that
 * saving leaves behind. ProfileFileStem holds the escaping rule, and the other stem checks run it
 * again and compare, so a change to it also changes which existing files still match their
 * profiles. The two functions that touch files resolve the path first and log what they move or
 * remove.
 */
#include "src/Base/GameManager/ProfileFiles.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

bool UnsafeByte(unsigned char c)
{
    // The byte is unsigned so that values from 0x80 up, such as those in UTF-8 letters, do not
    // turn negative and count as control bytes. NUL is caught by the first test, before strchr
    // could match it to the end of its list.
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
        // Neighbours are looked up in the name, not in the output, where an earlier dot may
        // already be escaped: "a..b" gives "a%2E%2Eb", while "a.b" keeps its dot.
        const bool dotRun =
            c == '.' && ((i > 0 && name[i - 1] == '.') || (i + 1 < name.size() && name[i + 1] == '.'));
        if (UnsafeByte(c) || dotRun)
            AppendEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

namespace
{

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string ProfileNameOfStem(const std::string& stem)
{
    std::string name;
    for (size_t i = 0; i < stem.size(); ++i)
    {
        // An escape needs two characters after the "%", and HexDigit knows upper case only, as
        // AppendEscaped writes it, so "%2f" stays plain text.
        const int high = stem[i] == '%' && i + 2 < stem.size() ? HexDigit(stem[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(stem[i + 2]) : -1;
        if (low >= 0)
        {
            name += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
            name += stem[i];
    }
    // Encoding again proves the decoding: "a%2Fb" gives "a/b" and back, but "%41" gives "A", whose
    // stem is "A", so the stem itself is returned.
    return ProfileFileStem(name) == stem ? name : stem;
}

bool StemFitsName(const std::string& stem, const std::string& name)
{
    const std::string natural = ProfileFileStem(name);
    if (stem == natural)
        return true;
    const size_t tilde = stem.rfind('~');
    if (tilde == std::string::npos || tilde + 1 >= stem.size() ||
        stem.find_first_not_of("0123456789", tilde + 1) != std::string::npos)
        return false;
    // The part before the last "~" need only be a prefix of the natural form, so a stem cut short
    // before its number fits too: "Annab~2" fits "Annabel".
    return natural.compare(0, tilde, stem, 0, tilde) == 0 && natural.size() >= tilde;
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

std::string ProfileNameProblem(const std::string& name)
{
    if (name.empty())
        return "the name is empty";
    if (name.find('\0') != std::string::npos)
        return "the name holds a NUL byte";
    // The length is checked after escaping, where one byte can become three: 80 slashes make 240
    // bytes, over the limit of 237.
    if (!IsUsableFileStem(ProfileFileStem(name)))
        return "the name is too long for a file name";
    return std::string();
}

std::string LastGoodCopy(const std::string& file)
{
    const size_t separator = file.find_last_of("/\\");
    const size_t nameLength = separator == std::string::npos ? file.size() : file.size() - separator - 1;
    // Only the last path component counts; a name of 251 bytes still fits with the four of the
    // ending.
    if (nameLength + std::strlen(LAST_GOOD_ENDING) > MAX_FILE_NAME_LENGTH)
        return std::string();
    return file + LAST_GOOD_ENDING;
}

bool IsUsableFileStem(const std::string& stem)
{
    return !stem.empty() && stem.size() <= MAX_FILE_STEM_LENGTH && ProfileFileStem(stem) == stem;
}

namespace
{

// "<name>.<tag>" or "<name>.<tag>.<number>" for the tags of moved-aside copies.
bool IsAsideCopyOf(const std::string& entry, const std::string& name)
{
    if (entry.size() <= name.size() + 1 || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.')
        return false;
    std::string rest = entry.substr(name.size() + 1);
    const size_t dot = rest.find('.');
    if (dot != std::string::npos)
    {
        // For "hero_state.xml", the entry "hero_state.xml.damaged.3" leaves the tag "damaged",
        // while "hero_state.xml.bak.old" has "old" where a number belongs and is left alone, being
        // a copy of the .bak file.
        const std::string number = rest.substr(dot + 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        rest.erase(dot);
    }
    // A copy made under a tag that is missing here would stay behind when a later move uses
    // another tag.
    return rest == "old" || rest == "damaged";
}

} // namespace

bool MoveFileAside(const std::string& path, const std::string& tag)
{
    const std::string file = platform::os::ResolvePath(path);
    if (!platform::os::FileExists(file))
        return true;
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = file.substr(folder.size());
    const std::string target = file + "." + tag;
    if (std::rename(file.c_str(), target.c_str()) != 0)
    {
        Corvane::CHtmlLog::GetInstance().Error("Unable to move the file " + Corvane::CHtmlLog::Escape(file) +
                                               " aside");
        return false;
    }
    // Only now, with the new copy in place, do the earlier ones go.
    for (const std::string& entry : platform::os::ListDirectory(folder.empty() ? "." : folder, true))
        if (IsAsideCopyOf(entry, name) && folder + entry != target)
            std::remove((folder + entry).c_str());
    Corvane::CHtmlLog::GetInstance().Warning("The file " + Corvane::CHtmlLog::Escape(file) + " moved to " +
                                             Corvane::CHtmlLog::Escape(target));
    return true;
}

void RemoveStaleTemporaryFiles(const std::string& folder, bool besideTheirFile)
{
    if (folder.empty())
        return;
    const std::string resolved = platform::os::ResolvePath(folder);
    const std::string prefix = resolved.back() == '/' ? resolved : resolved + "/";
    const std::vector<std::string> entries = platform::os::ListDirectory(resolved, true);
    for (const std::string& entry : entries)
    {
        if (entry.size() <= 4 || entry.compare(entry.size() - 4, 4, ".tmp") != 0)
            continue;
        // The binary search needs the listing in ascending order. With the flag set, "a.xml.tmp"
        // goes only if "a.xml" is listed too.
        if (besideTheirFile &&
            !std::binary_search(entries.begin(), entries.end(), entry.substr(0, entry.size() - 4)))
            continue;
        if (std::remove((prefix + entry).c_str()) == 0)
            Corvane::CHtmlLog::GetInstance().Info("Removed the unfinished save " +
                                                  Corvane::CHtmlLog::Escape(prefix + entry));
    }
}
