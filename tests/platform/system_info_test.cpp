#include <gtest/gtest.h>

#include "platform/system_info.h"

using namespace qv::platform;

TEST(SystemInfo, WindowsNamesFollowTheBuild)
{
    EXPECT_EQ(WindowsDescription(10, 22631), "Windows 11 (build 22631)");
    EXPECT_EQ(WindowsDescription(10, 22000), "Windows 11 (build 22000)");
    EXPECT_EQ(WindowsDescription(10, 21999), "Windows 10 (build 21999)");
    EXPECT_EQ(WindowsDescription(10, 19045), "Windows 10 (build 19045)");
    EXPECT_EQ(WindowsDescription(6, 9600), "Windows (build 9600)");
    EXPECT_EQ(WindowsDescription(0, 0), "Windows (build 0)");
}

TEST(SystemInfo, LinuxNameFromOsReleaseAndKernel)
{
    const char* debian = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    EXPECT_EQ(LinuxDescription(debian, "6.1.0-18-amd64"), "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64)");
    EXPECT_EQ(LinuxDescription("NAME=Alpine\n", ""), "Alpine");
    EXPECT_EQ(LinuxDescription("", "6.1"), "Linux (kernel 6.1)");
    EXPECT_EQ(LinuxDescription("PRETTY_NAMES=x\nPRETTY_NAME='Arch Linux'", ""), "Arch Linux");
}

TEST(SystemInfo, ThisComputerIsDescribed)
{
    EXPECT_FALSE(OsDescription().empty());
    EXPECT_FALSE(ComputerName().empty());
    EXPECT_FALSE(SystemUserName().empty());
    EXPECT_EQ(DisplayModeText(1920, 1080, 60), "1920x1080 60Hz");
}
