/*
 * Holds a settings file in memory as a list of lines and answers reads and writes from that list.
 * Get and Set lock the mutex, let ReloadIfChanged reread the file if its time or size differs,
 * then scan the lines with SectionOf and KeyOf. Set edits or adds a key line and has Save write
 * the whole list back. SetPath comes first, since with an empty path both return false.
 */
#include "platform/hge/IniFile.h"

#include "platform/os/Path.h"

#include <strings.h>
#include <sys/stat.h>

namespace platform::hge
{
namespace
{

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b)
{
    // Without the size test, comparing a.size() characters would take "Vol" for "Volume".
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "[name]" gives name; false for any other line.
bool SectionOf(const std::string& line, std::string& name)
{
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // Text after the bracket is ignored: "[ Video ] x" gives "Video".
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key = value" gives key and value; false for comments and lines without '='.
bool KeyOf(const std::string& line, std::string& key, std::string& value)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    // Blanks inside the quotes survive, as no Trim follows. The size test leaves a lone quote
    // character alone.
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

} // namespace

void IniFile::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    // Nothing is read here; clearing the flag makes the next Get or Set load the new file.
    loaded_ = false;
    lines_.clear();
    stamp_ = size_ = -1;
}

std::string IniFile::Path() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void IniFile::ReloadIfChanged()
{
    const std::string native = os::ResolvePath(path_);
    struct stat st;
    long long stamp = -1, size = -1;
    if (::stat(native.c_str(), &st) == 0)
    {
        stamp = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        size = (long long)st.st_size;
    }
    // A missing file has -1 for both values, so its absence is remembered too, until a file
    // appears.
    if (loaded_ && stamp == stamp_ && size == size_)
        return;
    loaded_ = true;
    stamp_ = stamp;
    size_ = size;
    lines_.clear();
    lineEnd_ = "\n";
    finalLineEnd_ = true;
    std::string text;
    if (stamp < 0 || !os::ReadFile(native, text))
        return;
    // A single CRLF anywhere makes Save end its lines with CRLF.
    if (text.find("\r\n") != std::string::npos)
        lineEnd_ = "\r\n";
    size_t start = 0;
    while (start < text.size())
    {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
        {
            // "a\nb" and "a\nb\n" give the same two lines; this flag alone tells them apart for
            // Save.
            finalLineEnd_ = false;
            nl = text.size();
        }
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
        start = nl + 1;
    }
}

bool IniFile::Get(const std::string& section, const std::string& key, std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty())
        return false;
    ReloadIfChanged();
    bool inSection = false;
    std::string name, k, v;
    for (const auto& line : lines_)
    {
        if (SectionOf(line, name))
        {
            // The first section of that name is the one read, as with duplicated keys.
            if (inSection)
                break;
            inSection = SameName(name, section);
            continue;
        }
        // The first matching key ends the search even when its value is empty. Keys above the
        // first header are not found by a named section.
        if (inSection && KeyOf(line, k, v) && SameName(k, key))
        {
            value = v;
            return !v.empty();
        }
    }
    return false;
}

bool IniFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty())
        return false;
    ReloadIfChanged();
    const std::string newLine = key + "=" + value;
    bool inSection = false;
    size_t sectionEnd = std::string::npos; // index after the last key line of the section
    std::string name, k, v;
    for (size_t i = 0; i < lines_.size(); ++i)
    {
        if (SectionOf(lines_[i], name))
        {
            if (inSection)
                break;
            inSection = SameName(name, section);
            // A section without keys takes the new key right below its header.
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (KeyOf(lines_[i], k, v))
        {
            if (SameName(k, key))
            {
                // The key keeps the file's spelling, but blanks and quotes go: setting 5 turns Vol
                // = "3" into Vol=5.
                lines_[i] = k + "=" + value;
                return Save();
            }
            sectionEnd = i + 1; // a new key goes after the last key of its section
        }
    }
    // With the header at 0, keys at 1 and 2 and a blank line at 3, sectionEnd is 3, so the new key
    // lands before the blank.
    if (sectionEnd != std::string::npos)
        lines_.insert(lines_.begin() + long(sectionEnd), newLine);
    else
    {
        if (!lines_.empty() && !Trim(lines_.back()).empty())
            lines_.push_back("");
        lines_.push_back("[" + section + "]");
        lines_.push_back(newLine);
    }
    return Save();
}

bool IniFile::Save()
{
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i)
    {
        text += lines_[i];
        if (i + 1 < lines_.size() || finalLineEnd_)
            text += lineEnd_;
    }
    finalLineEnd_ = true;
    const std::string native = os::ResolvePath(path_);
    const bool ok = os::WriteFileAtomic(native, text);
    loaded_ = false; // read it back with its new stamp next time
    // After a failed write loaded_ stays false, so the next call drops the unsaved edit and reads
    // the disk again.
    if (ok)
        ReloadIfChanged();
    return ok;
}

} // namespace platform::hge
