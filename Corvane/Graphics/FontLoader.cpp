/*
 * Checks the integers that a font reader has parsed and writes them into the CFontData it was
 * given. Order matters: StoreCommonValues sizes the page list that StorePageFile checks ids
 * against, and StoreCharacter creates the entry that StoreKerning appends to; a page name or pair
 * that comes too early is ignored. A refused character does not stop the reading, it is only
 * counted and later reported by Warning.
 */
#include "Corvane/Graphics/FontLoader.h"

#include <cstdint>
#include <initializer_list>

namespace acGraphics
{
namespace
{

bool Fits16(int v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

} // namespace

bool CFontLoader::FitsCharacter(int x, int y, int w, int h, int xoffset, int yoffset, int xadvance, int page)
{
    for (int v : {x, y, w, h, xoffset, yoffset, xadvance, page})
        if (!Fits16(v))
            return false;
    return w >= 0 && h >= 0;
}

std::string CFontLoader::Warning() const
{
    if (refusedCharacters == 0)
        return std::string();
    return std::to_string(refusedCharacters) +
           " character(s) with values out of range left out (the first: id " +
           std::to_string(firstRefusedId) + ")";
}

// The stream is held by reference and the record by pointer, so both must outlive the loader; the
// font path is copied.
CFontLoader::CFontLoader(std::ifstream& file, CFontData* fontData, const std::string& fontFile)
    : file(file), fontData(fontData), fontFile(fontFile)
{
}

void CFontLoader::StorePageFile(int id, const std::string& name)
{
    if (id < 0 || size_t(id) >= fontData->pageFiles.size())
        return;
    std::string path = fontFile;
    for (char& c : path)
    {
        if (c == '/')
            c = '\\';
    }
    // For the font "fonts/a.fnt" and the page "a_0.png" this stores "fonts\a_0.png"; a font path
    // without a folder leaves the bare name.
    const size_t cut = path.find_last_of('\\');
    path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    fontData->pageFiles[size_t(id)] = path + name;
}

bool CFontLoader::StoreCommonValues(int lineHeight, int base, int scaleW, int scaleH, int pages, bool)
{
    if (pages < 0 || pages > kMaxPages)
        return false;
    for (int v : {lineHeight, base, scaleW, scaleH})
        if (!Fits16(v))
            return false;
    fontData->lineHeight = int16_t(lineHeight);
    fontData->base = int16_t(base);
    fontData->scaleWidth = int16_t(scaleW);
    fontData->scaleHeight = int16_t(scaleH);
    fontData->pageFiles.assign(size_t(pages), std::string());
    return true;
}

void CFontLoader::StoreCharacter(int id, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance,
                                 int page, int chnl)
{
    if (id < -1)
        return;
    if (!FitsCharacter(x, y, w, h, xoffset, yoffset, xadvance, page))
    {
        // The old count is tested, so only the first refusal sets the id that Warning names.
        if (refusedCharacters++ == 0)
            firstRefusedId = id;
        return;
    }
    CFontData::SCharacter ch;
    ch.x = int16_t(x);
    ch.y = int16_t(y);
    ch.width = int16_t(w);
    ch.height = int16_t(h);
    ch.xOffset = int16_t(xoffset);
    ch.yOffset = int16_t(yoffset);
    ch.xAdvance = int16_t(xadvance);
    ch.page = int16_t(page);
    // Only a single channel gets a mask; a combination such as 15 ends up as 0.
    switch (chnl)
    {
    case 1:
        ch.channelMask = 0x10000;
        break;
    case 2:
        ch.channelMask = 0x100;
        break;
    case 4:
        ch.channelMask = 0x1;
        break;
    case 8:
        ch.channelMask = 0x1000000;
        break;
    default:
        ch.channelMask = 0;
        break;
    }
    // emplace leaves an existing id untouched, whereas a later record for -1 replaces the default
    // character.
    if (id >= 0)
        fontData->characters.emplace(id, ch);
    else if (id == -1)
        fontData->defaultCharacter = ch;
}

void CFontLoader::StoreKerning(int first, int second, int amount)
{
    if (first < 0 || first > 255)
        return;
    auto it = fontData->characters.find(first);
    if (it == fontData->characters.end())
        return;
    // Id and amount go in as neighbours, so the list length stays even: first 65, second 86,
    // amount -2 appends 86, -2 to character 65.
    it->second.kerning.push_back(second);
    it->second.kerning.push_back(amount);
}

} // namespace acGraphics
