// The BMFont binary form: the input is what follows the "BMF" signature and
// its version byte 3 (blocks of a type byte, a 32-bit size and the data).
#include "tests/fuzz/FontExercise.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUpFontHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = {'B', 'M', 'F', 3};
    file.insert(file.end(), data, data + size);
    fuzz::ExerciseFontFile(fuzz::WriteInput(file.data(), file.size(), "font.fnt"));
    return 0;
}
