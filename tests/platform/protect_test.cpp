/*
 * Checks that sealed data opens only with the same user key and the same entropy, in memory and in
 * files. The tests seal a known text, then try to open it with other entropy, with changed or cut
 * bytes, or with another key. A refused open returns false and leaves the caller's text as it was.
 * On Linux the key file's place, size and access rights are checked too.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/protect.h"
#include "tests/support/support.h"

using namespace qv::platform;

TEST(Protect, RoundTripNeedsTheSameEntropy)
{
    // The length 7 is given because the tail starts with a zero byte; without it the string would
    // end there and add nothing.
    const std::string secret = qv::test::RandomBytes(1000, 3) + std::string("\0tail\x80\xff", 7);
    std::string a, b;
    ASSERT_TRUE(ProtectData(secret, "entropy-1", a));
    ASSERT_TRUE(ProtectData(secret, "entropy-1", b));
    EXPECT_NE(a, b); // sealed twice, never the same bytes
    EXPECT_EQ(a.find("tail"), std::string::npos);

    // A known text, so that the refused opens can be seen to leave it alone.
    std::string plain = "untouched";
    EXPECT_FALSE(UnprotectData(a, "entropy-2", plain));
    EXPECT_FALSE(UnprotectData(a, "", plain));
    EXPECT_EQ(plain, "untouched");
    ASSERT_TRUE(UnprotectData(a, "entropy-1", plain));
    EXPECT_EQ(plain, secret);

    std::string none;
    ASSERT_TRUE(ProtectData("x", "", none));
    EXPECT_FALSE(UnprotectData(none, "e", plain));
    ASSERT_TRUE(UnprotectData(none, "", plain));
    EXPECT_EQ(plain, "x");
}

TEST(Protect, DamagedBlobsDontOpen)
{
    std::string sealed;
    ASSERT_TRUE(ProtectData("the report text", "e", sealed));
    std::string plain;
#ifdef _WIN32
    // Wine's data protection doesn't authenticate every byte: its tag is near the end.
    const size_t places[] = {sealed.size() - 1};
#else
    const size_t places[] = {sealed.size() - 1, sealed.size() - 20, sealed.size() / 2, 10};
#endif
    for (size_t at : places) {
        std::string damaged = sealed;
        // Flipping the lowest bit changes the byte whatever its value.
        damaged[at] = (char)(damaged[at] ^ 0x01);
        EXPECT_FALSE(UnprotectData(damaged, "e", plain)) << at;
    }
    EXPECT_FALSE(UnprotectData(sealed.substr(0, sealed.size() - 1), "e", plain));
    EXPECT_FALSE(UnprotectData("", "e", plain));
}

TEST(Protect, ProtectedFilesRoundTripAndRefuseTheWrongEntropy)
{
    qv::test::TempFolder folder("qv_protect");
    // Neither folder in between exists yet, so the write has to make both.
    std::filesystem::path path = folder / "made" / "on the way" / "copy.dat";
    ASSERT_TRUE(WriteProtectedFile(path, "teacher", R"({"v":1})"));
    std::string raw = qv::test::FileText(path);
    EXPECT_EQ(raw.find("\"v\""), std::string::npos); // sealed on disk
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));

    std::string text = "old";
    EXPECT_FALSE(ReadProtectedFile(path, "another teacher", text));
    EXPECT_EQ(text, "old");
    ASSERT_TRUE(ReadProtectedFile(path, "teacher", text));
    EXPECT_EQ(text, R"({"v":1})");
    EXPECT_FALSE(ReadProtectedFile(folder / "missing.dat", "teacher", text));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "empty.dat", ""));
    EXPECT_FALSE(ReadProtectedFile(folder / "empty.dat", "teacher", text));
}

#ifndef _WIN32
#include <sys/stat.h>

TEST(Protect, TheUsersKeyIsPrivateAndOutsideTheDataFolders)
{
    qv::test::TempFolder home("qv_key");
    // Set before the first ProtectData, which makes the key under this folder.
    qv::test::ScopedEnv data("XDG_DATA_HOME", (home.Utf8() + "/share").c_str());
    std::string sealed;
    ASSERT_TRUE(ProtectData("x", "", sealed));
    std::filesystem::path key = home / "share" / "quorvale-keys" / "user.key";
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // The mask drops the file type bits; what is left lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(::stat(key.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Another user's key (here: another home) can't open it.
    std::string plain;
    qv::test::TempFolder other("qv_key_other");
    // The refusal below needs the key to be looked up again: one kept from the first folder would
    // still open the text.
    qv::test::ScopedEnv elsewhere("XDG_DATA_HOME", other.Utf8().c_str());
    EXPECT_FALSE(UnprotectData(sealed, "", plain));
}
#endif
