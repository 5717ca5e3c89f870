// The settings file: reading keys of a damaged file, then writing one and
// reading it back, leaving the other keys as they read before.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/hge/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "app.ini");
    platform::hge::IniFile ini;
    ini.SetPath(path);
    std::string before, after, value;
    const bool had = ini.Get("HGE", "Windowed", before);
    (void)ini.Get("", "", value);
    (void)ini.Get("Options", "Music", value);
    fuzz::Require(ini.Set("Velmora", "Written", "12"), "a key can be written to the file");
    fuzz::Require(ini.Get("Velmora", "Written", value) && value == "12", "a written key reads back");
    const bool has = ini.Get("HGE", "Windowed", after);
    fuzz::Require(has == had && before == after, "writing one key leaves the others as they were");
    return 0;
}
