// What a BMFont file says about a font, filled by the text and binary loaders
// and then imported by the font as glyph sprites and page textures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace acGraphics
{

class CFontData
{
public:
    struct SCharacter
    {
        int16_t x = 0, y = 0, width = 0, height = 0;
        int16_t xOffset = 0, yOffset = 0, xAdvance = 0;
        int16_t page = 0;
        int32_t channelMask = 0;      // channel 1: 0x10000, 2: 0x100, 4: 0x1, 8: 0x1000000
        std::vector<int32_t> kerning; // pairs: second id, amount
    };

    int16_t lineHeight = 0;
    int16_t base = 0;
    int16_t scaleWidth = 0;
    int16_t scaleHeight = 0;
    SCharacter defaultCharacter; // the record given for id -1
    float scale = 1.0f;
    std::map<int32_t, SCharacter> characters; // the first record of an id stays
    std::vector<std::string> pageFiles;       // index = page id
};

} // namespace acGraphics
