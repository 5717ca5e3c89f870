// The program-wide conversion of UTF-8 text to UTF-16.
//
// Wide strings hold UTF-16 code units, one per element (also where wchar_t is
// wider): a code point above U+FFFF becomes a surrogate pair. Text that is not
// valid UTF-8 (a player may type single Latin-1 bytes) is repaired rather than
// refused: each byte that does not start a valid sequence becomes the code
// point of the same value, so "\xE9" reads as U+00E9.
#pragma once

#include <string>

std::wstring Utf8ToWide(const std::string& text);

// Whether the text is valid UTF-8 as it stands.
bool IsValidUtf8(const std::string& text);
