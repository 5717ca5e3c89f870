// Colours written as text by scripts: "0x" and hexadecimal digits, or else a
// decimal number, read as a 32-bit ARGB value.
#pragma once

#include "platform/hge/hge.h"

#include <string>

namespace Corvane
{

// Text that is neither gives opaque white, the colour every sprite starts with.
DWORD ParseColorString(const std::string& text);
// "0x" and eight upper-case hexadecimal digits.
std::string ColorToString(DWORD color);

} // namespace Corvane
