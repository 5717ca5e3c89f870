// A reader of separator-delimited text tables (";" and double quotes by
// default). Quoted cells may hold separators, line breaks and doubled
// quotes; "\n" in a cell becomes a line break. A UTF-8 byte-order mark and
// CR LF line ends are accepted.
#pragma once

#include <string>
#include <vector>

namespace Corvane
{

class CCSVData
{
public:
    using Row = std::vector<std::string>;

    CCSVData() = default;
    virtual ~CCSVData() = default;

    // Replaces the rows with the file's; false when it cannot be read. The
    // last line counts whether or not a line feed ends it.
    [[nodiscard]] virtual bool Load(const std::string& path);
    virtual void Clear() { rows_.clear(); }

    unsigned GetRowCount() const { return static_cast<unsigned>(rows_.size()); }
    unsigned GetMaxColumnCount() const;
    bool HasCell(unsigned row, unsigned column) const;
    // The cell's text; empty when there is no such cell.
    std::string GetCell(unsigned row, unsigned column) const;

    void SetSeparator(char separator) { separator_ = separator; }
    void SetQuote(char quote) { quote_ = quote; }

    // The rows of a text already in memory, as Load reads a file.
    void Parse(const std::string& text);

    static Row SplitLine(const std::string& line, char separator, char quote);
    static std::string UnescapeNewlines(const std::string& cell);

private:
    std::vector<Row> rows_;
    char separator_ = ';';
    char quote_ = '"';
};

} // namespace Corvane
