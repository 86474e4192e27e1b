#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <random>
#include <thread>

#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using qv::platform::FileAccess;
using qv::platform::ReadFile;
using qv::platform::WriteFileSafely;

class SafeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qv_files_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SafeFiles, WritesThenReadsBackExactBytesAndLeavesNoCopy)
{
    std::string bytes;
    for (int i = 0; i < 70000; i++) bytes += (char)(i * 31);
    bytes += std::string("\0\r\n\x1A", 4); // binary: no newline or end-of-file translation
    const fs::path path = folder / "data.bin";
    ASSERT_TRUE(WriteFileSafely(path, bytes));
    std::string back;
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(fs::exists(folder / "data.bin.new"));

    ASSERT_TRUE(WriteFileSafely(path, "")); // replaces, and an empty file reads as empty
    back = "stale";
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, "");
}

TEST_F(SafeFiles, CreatesMissingFoldersAndHandlesNonAsciiNames)
{
    const fs::path path = folder / "a" / "b" / fs::path(u8"r\u00e9sum\u00e9 \u20ac.ini");
    ASSERT_TRUE(WriteFileSafely(path, "x=1\n"));
    std::string back;
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, "x=1\n");
}

TEST_F(SafeFiles, ReplacesAStaleCopyFromAnEarlierFailure)
{
    const fs::path path = folder / "settings.ini";
    { std::ofstream(folder / "settings.ini.new") << "half a file"; }
    ASSERT_TRUE(WriteFileSafely(path, "whole"));
    std::string back;
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, "whole");
    EXPECT_FALSE(fs::exists(folder / "settings.ini.new"));
}

TEST_F(SafeFiles, FailedMoveKeepsTheOldFileAndDeletesTheCopy)
{
    // A folder where the file should be: the copy is written but can't be
    // moved over it.
    const fs::path path = folder / "blocked";
    fs::create_directories(path / "inside");
    EXPECT_FALSE(WriteFileSafely(path, "new"));
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_FALSE(fs::exists(folder / "blocked.new"));
}

TEST_F(SafeFiles, FailsWhenTheFolderCantBeMade)
{
    { std::ofstream(folder / "plain") << "a file, not a folder"; }
    EXPECT_FALSE(WriteFileSafely(folder / "plain" / "x.txt", "x"));
}

TEST_F(SafeFiles, FailedReadsLeaveOutputAlone)
{
    std::string out = "kept";
    EXPECT_FALSE(ReadFile(folder / "missing.txt", out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(ReadFile(folder, out)); // a folder isn't a file
    EXPECT_EQ(out, "kept");
}

TEST_F(SafeFiles, OwnerOnlyFilesAreNotReadableByOthers)
{
#ifdef _WIN32
    GTEST_SKIP() << "file modes are a Linux matter";
#else
    const fs::path path = folder / "secret.ini";
    { std::ofstream(folder / "secret.ini.new") << "stale"; }
    fs::permissions(folder / "secret.ini.new", fs::perms(0644));
    ASSERT_TRUE(WriteFileSafely(path, "key=value", FileAccess::OwnerOnly));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Rewritten normally, it takes the usual rights again.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteFileSafely(path, "key=value"));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
#endif
}

TEST_F(SafeFiles, ReadersSeeTheOldFileOrTheNewNeverHalf)
{
    const fs::path path = folder / "busy.dat";
    const std::string a(300000, 'a'), b(200000, 'b');
    ASSERT_TRUE(WriteFileSafely(path, a));
    std::atomic<bool> done{ false };
    std::thread writer([&] {
        for (int i = 0; i < 60; i++) WriteFileSafely(path, i % 2 ? a : b);
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done) {
        std::string back;
        if (!ReadFile(path, back)) continue; // Windows may refuse the open mid-move
        reads++;
        if (back != a && back != b) torn++;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}
