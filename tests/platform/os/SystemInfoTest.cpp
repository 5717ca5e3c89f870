/*
 * Checks the reading of the system's name from os-release text, and that the queries about the
 * host give plausible answers.
 */
#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

using namespace platform::os;

TEST(SystemInfoTest, PrettyNameFromOSRelease)
{
    struct Case
    {
        // PRETTY_NAME wins even where NAME comes first, quotes of either kind are removed, and
        // text with neither key gives an empty name.
        std::string text, expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Arch\n", "Arch"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"ID=x\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrettyNameFromOSRelease(c.text), c.expected) << c.text;
}

// The answers differ between machines, so only bounds are checked, such as at least one processor.
TEST(SystemInfoTest, HostAnswers)
{
    EXPECT_FALSE(HostName().empty());
    EXPECT_FALSE(SystemLocaleName().empty());
    EXPECT_GE(ProcessorCount(), 1u);
    const SMemoryInfo memory = MemoryInfo();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_TRUE(OSRelease().known);
}
