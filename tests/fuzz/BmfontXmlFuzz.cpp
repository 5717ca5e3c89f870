// The BMFont XML form: the input is what follows the XML declaration (a
// "font" element with "pages" and "chars").
#include "tests/fuzz/FontExercise.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUpFontHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string file = "<?xml version=\"1.0\"?>\n";
    file.append(reinterpret_cast<const char*>(data), size);
    fuzz::ExerciseFontFile(
        fuzz::WriteInput(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "font.fnt"));
    return 0;
}
