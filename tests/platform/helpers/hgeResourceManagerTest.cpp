/*
 * Runs hgeResourceManager over script files written to a temporary folder and checks what it
 * makes, logs and frees. The fixture puts a fake platform in place of the real one and writes a
 * main script that mixes good resources with broken ones; most tests build their manager from it.
 * Textures are created through the fake, which records loads, live handles and log lines, and the
 * tests read those records to tell a kept resource from a new one. Fonts go through a static
 * factory that one test installs and the fixture takes away.
 */
#include "platform/helpers/hgeResourceManager.h"

#include "platform/helpers/hgeAnimation.h"
#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/helpers/hgeStringTable.h"
#include "platform/os/Path.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A platform whose Texture_Load makes a 100 x 50 texture for every file that exists.
class LoadingFakeHge : public testing_support::FakeHge
{
public:
    // Holds successful loads only, so its size counts the textures really made; a name whose file
    // is absent leaves it unchanged.
    std::vector<std::string> loadedFiles;

    HTEXTURE Texture_Load(const char* filename, DWORD, bool) override
    {
        if (!platform::os::FileExists(filename))
            return 0;
        loadedFiles.emplace_back(filename);
        return AddTexture(100, 50);
    }
};

// Stands in for the program's font class.
struct FontMade
{
    // Static because the factory is two plain functions with no object behind them. The values
    // outlive a test, so a test that counts must reset them first.
    static inline std::vector<hgeFontResourceInfo> made;
    static inline int destroyed = 0;
    static hgeFont* Create(const hgeFontResourceInfo& info)
    {
        made.push_back(info);
        // Only the address matters: it is a non-null pointer, the same on each call, and must not
        // be dereferenced as a font.
        static char token;
        return reinterpret_cast<hgeFont*>(&token);
    }
    static void Destroy(hgeFont*) { ++destroyed; }
};

std::string ParticleFile()
{
    // All bytes start at zero, so fields not written below read as 0. The last write is the float
    // at 116, which ends at byte 119.
    std::string s(128, '\0');
    // Stores the lowest byte first whatever the byte order of the host: 40 becomes 28 00 00 00 in
    // hex at offsets 4 to 7.
    const auto put = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const auto putFloat = [&](size_t at, float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(at, bits);
    };
    put(4, 40);      // particles per second
    putFloat(8, -1); // endless
    putFloat(12, 1); // life
    putFloat(16, 1); //
    putFloat(64, 1); // size
    putFloat(68, 1); //
    for (size_t at = 88; at < 120; at += 4)
        putFloat(at, 1); // white, opaque
    return s;
}

class hgeResourceManagerTest : public ::testing::Test
{
protected:
    hgeResourceManagerTest()
    {
        hgeOverrideForTesting(&fake);
        const std::string d = folder.Path();
        folder.Write("pics/Tex.png");
        folder.Write("pics/other.png");
        folder.Write("fx/fire.psi", ParticleFile());
        folder.Write("text/strings.txt", "[HGESTRINGTABLE]\nHELLO = \"Hello\"\n");
        folder.Write("blob.bin", std::string("\x01\x02\x03", 3));
        // main.res includes this script and this one includes it back, which the manager must
        // refuse while keeping tex2 and fromInclude. The text after the semicolon is a comment and
        // not part of the path.
        folder.Write("more.res", "Texture tex2\n{\n filename=" + d +
                                     "/pics/other.png\n resgroup=1\n}\n"
                                     "Sprite fromInclude\n{\n texture=tex2\n}\n"
                                     "Include " +
                                     d + "/main.res ; would go round in a circle\n");
        // Backslashes and letter case as a Windows script has them.
        const std::string win = d + "\\PICS\\tex.png";
        script = folder.Write("main.res",
                              "; every kind of resource\n"
                              "Include " +
                                  d +
                                  "/more.res\n"
                                  "Texture tex\n{\n filename=" +
                                  win +
                                  "\n resgroup=1\n mipmap=false\n}\n"
                                  "Sprite spr\n{\n texture=tex\n rect=0,0,32,16\n hotspot=16,8\n"
                                  " blendmode=COLORADD,ALPHABLEND,ZWRITE\n color=80FF0000\n z=0.25\n"
                                  " flip=true,false\n resgroup=1\n}\n"
                                  "Sprite child : spr\n{\n color=0xFF00FF00\n}\n"
                                  "Animation anim\n{\n texture=tex\n rect=0,0,16,16\n frames=4\n fps=12\n"
                                  " mode=REVERSE,PINGPONG,NOLOOP\n hotspot=8,8\n resgroup=2\n}\n"
                                  "Font font1\n{\n filename=fonts/font1.fnt\n color=FFFF0000\n scale=2\n"
                                  " tracking=1.5\n resgroup=2\n}\n"
                                  "Particle fire\n{\n filename=" +
                                  d +
                                  "/fx/fire.psi\n sprite=spr\n fps=50\n"
                                  " resgroup=2\n}\n"
                                  "StringTable texts { filename=\"" +
                                  d +
                                  "/text/strings.txt\" }\n"
                                  "Resource blob\n{\n filename=" +
                                  d +
                                  "/blob.bin\n}\n"
                                  "Sound click\n{\n filename=sounds/click.ogg\n}\n"
                                  "Music theme { filename=music/theme.ogg\n amplify=50 }\n"
                                  "Stream ambience\n{\n filename=music/amb.ogg\n}\n"
                                  "Target rt\n{\n size=256,256\n zbuffer=true\n}\n"
                                  "Distortion wave\n{\n texture=tex\n rect=0,0,64,32\n mesh=8,4\n}\n"
                                  "Gizmo thing\n{\n whatever=1\n}\n"
                                  "Sprite badValues\n{\n texture=tex\n rect=1,2,three,4\n colour=FFFFFFFF\n"
                                  " this is not a value\n}\n"
                                  "Sprite spr\n{\n texture=tex2\n}\n"
                                  "Sprite orphan : nobody\n{\n}\n"
                                  "Texture missingFile\n{\n filename=" +
                                  d +
                                  "/pics/nope.png\n resgroup=3\n}\n"
                                  "Include " +
                                  d + "/absent.res\n");
    }
    ~hgeResourceManagerTest() override
    {
        // Both settings are global to the process, so the next test would inherit them if they
        // were not undone. This body runs before the members are destroyed, so the override is
        // gone before fake is.
        hgeResourceManager::SetFontFactory(nullptr, nullptr);
        hgeOverrideForTesting(nullptr);
    }

    // Searches all lines logged since logLines was last cleared, so a match can come from an
    // earlier step of the same test.
    bool Logged(const std::string& part) const
    {
        for (const std::string& line : fake.logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    LoadingFakeHge fake;
    testing_support::TempFolder folder;
    std::string script;
};

} // namespace

TEST_F(hgeResourceManagerTest, EveryKindIsReadWithItsValues)
{
    hgeResourceManager rm(script.c_str());
    ASSERT_TRUE(rm.IsLoaded());

    hgeSprite* spr = rm.GetSprite("spr");
    // A sprite is made only if its texture loads, and the script asks for PICS\tex.png where the
    // file was written as pics/Tex.png, so this covers the path lookup as well.
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(spr->GetTexture(), rm.GetTexture("tex"));
    EXPECT_FLOAT_EQ(spr->GetWidth(), 32);
    EXPECT_FLOAT_EQ(spr->GetHeight(), 16);
    float x, y;
    spr->GetHotSpot(&x, &y);
    EXPECT_FLOAT_EQ(x, 16);
    EXPECT_FLOAT_EQ(y, 8);
    EXPECT_EQ(spr->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE);
    // Colours are eight hex digits, alpha first, and the 0x prefix is optional: child below uses
    // the prefixed form.
    EXPECT_EQ(spr->GetColor(3), 0x80FF0000u);
    EXPECT_FLOAT_EQ(spr->GetZ(1), 0.25f);
    bool fx, fy;
    spr->GetFlip(&fx, &fy);
    EXPECT_TRUE(fx);
    EXPECT_FALSE(fy);

    hgeSprite* child = rm.GetSprite("child");
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, spr);
    EXPECT_FLOAT_EQ(child->GetWidth(), 32) << "values come from the base resource";
    EXPECT_EQ(child->GetBlendMode(), spr->GetBlendMode());
    EXPECT_EQ(child->GetColor(), 0xFF00FF00u) << "and its own block overrides them";

    hgeAnimation* anim = rm.GetAnimation("anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetFrames(), 4);
    EXPECT_FLOAT_EQ(anim->GetSpeed(), 12);
    EXPECT_EQ(anim->GetMode(), HGEANIM_REV | HGEANIM_PINGPONG);
    // A reversed animation of 4 frames starts on its last one, 4 - 1 = 3.
    EXPECT_EQ(anim->GetFrame(), 3);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(rm.GetAnimation("spr"), nullptr) << "each kind has names of its own";

    hgeParticleSystem* fire = rm.GetParticleSystem("fire");
    ASSERT_NE(fire, nullptr);
    // Compares pointers: the system holds the same sprite object that GetSprite returns, so
    // purging spr concerns fire as well.
    EXPECT_EQ(fire->info.sprite, spr);
    // The 40 comes from offset 4 of the particle file; the script's fps=50 does not change it.
    EXPECT_EQ(fire->info.nEmission, 40);

    hgeStringTable* texts = rm.GetStringTable("texts");
    ASSERT_NE(texts, nullptr);
    EXPECT_STREQ(texts->GetString("HELLO"), "Hello");

    DWORD size = 0;
    const void* blob = rm.GetResource("blob", 0, &size);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(blob, "\x01\x02\x03", 3), 0);

    // These sound and music files are not in the folder, so the names have to come straight from
    // the script text.
    EXPECT_EQ(rm.GetFileName(RES_EFFECT, "click"), "sounds/click.ogg");
    EXPECT_EQ(rm.GetFileName(RES_MUSIC, "theme"), "music/theme.ogg");
    EXPECT_EQ(rm.GetFileName(RES_STREAM, "ambience"), "music/amb.ogg");
    EXPECT_TRUE(rm.Has(RES_TARGET, "rt"));
    EXPECT_TRUE(rm.Has(RES_DISTORT, "wave"));
    EXPECT_TRUE(rm.Has(RES_SPRITE, "fromInclude"));
    ASSERT_NE(rm.GetSprite("fromInclude"), nullptr);
    EXPECT_EQ(rm.GetSprite("fromInclude")->GetTexture(), rm.GetTexture("tex2"));
    EXPECT_EQ(rm.GetSprite("nothing"), nullptr);
    EXPECT_EQ(rm.GetSprite(nullptr), nullptr);
}

TEST_F(hgeResourceManagerTest, BadLinesAndMissingFilesAreLoggedAndSkipped)
{
    hgeResourceManager rm(script.c_str());
    // A script with faults in it still counts as loaded, whereas a script file that cannot be read
    // does not, as the second manager below shows.
    ASSERT_TRUE(rm.IsLoaded());
    for (const char* expected :
         {"line 75: unknown resource kind 'Gizmo'", "line 82: bad rect '1,2,three,4'",
          "line 83: Sprite has no value 'colour'", "line 84: expected name=value", "is defined already",
          "'nobody', which is not defined", "absent.res: cannot read", "would include itself"})
        EXPECT_TRUE(Logged(expected)) << expected;
    EXPECT_FALSE(rm.Has(RES_SPRITE, "thing"));

    // The bad values were dropped; what is left still makes a sprite (over the whole picture).
    hgeSprite* bad = rm.GetSprite("badValues");
    ASSERT_NE(bad, nullptr);
    // 100 is the width of the texture the fake makes. The rect is refused as a whole because of
    // its third value; keeping its good numbers would give some other size.
    EXPECT_FLOAT_EQ(bad->GetWidth(), 100);
    // The first definition of a name stays.
    EXPECT_EQ(rm.GetSprite("spr")->GetTexture(), rm.GetTexture("tex"));

    fake.logLines.clear();
    EXPECT_FALSE(rm.Precache(3));
    EXPECT_TRUE(Logged("Texture 'missingFile': cannot load"));
    EXPECT_EQ(rm.GetTexture("missingFile"), 0u);

    hgeResourceManager none((folder.Path() + "/nope.res").c_str());
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_TRUE(Logged("nope.res: cannot read the file"));
    EXPECT_EQ(none.GetSprite("spr"), nullptr);
}

TEST_F(hgeResourceManagerTest, PrecacheAndPurgeByGroup)
{
    hgeResourceManager rm(script.c_str());
    ASSERT_TRUE(rm.Precache(1));
    // Counts files and not resources: spr is in group 1 too, but it draws from tex and adds no
    // load.
    EXPECT_EQ(fake.loadedFiles.size(), 2u) << "tex and tex2 are in group 1";
    const HTEXTURE tex = rm.GetTexture("tex");
    EXPECT_EQ(fake.textures.count(tex), 1u);
    EXPECT_EQ(fake.loadedFiles.size(), 2u) << "made once";

    // Group 2 also holds font1, and no font factory is installed here; the result is true all the
    // same.
    ASSERT_TRUE(rm.Precache(2)) << "the animation and the particle system";
    hgeParticleSystem* fire = rm.GetParticleSystem("fire");
    ASSERT_NE(fire, nullptr);

    // fire belongs to group 2 but uses spr, which goes away with group 1. Pointers fetched earlier
    // have to be fetched again after a purge; tex is kept only to compare its number.
    rm.Purge(1);
    EXPECT_EQ(fake.textures.count(tex), 0u) << "the texture is freed";
    // Things made over a purged resource are made again, on the new texture.
    hgeSprite* again = rm.GetSprite("spr");
    ASSERT_NE(again, nullptr);
    // This holds only while the fake gives out new handles and does not reuse freed ones.
    EXPECT_NE(again->GetTexture(), tex);
    EXPECT_EQ(fake.textures.count(again->GetTexture()), 1u);
    ASSERT_NE(rm.GetParticleSystem("fire"), nullptr);
    EXPECT_EQ(rm.GetParticleSystem("fire")->info.sprite, again);

    EXPECT_FALSE(rm.Precache(0)) << "all groups: the missing picture of group 3 fails";
    rm.Purge(0);
    EXPECT_TRUE(fake.textures.empty());
}

// Every failing resource of a group is reported, once, naming its file as the script spells it;
// the rest of the group is still made, and the group's result stays false.
TEST_F(hgeResourceManagerTest, PrecacheReportsEveryFailureOfTheGroupAndGoesOn)
{
    // Static, so the lambda can reach it without a capture; cleared because it would keep its
    // content if the test ran again in the same process.
    static std::vector<std::string> heard;
    heard.clear();
    hgeResourceManager::SetLogListener([](const std::string& line) { heard.push_back(line); });
    const std::string group =
        folder.Write("group.res", "Texture gone1\n{\n filename=data\\Pics\\Gone1.png\n resgroup=4\n}\n"
                                  "Sprite overGone1\n{\n texture=gone1\n resgroup=4\n}\n"
                                  "Texture fine\n{\n filename=" +
                                      folder.Path() +
                                      "/pics/other.png\n resgroup=4\n}\n"
                                      "Sprite overFile\n{\n texture=data\\Pics\\Gone2.png\n"
                                      " resgroup=4\n}\n"
                                      "Texture gone3\n{\n filename=data\\Pics\\Gone3.png\n"
                                      " resgroup=4\n}\n");
    // The listener is already set and heard is not cleared after this, so the comparison below
    // also demands that reading this script logs nothing.
    hgeResourceManager rm(group.c_str());
    ASSERT_TRUE(rm.IsLoaded());
    fake.logLines.clear();
    EXPECT_FALSE(rm.Precache(4));
    // The order is that of the script. overGone1 uses a texture resource, so its line gives that
    // name and the file behind it; overFile gives a path directly, so there is one name to show.
    const std::vector<std::string> expected{
        "Texture 'gone1': cannot load data\\Pics\\Gone1.png",
        "Sprite 'overGone1': texture 'gone1' (data\\Pics\\Gone1.png) is not available",
        "Sprite 'overFile': texture 'data\\Pics\\Gone2.png' is not available",
        "Texture 'gone3': cannot load data\\Pics\\Gone3.png",
    };
    EXPECT_EQ(fake.logLines, expected);
    EXPECT_EQ(heard, expected) << "the listener hears every line";
    EXPECT_EQ(fake.loadedFiles.size(), 1u) << "the good texture after the first failure is made";
    EXPECT_NE(rm.GetTexture("fine"), 0u);

    EXPECT_FALSE(rm.Precache(4)) << "still false";
    EXPECT_EQ(fake.logLines, expected) << "and nothing is reported twice";
    EXPECT_EQ(rm.GetSprite("overGone1"), nullptr);
    EXPECT_EQ(fake.logLines, expected);
    hgeResourceManager::SetLogListener(nullptr);
}

// A miss is told once per kind and name; names the script has (whatever became
// of them), empty names and texture names that are files are no misses.
TEST_F(hgeResourceManagerTest, FirstMissOncePerKindAndName)
{
    hgeResourceManager rm(script.c_str());
    EXPECT_EQ(rm.GetScriptName(), script);
    const std::string file = folder.Path() + "/pics/other.png";
    struct Case
    {
        int type;
        const char* name;
        bool first;
    };
    // The rows run in order on one manager: the first Sprey makes the second answer false, while
    // the animation Sprey is new again because the kind differs.
    const Case cases[] = {
        {RES_SPRITE, "Sprey", true},
        {RES_SPRITE, "Sprey", false},
        {RES_ANIMATION, "Sprey", true},
        {RES_SPRITE, "spr", false},
        {RES_SPRITE, "", false},
        {RES_TEXTURE, "tex", false},
        {RES_TEXTURE, file.c_str(), false},
        {RES_TEXTURE, "nothing.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rm.FirstMiss(c.type, c.name), c.first) << c.type << " " << c.name;
    EXPECT_FALSE(rm.FirstMiss(RES_SPRITE, nullptr));
    // The same file is loaded again, so it is the call itself, and not a different script, that
    // forgets the earlier misses.
    rm.ChangeScript(script.c_str());
    EXPECT_TRUE(rm.FirstMiss(RES_SPRITE, "Sprey")) << "another script starts afresh";
}

TEST_F(hgeResourceManagerTest, NamesThatAreFilesBecomeResources)
{
    hgeResourceManager rm(script.c_str());
    const std::string file = folder.Path() + "/pics/other.png";
    // The script defines no such name, so the path itself becomes the name, filed under group 5;
    // that is what lets Purge(5) free it.
    const HTEXTURE t = rm.GetTexture(file.c_str(), 5);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(rm.GetTexture(file.c_str()), t) << "loaded once, then found by its name";
    EXPECT_TRUE(rm.Has(RES_TEXTURE, file.c_str()));
    rm.Purge(5);
    EXPECT_EQ(fake.textures.count(t), 0u);
    EXPECT_EQ(rm.GetTexture((folder.Path() + "/pics/absent.png").c_str()), 0u);

    const std::string strings = folder.Path() + "/text/strings.txt";
    ASSERT_NE(rm.GetStringTable(strings.c_str()), nullptr);
    EXPECT_STREQ(rm.GetStringTable(strings.c_str())->GetString("HELLO"), "Hello");
}

TEST_F(hgeResourceManagerTest, FontsWaitForTheFontClass)
{
    hgeResourceManager rm(script.c_str());
    EXPECT_EQ(rm.GetFont("font1"), nullptr);
    EXPECT_TRUE(Logged("Font 'font1': no font class is installed"));
    EXPECT_TRUE(rm.Precache(2)) << "a font that cannot be made yet does not fail its group";

    FontMade::made.clear();
    FontMade::destroyed = 0;
    // Installed after the manager was built and after font1 was asked for in vain: a missing
    // factory must not be remembered as a lasting failure.
    hgeResourceManager::SetFontFactory(&FontMade::Create, &FontMade::Destroy);
    hgeFont* font = rm.GetFont("font1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(rm.GetFont("font1"), font);
    ASSERT_EQ(FontMade::made.size(), 1u);
    const hgeFontResourceInfo& info = FontMade::made[0];
    EXPECT_EQ(info.name, "font1");
    EXPECT_EQ(info.filename, "fonts/font1.fnt");
    EXPECT_EQ(info.color, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(info.scale, 2);
    EXPECT_FLOAT_EQ(info.tracking, 1.5f);
    // The font1 block gives neither spacing nor a blend mode, so these two values are the
    // defaults.
    EXPECT_FLOAT_EQ(info.spacing, 1.0f);
    EXPECT_EQ(info.blend, BLEND_DEFAULT);
    rm.Purge(0);
    // Both GetFont calls shared one font, so exactly one Destroy call is due.
    EXPECT_EQ(FontMade::destroyed, 1);
}
