/*
 * Turns wide text into UTF-8 one code point at a time: WideToUtf8 joins surrogate pairs and
 * AppendUtf8 encodes the result, replacing what is no character.
 */
#include "platform/os/Utf8.h"

#include <utf8.h>

#include <iterator>

namespace platform::os
{

void AppendUtf8(std::string& out, uint32_t c)
{
    // The unchecked append below does no validation, so bad values must be replaced first.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    utf8::unchecked::append(c, std::back_inserter(out));
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = uint32_t(text[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
        {
            const uint32_t low = uint32_t(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace platform::os
