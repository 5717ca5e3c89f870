// A font whose Render reads colour tags in the text: "^0" the font's colour,
// "^1" to "^8" red, green, yellow, blue, cyan, magenta, white, black (the
// alpha of the current colour stays), and "^[color:RGB:r, g, b]" any colour,
// the values decimal or else hexadecimal (each kept within 0..255). A caret
// before any other character is dropped. Only Render reads tags; printf,
// printfb and RenderW draw them like any other text.
#pragma once

#include "Corvane/Graphics/hgeFont.h"

#include <string>

class CFormat_hgeFont : public hgeFont
{
public:
    explicit CFormat_hgeFont(const char* filename);

    void Render(float x, float y, int align, const char* text) override;
    // The text without its tags.
    virtual std::string StripColorTags(const char* text);

private:
    // Width of the tag-free first line of `line`.
    float TaggedLineWidth(const wchar_t* line);
    float LineStart(float x0, int align, const wchar_t* line);
    float LineExtra(const wchar_t* line, float justify);
};
