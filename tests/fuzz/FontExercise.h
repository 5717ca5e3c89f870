// What the font harnesses do with a font read from fuzzed bytes: every way
// the program draws, measures and wraps text with it, at the scales and
// spacings the resource scripts use. The platform draws nothing outside a
// scene, so only the font's own arithmetic runs.
#pragma once

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HtmlLogQuiet.h"

#include "Corvane/Graphics/Format_hgeFont.h"
#include "Corvane/Graphics/hgeFont.h"
#include "platform/gfx/ImageEncoder.h"

#include <cmath>
#include <string>

namespace fuzz
{

// A small picture beside the fuzzed font, for its page or bitmap lines to name.
inline void WriteFontPicture(const std::string& name)
{
    platform::gfx::DecodedImage picture;
    picture.width = picture.height = 32;
    picture.argb.assign(32 * 32, 0xFFFFFFFFu);
    std::string file, error;
    Require(platform::gfx::EncodeImage(picture, platform::gfx::ImageFileType::Png, file, error),
            "the font picture can be made");
    WriteInput(reinterpret_cast<const uint8_t*>(file.data()), file.size(), name);
}

// What every font harness does first: the environment, one platform for the
// whole run, and the picture its fonts name.
inline void SetUpFontHarness()
{
    SetUp();
    QuietHtmlLog();
    KeepPlatform();
    WriteFontPicture("font.png");
}

inline void ExerciseFont(hgeFont& font)
{
    const char* texts[] = {"",
                           "Ab?",
                           "Hello, world\nsecond line",
                           "  wide   blanks \n\n",
                           "\xC3\xA9t\xC3\xA9",
                           "\xF0\x9F\x98\x80 surrogate",
                           "^1red^0 ^[color:RGB:10,20,30]tag^ end"};
    for (float scale : {1.0f, 1.5f})
    {
        font.SetScale(scale);
        font.SetSpacing(scale);
        font.SetJustifyWidth(scale > 1 ? 200.0f : 0.0f);
        for (const char* text : texts)
        {
            for (int align : {HGETEXT_LEFT, HGETEXT_RIGHT, HGETEXT_CENTER})
                font.Render(10, 10, align, text);
            const float width = font.GetStringWidth(text, true);
            Require(!std::isnan(width), "a width is a number");
            (void)font.GetWrappedLineCount(50, text);
            font.printfb(0, 0, 60, 40, HGETEXT_CENTER | HGETEXT_MIDDLE, "%s", text);
        }
    }
    font.SetScale(1);
    font.SetSpacing(1);
    font.SetJustifyWidth(0);
}

// Reads the file as a font and as a colour-tag font and draws with both.
inline void ExerciseFontFile(const std::string& path)
{
    {
        hgeFont font(path.c_str());
        ExerciseFont(font);
    }
    {
        CFormat_hgeFont tagged(path.c_str());
        ExerciseFont(tagged);
        (void)tagged.StripColorTags("^1a^[color:RGB:1,2,3]b^");
    }
}

} // namespace fuzz
