/*
 * Reads and writes texts under one key of a settings store, refusing both when the key did not
 * open.
 */
#include "Corvane/Saving/RegistryKey.h"

namespace Corvane
{

namespace
{
const size_t MAX_VALUE_LENGTH = 254;
}

CRegistryKey::CRegistryKey(const std::string& keyPath) : CRegistryKey(keyPath, platform::os::RegistryStore())
{
}

CRegistryKey::CRegistryKey(const std::string& keyPath, const platform::os::RegistryStore& store)
    : store_(store), keyPath_(keyPath)
{
    open_ = store_.OpenKey(keyPath_, created_);
}

std::string CRegistryKey::ReadString(const std::string& name) const
{
    std::string value;
    // The length is checked before the cut at a zero byte, so 254 bytes pass and 255 give an empty
    // text even with an early zero.
    if (!open_ || !store_.ReadValue(keyPath_, name, value) || value.size() > MAX_VALUE_LENGTH)
        return std::string();
    // Texts end at their first zero byte, as stored values always did.
    return value.substr(0, value.find('\0'));
}

bool CRegistryKey::WriteString(const std::string& name, const std::string& value)
{
    return open_ && store_.WriteValue(keyPath_, name, value);
}

} // namespace Corvane
