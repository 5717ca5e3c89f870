/*
 * Turns delimited text into rows of string cells that callers look up by row and column. Loading
 * reads the whole file and hands it to the parser, which cuts the text into lines, splits each
 * line into cells and then unescapes the cells. Separator and quote are read during parsing, so
 * set them before loading. Rows keep their own lengths, so a lookup checks the column against its
 * own row.
 */
#include "Corvane/Resources/CSVData.h"

#include "platform/os/Path.h"

#include <algorithm>

namespace Corvane
{

bool CCSVData::Load(const std::string& path)
{
    // Cleared before the read, so a failed load leaves no rows from the previous file.
    Clear();
    std::string text;
    if (!platform::os::ReadFile(path, text))
        return false;
    Parse(text);
    return true;
}

void CCSVData::Parse(const std::string& input)
{
    Clear();
    const std::string bom = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first cell, and a comparison with that
    // cell's text would fail.
    const size_t begin = input.compare(0, bom.size(), bom) == 0 ? bom.size() : 0;
    size_t start = begin;
    while (start < input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size(); // a last line without a line feed still counts
        std::string line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // CR LF line end
        rows_.push_back(SplitLine(line, separator_, quote_));
        // After "a\nb\n" start is 4, the text's size, so the final line feed adds no empty third
        // row.
        start = end + 1;
    }
    // Must follow the splitting: a line feed already in an unquoted cell would make SplitLine stop
    // there.
    for (Row& row : rows_)
        for (std::string& cell : row)
            cell = UnescapeNewlines(cell);
}

unsigned CCSVData::GetMaxColumnCount() const
{
    size_t most = 0;
    for (const Row& row : rows_)
        most = std::max(most, row.size());
    return static_cast<unsigned>(most);
}

bool CCSVData::HasCell(unsigned row, unsigned column) const
{
    return row < rows_.size() && column < rows_[row].size();
}

std::string CCSVData::GetCell(unsigned row, unsigned column) const
{
    return HasCell(row, column) ? rows_[row][column] : std::string();
}

CCSVData::Row CCSVData::SplitLine(const std::string& line, char separator, char quote)
{
    Row cells;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0;; ++i)
    {
        if (i >= line.size() || line[i] == '\0')
            break;
        const char c = line[i];
        if (!quoted)
        {
            // A quote opens a quoted part only while the cell is empty; in ab"c it stays ordinary
            // text.
            if (c == quote && cell.empty())
                quoted = true;
            else if (c == separator)
            {
                cells.push_back(cell);
                cell.clear();
            }
            else if (c == '\r' || c == '\n')
                break;
            else
                cell += c;
        }
        else if (c == '"')
        {
            if (i + 1 < line.size() && line[i + 1] == '"')
            {
                cell += '"';
                ++i;
            }
            else
                quoted = false;
        }
        else
            cell += c;
    }
    // Added unconditionally: "a;" gives two cells, the second empty, and an empty line gives one
    // empty cell.
    cells.push_back(cell);
    return cells;
}

std::string CCSVData::UnescapeNewlines(const std::string& cell)
{
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i)
    {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
            out += cell[i];
    }
    return out;
}

} // namespace Corvane
