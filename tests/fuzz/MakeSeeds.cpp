// Writes the seed inputs of every fuzz harness: small valid files of each
// reader's format, made with the program's own writers where it has them,
// and the inputs that once broke a reader. Run it when a format changes:
//
//   build/tests/fuzz/fuzz_make_seeds tests/fuzz/corpus
//
// Files are named "seed-..." and "broke-..."; the fuzzers add their own
// findings under other names.
#include "Corvane/Saving/GameState.h"
#include "Corvane/Saving/XMLDocument.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Path.h"
#include "src/Base/GameManager/GameManager.h"
#include "tests/support/TheoraTestFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The corpus folder. main sets it before the first seed is made, because Put builds its paths from
// it.
std::string root;

// Writes one seed to root/harness/name, making the harness's folder when needed and replacing a
// file of the same name, so a second run refreshes the seeds. Binary mode keeps line ends and zero
// bytes exactly as given.
void Put(const std::string& harness, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(root + "/" + harness);
    std::ofstream(root + "/" + harness + "/" + name, std::ios::binary) << bytes;
}

// Gives the whole file as bytes; a file that can't be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two bytes, low byte first, whatever the byte order of the machine: 397 (0x018D) becomes 8D 01.
// Bits above the sixteenth are dropped.
std::string Le16(uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// Four bytes, low half first, built from Le16: 124 becomes 7C 00 00 00.
std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// Copies the float's bits into an integer so that they go out low byte first: 1.0f becomes 00 00
// 80 3F.
std::string F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Le32(bits);
}

// Encodes a small picture with the program's own encoder. Each pixel has alpha 0x80 and a colour
// that changes with its index, so pixel 1 is 0x80009E37. If encoding fails, the message goes to
// stderr and the seed is still written with whatever `file` holds.
std::string Picture(platform::gfx::ImageFileType type, int width, int height)
{
    platform::gfx::DecodedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.argb.push_back(0x80000000u | (uint32_t(i * 40503u) & 0xFFFFFFu));
    std::string file, error;
    if (!platform::gfx::EncodeImage(image, type, file, error))
        std::fprintf(stderr, "seeds: %s\n", error.c_str());
    return file;
}

// Builds a 2 x 2 TGA file: an 18-byte header, then the colour map, then the pixels. `map` holds
// raw bytes, and an empty one marks the file as having no map.
std::string Tga(uint8_t type, uint8_t depth, uint8_t descriptor, const std::string& map, uint8_t mapDepth,
                const std::string& pixels)
{
    std::string s;
    s += '\0';
    s += char(map.empty() ? 0 : 1);
    s += char(type);
    // The header wants the number of map entries, not bytes: 6 bytes at 24 bits are 6 / 3 = 2
    // entries. Without a map the depth is 0, and the inner choice divides by 1 instead of by zero.
    s += Le16(0) + Le16(uint32_t(map.size() / ((mapDepth + 7) / 8 ? (mapDepth + 7) / 8 : 1)));
    s += char(mapDepth);
    s += Le16(0) + Le16(0) + Le16(2) + Le16(2);
    s += char(depth);
    s += char(descriptor);
    return s + map + pixels;
}

// Builds a DDS file: the four-byte mark and a 124-byte header, then the payload as given. Height
// goes before width. The payload must carry anything that follows the fixed header, such as the
// extra fields of a DX10 file.
std::string Dds(uint32_t width, uint32_t height, uint32_t flags, const char* fourCC, uint32_t bits,
                const uint32_t masks[4], const std::string& payload)
{
    std::string s =
        "DDS " + Le32(124) + Le32(0x1007) + Le32(height) + Le32(width) + Le32(0) + Le32(0) + Le32(0);
    for (int i = 0; i < 11; ++i)
        s += Le32(0);
    // The explicit length of 4 keeps the zero bytes used when there is no fourCC; without it the
    // string would end at the first zero and every later field would shift.
    s += Le32(32) + Le32(flags) + std::string(fourCC ? fourCC : "\0\0\0\0", 4) + Le32(bits);
    for (int i = 0; i < 4; ++i)
        s += Le32(masks[i]);
    s += Le32(0x1000) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    return s + payload;
}

// A particle-system file: emission, then the floats in file order.
std::string Particle(int32_t emission, std::vector<float> floats)
{
    std::string s = Le32(0x00020007) + Le32(uint32_t(emission));
    for (size_t i = 0; i < floats.size(); ++i)
    {
        s += F32(floats[i]);
        // The flag and its padding sit between the fifth and sixth floats: 8 bytes of head and 5
        // floats put them at offset 28, and the next float at 32.
        if (i == 4)
            s += std::string("\x01\xCC\xCC\xCC", 4); // relative, padding
    }
    // With the 29 floats used here the size is already 8 + 29 * 4 + 4 = 128. A shorter list is
    // filled with zeros and a longer one is cut.
    s.resize(128, '\0');
    return s;
}

// Makes the inputs of two harnesses from the same pictures: "picture" takes a leading byte that
// picks the ending, while "dds" gets the bare file.
void Pictures()
{
    const std::string png = Picture(platform::gfx::ImageFileType::Png, 5, 3);
    const std::string jpeg = Picture(platform::gfx::ImageFileType::Jpeg, 9, 7);
    const std::string bmp = Picture(platform::gfx::ImageFileType::Bmp, 3, 2);
    // Four pixels of three bytes, for the 2 x 2 picture that Tga describes.
    const std::string bgr(12, '\x40');
    const uint32_t rgbMasks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const uint32_t noMasks[4] = {0, 0, 0, 0};
    const std::string dxt1 =
        Dds(4, 4, 0x4, "DXT1", 0, noMasks, std::string("\x00\xF8\x1F\x00\xE4\xE4\xE4\xE4", 8));
    // Sides that aren't multiples of four: 5 x 3 still needs 2 x 1 blocks of 16 bytes, hence 32.
    const std::string dxt5 = Dds(5, 3, 0x4, "DXT5", 0, noMasks, std::string(32, '\x33'));
    const std::string rgb = Dds(2, 2, 0x41, nullptr, 32, rgbMasks, std::string(16, '\x7F'));
    // The five extra fields (20 bytes) stand in front of the single 8-byte block of a 4 x 4
    // picture.
    const std::string dx10 = Dds(4, 4, 0x4, "DX10", 0, noMasks,
                                 Le32(71) + Le32(3) + Le32(0) + Le32(1) + Le32(0) + std::string(8, '\x21'));
    // The first byte of a picture input picks its file's ending (png jpg bmp tga dds ...).
    Put("picture", "seed-png", std::string(1, 0) + png);
    Put("picture", "seed-jpeg", std::string(1, 1) + jpeg);
    Put("picture", "seed-bmp", std::string(1, 2) + bmp);
    Put("picture", "seed-tga-truecolour", std::string(1, 3) + Tga(2, 24, 0, "", 0, bgr));
    // One run packet fills the picture: 0x83 means (0x83 & 0x7F) + 1 = 4 pixels, followed by the
    // one four-byte pixel they repeat.
    Put("picture", "seed-tga-rle",
        std::string(1, 3) + Tga(10, 32, 0x28, "", 0, std::string("\x83\x01\x02\x03\x04", 5)));
    Put("picture", "seed-tga-mapped",
        std::string(1, 3) +
            Tga(9, 8, 0x20, std::string(6, '\x60'), 24, std::string("\x01\x00\x01\x81\x01", 5)));
    Put("picture", "seed-tga-grey", std::string(1, 3) + Tga(3, 8, 0, "", 0, std::string(4, '\x90')));
    Put("picture", "seed-dds", std::string(1, 4) + dxt1);
    // What broke the decoders once: a 24-byte damaged RLE TGA claiming 65535 x 14591
    // (a crash in the library's reader), a PNG cut inside a text chunk (a read that never
    // ended), an SVG (a leak in a reader the program never needed).
    Put("picture", "broke-tga-rle-65535x14591",
        std::string(1, 3) + Tga(10, 32, 0, "", 0, "").substr(0, 12) +
            std::string("\xFF\xFF\xFF\x38\x20\x00", 6) + std::string("\xFF\x01\x02\x03\x04\x05", 6));
    const std::string text = "Comment" + std::string(1, '\0') + std::string(80, 'x');
    // The first 33 bytes of a PNG are its signature (8) and header chunk (25). The length 0x58 is
    // 88, the size of `text`: 7 + 1 + 80.
    const std::string withText = png.substr(0, 33) + std::string("\0\0\0\x58", 4) + "tEXt" + text + "CRC!";
    // The cut at 58 leaves 33 + 8 bytes up to the end of the chunk's type and then only 17 of the
    // 88 bytes it promises.
    Put("picture", "broke-png-cut-at-58", std::string(1, 0) + withText.substr(0, 58));
    Put("picture", "broke-svg",
        std::string(1, 0) +
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect/></svg>");

    Put("dds", "seed-dxt1", dxt1);
    Put("dds", "seed-dxt5", dxt5);
    Put("dds", "seed-rgb32", rgb);
    Put("dds", "seed-dx10-bc1", dx10);
}

// Describes much the same small font in each format, so that every font reader starts from a file
// with several glyphs, among them a space and a question mark.
void Fonts()
{
    Put("engine_font", "seed-font",
        "[HGEFONT]\nBitmap=font.png\nChar=41,0,0,10,15,1,2\nChar=42,10,0,20,15,0,0\n"
        "Char=3F,0,16,8,15,0,0\nChar=\" \",20,16,5,15,0,0\nChar=\"a\",1,1,4,4,-1,-1\n");
    Put("engine_font", "broke-height-2e9", "[HGEFONT]\nBitmap=font.png\nChar=41,0,0,10,2000000000,0,0\n");
    Put("bmfont_text", "seed-font",
        "info face=\"Arial\" size=32 outline=1\n"
        "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"font.png\"\n"
        "char id=65 x=0 y=0 width=10 height=15 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
        "char id=66 x=10 y=0 width=10 height=15 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
        "char id=63 x=20 y=0 width=8 height=15 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
        "char id=32 x=0 y=16 width=1 height=1 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
        "kerning first=65 second=66 amount=-1\n");
    std::string chars;
    // Each record is 20 bytes: a four-byte id, seven two-byte fields and two single bytes. The x
    // position is id % 3 * 10, so 65 lands at 20 and 66 at 0.
    for (uint32_t id : {65u, 66u, 63u, 32u})
        chars += Le32(id) + Le16(id % 3 * 10) + Le16(0) + Le16(10) + Le16(15) + Le16(1) + Le16(2) + Le16(11) +
                 std::string("\0\x0F", 2);
    const std::string common = Le16(20) + Le16(16) + Le16(32) + Le16(32) + Le16(1) + std::string(5, '\0');
    const std::string pages = "font.png" + std::string(1, '\0');
    // 0xFFFF is -1 as a signed 16-bit number, the same kerning as in the text font.
    const std::string kerning = Le32(65) + Le32(66) + Le16(0xFFFF);
    const std::string info = std::string(14, '\0') + "Arial" + std::string(1, '\0');
    // Puts the type byte and the four-byte size in front of a block's data. The size doesn't count
    // those five bytes.
    auto block = [](int type, const std::string& data)
    { return std::string(1, char(type)) + Le32(uint32_t(data.size())) + data; };
    Put("bmfont_binary", "seed-font",
        block(1, info) + block(2, common) + block(3, pages) + block(4, chars) + block(5, kerning));
    // Some glyphs lack the offsets and no glyph has a channel, so the reader also meets missing
    // attributes.
    Put("bmfont_xml", "seed-font",
        "<font>\n  <info face=\"Arial\" size=\"32\"/>\n  <common lineHeight=\"20\" pages=\"1\"/>\n"
        "  <pages><page id=\"0\" file=\"font.png\"/></pages>\n  <chars count=\"3\">\n"
        "    <char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"15\" xoffset=\"1\" yoffset=\"2\" "
        "xadvance=\"11\" "
        "page=\"0\"/>\n"
        "    <char id=\"66\" x=\"10\" y=\"0\" width=\"10\" height=\"15\" xadvance=\"10\" page=\"0\"/>\n"
        "    <char id=\"32\" x=\"0\" y=\"16\" width=\"1\" height=\"1\" xadvance=\"5\" page=\"0\"/>\n"
        "  </chars>\n</font>\n");
}

// Starts from one ordinary effect and changes a copy for each variant, so a seed differs from it
// only in the values set here.
void Particles()
{
    // emission, lifetime, life min/max, direction, spread, (relative), speeds, gravities, radial and
    // tangential accelerations, sizes and their variation, spins and theirs, two colours, variations.
    const std::vector<float> typical = {-1,   0.5f, 1.5f, 0, 1.0f, 50,   120, 0,    100,  -10,
                                        10,   -5,   5,    1, 0.2f, 0.3f, 0,   3,    0.5f, 1,
                                        0.5f, 0.2f, 1,    1, 0,    0,    0,   0.5f, 0.4f};
    Put("particle", "seed-endless", Particle(200, typical));
    std::vector<float> timed = typical;
    timed[0] = 2;
    timed[20] = -1; // alpha-only particles
    Put("particle", "seed-timed", Particle(50, timed));
    std::vector<float> zeroLife = typical;
    // Indexes 1 and 2 are the shortest and longest particle life. Both are zero here, together
    // with the largest emission a signed 32-bit number can hold.
    zeroLife[1] = zeroLife[2] = 0;
    Put("particle", "broke-zero-life-huge-rate", Particle(2147483647, zeroLife));
    Put("particle", "broke-emission-1.1e9", Particle(1100000000, typical));
}

// Writes short tones through the program's sound writer to a temporary folder, reads them back as
// seeds, and then makes the damaged files from them or by hand.
void Sounds()
{
    const std::string folder = std::filesystem::temp_directory_path() / "velmora-seeds";
    std::filesystem::create_directories(folder);
    using platform::audio::FileFormat;
    struct Kind
    {
        const char* name;
        FileFormat format;
        int rate, channels;
        float seconds;
    };
    const Kind kinds[] = {{"seed-mono.wav", FileFormat::Wav, 8000, 1, 0.05f},
                          {"seed-stereo.wav", FileFormat::Wav, 11025, 2, 0.02f},
                          {"seed-vorbis.ogg", FileFormat::OggVorbis, 8000, 1, 0.1f},
                          {"seed-short.flac", FileFormat::Flac, 8000, 1, 0.05f}};
    std::string ogg;
    for (const Kind& k : kinds)
    {
        const std::string path = folder + "/" + k.name;
        if (!platform::audio::WriteSoundFile(
                path, k.format, k.rate, k.channels,
                platform::audio::MakeTone(k.rate, k.channels, k.seconds, 440, 0.5f)))
            std::fprintf(stderr, "seeds: %s not written\n", k.name);
        Put("sound", k.name, ReadAll(path));
        // The two cut Ogg files below are made from this copy, so the table must keep an Ogg
        // Vorbis entry.
        if (k.format == FileFormat::OggVorbis)
            ogg = ReadAll(path);
    }
    std::filesystem::remove_all(folder);
    // The sizes agree with each other, so only the rate and channel count are extreme: 397
    // channels of 2 bytes make a 794-byte frame, and two frames make 1588 bytes of data.
    std::string wav = "RIFF" + Le32(36 + 794 * 2) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(397) +
                      Le32(1000000000) + Le32(0) + Le16(794) + Le16(16) + "data" + Le32(794 * 2) +
                      std::string(794 * 2, '\x10');
    Put("sound", "broke-wav-397-channels-at-1e9-hz", wav);
    Put("sound", "broke-ogg-without-its-last-18-bytes", ogg.substr(0, ogg.size() - 18));
    Put("sound", "broke-ogg-cut-inside-its-headers", ogg.substr(0, 100));
}

// Seeds for the text readers, each packing several rules of its format into a few lines: quotes,
// escapes, comments, line breaks inside a value, and differing line ends.
void Texts()
{
    // The byte-order mark stands at the start of a later line, not of the file, and the last cell
    // holds doubled quotes.
    Put("csv", "seed-table",
        "key;value\n\"quoted;cell\";\"two\nlines\"\n# comment;x\n\xEF\xBB\xBFnext;\"a \"\"b\"\"\\n\"\r\n");
    Put("string_table", "seed-table",
        "[HGESTRINGTABLE]\n; a comment\nGreeting = \"Hello,\\n\\\"traveller\\\"\"\nTwo = \"one line\nand "
        "another\"\n");
    std::string utf16 = "\xFF\xFE";
    // Each character becomes two bytes, itself and a zero, so 'N' is 4E 00. That is right only for
    // plain ASCII text such as this.
    for (char c : std::string("[HGESTRINGTABLE]\nName = \"text\"\n"))
        utf16 += std::string(1, c) + '\0';
    Put("string_table", "seed-utf16", utf16);
    Put("localisation", "seed-csv",
        "\x01"
        "TITLE;\"The title\"\nNO_SOUND_CARD;\"No sound\"\n");
    // The leading zero byte, which picks the string table, is added as a string of length 1; at
    // the start of a literal it would end the text at once.
    Put("localisation", "seed-table", std::string(1, '\0') + "[HGESTRINGTABLE]\nTITLE = \"The title\"\n");
    // Holds the two named keys the harness asks for, Windowed in HGE and Music in Options.
    Put("ini", "seed-settings",
        "[HGE]\r\nWindowed=1\r\n; comment\r\n[Options]\r\nMusic = \"0.5\"\r\nName='x'\r\n");
    // One resource of each of several kinds, referring to each other by name; logoGlow takes
    // logoSprite as its base, and an Include ends the script.
    Put("resource_script", "seed-script",
        "; resources\nTexture logo\n{\n filename=logo.png\n resgroup=1\n mipmap=false\n}\n"
        "Sprite logoSprite\n{\n texture=logo\n rect=0,0,256,128\n hotspot=128,64\n"
        " blendmode=COLORMUL,ALPHABLEND,NOZWRITE\n color=FFFFFFFF\n z=0.5\n flip=false,false\n}\n"
        "Sprite logoGlow : logoSprite\n{\n blendmode=COLORADD,ALPHAADD\n}\n"
        "Animation anim\n{\n texture=logo\n rect=0,0,32,32\n frames=4\n fps=10\n mode=FORWARD,LOOP\n}\n"
        "Font font\n{\n filename=font.fnt\n color=FF00FF00\n scale=1.5\n tracking=1\n spacing=1.2\n}\n"
        "Particle effect\n{\n filename=effect.psi\n sprite=logoSprite\n fps=50\n}\n"
        "StringTable table\n{\n filename=texts.txt\n}\nSound click\n{\n filename=click.wav\n}\n"
        "Music theme\n{\n filename=theme.ogg\n amplify=50\n}\nInclude more.res\n");
}

// Lets the game-state and profile code write their own files in a temporary folder and reads those
// back, so these seeds follow the current format. The files serve the plain XML harness too.
void Xml()
{
    const std::string folder = std::filesystem::temp_directory_path() / "velmora-seeds-xml";
    std::filesystem::create_directories(folder);
    Put("xml", "seed-document",
        "<?xml version=\"1.0\"?>\n<Root a=\"1\" b=\"&amp;&lt;&gt;&quot;\">\n    <Child>text &amp; "
        "more&#13;</Child>\n"
        "    <Empty/>\n    <!-- a comment -->\n</Root>");
    {
        // Items is added twice and Found has a third argument, so the file holds more than simple
        // single values.
        Corvane::CGameState state(folder + "/state.xml");
        state.AddState("Level", "3");
        state.AddState("Items", "key");
        state.AddState("Items", "lamp");
        state.AddState("Found", "yes", "Scene1");
        (void)state.Save();
    }
    Put("game_state", "seed-state", ReadAll(folder + "/state.xml"));
    Put("xml", "seed-state", ReadAll(folder + "/state.xml"));
    {
        // The folder and list name are set before any profile is added or saved, since the files
        // are read from that folder below. The second name contains & and <, which XML must
        // escape.
        CGameManager gm;
        gm.SetDataFolder(folder + "/");
        gm.SetProfilesFile("data\\users.xml");
        (void)gm.AddPlayer("Alpha");
        (void)gm.AddPlayer("Beta & <Gamma>");
        gm.SetCurrentPlayer("Alpha", true);
        (void)gm.SavePlayers();
    }
    std::string list, profileState;
    (void)platform::os::ReadFile(folder + "/data/users.xml", list);
    (void)platform::os::ReadFile(folder + "/data/Alpha_state.xml", profileState);
    Put("game_state", "seed-profile-state", profileState);
    // The first byte of a profile-list input: even, the bytes as they are; odd, the
    // list as it parses with its checksum put right; with the second bit, then
    // lost with its copy and made again from the state files.
    Put("profile_list", "seed-list", std::string(1, '\0') + list);
    Put("profile_list", "seed-list-checked", std::string(1, '\1') + list);
    Put("profile_list", "seed-list-lost-with-its-copy", std::string(1, '\3') + list);
    Put("xml", "seed-list", list);
    // Only after the last read, as the seeds come from the files in this folder.
    std::filesystem::remove_all(folder);
}

void Movies()
{
    testing_support::STheoraStream movie;
    // The shown part lies inside the 16 x 16 frame and off its corner: 2 + 12 = 14 across and 4 +
    // 10 = 14 down.
    movie.frameWidth = movie.frameHeight = 16;
    movie.picWidth = 12;
    movie.picHeight = 10;
    movie.picX = 2;
    movie.picY = 4;
    movie.frames = {{80, 90, 100}, {120, 128, 128}, {200, 60, 180}};
    const testing_support::OggPages pages = testing_support::EncodeTheora(movie);
    Put("movie", "seed-movie", testing_support::Concatenate(pages));
    // The same movie interleaved with a second stream, so the reader has to pick out the Theora
    // pages.
    Put("movie", "seed-movie-and-other-stream",
        testing_support::Multiplex(
            {testing_support::OtherStream(7, 1), testing_support::EncodeTheora(movie)}));
}

} // namespace

// Takes the corpus folder as its only argument; any other count prints the usage and returns 2
// with nothing written.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    root = argv[1];
    Pictures();
    Fonts();
    Particles();
    Sounds();
    Texts();
    Xml();
    Movies();
    return 0;
}
