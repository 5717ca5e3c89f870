// The table of texts the player reads, looked up by key. Filled once at
// start-up from a semicolon-separated file (".csv") or a string-table file;
// four start-up messages are always present.
#pragma once

#include <map>
#include <memory>
#include <string>

class hgeStringTable;

namespace Corvane
{

class CLocalization
{
public:
    static CLocalization& GetInstance();
    CLocalization() = default;
    CLocalization(const CLocalization&) = delete;
    CLocalization& operator=(const CLocalization&) = delete;

    // Replaces everything with the file's texts, then adds the built-in
    // messages the file does not define. False (logged) when the file could
    // not be read; the built-in messages are there either way.
    [[nodiscard]] bool Load(const std::string& path);

    // With a string table, a key over 63 characters is refused (logged).
    void SetString(const std::string& key, const std::string& value);
    bool HasString(const std::string& key) const;
    // The text, or "$ NO STRING $" followed by the key.
    std::string GetString(const std::string& key) const;

private:
    bool LoadCSV(const std::string& path);
    void AddBuiltIns();

    std::map<std::string, std::string> texts_;    // a semicolon-separated source
    std::shared_ptr<hgeStringTable> stringTable_; // a string-table source; when set, the map is unused
};

} // namespace Corvane
