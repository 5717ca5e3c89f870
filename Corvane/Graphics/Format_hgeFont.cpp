/*
 * Draws text with colour tags in it and measures the text without them. ReadTag classifies what
 * follows a caret, and both Render and WalkStripped act on its answer. WalkStripped feeds
 * StripColorTags and TaggedLineWidth; from that width LineStart and LineExtra work out where a
 * line begins and how far its blanks are stretched, which Render asks for before its loop and
 * again after each newline. The current colour is local to Render, so it carries on across lines
 * but not into the next call.
 */
#include "Corvane/Graphics/Format_hgeFont.h"

#include "platform/helpers/hgeSprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace
{

// Colours are 0xRRGGBB without alpha, indexed by the digit of the tag. Entry 0 is only a
// placeholder, since Render takes the font's own colour for that digit.
constexpr DWORD kTagColours[9] = {0,        0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                  0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000};

enum class ETag
{
    End,    // a caret that ends the text
    Digit,  // caret and 0 to 8
    Rgb,    // caret and a readable RGB tag (closed or running to the end)
    NotTag, // caret and a bracket that does not read as an RGB tag: both are text
    Drop,   // caret and any other character: the caret is dropped
};

struct STag
{
    ETag kind = ETag::End;
    size_t length = 0; // caret included
    bool closed = false;
    DWORD rgb = 0;
    int digit = 0;
};

int Clamp255(int v)
{
    return std::min(255, std::max(0, v));
}

// `p` points at a caret; `end` is the end of the text.
template <typename Ch>
STag ReadTag(const Ch* p, const Ch* end)
{
    STag tag;
    // A caret at the very end returns the defaults: kind End and length 0. Callers must therefore
    // stop on End, as advancing by the length would loop forever.
    if (p + 1 >= end)
        return tag;
    const Ch c = p[1];
    if (c >= Ch('0') && c <= Ch('8'))
    {
        tag.kind = ETag::Digit;
        tag.length = 2;
        tag.digit = int(c - Ch('0'));
        return tag;
    }
    if (c != Ch('['))
    {
        tag.kind = ETag::Drop;
        tag.length = 1;
        return tag;
    }
    // The search is not limited to the line, so an unclosed bracket reaches over newlines to the
    // end of the text.
    const Ch* close = std::find(p + 1, end, Ch(']'));
    tag.closed = close != end;
    const Ch* tagEnd = tag.closed ? close + 1 : end;
    // The tag as narrow text for the two patterns; anything but ASCII stops them.
    char narrow[128];
    size_t n = 0;
    // At most 127 characters are copied, leaving room for the final zero. Longer tags are cut,
    // which does no harm to the match as long as the three numbers lie within that part.
    for (const Ch* q = p + 1; q < tagEnd && n + 1 < sizeof narrow; ++q)
        narrow[n++] = unsigned(*q) < 0x80 ? char(*q) : '\x01';
    narrow[n] = 0;
    int r = 0, g = 0, b = 0;
    // sscanf counts converted numbers, so 3 is reached even without the closing bracket. Decimal
    // is tried first: "80, FF, 0" stops after 80, and the hexadecimal pattern then reads all three
    // anew as 128, 255, 0.
    if (std::sscanf(narrow, "[color:RGB:%d , %d , %d]", &r, &g, &b) != 3)
    {
        unsigned hr = 0, hg = 0, hb = 0;
        if (std::sscanf(narrow, "[color:RGB:%x , %x , %x]", &hr, &hg, &hb) != 3)
        {
            tag.kind = ETag::NotTag;
            tag.length = 1;
            return tag;
        }
        // The limit is applied while the value is still unsigned; FFFFFFFF becomes 255, whereas
        // converted first it would be negative and end up as 0.
        r = int(std::min(hr, 255u));
        g = int(std::min(hg, 255u));
        b = int(std::min(hb, 255u));
    }
    tag.kind = ETag::Rgb;
    tag.length = size_t(tagEnd - p);
    // 255, 128, 0 packs to 0xFF8000; the alpha byte stays 0 for Render to fill in.
    tag.rgb = DWORD(Clamp255(r)) << 16 | DWORD(Clamp255(g)) << 8 | DWORD(Clamp255(b));
    return tag;
}

// Calls emit(ch) for each character of the tag-free text; emit returns false to stop.
template <typename Ch, typename Fn>
void WalkStripped(const Ch* p, const Ch* end, Fn emit)
{
    while (p < end)
    {
        if (*p != Ch('^'))
        {
            if (!emit(*p++))
                return;
            continue;
        }
        const STag tag = ReadTag(p, end);
        switch (tag.kind)
        {
        case ETag::End:
            return;
        case ETag::Digit:
            p += tag.length;
            break;
        case ETag::Rgb:
            if (tag.closed)
            {
                p += tag.length;
                break;
            }
            [[fallthrough]]; // an unclosed tag is not complete: copied as text
        case ETag::NotTag:
            // Only the caret is passed on here; the bracket after it is then met as ordinary text.
            if (!emit(*p++))
                return;
            break;
        case ETag::Drop:
            ++p;
            // The character after a dropped caret is passed on at once, without being tested as a
            // tag. That makes a doubled caret the way to write one: "^^1" yields "^1".
            if (p < end && !emit(*p++))
                return;
            break;
        }
    }
}

} // namespace

CFormat_hgeFont::CFormat_hgeFont(const char* filename) : hgeFont(filename, false) {}

std::string CFormat_hgeFont::StripColorTags(const char* text)
{
    std::string out;
    if (!text)
        return out;
    const char* end = text + std::strlen(text);
    // Stripping only removes characters, so the input length is enough and the string does not
    // grow on the way.
    out.reserve(size_t(end - text));
    WalkStripped(text, end,
                 [&out](char c)
                 {
                     out.push_back(c);
                     return true;
                 });
    return out;
}

float CFormat_hgeFont::TaggedLineWidth(const wchar_t* line)
{
    float width = 0;
    const bool bm = HasBMFontGlyphs();
    const float tracking = GetTracking();
    // The walk gets the whole remaining text and ends at the first newline because the callback
    // returns false there. Widths are summed unscaled and multiplied once at the end.
    WalkStripped(line, line + std::wcslen(line),
                 [&](wchar_t c)
                 {
                     if (c == L'\n')
                         return false;
                     // Characters without a glyph add nothing, just as Render skips them without
                     // advancing.
                     if (const CharData* g = FindGlyph(unsigned(c)))
                         width += bm ? tracking + g->xAdvance
                                     : g->sprite->GetWidth() + g->pre + g->post + tracking;
                     return true;
                 });
    return width * GetScale() * GetProportion();
}

float CFormat_hgeFont::LineStart(float x0, int align, const wchar_t* line)
{
    const int horizontal = align & HGETEXT_HORZMASK;
    if (horizontal == HGETEXT_RIGHT)
        return x0 - TaggedLineWidth(line);
    if (horizontal == HGETEXT_CENTER)
        return x0 - Truncated(TaggedLineWidth(line) * 0.5f);
    return x0;
}

// Returns half the stretch of one blank, as Render adds it both before and after the blank. With
// justify 200, a width of 180 and 4 blanks it is 20 / 4 * 0.5 = 2.5, so each blank grows by 5 and
// the line by 20. A line that is too wide gives a negative value, which Render ignores.
float CFormat_hgeFont::LineExtra(const wchar_t* line, float justify)
{
    if (justify <= 0)
        return 0;
    const wchar_t* end = std::wcschr(line, L'\n');
    // The last line has no newline and keeps its natural width.
    if (!end)
        return 0;
    // Blanks as written, those inside tags too; a line without any is not stretched.
    const long blanks = std::count(line, end, L' ');
    if (blanks == 0)
        return 0;
    return (justify - TaggedLineWidth(line)) / float(blanks) * 0.5f;
}

void CFormat_hgeFont::Render(float x, float y, int align, const char* text)
{
    const std::wstring& wide = ToWide(text ? text : "");
    // Both pointers refer into the converted string, which must stay unchanged until the loop
    // ends.
    const wchar_t* p = wide.c_str();
    const wchar_t* end = p + wide.size();

    const float scale = GetScale(), proportion = GetProportion(), rotation = GetRotation();
    const float tracking = GetTracking(), spacing = GetSpacing(), height = GetHeight();
    const float justify = GetJustifyWidth();
    const DWORD fontColour = GetColor();
    const bool bm = HasBMFontGlyphs();
    DWORD colour = fontColour;

    // The anchor is kept because x moves with the pen, while later lines are aligned from the same
    // point.
    const float x0 = x;
    x = LineStart(x0, align, p);
    float extra = LineExtra(p, justify);

    bool literal = false; // the character after a tag is text whatever it is
    while (p < end)
    {
        if (*p == L'^' && !literal)
        {
            const STag tag = ReadTag(p, end);
            if (tag.kind == ETag::End)
                return;
            if (tag.kind == ETag::Digit)
            {
                // Digits 1 to 8 replace the colour but keep its alpha: 0x80FFFFFF with "^1"
                // becomes 0x80FF0000. Digit 0 restores the font colour including its alpha.
                colour = tag.digit == 0 ? fontColour : (colour & 0xFF000000) | kTagColours[tag.digit];
                p += tag.length;
                // Without this flag a caret right after the tag would be read as the start of
                // another one.
                literal = true;
                continue;
            }
            if (tag.kind == ETag::Rgb)
            {
                colour = (colour & 0xFF000000) | tag.rgb;
                p += tag.length;
                literal = true;
                continue;
            }
            if (tag.kind == ETag::Drop)
            {
                ++p;
                literal = true;
                continue;
            }
            // NotTag: the caret is drawn as text below.
        }
        literal = false;
        const wchar_t c = *p++;
        if (c == L'\n')
        {
            // p is already past the newline here, so the start and stretch are those of the next
            // line.
            y += Truncated(height * scale * spacing);
            x = LineStart(x0, align, p);
            extra = LineExtra(p, justify);
            continue;
        }
        const CharData* g = FindGlyph(unsigned(c));
        if (!g)
            continue;
        const bool stretch = extra > 0 && c == L' ';
        if (stretch)
            x += extra;
        // Set before each draw, since the sprite keeps its colour and may still hold that of an
        // earlier one.
        g->sprite->SetColor(colour);
        if (bm)
        {
            g->sprite->RenderEx(x + g->xOffset * scale, y + g->yOffset * scale, rotation, scale * proportion,
                                scale);
            x += (tracking + g->xAdvance) * scale;
        }
        else
        {
            // pre moves the pen before the glyph, the rest after it; together they are the sum
            // that TaggedLineWidth uses for such fonts.
            x += g->pre * scale * proportion;
            g->sprite->RenderEx(x, y, rotation, scale * proportion, scale);
            x += (g->sprite->GetWidth() + g->post + tracking) * scale * proportion;
        }
        if (stretch)
            x += extra;
    }
}
