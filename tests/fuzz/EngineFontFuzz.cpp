// The engine's own font description ("[HGEFONT]", a Bitmap line and Char
// lines), drawn and measured.
#include "FontExercise.h"
#include "HtmlLogQuiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::QuietHtmlLog();
    static HGE* platform = hgeCreate(HGE_VERSION); // one platform for the whole run
    (void)platform;
    fuzz::WriteFontPicture("font.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ExerciseFontFile(fuzz::WriteInput(data, size, "font.fnt"));
    return 0;
}
