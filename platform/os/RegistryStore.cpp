/*
 * Maps key paths to folders and keeps each key's values in one text file. KeyFolder turns a path
 * into a folder name, or into an empty string that the other methods treat as failure. Nothing but
 * the root is held in memory: a read parses the whole file into a map, and a write parses it,
 * changes one entry and replaces the file. OpenKey has to create a key's folder before WriteValue
 * can succeed.
 */
#include "platform/os/RegistryStore.h"

#include "platform/os/Path.h"
#include "platform/os/UserFolders.h"

#include <map>
#include <sstream>

namespace platform::os
{
namespace
{

// Leaves no raw tab or line feed in a field, so in the file a tab can only part name from value
// and a line feed can only end an entry.
std::string EscapeField(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeField(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

using Values = std::map<std::string, std::string>;

Values ReadValues(const std::string& file)
{
    Values values;
    std::string text;
    if (!ReadFile(file, text))
        return values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t tab = line.find('\t');
        // The line is split before unescaping, so an escaped tab inside a name does not count as
        // the separator. If a name occurs twice, the later line wins.
        if (tab != std::string::npos)
            values[UnescapeField(line.substr(0, tab))] = UnescapeField(line.substr(tab + 1));
    }
    return values;
}

} // namespace

RegistryStore::RegistryStore(const std::string& root) : root_(root) {}

std::string RegistryStore::DefaultRoot()
{
    const std::string config = UserConfigFolder();
    // An empty root makes KeyFolder return an empty string, so opening, reading and writing then
    // all fail.
    return config.empty() ? std::string() : config + "/velmora/registry";
}

std::string RegistryStore::KeyFolder(const std::string& keyPath) const
{
    if (root_.empty())
        return std::string();
    std::string folder = root_;
    // Stays false for a path made only of separators, so the root itself is not handed out as a
    // key.
    bool any = false;
    std::istringstream levels(ToNativeSeparators(keyPath));
    std::string level;
    while (std::getline(levels, level, '/'))
    {
        if (level.empty())
            continue; // doubled, leading or trailing separator
        if (level == "." || level == "..")
            return std::string();
        // With root "/r", the path "A\B" gives "/r/A/B".
        folder += "/" + level;
        any = true;
    }
    return any ? folder : std::string();
}

bool RegistryStore::OpenKey(const std::string& keyPath, bool& created) const
{
    created = false;
    const std::string folder = KeyFolder(keyPath);
    if (folder.empty())
        return false;
    if (DirectoryExists(folder))
        return true;
    if (!CreateDirectories(folder))
        return false;
    created = true;
    return true;
}

bool RegistryStore::ReadValue(const std::string& keyPath, const std::string& name, std::string& value) const
{
    value.clear();
    const std::string folder = KeyFolder(keyPath);
    if (folder.empty())
        return false;
    const Values values = ReadValues(folder + "/values");
    const auto found = values.find(name);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

bool RegistryStore::WriteValue(const std::string& keyPath, const std::string& name,
                               const std::string& value) const
{
    const std::string folder = KeyFolder(keyPath);
    if (folder.empty() || !DirectoryExists(folder))
        return false;
    Values values = ReadValues(folder + "/values");
    values[name] = value;
    std::string text;
    // The map is sorted, so the lines come out in name order whatever the order of the writes.
    for (const auto& [key, text_value] : values)
        text += EscapeField(key) + "\t" + EscapeField(text_value) + "\n";
    return WriteFileAtomic(folder + "/values", text);
}

} // namespace platform::os
