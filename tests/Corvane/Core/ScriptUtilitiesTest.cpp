#include "Corvane/Core/ScriptUtilities.h"

#include "Corvane/Graphics/AnimationEffector.h"
#include "Corvane/Graphics/SplineKeys.h"
#include "platform/helpers/hgeVector.h"

#include "platform/os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdlib.h>

using namespace Corvane;
using Texts = std::vector<std::string>;

TEST(ScriptUtilitiesTest, ExplodeString)
{
    // Each character of the separator text cuts on its own, so ",;" splits "x;y,z" in three. A run
    // of separators counts as one cut and a leading one is dropped, but a trailing one leaves an
    // empty last piece. Empty text gives one empty piece, not an empty list.
    struct Case
    {
        std::string text, separators;
        Texts expected;
    } cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"a b  c", " ", {"a", "b", "c"}},
        {" a", " ", {"a"}},
        {"a ", " ", {"a", ""}},
        {"x;y,z", ",;", {"x", "y", "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplodeString(c.text, c.separators), c.expected) << c.text;
}

TEST(ScriptUtilitiesTest, ExplodeStringKeepSeparators)
{
    // Here separators are whole strings and stay at the end of their piece. The longer match wins
    // whatever the list order: "Wait... go" is cut once after "...", not at each dot. Blanks are
    // trimmed only at the ends of the whole text, so " Ok." keeps its space. An empty separator is
    // ignored, and empty text gives no pieces, unlike ExplodeString.
    struct Case
    {
        std::string text;
        Texts separators, expected;
    } cases[] = {
        {"Hi! Ok.", {"!", "."}, {"Hi!", " Ok."}}, {"Wait... go", {".", "..."}, {"Wait...", " go"}},
        {"  padded.  ", {"."}, {"padded."}},      {"no cut", {}, {}},
        {"a|b", {"", "|"}, {"a|", "b"}},          {"", {"."}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplodeStringKeepSeparators(c.text, c.separators), c.expected) << c.text;
}

TEST(ScriptUtilitiesTest, FileNameParts)
{
    // Both slash kinds divide folders, and the extension starts at the last dot of the file name,
    // so the dot in "dir.d/file" does not count. The folder loses its final slash unless it is the
    // root.
    struct Case
    {
        std::string path, extension, name, folder;
    } cases[] = {
        {"data/a.b.png", "png", "a.b", "data"},
        {"data\\sub\\x.txt", "txt", "x", "data\\sub"},
        {"plain", "", "plain", ""},
        {"/root.ini", "ini", "root", "/"},
        {"dir.d/file", "", "file", "dir.d"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ExtractFileExtention(c.path), c.extension) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    }
}

TEST(ScriptUtilitiesTest, HexAndNumberTexts)
{
    // Parsing stops at the first character that is not a hex digit: "12zz" gives 0x12, which is
    // 18. Values above 0x7FFFFFFF keep their 32 bits and come out negative, so "0xFFFFFFFF" is -1.
    struct Case
    {
        std::string text;
        int value;
    } hex[] = {
        {"ff", 255},        {"FF00", 65280},
        {"0xFF", 255},      {"0x000000FF", 255},
        {"0xFFFFFFFF", -1}, {"0x80FF0000", static_cast<int>(0x80FF0000u)},
        {"12zz", 0x12},     {"", 0},
        {"0x", 0},
    };
    for (const Case& c : hex)
        EXPECT_EQ(HexStringToInt(c.text), c.value) << c.text;
    // Compared as unsigned, because the upper two values turn negative on the way through int.
    for (uint32_t v : {0u, 255u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(static_cast<uint32_t>(HexStringToInt(IntToHexString(v))), v);
    EXPECT_EQ(IntToHexString(0), "0x00000000");
    EXPECT_EQ(IntToHexString(255), "0x000000FF");

    EXPECT_EQ(ToString(42), "42");
    EXPECT_EQ(ToString(0.5f), "0.5");
    EXPECT_EQ(ToString(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(ToString("text"), "text");
    // Leading blanks are skipped and reading ends at the first non-digit; text with no number at
    // its start gives 0.
    struct Num
    {
        std::string text;
        int value;
    } nums[] = {{"  17abc", 17}, {"-3", -3}, {"x1", 0}, {"", 0}};
    for (const Num& n : nums)
        EXPECT_EQ(FromString(n.text), n.value) << n.text;
}

TEST(ScriptUtilitiesTest, MakeAbsolutePath)
{
    std::string relative = "saves\\x.xml";
    MakeAbsolutePath(relative);
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative[0], '/');
    // The expected ending "/saves/x.xml" is 12 characters long; what precedes it depends on the
    // machine.
    EXPECT_EQ(relative.substr(relative.size() - 12), "/saves/x.xml");

    std::string absolute = "/tmp/a\\b";
    MakeAbsolutePath(absolute);
    EXPECT_EQ(absolute, "/tmp/a/b");
    // A drive letter counts as absolute even here, so only the backslashes change.
    std::string drive = "C:/games\\x";
    MakeAbsolutePath(drive);
    EXPECT_EQ(drive, "C:/games/x");
}

class ScriptUtilitiesFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velmora-utils-XXXXXX";
        root = mkdtemp(tmpl);
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }
    // The name must contain a slash: the part before the last one becomes the folder. Without one,
    // the whole name would be created as a directory and the file could not be opened.
    void Touch(const std::string& name)
    {
        platform::os::CreateDirectories(root + "/" + name.substr(0, name.rfind('/')));
        std::ofstream(root + "/" + name) << "x";
    }
    std::string root;
};

TEST_F(ScriptUtilitiesFolderTest, ParseToolsDirectory)
{
    // Icon names match without regard to case and may carry a suffix, as in WndIcon_big.png. The
    // tool name drops the folder's ".v2".
    Touch("tools/hammer.v2/invicon.png");
    Touch("tools/hammer.v2/WndIcon_big.png");
    Touch("tools/hammer.v2/emptyicon.png");
    Touch("tools/saw/InvIcon.png"); // no window icon: skipped
    Touch("tools/readme.txt");
    const std::string folder = root + "/tools";
    const std::vector<SToolInfo>& tools = ParseToolsDirectory(folder);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].toolName, "hammer");
    EXPECT_EQ(tools[0].toolInvPath, folder + "/hammer.v2/invicon.png");
    EXPECT_EQ(tools[0].toolWindowPath, folder + "/hammer.v2/WndIcon_big.png");
    EXPECT_EQ(tools[0].emptyIconPath, folder + "/hammer.v2/emptyicon.png");

    // The saw folder now has both icons and would qualify if the directory were read again.
    Touch("tools/saw/WndIcon.png");
    EXPECT_EQ(&ParseToolsDirectory(folder), &tools); // cached: later changes are not seen
    EXPECT_EQ(ParseToolsDirectory(folder).size(), 1u);
    EXPECT_TRUE(ParseToolsDirectory(root + "/none").empty());
}

TEST_F(ScriptUtilitiesFolderTest, ParseDirectoryAndExistence)
{
    Touch("d/b.txt");
    Touch("d/a.txt");
    Touch("d/sub/c.txt");
    // The result is sorted by name although b.txt was made first, and neither the subfolder nor
    // its file is listed.
    EXPECT_EQ(ParseDirectory(root + "/d"), (Texts{root + "/d/a.txt", root + "/d/b.txt"}));
    EXPECT_TRUE(ParseDirectory(root + "/missing").empty());
    EXPECT_TRUE(IsFileExists(root + "/d"));
    // Backslashes and a different letter case still find d/a.txt.
    EXPECT_TRUE(IsFileExists(root + "\\D\\A.TXT"));
    EXPECT_FALSE(IsFileExists(root + "/d/z.txt"));
}

TEST(ScriptUtilitiesTest, MakePositionKeysBySpline)
{
    // The count n is the number of segments, giving n + 1 keys spaced duration / n apart. With n =
    // 2, duration 2 and start 1, the step is 1 and the keys fall at 1, 2 and 3. Zero segments
    // leave a single key at the start time.
    struct Case
    {
        unsigned n;
        float duration, start;
        std::vector<float> times;
    } cases[] = {
        {2, 2.0f, 1.0f, {1.0f, 2.0f, 3.0f}},
        {0, 2.0f, 1.0f, {1.0f}},
        {4, 1.0f, 0.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    };
    const hgeVector p0(0, 0), c1(0, 100), p3(100, 100), c2(100, 0);
    for (const Case& c : cases)
    {
        OrvexFramework::CAnimationEffector e;
        // Mind the argument order: the end point p3 comes before the second control point c2.
        MakePositionKeysBySpline(&e, p0, c1, p3, c2, c.n, c.duration, c.start);
        for (int channel : {1, 2})
        {
            const auto& keys = e.GetKeys(channel);
            ASSERT_EQ(keys.size(), c.times.size()) << c.n;
            for (size_t i = 0; i < keys.size(); ++i)
                EXPECT_NEAR(keys[i].time, c.times[i], 1e-5f) << c.n << " key " << i;
            EXPECT_FLOAT_EQ(keys.front().value, 0.0f);
        }
        EXPECT_TRUE(e.GetKeys(3).empty());
    }
    OrvexFramework::CAnimationEffector mid;
    MakePositionKeysBySpline(&mid, p0, c1, p3, c2, 2, 2.0f, 1.0f);
    // The curve's midpoint: (p0 + 3 c1 + 3 c2 + p3) / 8.
    EXPECT_FLOAT_EQ(mid.GetKeys(1)[1].value, 50.0f);
    // With two segments, key 1 sits halfway along the curve: (0 + 3*100 + 3*0 + 100) / 8 = 50.
    EXPECT_FLOAT_EQ(mid.GetKeys(2)[1].value, 50.0f);
    EXPECT_FLOAT_EQ(mid.GetKeys(1)[2].value, 100.0f);

    MakePositionKeysBySpline(nullptr, p0, c1, p3, c2, 2, 1.0f, 0.0f); // nothing
    OrvexFramework::CAnimationEffector many;
    // The segment count is capped at kMaxSplineKeyCount, so a huge request still ends with that
    // many segments plus the closing key.
    MakePositionKeysBySpline(&many, p0, c1, p3, c2, 4000000000u, 1.0f, 0.0f);
    EXPECT_EQ(many.GetKeys(1).size(), size_t(kMaxSplineKeyCount) + 1);
}
