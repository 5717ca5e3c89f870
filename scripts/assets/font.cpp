// Writes a BMFont (text format) and its one page picture from a TrueType font.
//
// Needs FreeType and zlib headers (Debian: libfreetype-dev, zlib1g-dev) and a
// font file, by default DejaVu Sans (Debian: fonts-dejavu-core); none of them
// is needed to build or run the game. Built and run by scripts/assets/make-assets.
//
//   font <ttf> <pixel size> <out.fnt> <page.png> <page width> <page height>
//
// The glyphs are white; their coverage is the alpha of the page. Characters:
// ASCII, Latin-1, the Czech letters and a few typographic marks.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Big-endian, as PNG wants its numbers: 512 is written as the bytes 00 00 02 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s += char((v >> (8 * i)) & 0xFF);
}

void Chunk(std::string& png, const char* tag, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the tag and the data; a
    // PNG reader rejects a chunk that mixes these up.
    Put32(png, uint32_t(data.size()));
    std::string body = std::string(tag, 4) + data;
    png += body;
    Put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& alpha)
{
    std::string raw;
    for (int y = 0; y < h; ++y)
    {
        // Each row starts with its filter type, 0 for none, so a row takes 1 + 4 * w bytes.
        raw += char(0);
        for (int x = 0; x < w; ++x)
        {
            raw += char(0xFF);
            raw += char(0xFF);
            raw += char(0xFF);
            raw += char(alpha[size_t(y * w + x)]);
        }
    }
    // compress2 reads size as the room available and sets it to the bytes used, so the buffer is
    // cut to it afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Put32(ihdr, uint32_t(w));
    Put32(ihdr, uint32_t(h));
    // The explicit length is needed because the text contains zero bytes, at which a plain literal
    // would end. The first two bytes say 8 bits a channel and colour with alpha.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), std::streamsize(png.size()));
    return bool(out);
}

std::vector<uint32_t> Characters()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    // The codes 127 to 159 are control characters without a picture and are left out.
    for (uint32_t c = 160; c < 256; ++c)
        codes.push_back(c);
    // Czech: Čč Ďď Ěě Ňň Řř Šš Ťť Ůů Žž, and the marks of typeset text.
    for (uint32_t c : {0x10Cu,  0x10Du,  0x10Eu,  0x10Fu,  0x11Au,  0x11Bu,  0x147u,  0x148u,  0x158u,
                       0x159u,  0x160u,  0x161u,  0x164u,  0x165u,  0x16Eu,  0x16Fu,  0x17Du,  0x17Eu,
                       0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2026u})
        codes.push_back(c);
    return codes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr,
                     "usage: font <ttf> <pixel size> <out.fnt> <page.png> <page width> <page height>\n");
        return 2;
    }
    const std::string ttf = argv[1], fntPath = argv[3], pngPath = argv[4];
    const int size = std::stoi(argv[2]), pw = std::stoi(argv[5]), ph = std::stoi(argv[6]);
    FT_Library lib;
    FT_Face face;
    // FreeType answers 0 for success, and the chain stops at the first failure, so a face is never
    // used unopened.
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, ttf.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)))
    {
        std::fprintf(stderr, "font: cannot open %s\n", ttf.c_str());
        return 1;
    }
    // FreeType's metrics are in 64ths of a pixel: 1216 >> 6 is 19.
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int lineHeight = int(face->size->metrics.height >> 6);
    std::vector<uint8_t> page(size_t(pw * ph), 0);
    std::string chars;
    // Glyphs are laid in rows from left to right, each row as high as its tallest glyph. The free
    // pixels between neighbours keep texture filtering from mixing them.
    int x = 1, y = 1, rowHeight = 0, count = 0;
    const int pad = 2;
    for (uint32_t code : Characters())
    {
        // A character that fails to load is left out of both the page and the count. One the font
        // simply lacks does not fail: FreeType delivers the font's glyph 0 for it.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER))
            continue;
        // The slot is reused by the next load, so the pixels and metrics must be taken within this
        // round.
        const FT_GlyphSlot g = face->glyph;
        const int w = int(g->bitmap.width), h = int(g->bitmap.rows);
        // On a page 256 wide, a glyph of 10 at x = 245 would need 257 and starts a new row.
        if (x + w + pad > pw)
        {
            x = 1;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        // Tested after a possible new row, with this glyph's own height. Giving up here leaves no
        // partial output, as both files are opened only after the loop.
        if (y + h + pad > ph)
        {
            std::fprintf(stderr, "font: the page of %dx%d is too small\n", pw, ph);
            return 1;
        }
        // Rows of the glyph's bitmap are pitch bytes apart, which may differ from its width.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                page[size_t((y + r) * pw + x + c)] = g->bitmap.buffer[r * g->bitmap.pitch + c];
        // The lines are collected first because the file states their count before them. yoffset
        // runs from the top of the line: an ascender of 19 and a bitmap top of 14 give 5.
        chars += "char id=" + std::to_string(code) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
                 " width=" + std::to_string(w) + " height=" + std::to_string(h) +
                 " xoffset=" + std::to_string(g->bitmap_left) +
                 " yoffset=" + std::to_string(ascender - g->bitmap_top) +
                 " xadvance=" + std::to_string(int(g->advance.x >> 6)) + " page=0 chnl=15\n";
        ++count;
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    // Only the name goes into the font file, without the folder. With no slash in the path, npos +
    // 1 wraps to 0 and the whole path is the name.
    const std::string pageName = pngPath.substr(pngPath.find_last_of('/') + 1);
    std::ofstream fnt(fntPath);
    // The family name belongs to the face, so this has to come before FT_Done_Face.
    fnt << "info face=\"" << face->family_name << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 "
           "outline=0\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << pw << " scaleH=" << ph
        << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    fnt << "page id=0 file=\"" << pageName << "\"\n";
    fnt << "chars count=" << count << "\n" << chars;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!fnt || !WritePng(pngPath, pw, ph, page))
    {
        std::fprintf(stderr, "font: cannot write %s\n", fntPath.c_str());
        return 1;
    }
    return 0;
}
