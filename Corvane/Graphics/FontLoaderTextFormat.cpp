/*
 * Reads a text font line by line: Parse fetches a line, SplitLine cuts it into a name and pairs,
 * and ParseLine turns the pairs into numbers and calls the store operation for that name. Lines
 * take effect in file order, so the common line must come before the page lines and a character
 * before its kerning. Only a refused common line stops the reading.
 */
#include "Corvane/Graphics/FontLoaderTextFormat.h"

#include <cstdlib>
#include <map>

namespace acGraphics
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t SkipBlanks(const std::string& s, size_t i)
{
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

// A token runs to the next blank or "="; one that opens with a double quote
// runs up to and including the next double quote (or the end of the line).
size_t TokenEnd(const std::string& s, size_t i)
{
    if (i < s.size() && s[i] == '"')
    {
        // The search starts after the opening quote, which would otherwise match itself. Blanks
        // and "=" within quotes thus stay in the value, as in file="my font.png".
        const size_t close = s.find('"', i + 1);
        return close == std::string::npos ? s.size() : close + 1;
    }
    while (i < s.size() && !IsBlank(s[i]) && s[i] != '=')
        ++i;
    return i;
}

// A decimal integer; anything that is not one reads as 0. Values beyond the
// int range are clamped so that nothing overflows.
int ToInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll stops at the first character that does not belong to the number, so "12px" gives 12;
    // end stays at begin when there is no number at all.
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin)
        return 0;
    if (value > 0x7FFFFFFFLL)
        return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFLL - 1)
        return int(-0x7FFFFFFFLL - 1);
    return int(value);
}

} // namespace

// Blanks around "=" are allowed: "char id=65 x = 3" gives the name "char" and the pairs id/65 and
// x/3. Cutting stops at the first key without "=", and the pairs found before it are kept.
CFontLoaderTextFormat::SLine CFontLoaderTextFormat::SplitLine(const std::string& line)
{
    SLine result;
    size_t i = SkipBlanks(line, 0);
    size_t end = TokenEnd(line, i);
    result.name = line.substr(i, end - i);
    i = end;
    for (;;)
    {
        i = SkipBlanks(line, i);
        if (i >= line.size())
            break;
        end = TokenEnd(line, i);
        // TokenEnd does not move when it stands on "="; going on would add a pair with an empty
        // key.
        if (end == i) // a stray "="
            break;
        std::string key = line.substr(i, end - i);
        i = SkipBlanks(line, end);
        if (i >= line.size() || line[i] != '=')
            break;
        i = SkipBlanks(line, i + 1);
        end = TokenEnd(line, i);
        result.pairs.emplace_back(std::move(key), line.substr(i, end - i));
        i = end;
    }
    return result;
}

bool CFontLoaderTextFormat::ParseLine(const std::string& text)
{
    const SLine line = SplitLine(text);
    std::map<std::string, std::string> values;
    // emplace keeps the first value when a key occurs twice on a line.
    for (const auto& [key, value] : line.pairs)
        values.emplace(key, value);
    auto num = [&values](const char* key)
    {
        // A missing key counts as 0, so a character line without an id is stored under id 0.
        auto it = values.find(key);
        return it == values.end() ? 0 : ToInt(it->second);
    };

    if (line.name == "info")
    {
        outlineThickness = num("outline");
    }
    else if (line.name == "common")
    {
        if (!StoreCommonValues(num("lineHeight"), num("base"), num("scaleW"), num("scaleH"), num("pages"),
                               num("packed") != 0))
        {
            Fail("the common line's values are out of range (" + std::to_string(num("pages")) + " pages)");
            return false;
        }
    }
    else if (line.name == "page")
    {
        // The value's first and last characters are its quotes.
        std::string file;
        auto it = values.find("file");
        // The size test keeps the subtraction from wrapping below zero; "a.png" with its quotes
        // has 7 characters, of which the middle 5 are taken.
        if (it != values.end() && it->second.size() >= 2)
            file = it->second.substr(1, it->second.size() - 2);
        StorePageFile(num("id"), file);
    }
    else if (line.name == "char")
    {
        StoreCharacter(num("id"), num("x"), num("y"), num("width"), num("height"), num("xoffset"),
                       num("yoffset"), num("xadvance"), num("page"), num("chnl"));
    }
    else if (line.name == "kerning")
    {
        StoreKerning(num("first"), num("second"), num("amount"));
    }
    // Blank lines and unknown names match no branch and count as read.
    return true;
}

bool CFontLoaderTextFormat::Parse()
{
    bool ok = true;
    std::string line;
    // ok is tested first, so no further line is taken from the file after a failure.
    while (ok && std::getline(file, line))
        ok = ParseLine(line);
    file.close();
    return ok;
}

} // namespace acGraphics
