#include "Corvane/Graphics/Utf8ToWide.h"

#include <utf8.h>

#include <iterator>

bool IsValidUtf8(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    // Each valid run is decoded as it stands; a byte that starts no valid
    // sequence stands for itself, and decoding goes on after it.
    auto it = text.begin();
    const auto end = text.end();
    while (it != end)
    {
        const auto invalid = utf8::find_invalid(it, end);
        utf8::unchecked::utf8to16(it, invalid, std::back_inserter(out));
        if (invalid == end)
            break;
        out.push_back(wchar_t(static_cast<unsigned char>(*invalid)));
        it = invalid + 1;
    }
    return out;
}
