// The localisation table, from a semicolon-separated file or a string-table
// file (the first byte picks which): the built-in messages are there whatever
// the file holds.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Core/Constants.h"
#include "Corvane/Resources/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool csv = (data[0] & 1) != 0;
    const std::string path = fuzz::WriteInput(data + 1, size - 1, csv ? "texts.csv" : "texts.txt");
    Corvane::CLocalization table;
    (void)table.Load(path);
    fuzz::Require(table.HasString(Corvane::NO_SOUND_CARD_KEY), "the built-in messages are always there");
    (void)table.GetString("Title");
    table.SetString("Added", "text");
    fuzz::Require(table.GetString("Added") == "text", "a text set afterwards is found");
    return 0;
}
