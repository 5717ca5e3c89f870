// An open key of the user's settings store with text values. The key is
// opened (created when absent) on construction.
#pragma once

#include "platform/os/RegistryStore.h"

#include <string>

namespace Corvane
{

class CRegistryKey
{
public:
    explicit CRegistryKey(const std::string& keyPath);
    // The same in a store of its own (tests).
    CRegistryKey(const std::string& keyPath, const platform::os::RegistryStore& store);
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    bool IsOpen() const { return open_; }
    bool WasCreated() const { return created_; }

    // The value's text; empty when the key is not open, the value does not
    // exist or is longer than 254 characters.
    std::string ReadString(const std::string& name) const;
    // False when the key is not open or the value could not be stored.
    [[nodiscard]] bool WriteString(const std::string& name, const std::string& value);

private:
    platform::os::RegistryStore store_;
    std::string keyPath_;
    bool open_ = false;
    bool created_ = false;
};

} // namespace Corvane
