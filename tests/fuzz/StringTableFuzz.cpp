// The string-table reader (UTF-8 and UTF-16 files, escapes, values over
// several lines).
#include "tests/fuzz/FuzzSupport.h"

#include "platform/helpers/hgeStringTable.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "table.txt");
    hgeStringTable table;
    // Bytes the reader refuses end the run here; the checks below apply to a table that loaded.
    if (!table.Load(path.c_str()))
        return 0;
    fuzz::Require(table.IsLoaded(), "a table that loaded says so");
    (void)table.GetString("Greeting");
    // The input may already hold an entry named Added; the lookup must still give the text added
    // here.
    fuzz::Require(table.AddString("Added", "text"), "a short name is added");
    const char* added = table.GetString("Added");
    fuzz::Require(added && std::strcmp(added, "text") == 0, "an added entry is found first");
    return 0;
}
