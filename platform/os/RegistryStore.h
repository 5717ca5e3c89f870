// A small store of named text values in keys, kept in files below the
// user's config folder: a key is a folder (its path's levels, given with
// backslashes, become nested folders) and its values live in a file
// "values" in it, one "name<TAB>value" line each, with backslash, tab and
// line feed escaped. Every change is written to a temporary file renamed
// into place.
#pragma once

#include <string>

namespace platform::os
{

class RegistryStore
{
public:
    // The store below `root`; by default UserConfigFolder() + "/velmora/registry".
    explicit RegistryStore(const std::string& root = DefaultRoot());

    static std::string DefaultRoot();

    // The key's folder; empty when the path names no level or holds a
    // "." or ".." level.
    std::string KeyFolder(const std::string& keyPath) const;

    // Opens a key, creating it when absent; `created` tells which.
    [[nodiscard]] bool OpenKey(const std::string& keyPath, bool& created) const;
    [[nodiscard]] bool ReadValue(const std::string& keyPath, const std::string& name,
                                 std::string& value) const;
    [[nodiscard]] bool WriteValue(const std::string& keyPath, const std::string& name,
                                  const std::string& value) const;

private:
    std::string root_;
};

} // namespace platform::os
