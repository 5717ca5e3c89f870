// The lines of a message box's text: its own line breaks kept, every line
// broken between words to fit a width, a word wider than that broken between
// characters. Widths come from the caller's measure (pixels of a UTF-8 text
// in the box's font), so the layout is the font's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::os
{

class BoxText
{
public:
    using Measure = std::function<int(const std::string& utf8)>;

    // No line wider than maxWidth, unless a single character is. Tabs count
    // as spaces; carriage returns are dropped.
    static std::vector<std::string> Wrap(const std::string& text, int maxWidth, const Measure& measure);

    // At most maxLines lines; when some are dropped, the last one kept is "...".
    static void Limit(std::vector<std::string>& lines, size_t maxLines);
};

} // namespace platform::os
