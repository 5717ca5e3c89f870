// The engine's own font description ("[HGEFONT]", a Bitmap line and Char
// lines), drawn and measured.
#include "tests/fuzz/FontExercise.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUpFontHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ExerciseFontFile(fuzz::WriteInput(data, size, "font.fnt"));
    return 0;
}
