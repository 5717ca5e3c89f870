// The separator-delimited table reader, with the separators and quotes the
// program uses and one the first byte picks.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Resources/CSVData.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with an explicit size, so zero bytes inside the input are kept.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Corvane::CCSVData csv;
    csv.Parse(text);
    const unsigned rows = csv.GetRowCount();
    const unsigned columns = csv.GetMaxColumnCount();
    // Both loops deliberately run one past the end, so a missing row and column are read too: 2
    // rows of 3 columns make 3 * 4 = 12 reads.
    for (unsigned r = 0; r <= rows; ++r)
        for (unsigned c = 0; c <= columns; ++c)
            fuzz::Require(csv.HasCell(r, c) || csv.GetCell(r, c).empty(), "a missing cell reads as empty");
    fuzz::Require(!csv.HasCell(rows, 0), "no cell past the last row");

    // Two bytes serve as separator and quote and the rest is the text, so at least 3 are needed
    // for a table that is not empty.
    if (size > 2)
    {
        Corvane::CCSVData other;
        other.SetSeparator(char(data[0]));
        other.SetQuote(char(data[1]));
        other.Parse(text.substr(2));
        (void)other.GetMaxColumnCount();
    }
    for (const std::string& cell : Corvane::CCSVData::SplitLine(text, ',', '\''))
        (void)Corvane::CCSVData::UnescapeNewlines(cell);
    return 0;
}
