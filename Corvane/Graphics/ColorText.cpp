/*
 * Converts script colour text to a 32-bit value, by prefix as hexadecimal or decimal, and back.
 */
#include "Corvane/Graphics/ColorText.h"

#include "Corvane/Core/ScriptUtilities.h"

#include <cerrno>
#include <cstdlib>

namespace Corvane
{

DWORD ParseColorString(const std::string& text)
{
    if (text.compare(0, 2, "0x") == 0)
        return DWORD(HexStringToInt(text));
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return 0xFFFFFFFF;
    // Keeps the low 32 bits: -1 gives 0xFFFFFFFF, as 4294967295 does.
    return DWORD(value);
}

std::string ColorToString(DWORD color)
{
    return IntToHexString(color);
}

} // namespace Corvane
