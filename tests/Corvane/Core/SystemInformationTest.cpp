/*
 * Checks the names that DescribeWindowsVersion gives to version records, and the functions that
 * describe the machine the tests run on. Records are filled by hand, so one machine can go through
 * the names of many Windows releases. The host's true values are not known here, so apart from the
 * graphics text, which the test supplies itself, only the form of the answers is checked.
 */
#include "Corvane/Core/SystemInformation.h"

#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

using Corvane::SWindowsVersionRecord;
using R = SWindowsVersionRecord;

namespace
{

// The defaults describe a workstation with no suite bits, no service pack and build 0. The
// available and extended flags are set here, while the R{} row of the table keeps its defaults and
// is expected to give Unknown.
R Record(uint32_t platform, uint32_t major, uint32_t minor, uint8_t type = R::PRODUCT_WORKSTATION,
         uint16_t suite = 0, std::string sp = "", uint32_t build = 0)
{
    R r;
    r.available = true;
    r.extended = true;
    r.platform = platform;
    r.major = major;
    r.minor = minor;
    r.productType = type;
    r.suiteMask = suite;
    r.servicePack = sp;
    r.build = build;
    return r;
}

} // namespace

TEST(SystemInformationTest, WindowsNamingTable)
{
    // With extended off, the product comes from productTypeValue: LANMANNT gives Server although
    // productType is unknown. The version is then written as two eight-digit hex numbers. If the
    // value was not read, the same record gives Unknown, even though the string is still filled
    // in.
    R plain = Record(R::PLATFORM_NT, 4, 0, R::PRODUCT_UNKNOWN, 0, "Service Pack 3", 1381);
    plain.extended = false;
    plain.productTypeValueRead = true;
    plain.productTypeValue = "LANMANNT";
    R plainUnread = plain;
    plainUnread.productTypeValueRead = false;
    R sp6a = Record(R::PLATFORM_NT, 4, 0, R::PRODUCT_WORKSTATION, 0, "Service Pack 6", 1381);
    sp6a.hotfixQ246009 = true;

    // The build is written as eight hex digits, so 7601 becomes 0x00001DB1, and an empty service
    // pack leaves two spaces before the bracket. With both suite bits set, Datacenter wins over
    // Enterprise. The blade bit alone gives Web Edition, but with 0x10 added the result is
    // Standard Edition. The platform number 7 gives an empty string, not Unknown.
    struct Case
    {
        R record;
        std::string expected;
    } cases[] = {
        {R{}, "Unknown"},
        {Record(R::PLATFORM_WIN32S, 3, 10), "Microsoft Win32s"},
        {Record(R::PLATFORM_WINDOWS, 4, 0, 0, 0, " C"), "Microsoft Windows 95 OSR2 "},
        {Record(R::PLATFORM_WINDOWS, 4, 0, 0, 0, ""), "Microsoft Windows 95 "},
        {Record(R::PLATFORM_WINDOWS, 4, 10, 0, 0, " A"), "Microsoft Windows 98 SE "},
        {Record(R::PLATFORM_WINDOWS, 4, 90), "Microsoft Windows Millennium Edition"},
        {Record(R::PLATFORM_NT, 6, 1, R::PRODUCT_WORKSTATION, 0, "Service Pack 1", 7601),
         "Microsoft Windows 7 Professional Service Pack 1 (Build 0x00001DB1)"},
        {Record(R::PLATFORM_NT, 6, 1, R::PRODUCT_SERVER, 0, "", 7600),
         "Windows Server 2008 R2 Server 4.0  (Build 0x00001DB0)"},
        {Record(R::PLATFORM_NT, 6, 0, R::PRODUCT_WORKSTATION, R::SUITE_PERSONAL, "", 6000),
         "Microsoft Windows Vista Home Edition  (Build 0x00001770)"},
        {Record(R::PLATFORM_NT, 5, 2, R::PRODUCT_SERVER, R::SUITE_DATACENTER | R::SUITE_ENTERPRISE, "", 3790),
         "Microsoft Windows Server 2003 family. Datacenter Edition  (Build 0x00000ECE)"},
        {Record(R::PLATFORM_NT, 5, 2, R::PRODUCT_SERVER, R::SUITE_BLADE, "", 3790),
         "Microsoft Windows Server 2003 family. Web Edition  (Build 0x00000ECE)"},
        {Record(R::PLATFORM_NT, 5, 2, R::PRODUCT_SERVER, R::SUITE_BLADE | 0x10, "", 3790),
         "Microsoft Windows Server 2003 family. Standard Edition  (Build 0x00000ECE)"},
        {Record(R::PLATFORM_NT, 5, 0, R::PRODUCT_SERVER, R::SUITE_ENTERPRISE, "", 2195),
         "Microsoft Windows 2000 Advanced Server  (Build 0x00000893)"},
        {Record(R::PLATFORM_NT, 5, 1, R::PRODUCT_DOMAIN_CONTROLLER, 0, "Service Pack 2", 2600),
         "Microsoft Windows XP Service Pack 2 (Build 0x00000A28)"},
        {Record(R::PLATFORM_NT, 4, 0, R::PRODUCT_SERVER, R::SUITE_ENTERPRISE, "", 1381),
         "Microsoft Windows NT Server 4.0, Enterprise Edition  (Build 0x00000565)"},
        {sp6a, "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 0x00000565)\n"},
        {plain, "Microsoft Windows NT Server 0x00000004.0x00000000 Service Pack 3 (Build 0x00000565)"},
        {plainUnread, "Unknown"},
        {Record(7, 1, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Corvane::DescribeWindowsVersion(c.record), c.expected) << c.expected;
}

TEST(SystemInformationTest, HostDescriptionTexts)
{
    uint32_t major = 99, minor = 99;
    EXPECT_TRUE(Corvane::GetOSVersion(major, minor));
    EXPECT_GT(major, 0u);
    EXPECT_FALSE(Corvane::GetOSDescription().empty());
    EXPECT_FALSE(Corvane::GetComputerNameText().empty());
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(Corvane::GetMemoryStatusText().rfind("physical ", 0), 0u);
    EXPECT_NE(Corvane::GetProcessorDescription().find(" Mhz"), std::string::npos);

    platform::os::SetGraphicsDescription("GL vendor, renderer");
    EXPECT_EQ(Corvane::GetVideoDescription(), "GL vendor, renderer");
    platform::os::SetGraphicsDescription("");
}
