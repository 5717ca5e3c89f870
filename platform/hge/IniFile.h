// The settings file: "[section]" lines and "key=value" lines. Section and key
// names compare without regard to ASCII case; writing a key rewrites only its
// own line (or adds one) and keeps every other line as it was.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform::hge
{

class IniFile
{
public:
    // The file to use; empty means none (reads give nothing, writes do nothing).
    void SetPath(const std::string& path);
    std::string Path() const;

    // The value of section/key with surrounding blanks (and one pair of quotes) removed;
    // false when the key is absent or its value empty.
    bool Get(const std::string& section, const std::string& key, std::string& value);
    // Writes the value; false when there is no file name or the file cannot be written.
    bool Set(const std::string& section, const std::string& key, const std::string& value);

private:
    void ReloadIfChanged(); // under mutex_
    bool Save();            // under mutex_

    mutable std::mutex mutex_;
    std::string path_;
    std::vector<std::string> lines_; // without line ends
    std::string lineEnd_ = "\n";
    bool finalLineEnd_ = true;
    bool loaded_ = false;
    long long stamp_ = -1; // modification time and size of what lines_ holds
    long long size_ = -1;
};

} // namespace platform::hge
