// The program's font: glyph sprites cut from one or more page textures, keyed
// by Unicode code point (UTF-16 code units when drawing), drawn and measured
// with scale, proportion, rotation, tracking, line spacing and an optional
// justification width.
//
// A font reads four file forms, told apart by the first bytes: the engine's
// own "[HGEFONT]" text description, and the BMFont text, binary ("BMF") and
// XML ("<?x") forms. A file that cannot be read leaves an empty font (it draws
// nothing, widths are 0) and a log line.
//
// Fonts are shared by name through the texture and font cache: whoever changes
// a font's scale, colour, tracking, spacing, rotation or justify width for one
// call puts them back before returning. Main thread only.
#pragma once

#include "platform/hge/hge.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class hgeSprite;

#define HGETEXT_LEFT 0
#define HGETEXT_RIGHT 1
#define HGETEXT_CENTER 2
#define HGETEXT_HORZMASK 0x03
#define HGETEXT_TOP 0
#define HGETEXT_BOTTOM 4
#define HGETEXT_MIDDLE 8
#define HGETEXT_VERTMASK 0x0C

namespace acGraphics
{
class CFontData;
}

class hgeFont
{
public:
    // One glyph. Engine-format glyphs use pre and post; BMFont glyphs the
    // offsets and the advance (the other fields are 0).
    struct CharData
    {
        std::shared_ptr<hgeSprite> sprite; // hot spot at (0, 0)
        float pre = 0;
        float post = 0;
        float xOffset = 0;
        float yOffset = 0;
        float xAdvance = 0;
    };
    using CharPtr = std::shared_ptr<CharData>;

    // Reads the font file `filename` (any of the four forms).
    hgeFont(const char* filename, bool bMipmap = false);
    // The built-in font "SystemFont": the compiled-in description over
    // `texture` as page 0. The font owns the texture from here on.
    explicit hgeFont(HTEXTURE texture);
    hgeFont(const hgeFont&) = delete;
    hgeFont& operator=(const hgeFont&) = delete;
    // Frees every page texture.
    virtual ~hgeFont();

    // UTF-8 text, drawn as it stands; horizontal alignment flags only.
    virtual void Render(float x, float y, int align, const char* text);
    // UTF-16 text (zero-terminated).
    virtual void RenderW(float x, float y, int align, const wchar_t* text);
    // The natural width; the justify width instead when it is larger and the
    // text is measured as several lines or holds a line feed.
    virtual float GetStringWidthW(const wchar_t* text, bool bMultiline = true);

    // Formats into 2048 bytes (longer output is cut) and draws the result.
    void printf(float x, float y, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Formats, wraps at the box width and aligns inside the box.
    void printfb(float x, float y, float w, float h, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;

    // The natural width of the UTF-8 text; the justify width plays no part.
    float GetStringWidth(const char* text, bool bMultiline = true);
    // Lines the text takes when wrapped at blanks at `width` (at least 1).
    int GetWrappedLineCount(float width, const char* text);

    // The UTF-16 form of the text, converted once and then answered from a
    // cache. The reference stays valid until the next call.
    // Looking a text up allocates nothing; only a new text is copied in.
    const std::wstring& ToWide(std::string_view text);

    void SetColor(DWORD col)
    {
        dwCol = col;
    }
    DWORD GetColor() const
    {
        return dwCol;
    }
    void SetZ(float z);
    float GetZ() const
    {
        return fZ;
    }
    void SetBlendMode(int blend);
    int GetBlendMode() const
    {
        return nBlend;
    }
    void SetScale(float scale)
    {
        fScale = scale;
    }
    float GetScale() const
    {
        return fScale;
    }
    void SetProportion(float prop)
    {
        fProportion = prop;
    }
    float GetProportion() const
    {
        return fProportion;
    }
    void SetRotation(float rot)
    {
        fRot = rot;
    }
    float GetRotation() const
    {
        return fRot;
    }
    void SetTracking(float tracking)
    {
        fTracking = tracking;
    }
    float GetTracking() const
    {
        return fTracking;
    }
    void SetSpacing(float spacing)
    {
        fSpacing = spacing;
    }
    float GetSpacing() const
    {
        return fSpacing;
    }
    void SetJustifyWidth(float width)
    {
        fJustifyWidth = width;
    }
    float GetJustifyWidth() const
    {
        return fJustifyWidth;
    }
    float GetHeight() const
    {
        return fHeight;
    }

    const std::string& GetName() const
    {
        return name;
    }
    bool HasBMFontGlyphs() const
    {
        return bBMFont;
    }

    // Codes below the table's size: that entry (maybe empty); others: the
    // large-code map or none.
    CharPtr GetGlyph(unsigned code) const;
    void SetGlyph(unsigned code, const CharPtr& glyph);
    // A zero texture is ignored; an earlier handle in the slot stays the
    // font's (glyphs may use it) and is freed with the font.
    void SetPageTexture(size_t page, HTEXTURE texture);
    HTEXTURE GetPageTexture(size_t page) const;
    size_t GetPageCount() const
    {
        return pages.size();
    }
    // Glyphs set in both tables.
    size_t GetGlyphCount() const;

    // Makes this class the one that builds the Font resources of resource
    // scripts (with their colour, z, blend mode, scale, proportion, tracking,
    // spacing and rotation).
    static void InstallResourceFactory();

    // Entries kept by the conversion cache before it is emptied and refilled.
    static constexpr size_t kConversionCacheLimit = 1024;

protected:
    // `v` truncated toward zero, as an int would hold it: values beyond the int
    // range stop at its ends, NaN gives 0.
    static float Truncated(float v);
    // The glyph drawn for `c`: its own, else '?', else none.
    const CharData* FindGlyph(unsigned c) const;
    // Width of [begin, end) without the justify rule; one line or the widest.
    float NaturalWidth(const wchar_t* begin, const wchar_t* end, bool multiline) const;
    // Stretch for each blank of the line that starts at `line`.
    float JustifyExtra(const wchar_t* line);
    void Log(const std::string& message);

    HGE* hge = nullptr;

private:
    void LoadFile(bool bMipmap);
    void LoadEngineFormat(const char* description, HTEXTURE given, bool bMipmap);
    void ImportFontData(const acGraphics::CFontData& data);
    void LoadXml(const std::string& filename);
    CharPtr MakeGlyph(HTEXTURE tex, float x, float y, float w, float h) const;
    template <typename Fn>
    void ForEachGlyph(Fn fn);

    std::string name;
    std::vector<HTEXTURE> pages;
    std::vector<HTEXTURE> replacedPages; // pages set again; freed with the font
    std::vector<CharPtr> glyphs;
    std::map<unsigned, CharPtr> largeGlyphs;
    float fHeight = 0;
    float fScale = 1.0f;
    float fProportion = 1.0f;
    float fRot = 0.0f;
    float fTracking = 0.0f;
    float fSpacing = 1.0f;
    float fJustifyWidth = 0.0f;
    DWORD dwCol = 0xFFFFFFFF;
    float fZ = 0.5f;
    int nBlend = BLEND_DEFAULT;
    bool bBMFont = false;
    std::map<std::string, std::wstring, std::less<>> conversions;
};
