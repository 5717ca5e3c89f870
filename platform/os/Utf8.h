// UTF-8 encoding of code points and wide text, for the places that turn
// Windows-style wide or single-byte texts into the program's UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace platform::os
{

// Appends one code point; a value that is no character (a surrogate, or above
// U+10FFFF) becomes U+FFFD.
void AppendUtf8(std::string& out, uint32_t codePoint);

// Wide text (UTF-32, or UTF-16 with surrogate pairs where wchar_t is 16 bits) as UTF-8.
std::string WideToUtf8(const std::wstring& text);

} // namespace platform::os
