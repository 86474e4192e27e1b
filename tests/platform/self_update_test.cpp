// Putting a new program file in place, on files of the test's own.
#include <gtest/gtest.h>

#include "platform/self_update.h"
#include "tests/support/support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qv::test {
namespace {

namespace fs = std::filesystem;

TEST(SwapInExe, KeepsTheOldFileBesideTheNewOne)
{
    TempFolder folder{"qv_swap"};
    fs::path exe = folder / "quorvale.exe";
    ASSERT_TRUE(WriteWholeFile(exe, "old release"));
    ASSERT_TRUE(WriteWholeFile(folder / "quorvale.exe.old", "left over from an earlier update"));
    ASSERT_TRUE(WriteWholeFile(folder / "updates" / "new.exe", "new release"));

    std::string error;
    ASSERT_TRUE(platform::SwapInExeAt(exe, folder / "updates" / "new.exe", error)) << error;
    EXPECT_EQ(FileText(exe), "new release");
    EXPECT_EQ(FileText(folder / "quorvale.exe.old"), "old release");
    EXPECT_EQ(FileText(folder / "updates" / "new.exe"), "new release"); // the download stays
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2); // no temporary copy left behind
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(stat(exe.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
#endif
}

TEST(SwapInExe, AFailureLeavesTheProgramFileAsItWas)
{
    TempFolder folder{"qv_swap"};
    fs::path exe = folder / "quorvale.exe";
    ASSERT_TRUE(WriteWholeFile(exe, "old release"));
    std::string error;
    EXPECT_FALSE(platform::SwapInExeAt(exe, folder / "missing.exe", error));
    EXPECT_TRUE(error.starts_with("The new version couldn't be put in place: ")) << error;
    EXPECT_EQ(FileText(exe), "old release");

    fs::path nowhere = folder / "no such folder" / "quorvale.exe";
    error.clear();
    EXPECT_FALSE(platform::SwapInExeAt(nowhere, exe, error));
    std::string expected = "The program's folder (";
    expected += (folder / "no such folder").string();
    expected += ") couldn't be changed: ";
    EXPECT_TRUE(error.starts_with(expected)) << error;
    EXPECT_GT(error.size(), expected.size());

    error.clear();
    EXPECT_FALSE(platform::SwapInExeAt({}, exe, error));
    EXPECT_EQ(error, "This program's own file couldn't be found.");
}

} // namespace
} // namespace qv::test

#ifdef QV_SIGNED_FILES
#include "platform/process.h"

namespace qv::test {
namespace {

// A changed byte breaks the signature itself. A test certificate chains to
// no trusted root: Wine, whose trust check doesn't follow chains, takes it
// as valid and names its signer; a real Windows counts it as not valid.
TEST(Authenticode, UnsignedSignedAndChangedFiles)
{
    std::filesystem::path tests = platform::ExePath().parent_path();
    std::string signer = "left over";
    EXPECT_EQ(platform::VerifyAuthenticode(tests / QV_PROCESS_HELPER, signer), 0);
    EXPECT_EQ(signer, "");
    int signedResult = platform::VerifyAuthenticode(tests / QV_SIGNED_FILES / "signed.exe", signer);
    EXPECT_NE(signedResult, 0);
    if (signedResult == 1) {
        EXPECT_EQ(signer, "Quorvale Test Signer");
    }
    EXPECT_EQ(platform::VerifyAuthenticode(tests / QV_SIGNED_FILES / "changed.exe", signer), 2);
}

} // namespace
} // namespace qv::test
#endif
