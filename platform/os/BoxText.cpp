/*
 * Turns message text into lines that fit a width. Wrap cleans the text and cuts it at newlines;
 * each paragraph is then filled greedily word by word, and a word too wide for a line is split at
 * UTF-8 character boundaries. Limit is a separate step for the finished list.
 */
#include "platform/os/BoxText.h"

namespace platform::os
{
namespace
{

// The length of the UTF-8 character at `at` (1 for a stray byte).
size_t CharLength(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // The high bits of the first byte give the length: 0xD0 is 110xxxxx, so 2. A sequence cut off
    // by the end of the text or lacking a 10xxxxxx byte counts as 1, so callers always advance and
    // never step past the end.
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (at + n > text.size())
        return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Breaks one paragraph (no line breaks in it) into lines.
void WrapParagraph(const std::string& paragraph, int maxWidth, const BoxText::Measure& measure,
                   std::vector<std::string>& lines)
{
    std::string line;
    size_t at = 0;
    bool any = false;
    while (at < paragraph.size())
    {
        const size_t space = paragraph.find(' ', at);
        const std::string word =
            paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? paragraph.size() : space + 1;
        if (word.empty())
            continue; // runs of spaces become one
        // Measured as a whole, space included, rather than summed from word widths. At one pixel
        // per character and maxWidth 5, "ab cd ef" becomes "ab cd" and "ef".
        const std::string joined = line.empty() ? word : line + " " + word;
        if (measure(joined) <= maxWidth)
        {
            line = joined;
            continue;
        }
        if (!line.empty())
        {
            lines.push_back(line);
            any = true;
            line.clear();
        }
        if (measure(word) <= maxWidth)
        {
            line = word;
            continue;
        }
        // A word wider than the box: as many characters as fit on each line.
        size_t from = 0;
        while (from < word.size())
        {
            size_t end = from + CharLength(word, from); // at least one character
            while (end < word.size())
            {
                const size_t next = end + CharLength(word, end);
                if (measure(word.substr(from, next - from)) > maxWidth)
                    break;
                end = next;
            }
            const std::string piece = word.substr(from, end - from);
            from = end;
            // The last piece is not pushed but becomes the current line, so the next word can
            // still join it: at one pixel per character and maxWidth 3, "abcdefg h" becomes "abc",
            // "def" and "g h".
            if (from < word.size())
            {
                lines.push_back(piece);
                any = true;
            }
            else
                line = piece;
        }
    }
    // An empty paragraph still yields one empty line, which keeps blank lines of the text.
    if (!line.empty() || !any)
        lines.push_back(line);
}

} // namespace

std::vector<std::string> BoxText::Wrap(const std::string& text, int maxWidth, const Measure& measure)
{
    std::vector<std::string> lines;
    std::string paragraph;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        // The extra step past the end acts as a closing newline, so the last paragraph is wrapped
        // too. Empty text therefore gives one empty line.
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '\n')
        {
            WrapParagraph(paragraph, maxWidth, measure, lines);
            paragraph.clear();
        }
        else if (c == '\t')
            paragraph += ' ';
        else if (c != '\r')
            paragraph += c;
    }
    return lines;
}

void BoxText::Limit(std::vector<std::string>& lines, size_t maxLines)
{
    if (lines.size() <= maxLines)
        return;
    // The dots replace the last kept line: five lines limited to 3 leave the first two and "...".
    // A limit of 0 leaves an empty list.
    lines.resize(maxLines);
    if (!lines.empty())
        lines.back() = "...";
}

} // namespace platform::os
