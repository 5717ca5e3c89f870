/*
 * Loads named texts from a file into a map and looks them up by name. Load reads the whole file,
 * ToUtf8 settles its encoding, and Parse walks the result once with a single index and a line
 * counter. A malformed entry is logged with its line and skipped, so one mistake does not lose the
 * rest; only a missing closing quote ends the parse early.
 */
#include "platform/helpers/hgeStringTable.h"

#include "platform/hge/hge.h"
#include "platform/os/Path.h"
#include "platform/os/Utf8.h"

namespace
{

const char kSignature[] = "[HGESTRINGTABLE]";

void Log(const std::string& line)
{
    // A platform reference is held just for this call; without a platform the line is dropped.
    if (HGE* hge = hgeCreate(HGE_VERSION))
    {
        // The line can hold names from the file, so it goes in as an argument: a percent sign in
        // it must not be read as a format.
        hge->System_Log("%s", line.c_str());
        hge->Release();
    }
}

std::string Where(const std::string& filename, int line)
{
    return "String table " + filename + ", line " + std::to_string(line) + ": ";
}

// Files with a byte-order mark become UTF-8 without it; others are taken as they are.
std::string ToUtf8(const std::string& raw)
{
    // Plain char may be signed, and then 0xEF would never compare equal without this cast.
    const auto byte = [&](size_t i) { return uint8_t(raw[i]); };
    if (raw.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return raw.substr(3);
    const bool le = raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool be = raw.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!le && !be)
        return raw;
    std::string out;
    const auto unit = [&](size_t i)
    { return le ? uint32_t(byte(i) | (byte(i + 1) << 8)) : uint32_t((byte(i) << 8) | byte(i + 1)); };
    // Starts after the two-byte mark; an odd byte at the end is left out.
    for (size_t i = 2; i + 1 < raw.size(); i += 2)
    {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < raw.size())
        {
            const uint32_t low = unit(i + 2);
            // A pair joins into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. If the second unit is not a low half, i stays put and that unit is read by
            // itself on the next pass.
            if (low >= 0xDC00 && low < 0xE000)
            {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            else
                cp = 0xFFFD;
        }
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        platform::os::AppendUtf8(out, cp);
    }
    return out;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

hgeStringTable::hgeStringTable(const char* filename)
{
    (void)Load(filename);
}

bool hgeStringTable::Load(const char* filename)
{
    // Cleared before reading, so a failed Load leaves an empty table, and entries from AddString
    // go too.
    strings.clear();
    loaded = false;
    const std::string name = filename ? filename : "";
    std::string raw;
    if (name.empty() || !platform::os::ReadFile(platform::os::ResolvePath(name), raw))
    {
        Log("String table " + name + ": cannot read the file");
        return false;
    }
    loaded = Parse(ToUtf8(raw), name);
    return loaded;
}

bool hgeStringTable::Parse(const std::string& text, const std::string& filename)
{
    size_t i = 0;
    int line = 1;
    const size_t n = text.size();
    const auto skipToLineEnd = [&]
    {
        while (i < n && text[i] != '\n')
            ++i;
    };
    const auto skipSpace = [&]
    {
        while (i < n && IsSpace(text[i]))
        {
            if (text[i] == '\n')
                ++line;
            ++i;
        }
    };

    skipSpace();
    // The signature is optional. At the end of the text i equals the size, which compare still
    // accepts.
    if (text.compare(i, sizeof kSignature - 1, kSignature) == 0)
        i += sizeof kSignature - 1;

    while (true)
    {
        skipSpace();
        if (i >= n)
            break;
        if (text[i] == ';')
        {
            skipToLineEnd();
            continue;
        }
        // A value can span lines, so messages use the line where the entry began.
        const int entryLine = line;
        std::string key;
        while (i < n && !IsSpace(text[i]) && text[i] != '=' && text[i] != ';')
            key += text[i++];
        // Line breaks are not skipped here, so the equals sign must be on the same line as the
        // name.
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (key.empty() || i >= n || text[i] != '=')
        {
            Log(Where(filename, entryLine) + "expected name = \"text\"");
            skipToLineEnd();
            continue;
        }
        ++i;
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n || text[i] != '"')
        {
            Log(Where(filename, entryLine) + "the text of '" + key + "' is not in quotes");
            skipToLineEnd();
            continue;
        }
        ++i;
        std::string value;
        bool closed = false;
        while (i < n)
        {
            const char c = text[i++];
            if (c == '"')
            {
                closed = true;
                break;
            }
            if (c == '\n')
                ++line;
            // An unknown escape keeps its backslash. A line break right after a backslash is
            // consumed here, past the count above, so it is counted separately below.
            if (c == '\\' && i < n)
            {
                const char e = text[i++];
                switch (e)
                {
                case 'n':
                    value += '\n';
                    break;
                case 't':
                    value += '\t';
                    break;
                case '"':
                case '\\':
                    value += e;
                    break;
                default:
                    value += '\\';
                    value += e;
                    if (e == '\n')
                        ++line;
                    break;
                }
                continue;
            }
            // Dropping carriage returns leaves a bare \n for each line break in a value, even from
            // a CRLF file.
            if (c != '\r')
                value += c;
        }
        if (!closed)
        {
            Log(Where(filename, entryLine) + "the text of '" + key + "' has no closing quote");
            break;
        }
        // Tested only after the value is consumed, so parsing goes on behind the closing quote.
        if (key.size() > kMaxNameLength)
        {
            Log(Where(filename, entryLine) + "name '" + key + "' is longer than 63 characters; skipped");
            continue;
        }
        strings[key] = value; // a later entry of the same name is the one found
    }
    return true;
}

const char* hgeStringTable::GetString(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = strings.find(name);
    // The pointer lasts until this entry is overwritten or the table is reloaded or destroyed;
    // adding other names does not move it.
    return it == strings.end() ? nullptr : it->second.c_str();
}

bool hgeStringTable::AddString(const char* name, const char* text)
{
    if (!name || std::char_traits<char>::length(name) > kMaxNameLength)
    {
        Log(std::string("String table: name '") + (name ? name : "") +
            "' is longer than 63 characters; not added");
        return false;
    }
    strings[name] = text ? text : "";
    return true;
}
