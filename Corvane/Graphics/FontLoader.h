// The common part of the BMFont text and binary readers: an open file, the
// record it fills, and the store operations both forms share. A loader is a
// temporary: made for one open file, Parse, then dropped. Parse closes the
// file in every case.
#pragma once

#include "Corvane/Graphics/FontData.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace acGraphics
{

class CFontLoader
{
public:
    CFontLoader(std::ifstream& file, CFontData* fontData, const std::string& fontFile);
    virtual ~CFontLoader() = default;
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    // Fills the record from the file; false (with Error() telling why) when
    // the file is not of the loader's form or is damaged. What was read up to
    // a failure stays in the record.
    [[nodiscard]] virtual bool Parse() = 0;

    const std::string& Error() const { return error; }
    // What was left out of a file that was read: empty, or which records had
    // values their fields cannot hold.
    std::string Warning() const;
    int32_t GetOutlineThickness() const { return outlineThickness; }

    // The path is the font file's folder (backslash-separated, up to and
    // including its last backslash) followed by `file`. Ids outside the page
    // list are ignored.
    void StorePageFile(int id, const std::string& file);
    // The page list becomes `pages` empty names; earlier names are dropped.
    // A page count outside 0..kMaxPages, or a value beyond its 16-bit field,
    // is refused (false, nothing stored).
    [[nodiscard]] bool StoreCommonValues(int lineHeight, int base, int scaleW, int scaleH, int pages,
                                         bool packed);
    // Ids 0 and above: the first record stays; -1: the default character. A
    // record that FitsCharacter refuses is left out and counted for Warning.
    void StoreCharacter(int id, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance, int page,
                        int chnl);
    // Whether a character's values fit its 16-bit fields, with a size of 0 or more.
    static bool FitsCharacter(int x, int y, int w, int h, int xoffset, int yoffset, int xadvance, int page);
    // Only for an existing character whose id is 0 to 255.
    void StoreKerning(int first, int second, int amount);

    // Page lists larger than this are refused as damage.
    static constexpr int kMaxPages = 256;

protected:
    void Fail(const std::string& why) { error = why; }

    std::ifstream& file;
    CFontData* fontData;
    std::string fontFile;
    int32_t outlineThickness = 0;

private:
    std::string error;
    int refusedCharacters = 0;
    int firstRefusedId = 0;
};

} // namespace acGraphics
