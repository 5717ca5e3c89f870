#include "Corvane/Graphics/Utf8ToWide.h"

#include <utf8.h>

#include <iterator>

namespace
{

void AppendUnit(std::wstring& out, uint32_t cp)
{
    if (cp > 0xFFFF)
    {
        cp -= 0x10000;
        out.push_back(wchar_t(0xD800 + (cp >> 10)));
        out.push_back(wchar_t(0xDC00 + (cp & 0x3FF)));
    }
    else
    {
        out.push_back(wchar_t(cp));
    }
}

} // namespace

bool IsValidUtf8(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    if (IsValidUtf8(text))
    {
        std::u16string units;
        units.reserve(text.size());
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
        out.assign(units.begin(), units.end());
        return out;
    }
    // Repair: valid sequences are decoded, every other byte stands for itself.
    auto it = text.begin();
    const auto end = text.end();
    while (it != end)
    {
        uint32_t cp = 0;
        if (utf8::internal::validate_next(it, end, cp) == utf8::internal::UTF8_OK)
        {
            AppendUnit(out, cp); // `it` is past the sequence
        }
        else
        {
            out.push_back(wchar_t(static_cast<unsigned char>(*it)));
            ++it;
        }
    }
    return out;
}
