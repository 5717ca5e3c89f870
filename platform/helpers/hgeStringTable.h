// Named texts read from a string-table file:
//
//   [HGESTRINGTABLE]
//   ; a comment
//   Greeting = "Hello,\n\"traveller\""
//
// Names are case-sensitive, at most 63 characters. Values are quoted; \n, \t,
// \" and \\ are escapes, and a value may run over several lines. A file
// starting with a byte-order mark may be UTF-8 or UTF-16; texts are kept as UTF-8.
#pragma once

#include <string>
#include <unordered_map>

class hgeStringTable
{
public:
    static constexpr size_t kMaxNameLength = 63;

    hgeStringTable() = default;
    // Reads the file (through the path helper); see IsLoaded.
    explicit hgeStringTable(const char* filename);

    [[nodiscard]] bool Load(const char* filename);
    // Whether the last Load read its file.
    bool IsLoaded() const { return loaded; }

    // The text of `name`, or nullptr when there is none.
    const char* GetString(const char* name) const;
    // Adds an entry in front of the others: it is found instead of an earlier
    // entry of that name. False (and nothing added) for a name over 63 characters.
    bool AddString(const char* name, const char* text);

    size_t Count() const { return strings.size(); }

private:
    bool Parse(const std::string& text, const std::string& filename);

    std::unordered_map<std::string, std::string> strings;
    bool loaded = false;
};
