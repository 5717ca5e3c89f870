/*
 * Exercises IniFile against a real file in a fresh temporary folder per test. Tests put raw text
 * on disk with Write, act through Get and Set, and compare the whole file through Read, so a
 * changed line ending, blank line or comment fails them.
 */
#include "platform/hge/IniFile.h"

#include "platform/os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using platform::hge::IniFile;

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/velmora-ini-XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/app.ini";
        ini.SetPath(path);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    void Write(const std::string& text) { ASSERT_TRUE(platform::os::WriteFileAtomic(path, text)); }
    std::string Read()
    {
        std::string text;
        // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function returning a string.
        EXPECT_TRUE(platform::os::ReadFile(path, text));
        return text;
    }

    std::string dir, path;
    IniFile ini;
};

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreCase)
{
    Write("; settings\n[SYSTEM]\nWindowed=1\n  SoundVolume = 0.5 \n[System]\nCheatsEnabled=1\n"
          "[other]\nname=\"quoted text\"\nempty=\n");
    struct Case
    {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"SYSTEM", "Windowed", true, "1"},
        {"system", "WINDOWED", true, "1"},
        {"System", "soundvolume", true, "0.5"},
        // The first section of a name is the one read.
        {"SYSTEM", "CheatsEnabled", false, ""},
        {"Other", "Name", true, "quoted text"},
        {"other", "empty", false, ""},
        {"missing", "Windowed", false, ""},
        {"SYSTEM", "missing", false, ""},
    };
    for (const auto& c : cases)
    {
        std::string value;
        EXPECT_EQ(ini.Get(c.section, c.key, value), c.found) << c.section << "/" << c.key;
        // On a miss only the return value is checked; what value then holds is left open.
        if (c.found)
        {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(IniFileTest, WritingAKeyKeepsEveryOtherLine)
{
    Write("; comment\r\n[SYSTEM]\r\nWindowed=0\r\n\r\n# odd line\r\n[Audio]\r\nMusic=1\r\n");
    // The value changes from 0 to 1, but the key keeps the file's spelling, not the caller's
    // WINDOWED.
    ASSERT_TRUE(ini.Set("system", "WINDOWED", "1"));
    EXPECT_EQ(Read(), "; comment\r\n[SYSTEM]\r\nWindowed=1\r\n\r\n# odd line\r\n[Audio]\r\nMusic=1\r\n");

    // A new key goes directly after the section's last key, ahead of the blank line.
    ASSERT_TRUE(ini.Set("SYSTEM", "SysCursor", "0"));
    EXPECT_EQ(Read(), "; comment\r\n[SYSTEM]\r\nWindowed=1\r\nSysCursor=0\r\n\r\n# odd line\r\n[Audio]\r\n"
                      "Music=1\r\n");

    // A new section goes at the end after a blank line, with the file's CRLF endings.
    ASSERT_TRUE(ini.Set("New", "Key", "v"));
    EXPECT_EQ(Read(), "; comment\r\n[SYSTEM]\r\nWindowed=1\r\nSysCursor=0\r\n\r\n# odd line\r\n[Audio]\r\n"
                      "Music=1\r\n\r\n[New]\r\nKey=v\r\n");
    std::string value;
    EXPECT_TRUE(ini.Get("new", "key", value));
    EXPECT_EQ(value, "v");
}

TEST_F(IniFileTest, MissingFileIsCreatedAndOutsideChangesAreSeen)
{
    std::string value;
    EXPECT_FALSE(ini.Get("SYSTEM", "Windowed", value));
    ASSERT_TRUE(ini.Set("SYSTEM", "Windowed", "1"));
    EXPECT_EQ(Read(), "[SYSTEM]\nWindowed=1\n");

    // Changed without going through ini: Get must return this 0, not the 1 set above, with the
    // trailing space trimmed.
    Write("[SYSTEM]\nWindowed=0 \n");
    EXPECT_TRUE(ini.Get("SYSTEM", "Windowed", value));
    EXPECT_EQ(value, "0");

    // Without SetPath, both calls report failure.
    IniFile none;
    EXPECT_FALSE(none.Set("a", "b", "c"));
    EXPECT_FALSE(none.Get("a", "b", value));
}

} // namespace
