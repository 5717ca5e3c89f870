/*
 * Checks that values written through a CRegistryKey persist in a RegistryStore kept in a folder,
 * and that a second key on the same store finds them again. A key that could not open can still be
 * called: writes return false and reads give empty text.
 */
#include "Corvane/Saving/RegistryKey.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

using Corvane::CRegistryKey;
using platform::os::RegistryStore;

TEST(CRegistryKeyTest, OpenCreatedReadWrite)
{
    testsupport::ScratchFolder dir("registry");
    const RegistryStore store(dir / "registry");
    {
        CRegistryKey key("Control Panel\\Desktop", store);
        EXPECT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.WasCreated());
        EXPECT_EQ(key.ReadString("SCRNSAVE.EXE"), "");
        struct Case
        {
            std::string name, value;
        } cases[] = {
            {"SCRNSAVE.EXE", "/usr/share/game/saver"},
            {"multi\tline", "a\nb\\c\td"},
            {"empty", ""},
        };
        for (const Case& c : cases)
            ASSERT_TRUE(key.WriteString(c.name, c.value)) << c.name;
        for (const Case& c : cases)
            EXPECT_EQ(key.ReadString(c.name), c.value) << c.name;
        // At 255 characters the write still succeeds but the read gives empty text; 254 characters
        // read back in full.
        ASSERT_TRUE(key.WriteString("long", std::string(255, 'x')));
        EXPECT_EQ(key.ReadString("long"), "");
        ASSERT_TRUE(key.WriteString("fits", std::string(254, 'x')));
        EXPECT_EQ(key.ReadString("fits").size(), 254u);
    }
    // Slash and backslash name the same key, so this finds the existing one.
    CRegistryKey again("Control Panel/Desktop", store);
    EXPECT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.WasCreated());
    EXPECT_EQ(again.ReadString("SCRNSAVE.EXE"), "/usr/share/game/saver");

    // A parent step is refused even where the path would stay inside the store, as a\..\b would.
    for (const char* bad : {"", "..\\outside", "a\\..\\b"})
    {
        CRegistryKey key(bad, store);
        EXPECT_FALSE(key.IsOpen()) << bad;
        EXPECT_FALSE(key.WriteString("x", "y")) << bad;
        EXPECT_EQ(key.ReadString("x"), "") << bad;
    }

    // A file where the store's folder would be: the key cannot open.
    testsupport::WriteText(dir / "blocked", "file");
    CRegistryKey blocked("Key", RegistryStore(dir / "blocked"));
    EXPECT_FALSE(blocked.IsOpen());
    EXPECT_FALSE(blocked.WriteString("x", "y"));
}
