// The BMFont text form ("info", "common", "page", "char" and "kerning" lines),
// imported as glyphs and drawn. Inputs that begin like another form are that
// form's harness's business.
#include "tests/fuzz/FontExercise.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUpFontHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* other : {"BMF", "<?x", "[HG"})
        if (size >= 3 && std::memcmp(data, other, 3) == 0)
            return 0;
    fuzz::ExerciseFontFile(fuzz::WriteInput(data, size, "font.fnt"));
    return 0;
}
