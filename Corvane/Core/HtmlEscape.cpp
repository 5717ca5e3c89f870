/*
 * Replaces markup characters in one pass over the input, so the ampersand of a reference just
 * written is not escaped again; both public functions share it and differ only in the carriage
 * return.
 */
#include "Corvane/Core/HtmlEscape.h"

namespace Corvane
{

namespace
{

std::string Escape(const std::string& text, bool carriageReturn)
{
    if (text.find_first_of(carriageReturn ? "&<>\"\r" : "&<>\"") == std::string::npos)
        return text;
    std::string out;
    // Room for a few references, each adding 3 to 5 characters; with more, the string just grows.
    out.reserve(text.size() + 16);
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            if (carriageReturn)
                out += "&#13;";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string EscapeHtml(const std::string& text)
{
    return Escape(text, false);
}

std::string EscapeXml(const std::string& text)
{
    return Escape(text, true);
}

} // namespace Corvane
