/*
 * Checks a shared cache of textures and fonts against a fake engine that records loads, frees and
 * log lines, with real files in a temporary folder. Names go in and handles come back; reference
 * counts and the fake's records then show whether an entry was shared, kept or dropped. A texture
 * lives as long as something refers to it, while a font stays cached after its handles go. The
 * font tests also need the fake installed as the global engine for as long as their cache exists.
 */
#include "Corvane/Graphics/ResourceManager.h"

#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Graphics/Format_hgeFont.h"
#include "Corvane/Graphics/hgeFont.h"

#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using Corvane::CResourceManager;
using Corvane::CTextureHandle;
using testing_support::FakeHge;
using testing_support::TempFolder;

namespace
{

// Members are destroyed in reverse order, so the cache goes while the fake engine it was given
// still exists. Keep `hge` declared above `cache`.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge.anyPicture = FakeHge::MakePicture(3, 5, 0xFFFFFFFF);
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
            folder.Write(std::string("pics/") + name);
    }
    std::string Pic(const std::string& name) const { return folder.Path() + "/pics/" + name; }

    FakeHge hge;
    TempFolder folder;
    CResourceManager cache{&hge};
};

// Four spellings of one path must give one entry and one load. `first` stays alive throughout;
// without it the entry would be dropped between requests and the load count would grow.
TEST_F(ResourceManagerTest, CaseAndSlashVariantsShareOneEntry)
{
    const CTextureHandle first = cache.GetTexture(Pic("a.png"));
    ASSERT_NE(first.GetValue(), 0u);
    std::string shouted = Pic("A.PNG");
    std::string backslashed = Pic("a.png");
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    for (const std::string& variant : {shouted, backslashed, Pic("A.png")})
    {
        const CTextureHandle other = cache.GetTexture(variant);
        EXPECT_EQ(other.GetValue(), first.GetValue()) << variant;
    }
    EXPECT_EQ(cache.GetCachedCount(), 1u);
    EXPECT_EQ(hge.loadedNames.size(), 1u);
}

// The key only finds the entry; the picture is loaded under the name as the
// caller spelt it, so of two files whose names differ only in letter case
// the one asked for is loaded, and a folder is not confused with its
// lower-case neighbour. Doubled separators are the same entry.
TEST_F(ResourceManagerTest, LoadsTheFileAsTheCallerSpeltIt)
{
    folder.Write("Pics/Photo.png");
    folder.Write("Pics/photo.png");
    folder.Write("Pics/Only.png");
    folder.Write("pics/other.png");
    struct Case
    {
        // `asked` is what the caller passes and `loaded` is the path the engine must receive, both
        // relative to the temporary folder. The last case has no exact match on disk, so the file
        // is found without regard to letter case.
        std::string asked, loaded;
    } cases[] = {
        {"Pics/Photo.png", "Pics/Photo.png"},
        {"Pics\\Only.png", "Pics/Only.png"},
        {"PICS/OTHER.PNG", "pics/other.png"},
    };
    for (const Case& c : cases)
    {
        CResourceManager own(&hge);
        hge.loadedNames.clear();
        const CTextureHandle handle = own.GetTexture(folder.Path() + "/" + c.asked);
        EXPECT_NE(handle.GetValue(), 0u) << c.asked;
        ASSERT_EQ(hge.loadedNames.size(), 1u) << c.asked;
        EXPECT_EQ(hge.loadedNames[0], folder.Path() + "/" + c.loaded) << c.asked;
    }

    hge.loadedNames.clear();
    const CTextureHandle first = cache.GetTexture(Pic("a.png"));
    const CTextureHandle doubled = cache.GetTexture(folder.Path() + "//pics//a.png");
    EXPECT_EQ(doubled.GetValue(), first.GetValue());
    EXPECT_EQ(hge.loadedNames.size(), 1u);
}

// The count is one per live handle plus one for the keep flag: 2 inside the block, 1 once the
// handle is gone. ReleaseTexture gives back the kept reference; at zero the texture is freed and
// the entry removed, which GetRefCount reports as -1.
TEST_F(ResourceManagerTest, KeepFlagHoldsUntilReleaseTexture)
{
    {
        const CTextureHandle h = cache.GetTexture(Pic("a.png"), true);
        EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 2);
    }
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 1);
    EXPECT_EQ(hge.freedTextures, 0);
    cache.ReleaseTexture(Pic("A.png"));
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), -1);
    EXPECT_EQ(hge.freedTextures, 1);
    cache.ReleaseTexture(Pic("a.png")); // no longer cached: nothing
    EXPECT_EQ(hge.freedTextures, 1);
}

// The flag matters when the request creates the entry. Here the entry exists already, so the 2 is
// made up of the two handles; a kept reference would make it 3.
TEST_F(ResourceManagerTest, KeepFlagHasNoEffectOnAnExistingEntry)
{
    const CTextureHandle h = cache.GetTexture(Pic("a.png"));
    const CTextureHandle kept = cache.GetTexture(Pic("a.png"), true);
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 2);
}

TEST_F(ResourceManagerTest, WithoutKeepTheLastHandleFreesAndTheNextRequestReloads)
{
    HTEXTURE first;
    {
        const CTextureHandle h = cache.GetTexture(Pic("a.png"));
        first = h.GetValue();
    }
    EXPECT_EQ(hge.freedTextures, 1);
    EXPECT_EQ(cache.GetCachedCount(), 0u);
    const CTextureHandle again = cache.GetTexture(Pic("a.png"));
    EXPECT_NE(again.GetValue(), first);
    EXPECT_EQ(hge.loadedNames.size(), 2u);
}

// A live handle owns one reference: copying adds one, assignment swaps the old one for the new
// one, and Release or destruction gives it back. The unique_ptrs let the test destroy a handle at
// a chosen moment.
TEST_F(ResourceManagerTest, HandleCopiesAndAssignments)
{
    auto handle = std::make_unique<CTextureHandle>(cache.GetTexture(Pic("a.png")));
    auto copy = std::make_unique<CTextureHandle>(*handle);
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 2);

    // Both sides are the same object here. An assignment that merely added or dropped a reference
    // would leave 3 or 1 instead of 2.
    CTextureHandle& self = *copy;
    *copy = self; // assigning a handle to itself keeps the texture
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 2);
    *copy = *handle; // the same holder through another handle
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 2);

    handle.reset();
    EXPECT_EQ(hge.freedTextures, 0);
    EXPECT_NE(copy->GetValue(), 0u);
    copy.reset();
    EXPECT_EQ(hge.freedTextures, 1);

    CTextureHandle b = cache.GetTexture(Pic("b.png"));
    CTextureHandle c = cache.GetTexture(Pic("c.png"));
    b = c; // b's texture goes, c's stays with two references
    EXPECT_EQ(cache.GetRefCount(Pic("b.png")), -1);
    EXPECT_EQ(cache.GetRefCount(Pic("c.png")), 2);
    b.Release();
    EXPECT_TRUE(b.IsEmpty());
    b.Release(); // releasing an empty handle again does nothing
    EXPECT_EQ(cache.GetRefCount(Pic("c.png")), 1);
    EXPECT_EQ(CTextureHandle().GetValue(), 0u);
}

// The failure is stored as an entry and lasts while something refers to it. `h` has to stay alive:
// without it the entry would go, and the second request would find the file written in between.
TEST_F(ResourceManagerTest, AMissingPictureIsCachedAsZeroAndNotRetried)
{
    const CTextureHandle h = cache.GetTexture(Pic("missing.png"));
    EXPECT_EQ(h.GetValue(), 0u);
    folder.Write("pics/missing.png");
    const CTextureHandle again = cache.GetTexture(Pic("missing.png"));
    EXPECT_EQ(again.GetValue(), 0u);
    EXPECT_TRUE(hge.loadedNames.empty());
}

// Unlike the keep flag, KeepTexture adds a reference to an entry that already exists: handle, flag
// and this call make 3. Two releases bring it to 1, and the third is ignored because the last
// reference belongs to the handle.
TEST_F(ResourceManagerTest, KeepTextureAlwaysTakesAReference)
{
    const CTextureHandle h = cache.GetTexture(Pic("a.png"), true);
    cache.KeepTexture(Pic("a.png"));
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 3);
    cache.ReleaseTexture(Pic("a.png"));
    cache.ReleaseTexture(Pic("a.png"));
    cache.ReleaseTexture(Pic("a.png")); // only the handle's reference is left: not dropped
    EXPECT_EQ(cache.GetRefCount(Pic("a.png")), 1);
}

// The main thread and workers request, copy, keep and release the same few
// textures; afterwards nothing may be cached or leaked.
TEST_F(ResourceManagerTest, StressFromSeveralThreads)
{
    const std::vector<std::string> names = {Pic("a.png"), Pic("B.png"), Pic("c.png"),
                                            Pic("d.png"), Pic("e.png"), Pic("f.png")};
    std::atomic<bool> failed{false};
    auto work = [&](unsigned seed)
    {
        for (int i = 0; i < 1500; ++i)
        {
            // A linear congruential step gives each thread a repeatable sequence from its own copy
            // of the seed; unsigned overflow wraps, which is defined. Different shifts choose the
            // name and the action.
            seed = seed * 1103515245u + 12345u;
            const std::string& name = names[(seed >> 8) % names.size()];
            switch ((seed >> 16) % 4)
            {
            case 0:
            {
                CTextureHandle h = cache.GetTexture(name);
                CTextureHandle copy = h;
                if (copy.GetValue() == 0)
                    failed = true;
                break;
            }
            case 1:
                cache.KeepTexture(name);
                cache.ReleaseTexture(name);
                break;
            case 2:
            {
                CTextureHandle h = cache.GetTexture(name, false);
                h = cache.GetTexture(names[(seed >> 4) % names.size()]);
                break;
            }
            // Self-assignment must not let the count pass through zero, or the texture would be
            // freed while `h` still refers to it.
            default:
            {
                CTextureHandle h = cache.GetTexture(name);
                CTextureHandle& alias = h;
                h = alias;
                if (h.GetValue() == 0)
                    failed = true;
            }
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < 3; ++t)
        workers.emplace_back(work, 17u + t);
    work(5u);
    for (std::thread& w : workers)
        w.join();
    EXPECT_FALSE(failed);
    // The handles are gone and the workers joined, so an entry left here means a reference that
    // was not given back. A live texture without an entry would mean, for instance, a picture
    // loaded twice and freed once.
    EXPECT_EQ(cache.GetCachedCount(), 0u);
    EXPECT_EQ(hge.LiveTextures(), 0u);
}

} // namespace

namespace
{

class ResourceManagerFontTest : public ::testing::Test
{
protected:
    ResourceManagerFontTest()
    {
        hge.anyPicture = FakeHge::MakePicture(64, 64, 0xFFFFFFFF);
        hgeOverrideForTesting(&hge);
    }
    ~ResourceManagerFontTest() override
    {
        // Members are destroyed after this body, when the override is already withdrawn. The cache
        // still holds fonts, so it is dropped by hand while the fake is in place.
        cache.reset();
        hgeOverrideForTesting(nullptr);
    }
    std::string FontFile(const std::string& name)
    {
        return folder.Write(name, "info face=x\ncommon lineHeight=20 pages=1\npage id=0 file=\"p.png\"\n"
                                  "char id=65 x=0 y=0 width=8 height=20 xadvance=9 page=0\n");
    }

    FakeHge hge;
    TempFolder folder;
    std::unique_ptr<CResourceManager> cache = std::make_unique<CResourceManager>(&hge);
};

// Fonts are keyed by the exact spelling, unlike textures. "f.fnt" asked for twice gives one font,
// while "F.fnt" leads to the same file on disk but gets a font object of its own.
TEST_F(ResourceManagerFontTest, FontsAreSharedByTheirExactName)
{
    const std::string path = FontFile("f.fnt");
    const Corvane::CFontHandle a = cache->GetFont(path);
    const Corvane::CFontHandle b = cache->GetFont(path, true);
    ASSERT_NE(a.GetValue(), nullptr);
    EXPECT_EQ(a.GetValue(), b.GetValue());
    EXPECT_EQ(a.GetValue()->GetHeight(), 20.0f);

    std::string shouted = path;
    shouted.replace(shouted.size() - 5, 5, "F.fnt");
    const Corvane::CFontHandle c = cache->GetFont(shouted);
    ASSERT_NE(c.GetValue(), nullptr) << "found through the path helper";
    EXPECT_NE(c.GetValue(), a.GetValue()) << "another name is another entry";
}

TEST_F(ResourceManagerFontTest, FontsStayWhenTheirHandlesGo)
{
    const std::string path = FontFile("f.fnt");
    // The handle is a temporary and is gone at the end of this statement. `font` stays usable
    // because the cache keeps the font.
    hgeFont* font = cache->GetFont(path).GetValue();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(cache->GetFont(path).GetValue(), font);
}

// A failed font request leaves no entry behind, in contrast to a missing texture, so the same name
// loads once the file exists.
TEST_F(ResourceManagerFontTest, MissingFileIsTriedAgain)
{
    const std::string path = folder.Path() + "/late.fnt";
    EXPECT_TRUE(cache->GetFont(path).IsEmpty());
    FontFile("late.fnt");
    EXPECT_FALSE(cache->GetFont(path).IsEmpty());
}

// One line in each log per font, naming the file as the caller spelt it; asking again adds none.
TEST_F(ResourceManagerFontTest, AFontThatCannotBeLoadedIsLoggedOnceInBothLogs)
{
    // The log is one object for the whole process, so the test points it at its own folder.
    Corvane::CHtmlLog& html = Corvane::CHtmlLog::GetInstance();
    html.SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
    html.SetPath(folder.Path() + "/Log.html");
    const auto htmlLog = [&]
    {
        std::ifstream in(folder.Path() + "/Log.html");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto count = [](const std::string& haystack, const std::string& needle)
    {
        size_t n = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
            ++n;
        return n;
    };
    // This file is well formed and has a glyph, but its page picture will not load; the next one
    // has no glyph line at all.
    folder.Write("fonts/NoPage.fnt", "common lineHeight=20 pages=1\npage id=0 file=\"gone.png\"\n"
                                     "char id=65 x=0 y=0 width=8 height=20 xadvance=9 page=0\n");
    folder.Write("fonts/Wrong.fnt", "[HGEFONTS]\nBitmap = p.png\n");
    struct Case
    {
        const char* what;
        std::string name; // as a script spells it
        const char* why;
    };
    const Case cases[] = {
        {"no such file", folder.Path() + "\\fonts\\Missing.fnt", "no such file"},
        {"its page picture does not load", folder.Path() + "\\fonts\\NoPage.fnt", "no characters"},
        {"not a font", folder.Path() + "/fonts/Wrong.fnt", "no characters"},
    };
    hge.anyPicture = FakeHge::FakeTexture{0, 0, 0, 0, {}}; // no picture loads
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string line = "Font " + c.name + " cannot be loaded: ";
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const hgeFont* font = cache->GetFont(c.name).GetValue();
            EXPECT_TRUE(!font || font->GetGlyphCount() == 0);
        }
        // Counting by prefix catches a repeat whatever reason it gives. The check after it then
        // asks for the full line with the expected reason.
        const size_t inAppLog =
            size_t(std::count_if(hge.logLines.begin(), hge.logLines.end(),
                                 [&](const std::string& l) { return l.find(line) == 0; }));
        EXPECT_EQ(inAppLog, 1u) << ::testing::PrintToString(hge.logLines);
        EXPECT_NE(std::find(hge.logLines.begin(), hge.logLines.end(), line + c.why), hge.logLines.end())
            << ::testing::PrintToString(hge.logLines);
        // The HTML log holds escaped text, so the expected line is escaped the same way before it
        // is counted.
        EXPECT_EQ(count(htmlLog(), Corvane::CHtmlLog::Escape(line + c.why)), 1u) << htmlLog();
    }
}

TEST_F(ResourceManagerFontTest, FormattedGivesTheColourTagFont)
{
    const std::string path = FontFile("tags.fnt");
    hgeFont* font = cache->GetFont(path, false, true).GetValue();
    EXPECT_NE(dynamic_cast<CFormat_hgeFont*>(font), nullptr);
}

// This name is answered without a font file, and the second request returns the same object.
TEST_F(ResourceManagerFontTest, SystemFontIsBuiltIn)
{
    hgeFont* font = cache->GetFont("SystemFont").GetValue();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 224u);
    EXPECT_EQ(cache->GetFont("SystemFont").GetValue(), font);
    EXPECT_TRUE(hge.loadedNames.empty()) << "no file is read";
}

} // namespace
