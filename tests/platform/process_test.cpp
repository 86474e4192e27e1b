#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"

TEST(Process, ExePathIsThisTestProgram)
{
    std::filesystem::path exe = qv::platform::ExePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(exe));
    EXPECT_NE(exe.filename().string().find("qv_platform_tests"), std::string::npos) << exe.string();
}

TEST(Process, CommandLineArgsAreTheArgumentsAfterTheProgram)
{
    // What main() was given (GoogleTest keeps a copy), less the program name.
    std::vector<std::string> fromMain = ::testing::internal::GetArgvs();
    ASSERT_FALSE(fromMain.empty());
    fromMain.erase(fromMain.begin());
    EXPECT_EQ(qv::platform::CommandLineArgs(), fromMain);
}

TEST(Process, EnvironmentVariableIsEmptyWhenUnset)
{
    EXPECT_EQ(qv::platform::EnvironmentVariable("QV_SURELY_NOT_SET_ANYWHERE"), "");
    EXPECT_FALSE(qv::platform::EnvironmentVariable("PATH").empty());
}
