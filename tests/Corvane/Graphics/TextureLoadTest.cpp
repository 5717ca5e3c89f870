/*
 * Checks how a requested picture name turns into a texture. The loader takes the file as named if
 * it is there, and otherwise looks in the same folder for the same name with other endings, where
 * a later ending in its order beats an earlier one. When that search ends at an rgb.jpg file, the
 * red channel of a second picture becomes the alpha. Most tests pair a temporary folder, which
 * decides what is found, with a fake engine, which decides what the pixels are. The last ones use
 * the real engine, for the error reports and for JPEG decoding.
 */
#include "Corvane/Graphics/TextureLoad.h"

#include "Corvane/Core/HtmlLog.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Path.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Corvane::FindTextureFile;
using Corvane::MergeAlphaPicture;
using Corvane::TextureLoad;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

// One folder content and one request. The request may differ from the winner in ending or in
// letter case.
struct FallbackCase
{
    const char* label;
    std::vector<std::string> files; // present in the folder
    std::string requested;          // relative to the folder
    std::string expected;           // the file loaded; empty: none
};

class TextureLoadTest : public ::testing::Test
{
protected:
    // Gives the fake a picture to hand out, so that the fallback cases depend on which files exist
    // and not on what is in them.
    void SetUp() override { hge.anyPicture = FakeHge::MakePicture(4, 4, 0x80102030); }

    FakeHge hge;
    TempFolder folder;
};

TEST_F(TextureLoadTest, FallbackEndings)
{
    // Read together, the rows fix the order jpg, rgb.jpg, dds, jpeg, with the last one present
    // winning: a.jpg beside a.rgb.jpg loads a.rgb.jpg, and a.rgb.jpg beside a.dds loads a.dds.
    // Changing the loader's order changes which picture a folder with several candidates shows.
    const std::vector<FallbackCase> cases = {
        {"existing file is loaded as named", {"a.png", "a.tga"}, "pics/a.png", "pics/a.png"},
        {"missing png falls back to jpg", {"a.jpg"}, "pics/a.png", "pics/a.jpg"},
        {"last ending in order wins", {"a.jpg", "a.tga"}, "pics/a.png", "pics/a.tga"},
        {"jpeg after dds and bmp", {"a.dds", "a.bmp", "a.jpeg"}, "pics/a.png", "pics/a.jpeg"},
        {"rgb.jpg after jpg", {"a.jpg", "a.rgb.jpg"}, "pics/a.png", "pics/a.rgb.jpg"},
        {"dds after rgb.jpg", {"a.rgb.jpg", "a.dds"}, "pics/a.png", "pics/a.dds"},
        {"dib is a candidate", {"a.dib"}, "pics/a.jpg", "pics/a.dib"},
        {"letter case of the name does not matter", {"A.PNG"}, "pics/a.png", "pics/A.PNG"},
        {"nothing found", {"b.png"}, "pics/a.png", ""},
        {"no ending at all still searched", {"a.png"}, "pics/a", "pics/a.png"},
    };
    for (const FallbackCase& c : cases)
    {
        // A fresh folder for each row, since a file left from an earlier row would be a candidate
        // in the next.
        TempFolder local;
        for (const std::string& f : c.files)
            local.Write("pics/" + f);
        hge.loadedNames.clear();
        const HTEXTURE tex = TextureLoad(&hge, local.Path() + "/" + c.requested);
        if (c.expected.empty())
        {
            EXPECT_EQ(tex, 0u) << c.label;
            // With no candidate the engine is not even asked to load.
            EXPECT_TRUE(hge.loadedNames.empty()) << c.label;
        }
        else
        {
            EXPECT_NE(tex, 0u) << c.label;
            // One load in total: the winner is chosen from the folder's files, not by trying one
            // ending after another on the engine.
            ASSERT_EQ(hge.loadedNames.size(), 1u) << c.label;
            // The name handed to the engine is spelt as on disk, so a request for a.png with A.PNG
            // present loads pics/A.PNG.
            EXPECT_EQ(hge.loadedNames[0], local.Path() + "/" + c.expected) << c.label;
        }
    }
}

TEST_F(TextureLoadTest, NameWithoutFolderIsNotSearched)
{
    // A bare name has no folder part to search, so it ends in 0 without a load.
    EXPECT_EQ(TextureLoad(&hge, "velmora-no-such-picture.png"), 0u);
    EXPECT_TRUE(hge.loadedNames.empty());
}

TEST_F(TextureLoadTest, FindTextureFileReportsTheWinner)
{
    folder.Write("a.bmp");
    folder.Write("a.jpg");
    std::string path, ending;
    ASSERT_TRUE(FindTextureFile(folder.Path(), "a", path, ending));
    // Both files match the name a, and bmp stands after jpg in the order. The ending comes back
    // without its dot.
    EXPECT_EQ(path, folder.Path() + "/a.bmp");
    EXPECT_EQ(ending, "bmp");
    EXPECT_FALSE(FindTextureFile(folder.Path(), "b", path, ending));
}

// The colour picture carries alpha 0x80; the alpha picture's red channel replaces it.
struct AlphaCase
{
    const char* label;
    std::vector<std::string> files;
    std::string requested;
    std::string alphaName; // relative; empty: derived
    // True if the alpha must become 0x45, the red of the alpha picture; false if it must stay
    // 0x80.
    bool merged;
};

TEST_F(TextureLoadTest, AlphaPictureOnlyOnTheRgbJpgPath)
{
    // The merge depends on the way the file was reached, not on its name. A request for a.png that
    // falls back to a.rgb.jpg is merged; a.rgb.jpg requested directly is not, although two likely
    // alpha files lie beside it. An alpha name passed by the caller does not change that rule
    // either.
    const std::vector<AlphaCase> cases = {
        {"pair is merged", {"a.rgb.jpg", "a.alpha.jpg"}, "a.png", "", true},
        {"missing alpha keeps the loaded alpha", {"a.rgb.jpg"}, "a.png", "", false},
        {"a name ending in rgb.jpg that exists gets no alpha",
         {"a.rgb.jpg", "a.rgb.alpha.jpg", "a.alpha.jpg"},
         "a.rgb.jpg",
         "",
         false},
        {"given alpha name replaces the derived one", {"a.rgb.jpg", "other.jpg"}, "a.png", "other.jpg", true},
        {"given alpha name ignored off the rgb.jpg path",
         {"a.jpg", "other.jpg"},
         "a.png",
         "other.jpg",
         false},
    };
    for (const AlphaCase& c : cases)
    {
        TempFolder local;
        for (const std::string& f : c.files)
            local.Write(f);
        hge.pictures.clear();
        hge.pictures[local.Path() + "/a.rgb.jpg"] = FakeHge::MakePicture(2, 2, 0x80112233);
        // Same pixels as a.rgb.jpg, so a different result can come only from the merge.
        hge.pictures[local.Path() + "/a.jpg"] = FakeHge::MakePicture(2, 2, 0x80112233);
        // Red is 0x45 but alpha is 0xFF, which tells a merge that reads the red channel from one
        // that reads the alpha channel.
        hge.pictures[local.Path() + "/a.alpha.jpg"] = FakeHge::MakePicture(2, 2, 0xFF450000);
        hge.pictures[local.Path() + "/other.jpg"] = FakeHge::MakePicture(2, 2, 0xFF450000);
        // The textures of earlier rows are not freed, so the count is taken anew before each load.
        const size_t before = hge.LiveTextures();
        const HTEXTURE tex = TextureLoad(&hge, local.Path() + "/" + c.requested,
                                         c.alphaName.empty() ? "" : local.Path() + "/" + c.alphaName);
        ASSERT_NE(tex, 0u) << c.label;
        const DWORD pixel = hge.Texture_Lock(tex, true, 0, 0, 0, 0)[0];
        // A merge swaps the top byte alone: 0x80112233 becomes 0x45112233.
        EXPECT_EQ(pixel, c.merged ? 0x45112233u : 0x80112233u) << c.label;
        EXPECT_EQ(hge.LiveTextures(), before + 1) << c.label << ": the alpha texture is freed";
    }
}

TEST_F(TextureLoadTest, MergeSamplesHalfSizeAlphaIn2x2Blocks)
{
    const HTEXTURE colour = hge.AddTexture(8, 8, 0x00A0B0C0);
    const HTEXTURE alpha = hge.AddTexture(4, 4);
    // The alpha picture has 16 texels, so the largest red is 15 * 16 = 240 and still fits a byte.
    DWORD* a = hge.Texture_Lock(alpha, false, 0, 0, 0, 0);
    for (int i = 0; i < 16; ++i)
        a[i] = DWORD(i * 16) << 16; // red = 16 * index
    MergeAlphaPicture(&hge, colour, alpha);
    const DWORD* c = hge.Texture_Lock(colour, true, 0, 0, 0, 0);
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col)
        {
            // Row 5, column 3 of the colour picture reads alpha row 2, column 1, which is index 2
            // * 4 + 1 = 9, and so gets 9 * 16 = 144.
            const DWORD expectedAlpha = DWORD(((r / 2) * 4 + col / 2) * 16);
            EXPECT_EQ(c[r * 8 + col], (expectedAlpha << 24) | 0x00A0B0C0u) << r << "," << col;
        }
}

TEST_F(TextureLoadTest, MergeWorksOverTheCreatedSizeOfANonPowerOfTwoPicture)
{
    // A 5x3 picture is created 8x4; every created texel gets an alpha, sampled
    // from the created size of the alpha texture.
    const HTEXTURE colour = hge.AddTexture(5, 3, 0x00010203);
    const HTEXTURE alpha = hge.AddTexture(5, 3);
    // With false the call gives the created size, with true the picture's own. The merge must use
    // the first, because the locked rows are 8 texels apart and not 5.
    ASSERT_EQ(hge.Texture_GetWidth(colour, false), 8);
    ASSERT_EQ(hge.Texture_GetWidth(colour, true), 5);
    DWORD* a = hge.Texture_Lock(alpha, false, 0, 0, 0, 0);
    // 8 x 4 = 32 created texels. Each red equals its index, so a wrong row length would show as
    // shifted values.
    for (int i = 0; i < 32; ++i)
        a[i] = DWORD(i) << 16;
    MergeAlphaPicture(&hge, colour, alpha);
    const DWORD* c = hge.Texture_Lock(colour, true, 0, 0, 0, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(c[i] >> 24, DWORD(i)) << i;
}

TEST_F(TextureLoadTest, MergeWithAMissingTextureDoesNothing)
{
    // The alpha starts at 0x7F, so a write of either 0 or 255 would be seen at the end.
    const HTEXTURE colour = hge.AddTexture(2, 2, 0x7F000000);
    MergeAlphaPicture(&hge, 0, colour);
    MergeAlphaPicture(&hge, colour, 0);
    MergeAlphaPicture(&hge, colour, 12345); // never made
    EXPECT_EQ(hge.Texture_Lock(colour, true, 0, 0, 0, 0)[0], 0x7F000000u);
}

} // namespace

namespace
{

TEST(TextureLoadReportTest, MissingPictureIsReportedWithTheFolderListing)
{
    FakeHge hge;
    TempFolder folder;
    folder.Write("pics/b.png");
    Corvane::CHtmlLog& log = Corvane::CHtmlLog::GetInstance();
    // The log is shared by the whole test program, so its path is remembered before it is turned
    // to this test's folder.
    const std::string previous = log.GetPath();
    log.SetPath(folder.Path() + "/Log.html");

    EXPECT_EQ(TextureLoad(&hge, folder.Path() + "/pics/a.png"), 0u);

    std::string html;
    ASSERT_TRUE(platform::os::ReadFile(folder.Path() + "/Log.html", html));
    if (!previous.empty())
        log.SetPath(previous); // otherwise rows of later tests go nowhere, not into the working folder
    // The tabs, the blanks before line feeds and the quotes are compared exactly. The name is
    // shown taken apart into ending, stem and folder, which tells the reader where the search
    // looked.
    const std::string report = "TextureLoad: Specified wrong texture file name \"" + folder.Path() +
                               "/pics/a.png\" \nfileExists: false\nfileExt:\t \"png\"\nfileName:\t \"a\"\n" +
                               "filePath:\t \"" + folder.Path() + "/pics\"\n";
    EXPECT_NE(html.find(report), std::string::npos) << html;
    EXPECT_NE(html.find("Folder contents :\n"), std::string::npos);
    // The listing shows b.png, the file that is really there beside the missing a.png.
    EXPECT_NE(html.find("b.png"), std::string::npos);
    // The platform log has its one line too.
    EXPECT_EQ(hge.logLines, std::vector<std::string>{"TextureLoad: Specified wrong texture file name \"" +
                                                     folder.Path() + "/pics/a.png\""});
}

// A picture that is there but cannot be loaded gets its Error row in the
// HTML log, named as the caller spelt it, with the reason; the platform log
// has its one line. Larger than the renderer holds: 8000 x 8000 is within the
// side of 16384 but beyond the 16,777,216 pixels.
TEST(TextureLoadReportTest, PicturesThatCannotBeLoadedAreReportedInBothLogs)
{
    TempFolder folder;
    // The sizes are stored low byte first: 0x40 then 0x1F is 0x1F40 = 8000, for the width in bytes
    // 12 and 13 and the height in 14 and 15.
    std::string huge(18, '\0'); // a run-length TGA header claiming 8000 x 8000, and a few bytes
    huge[2] = 10;
    huge[12] = huge[14] = char(0x40);
    huge[13] = huge[15] = char(0x1F);
    huge[16] = 32;
    huge += std::string("\xFF\x01\x02\x03\x04\x05", 6);
    folder.Write("pics/huge.tga", huge);
    folder.Write("pics/damaged.png", "\x89PNG\r\n\x1A\n and then nothing a picture holds");
    struct Case
    {
        const char* spelt;
        const char* why; // in the row
    };
    // The first name has a backslash and a capital that the file on disk lacks. It must be found
    // all the same, and the report must still repeat it as spelt here.
    const Case cases[] = {
        {"pics\\Huge.tga", "8000x8000 is larger than the renderer holds"},
        {"pics/damaged.png", "Can't create texture"},
    };
    // The real engine is needed here, because the reasons come from actually trying to load the
    // files.
    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
    hge->System_SetState(HGE_LOGFILE, (folder.Path() + "/app.log").c_str());
    Corvane::CHtmlLog& log = Corvane::CHtmlLog::GetInstance();
    const std::string previous = log.GetPath();
    log.SetPath(folder.Path() + "/Log.html");
    for (const Case& c : cases)
        EXPECT_EQ(TextureLoad(hge, folder.Path() + "/" + c.spelt), 0u) << c.spelt;
    hge->System_SetState(HGE_LOGFILE, "");
    hge->Release();
    std::string html, text;
    ASSERT_TRUE(platform::os::ReadFile(folder.Path() + "/Log.html", html));
    ASSERT_TRUE(platform::os::ReadFile(folder.Path() + "/app.log", text));
    if (!previous.empty())
        log.SetPath(previous);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spelt);
        const std::string row = "Error:</FONT>\n\t\t</STRONG></FONT>TextureLoad: the picture \"" +
                                folder.Path() + "/" + c.spelt + "\" cannot be loaded: ";
        const size_t at = html.find(row);
        ASSERT_NE(at, std::string::npos) << html;
        // Searching from the row's start keeps a reason printed in an earlier row from counting
        // for this one.
        EXPECT_NE(html.find(c.why, at), std::string::npos) << html;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
    }
}

} // namespace

namespace
{

// The real decoder and texture records: a 100 x 60 colour JPEG with a half-size
// alpha JPEG whose red channel runs from 0 at the left to 255 at the right.
TEST(TextureLoadPlatformTest, JpegPairOnTheRealPlatform)
{
    TempFolder folder;
    platform::gfx::DecodedImage colour, alpha;
    colour.width = 100;
    colour.height = 60;
    colour.argb.assign(100 * 60, 0xFF3366CC);
    alpha.width = 50;
    alpha.height = 30;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            alpha.argb.push_back(0xFF000000u | (DWORD(x * 255 / 49) << 16));
    std::string bytes, error;
    ASSERT_TRUE(platform::gfx::EncodeImage(colour, platform::gfx::ImageFileType::Jpeg, bytes, error, 95));
    folder.Write("pics/scene.rgb.jpg", bytes);
    ASSERT_TRUE(platform::gfx::EncodeImage(alpha, platform::gfx::ImageFileType::Jpeg, bytes, error, 95));
    folder.Write("pics/scene.alpha.jpg", bytes);

    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
    const HTEXTURE tex = TextureLoad(hge, folder.Path() + "/Pics/Scene.png"); // found by case and ending
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(tex, true), 100);
    EXPECT_EQ(hge->Texture_GetHeight(tex, true), 60);
    // The created width is also the distance between rows in the locked pixels, so it is the
    // factor used for indexing below: 100 x 60 is created as 128 x 64.
    const int w = hge->Texture_GetWidth(tex, false);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(hge->Texture_GetHeight(tex, false), 64);
    const DWORD* pixels = hge->Texture_Lock(tex, true, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    // The alpha texture is created 64 x 32 and sampled over the created 128 x 64:
    // column c reads alpha column c / 2, whose red is about (c / 2) * 255 / 49.
    for (int c : {0, 20, 60, 98})
    {
        // Column 60 reads alpha column 30, which gives 30 * 255 / 49 = 156.
        const int expected = std::min(255, (c / 2) * 255 / 49);
        // JPEG is lossy, so the value may be off by 12. Row 10 lies well inside the 60 rows of the
        // picture.
        EXPECT_NEAR(int(pixels[10 * w + c] >> 24), expected, 12) << "column " << c;
        EXPECT_NEAR(int((pixels[10 * w + c] >> 16) & 0xFF), 0x33, 12); // colour bytes kept
    }
    hge->Texture_Unlock(tex);
    hge->Texture_Free(tex);
    hge->Release();
}

} // namespace
