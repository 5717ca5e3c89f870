#include "Corvane/Graphics/hgeFont.h"

#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Graphics/FontData.h"
#include "Corvane/Graphics/FontLoaderBinaryFormat.h"
#include "Corvane/Graphics/FontLoaderTextFormat.h"
#include "Corvane/Graphics/LineBreakTable.h"
#include "Corvane/Graphics/SystemFont.h"
#include "Corvane/Graphics/Utf8ToWide.h"
#include "Corvane/Saving/XMLDocument.h"
#include "platform/helpers/hgeResourceManager.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>

namespace
{

// Codes below this live in the `glyphs` vector, indexed by code; the rest go to the `largeGlyphs`
// map, so one high code cannot make the vector huge.
constexpr unsigned kFirstLargeCode = 0xFFFF;
// Counts the terminator: PlaceInBox keeps at most 4095 characters.
constexpr size_t kBoxBufferUnits = 4096;

// The engine-format line kinds.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The folder part of a name: up to and including its last backslash, else
// its last slash; nothing without either.
std::string FolderOf(const std::string& name)
{
    size_t cut = name.find_last_of('\\');
    if (cut == std::string::npos)
        cut = name.find_last_of('/');
    return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

size_t WideLength(const wchar_t* text)
{
    return text ? std::wcslen(text) : 0;
}

// The two failures are told apart because the caller skips a Missing line silently but counts an
// OutOfRange one for the log.
enum class ENumbers
{
    Missing,    // fewer than asked for: the line is not a glyph line
    OutOfRange, // one of them is beyond an int
    Read,
};

// " , n , n , ..." as many times as `out` has room for.
template <size_t N>
ENumbers ReadNumbers(const char* p, long long (&out)[N])
{
    bool inRange = true;
    for (long long& value : out)
    {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p++ != ',')
            return ENumbers::Missing;
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(p, &end, 10);
        if (end == p)
            return ENumbers::Missing;
        inRange = inRange && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
        p = end;
    }
    return inRange ? ENumbers::Read : ENumbers::OutOfRange;
}

} // namespace

// Drops the fraction toward zero: 50.5 becomes 50 and -50.5 becomes -50. Converting a NaN or a
// value beyond int to int is undefined, so those are caught first; NaN gives 0, the others the
// nearest limit.
float hgeFont::Truncated(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return 2147483647.0f;
    if (v <= -2147483648.0f)
        return -2147483648.0f;
    return float(int(v));
}

// ----------------------------------------------------------------------------------------- loading

hgeFont::hgeFont(const char* filename, bool bMipmap)
    : hge(hgeCreate(HGE_VERSION)), name(filename ? filename : "")
{
    LoadFile(bMipmap);
}

// The texture becomes the font's own: it is stored as page 0 and freed by the destructor.
hgeFont::hgeFont(HTEXTURE texture) : hge(hgeCreate(HGE_VERSION)), name("SystemFont")
{
    // The built-in font names no file: its description is compiled in.
    LoadEngineFormat(Corvane::SystemFontDescription(), texture, false);
}

hgeFont::~hgeFont()
{
    // Sprites go before the textures they draw from. Resetting them inside the glyph drops the
    // font's hold on them even where someone still keeps the CharPtr.
    ForEachGlyph([](CharData& g) { g.sprite.reset(); });
    glyphs.clear();
    largeGlyphs.clear();
    if (hge)
    {
        std::vector<HTEXTURE> freed;
        std::vector<HTEXTURE> all = pages;
        all.insert(all.end(), replacedPages.begin(), replacedPages.end());
        for (HTEXTURE tex : all)
        {
            if (tex && std::find(freed.begin(), freed.end(), tex) == freed.end())
            {
                hge->Texture_Free(tex);
                freed.push_back(tex);
            }
        }
        hge->Release();
    }
}

void hgeFont::Log(const std::string& message)
{
    if (hge)
        hge->System_Log("%s", message.c_str());
}

// Picks the reader by the first three bytes: "BMF" is the binary format, "<?x" XML, "[HG" the
// engine's own description, and anything else, a shorter or empty file included, goes to the
// text-format reader. A file that cannot be opened directly is still tried through the engine's
// Resource_Load.
void hgeFont::LoadFile(bool bMipmap)
{
    std::ifstream file(platform::os::ResolvePath(name), std::ios::binary);
    if (file.is_open())
    {
        char head[3] = {};
        file.read(head, 3);
        const std::streamsize got = file.gcount();
        // Reading a file shorter than three bytes sets the end and fail flags, and the seek would
        // fail until they are cleared.
        file.clear();
        file.seekg(0, std::ios::beg);
        const std::string start(head, size_t(got));
        if (start == "BMF" || (start != "<?x" && start != "[HG"))
        {
            acGraphics::CFontData data;
            bool parsed;
            std::string error, warning;
            if (start == "BMF")
            {
                acGraphics::CFontLoaderBinaryFormat loader(file, &data, name);
                parsed = loader.Parse();
                error = loader.Error();
                warning = loader.Warning();
            }
            else
            {
                acGraphics::CFontLoaderTextFormat loader(file, &data, name);
                parsed = loader.Parse();
                error = loader.Error();
                warning = loader.Warning();
            }
            if (!parsed)
            {
                // A damaged file gives an empty font rather than half of one.
                Log("Font " + name + " cannot be read: " + error + ".");
                return;
            }
            if (!warning.empty())
                Log("Font " + name + ": " + warning + ".");
            ImportFontData(data);
            return;
        }
        file.close();
        if (start == "<?x")
        {
            LoadXml(name);
            return;
        }
    }

    // The engine's own text description.
    DWORD size = 0;
    void* loaded = hge ? hge->Resource_Load(name.c_str(), &size) : nullptr;
    if (!loaded)
    {
        Log("Font " + name + " cannot be opened.");
        return;
    }
    std::string description(static_cast<const char*>(loaded), size);
    hge->Resource_Free(loaded);
    LoadEngineFormat(description.c_str(), 0, bMipmap);
}

// Reads a "[HGEFONT]" line first, then Bitmap and Char lines in order. A glyph takes the texture
// current at its line, so a Char before a usable Bitmap is dropped. With `given` set, Bitmap lines
// are ignored. The font's height grows to that of its tallest glyph.
void hgeFont::LoadEngineFormat(const char* description, HTEXTURE given, bool bMipmap)
{
    if (given)
        SetPageTexture(0, given);
    HTEXTURE tex = given;

    // Lines end at a line feed, a carriage return or the end; runs of them are skipped.
    const char* p = description ? description : "";
    auto nextLine = [&p](std::string& line)
    {
        if (!*p)
            return false;
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r')
            ++end;
        line.assign(p, size_t(end - p));
        while (*end == '\n' || *end == '\r')
            ++end;
        p = end;
        return true;
    };

    std::string line;
    int refused = 0; // glyph lines with values out of range
    if (!nextLine(line) || line != "[HGEFONT]")
    {
        if (hge)
            hge->System_Log("Font %s has incorrect format.", name.c_str());
        return;
    }

    while (nextLine(line))
    {
        if (StartsWith(line, "Bitmap"))
        {
            if (given)
                continue;
            char file[512] = {};
            if (line.size() >= sizeof file || std::sscanf(line.c_str(), "Bitmap = %511s", file) != 1)
                continue;
            const std::string path = FolderOf(name) + file;
            tex = hge ? hge->Texture_Load(path.c_str(), 0, bMipmap) : 0;
            if (!tex)
            {
                Log("Font " + name + ": bitmap " + path + " cannot be loaded.");
                return;
            }
            // A second Bitmap line replaces page 0; the glyphs read so far keep the first.
            SetPageTexture(0, tex);
        }
        else if (StartsWith(line, "Char"))
        {
            // For `Char="A",1,2,10,12,0,1` the code is 65 and i stops on the comma that
            // ReadNumbers expects first; `Char=41,...` gives the same code through the hexadecimal
            // branch.
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            size_t i = eq + 1;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            unsigned code = 0;
            if (i < line.size() && line[i] == '"')
            {
                // Exactly one byte between the quotes.
                if (i + 2 >= line.size() || line[i + 2] != '"')
                    continue;
                code = static_cast<unsigned char>(line[i + 1]);
                i += 3;
            }
            else
            {
                const size_t start = i;
                // Eight hexadecimal digits fill a 32-bit unsigned exactly, so `code` cannot
                // overflow.
                while (i < line.size() && HexDigit(line[i]) >= 0 && i - start < 8)
                    code = code * 16 + unsigned(HexDigit(line[i++]));
                if (i == start || code > 255)
                    continue;
            }
            long long n[6];
            const ENumbers read = ReadNumbers(line.c_str() + i, n);
            // After Missing the rest of `n` is unset, so the line must be left before the values
            // are used.
            if (read == ENumbers::Missing)
                continue;
            const int x = int(n[0]), y = int(n[1]), w = int(n[2]), h = int(n[3]), pre = int(n[4]),
                      post = int(n[5]);
            if (read == ENumbers::OutOfRange ||
                !acGraphics::CFontLoader::FitsCharacter(x, y, w, h, pre, post, 0, 0))
            {
                ++refused;
                continue;
            }
            // The first line for a code wins; later duplicates are dropped.
            if (!tex || GetGlyph(code))
                continue;
            CharPtr glyph = MakeGlyph(tex, float(x), float(y), float(w), float(h));
            glyph->pre = float(pre);
            glyph->post = float(post);
            SetGlyph(code, glyph);
            fHeight = std::max(fHeight, float(h));
        }
    }
    if (refused)
        Log("Font " + name + ": " + std::to_string(refused) + " glyph(s) with values out of range left out.");
}

// Takes over what the binary or text loader has read. All pages are loaded before the first glyph
// is made, so a page that fails leaves the font without glyphs; the textures loaded up to then are
// already in `pages` for the destructor to free.
void hgeFont::ImportFontData(const acGraphics::CFontData& data)
{
    pages.assign(data.pageFiles.size(), 0);
    for (size_t i = 0; i < data.pageFiles.size(); ++i)
    {
        const HTEXTURE tex = hge ? hge->Texture_Load(data.pageFiles[i].c_str(), 0, false) : 0;
        if (!tex)
        {
            Log("Font " + name + ": page " + data.pageFiles[i] + " cannot be loaded.");
            return;
        }
        pages[i] = tex;
    }
    fHeight = float(data.lineHeight) * data.scale;
    for (const auto& [id, ch] : data.characters)
    {
        const HTEXTURE tex = ch.page >= 0 ? GetPageTexture(size_t(ch.page)) : 0;
        CharPtr glyph = MakeGlyph(tex, ch.x, ch.y, ch.width, ch.height);
        glyph->xOffset = ch.xOffset;
        glyph->yOffset = ch.yOffset;
        glyph->xAdvance = ch.xAdvance;
        SetGlyph(unsigned(id), glyph);
    }
    bBMFont = true;
}

// Sections are handled in file order: pages must come before chars, as a char whose page has no
// texture yet is skipped. Unlike in the engine format, a repeated id replaces the earlier glyph. A
// page that fails ends the load.
void hgeFont::LoadXml(const std::string& filename)
{
    Corvane::XMLDocument doc("font");
    if (!doc.Load(filename))
    {
        Log("Font " + name + " is not a readable XML file.");
        return;
    }
    const std::string folder = Corvane::ExtractFilePath(filename);
    int refused = 0; // chars with values out of range
    for (const auto& section : doc.GetRootElement()->GetElements())
    {
        if (section->GetName() == "pages")
        {
            for (const auto& page : section->GetElements())
            {
                if (page->GetName() != "page")
                    continue;
                const int id = page->GetAttributeValue<int>("id");
                const std::string file = page->GetAttributeValue<std::string>("file");
                // The upper limit keeps a wild id from growing `pages` without bound in
                // SetPageTexture.
                if (id < 0 || id >= acGraphics::CFontLoader::kMaxPages || file.empty())
                {
                    Log("Font " + name + ": a page has no usable id or file.");
                    return;
                }
                // A font named without a folder has its pages beside it, not at the root.
                const std::string path = folder.empty() ? file : folder + "/" + file;
                const HTEXTURE tex = hge ? hge->Texture_Load(path.c_str(), 0, false) : 0;
                if (!tex)
                {
                    Log("Font " + name + ": page " + path + " cannot be loaded.");
                    return;
                }
                SetPageTexture(size_t(id), tex);
            }
        }
        else if (section->GetName() == "chars")
        {
            for (const auto& ch : section->GetElements())
            {
                if (ch->GetName() != "char" || !ch->HasAttribute("id"))
                    continue;
                const int id = ch->GetAttributeValue<int>("id");
                const int page = ch->GetAttributeValue<int>("page");
                const int x = ch->GetAttributeValue<int>("x"), y = ch->GetAttributeValue<int>("y");
                const int w = ch->GetAttributeValue<int>("width"), h = ch->GetAttributeValue<int>("height");
                const int xoffset = ch->GetAttributeValue<int>("xoffset");
                const int yoffset = ch->GetAttributeValue<int>("yoffset");
                const int xadvance = ch->GetAttributeValue<int>("xadvance");
                if (!acGraphics::CFontLoader::FitsCharacter(x, y, w, h, xoffset, yoffset, xadvance, page))
                {
                    ++refused;
                    continue;
                }
                const HTEXTURE tex = page >= 0 ? GetPageTexture(size_t(page)) : 0;
                if (!tex || id < 0)
                    continue;
                CharPtr glyph = MakeGlyph(tex, float(x), float(y), float(w), float(h));
                glyph->xOffset = float(xoffset);
                glyph->yOffset = float(yoffset);
                glyph->xAdvance = float(xadvance);
                SetGlyph(unsigned(id), glyph);
                fHeight = std::max(fHeight, float(h));
            }
        }
    }
    if (refused)
        Log("Font " + name + ": " + std::to_string(refused) +
            " character(s) with values out of range left out.");
    bBMFont = true;
}

// New sprites start with the font's present depth and blend mode, since SetZ and SetBlendMode
// reach only glyphs already in the tables.
hgeFont::CharPtr hgeFont::MakeGlyph(HTEXTURE tex, float x, float y, float w, float h) const
{
    auto glyph = std::make_shared<CharData>();
    glyph->sprite = std::make_shared<hgeSprite>(tex, x, y, w, h);
    glyph->sprite->SetZ(fZ);
    glyph->sprite->SetBlendMode(nBlend);
    return glyph;
}

// Gives the resource manager a function to make fonts and the matching one to delete them. A font
// that ends up without glyphs counts as failed and becomes null, because a constructor has no
// result to tell it by.
void hgeFont::InstallResourceFactory()
{
    hgeResourceManager::SetFontFactory(
        [](const hgeFontResourceInfo& info) -> hgeFont*
        {
            auto* font = new hgeFont(info.filename.c_str(), info.mipmap);
            if (font->GetGlyphCount() == 0)
            {
                delete font; // the resource manager logs the failure under the file's name
                return nullptr;
            }
            font->SetColor(info.color);
            font->SetZ(info.z);
            font->SetBlendMode(info.blend);
            font->SetScale(info.scale);
            font->SetProportion(info.proportion);
            font->SetTracking(info.tracking);
            font->SetSpacing(info.spacing);
            font->SetRotation(info.rotation);
            return font;
        },
        [](hgeFont* font) { delete font; });
}

// ------------------------------------------------------------------------------------------ tables

hgeFont::CharPtr hgeFont::GetGlyph(unsigned code) const
{
    if (code < glyphs.size())
        return glyphs[code];
    auto it = largeGlyphs.find(code);
    return it == largeGlyphs.end() ? nullptr : it->second;
}

// On an empty font, code 65 grows the vector to 66 entries, of which the first 65 are null; hence
// the null checks wherever the tables are walked.
void hgeFont::SetGlyph(unsigned code, const CharPtr& glyph)
{
    if (code < kFirstLargeCode)
    {
        if (glyphs.size() <= code)
            glyphs.resize(size_t(code) + 1);
        glyphs[code] = glyph;
    }
    else
    {
        largeGlyphs[code] = glyph;
    }
}

// A null texture is ignored, so a page once set cannot be emptied. Gaps below `page` are filled
// with 0, which GetPageTexture also gives for a page beyond the end.
void hgeFont::SetPageTexture(size_t page, HTEXTURE texture)
{
    if (!texture)
        return;
    if (pages.size() <= page)
        pages.resize(page + 1, 0);
    if (pages[page] && pages[page] != texture)
        replacedPages.push_back(pages[page]); // still the font's: glyphs may use it
    pages[page] = texture;
}

HTEXTURE hgeFont::GetPageTexture(size_t page) const
{
    return page < pages.size() ? pages[page] : 0;
}

size_t hgeFont::GetGlyphCount() const
{
    size_t n = largeGlyphs.size();
    for (const CharPtr& g : glyphs)
        n += g ? 1 : 0;
    return n;
}

template <typename Fn>
void hgeFont::ForEachGlyph(Fn fn)
{
    for (CharPtr& g : glyphs)
    {
        if (g)
            fn(*g);
    }
    for (auto& [code, g] : largeGlyphs)
    {
        if (g)
            fn(*g);
    }
}

void hgeFont::SetZ(float z)
{
    fZ = z;
    ForEachGlyph(
        [z](CharData& g)
        {
            if (g.sprite)
                g.sprite->SetZ(z);
        });
}

void hgeFont::SetBlendMode(int blend)
{
    if (blend == nBlend)
        return;
    nBlend = blend;
    ForEachGlyph(
        [blend](CharData& g)
        {
            if (g.sprite)
                g.sprite->SetBlendMode(blend);
        });
}

// ------------------------------------------------------------------------------------- conversion

const std::wstring& hgeFont::ToWide(std::string_view text)
{
    // Looked up by view, so a hit makes no copy of the text. The reference returned must be used
    // before the next call, which may clear the cache.
    auto it = conversions.find(text);
    if (it != conversions.end())
        return it->second;
    // Texts that change every frame would otherwise grow the cache for ever.
    if (conversions.size() >= kConversionCacheLimit)
        conversions.clear();
    std::string key(text);
    std::wstring wide = Utf8ToWide(key);
    return conversions.emplace(std::move(key), std::move(wide)).first->second;
}

// ---------------------------------------------------------------------------------------- drawing

const hgeFont::CharData* hgeFont::FindGlyph(unsigned c) const
{
    const CharData* g = c < glyphs.size() ? glyphs[c].get() : nullptr;
    if (!g && c >= glyphs.size())
    {
        auto it = largeGlyphs.find(c);
        g = it == largeGlyphs.end() ? nullptr : it->second.get();
    }
    // A code without a glyph is shown as '?' if the font has one; otherwise the result is null,
    // and measuring and drawing skip the character with no width. A glyph whose sprite is gone
    // gives null too.
    if (!g && unsigned('?') < glyphs.size())
        g = glyphs['?'].get();
    return g && g->sprite ? g : nullptr;
}

// Width of the widest line in [begin, end), justification left out. With `multiline` false it
// stops at the first line feed. The sum is scaled once at the end: BMFont advances of 10, 12 and 8
// with tracking 1 make 33, and 66 at scale 2 and proportion 1.
float hgeFont::NaturalWidth(const wchar_t* begin, const wchar_t* end, bool multiline) const
{
    float widest = 0, line = 0;
    const wchar_t* p = begin;
    while (p < end)
    {
        if (*p == L'\n')
        {
            if (!multiline)
                break;
            widest = std::max(widest, line);
            line = 0;
            while (p < end && (*p == L'\n' || *p == L'\r'))
                ++p;
            continue;
        }
        if (const CharData* g = FindGlyph(unsigned(*p)))
        {
            // BMFont glyphs carry a ready advance; the others add the space before and after to
            // the picture's width.
            line += bBMFont ? fTracking + g->xAdvance : g->sprite->GetWidth() + g->pre + g->post + fTracking;
        }
        ++p;
    }
    widest = std::max(widest, line);
    return widest * fScale * fProportion;
}

float hgeFont::GetStringWidthW(const wchar_t* text, bool bMultiline)
{
    const size_t n = WideLength(text);
    const float natural = NaturalWidth(text, text + n, bMultiline);
    // A line that will be stretched must report the stretched width, or RenderW would align it by
    // its natural one. A single line counts as stretched when a line feed follows in the text,
    // matching JustifyExtra, which leaves the last line alone.
    if (fJustifyWidth > natural && (bMultiline || (n && std::wmemchr(text, L'\n', n))))
        return fJustifyWidth;
    return natural;
}

float hgeFont::GetStringWidth(const char* text, bool bMultiline)
{
    const std::wstring& wide = ToWide(text ? text : "");
    return NaturalWidth(wide.c_str(), wide.c_str() + wide.size(), bMultiline);
}

float hgeFont::JustifyExtra(const wchar_t* line)
{
    if (fJustifyWidth <= 0)
        return 0;
    const wchar_t* end = std::wcschr(line, L'\n');
    if (!end)
        return 0; // the last line is not stretched
    int blanks = 0;
    for (const wchar_t* p = line; p < end; ++p)
        blanks += *p == L' ' ? 1 : 0;
    if (blanks == 0)
        return 0;
    const float w = NaturalWidth(line, end, false);
    return (fJustifyWidth - w) / float(blanks) * 0.5f;
}

void hgeFont::Render(float x, float y, int align, const char* text)
{
    RenderW(x, y, align, ToWide(text ? text : "").c_str());
}

void hgeFont::RenderW(float x, float y, int align, const wchar_t* text)
{
    if (!text)
        return;
    const float x0 = x;
    const int horizontal = align & HGETEXT_HORZMASK;
    auto alignLine = [&](const wchar_t* line)
    {
        if (horizontal == HGETEXT_RIGHT)
            return x0 - GetStringWidthW(line, false);
        if (horizontal == HGETEXT_CENTER)
            return x0 - Truncated(GetStringWidthW(line, false) * 0.5f);
        return x0;
    };
    x = alignLine(text);
    float extra = JustifyExtra(text);

    for (const wchar_t* p = text; *p; ++p)
    {
        if (*p == L'\n')
        {
            y += Truncated(fScale * fHeight * fSpacing);
            x = alignLine(p + 1);
            extra = JustifyExtra(p + 1);
            continue;
        }
        const CharData* g = FindGlyph(unsigned(*p));
        if (!g)
            continue;
        const bool stretch = extra > 0 && *p == L' ';
        if (stretch)
            x += extra;
        // The colour is set at each draw, so a new dwCol needs no walk through the sprites.
        g->sprite->SetColor(dwCol);
        if (bBMFont)
        {
            g->sprite->RenderEx(x + g->xOffset * fScale, y + g->yOffset * fScale, fRot, fScale * fProportion,
                                fScale);
            x += (fTracking + g->xAdvance) * fScale;
        }
        else
        {
            // `pre` moves the pen before the picture is drawn, while a BMFont offset shifts only
            // the picture and leaves the advance alone.
            x += g->pre * fScale * fProportion;
            g->sprite->RenderEx(x, y, fRot, fScale * fProportion, fScale);
            x += (g->sprite->GetWidth() + g->post + fTracking) * fScale * fProportion;
        }
        if (stretch)
            x += extra;
    }
}

// Text beyond 2047 bytes is cut. If the cut splits a UTF-8 sequence, Utf8ToWide turns the stray
// bytes into characters of their own.
void hgeFont::printf(float x, float y, int align, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    buffer[sizeof buffer - 1] = 0;
    RenderW(x, y, align, ToWide(buffer).c_str());
}

// ------------------------------------------------------------------------------------- box layout

namespace
{

// The one buffer the box operations share (main thread only).
std::wstring& BoxText()
{
    static std::wstring text;
    return text;
}

std::wstring& BoxOutput()
{
    static std::wstring text;
    return text;
}

std::vector<bool>& BreakTable()
{
    static std::vector<bool> table;
    return table;
}

// A copy is needed because the box operations write terminators and line feeds into the text,
// which must not reach the strings cached by ToWide.
void PlaceInBox(const std::wstring& source)
{
    std::wstring& text = BoxText();
    text.assign(source, 0, std::min(source.size(), kBoxBufferUnits - 1));
}

} // namespace

// Wraps the text to width w, then draws it placed in the box by both alignments. After each chunk,
// the line so far plus the next word is measured, and a line feed goes into the output where that
// is wider than w. A word too wide by itself is split only where the break table allows it, and
// nothing is clipped to h.
void hgeFont::printfb(float x, float y, float w, float h, int align, const char* format, ...)
{
    // Formatted as UTF-8 first, so that text arguments are taken as UTF-8 too.
    static std::vector<char> formatted(kBoxBufferUnits * 4);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(formatted.data(), formatted.size(), format ? format : "", args);
    va_end(args);
    if (n >= int(formatted.size()))
    {
        // n leaves out the terminator. The first call used up the arguments, so the list is
        // started afresh; the buffer keeps its new size for later calls.
        formatted.resize(size_t(n) + 1);
        va_start(args, format);
        std::vsnprintf(formatted.data(), formatted.size(), format ? format : "", args);
        va_end(args);
    }
    PlaceInBox(ToWide(n < 0 ? std::string_view() : std::string_view(formatted.data())));

    std::wstring& text = BoxText();
    std::vector<bool>& breaks = BreakTable();
    Corvane::BuildLineBreakTable(text, breaks);

    std::wstring& out = BoxOutput();
    out.clear();
    int lines = 0;
    const size_t length = text.size();
    size_t lineStart = 0;
    size_t pos = 0;
    while (pos < length)
    {
        // A chunk: up to and including a line feed, a break or the last character.
        size_t last = pos;
        while (text[last] != L'\n' && !breaks[last] && last + 1 < length)
            ++last;
        out.append(text, pos, last - pos + 1);
        pos = last + 1;
        if (text[last] == L'\n')
        {
            ++lines;
            lineStart = pos;
            continue;
        }
        if (pos >= length)
            break;
        // The next word: up to and including the next break or line feed.
        size_t wordEnd = pos;
        while (wordEnd + 1 < length && text[wordEnd] != L'\n' && !breaks[wordEnd])
            ++wordEnd;
        // Measured in place: the buffer is ended after the word for the call.
        const size_t cut = wordEnd + 1;
        const wchar_t kept = text[cut];
        text[cut] = 0;
        const float width = GetStringWidthW(text.c_str() + lineStart, true);
        text[cut] = kept;
        if (width > w)
        {
            // Only the output gets the line feed; `text` stays as it was so that its positions
            // still match the break table.
            out.push_back(L'\n');
            ++lines;
            lineStart = pos;
        }
    }

    // Three lines of height 20 with spacing and scale 1 make 60; in a box of h 100 at y 10, middle
    // alignment then starts at 10 + 40 * 0.5 = 30. Text taller than the box starts above y with
    // middle or bottom alignment.
    const float height = fSpacing * fHeight * fScale * float(lines + 1);
    const int horizontal = align & HGETEXT_HORZMASK;
    const int vertical = align & HGETEXT_VERTMASK;
    float ax = x, ay = y;
    // RenderW takes x as the anchor of its alignment, so the box's right edge or centre is passed
    // instead of its left edge.
    if (horizontal == HGETEXT_RIGHT)
        ax = x + w;
    else if (horizontal == HGETEXT_CENTER)
        ax = x + w * 0.5f;
    if (vertical == HGETEXT_BOTTOM)
        ay = y + (h - height);
    else if (vertical == HGETEXT_MIDDLE)
        ay = y + (h - height) * 0.5f;
    RenderW(ax, ay, align, out.c_str());
}

// Walks word by word, measuring from the start of the line; blanks and line feeds are its only
// breaks, and the break table is not used. With room for "aa" but not for "aa bb", the second word
// moves lineStart to itself, n becomes 1 and the result is 2. Empty text gives 1.
int hgeFont::GetWrappedLineCount(float width, const char* text)
{
    PlaceInBox(ToWide(text ? text : ""));
    std::wstring& buf = BoxText();
    const size_t length = buf.size();
    int n = 0;
    size_t lineStart = 0, wordStart = 0;
    for (;;)
    {
        size_t wordEnd = wordStart;
        while (wordEnd < length && buf[wordEnd] != L' ' && buf[wordEnd] != L'\n')
            ++wordEnd;
        // At the end of the text this is the string's own terminator, which may be overwritten
        // with zero.
        const wchar_t kept = buf[wordEnd];
        buf[wordEnd] = 0;
        const float measured = GetStringWidthW(buf.c_str() + lineStart, true);
        buf[wordEnd] = kept;
        if (measured > width)
        {
            if (wordStart != lineStart)
            {
                ++n;
                lineStart = wordStart;
            }
            else if (wordEnd < length && buf[wordEnd] == L' ')
            {
                // The first word of the line is already too wide: the blank after it becomes a
                // line feed, so the test below ends the line there.
                buf[wordEnd] = L'\n';
            }
        }
        if (wordEnd >= length)
            return n + 1;
        if (buf[wordEnd] == L'\n')
        {
            ++n;
            lineStart = wordStart = wordEnd + 1;
        }
        else
        {
            wordStart = wordEnd + 1;
        }
    }
}
