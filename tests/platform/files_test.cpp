/*
 * Writes and reads real files in a temporary folder made for each test, to show that a file is
 * replaced whole or left as it was. A write goes to a copy beside the file, which is then moved
 * over it, so many tests check the folder's list of names as well as the contents: a copy left
 * behind shows up as an extra name. Two tests read while other threads write, and look for
 * contents that are neither the one version nor the other. The last group needs links, file modes
 * and size limits, and runs outside Windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tests/support/support.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using qv::platform::FileAccess;
using qv::platform::ReadFile;
using qv::platform::WriteFileSafely;
using qv::test::FileText;
using qv::test::WriteWholeFile;

class SafeFiles : public ::testing::Test {
protected:
    // Declared before folder, which is initialised from it.
    qv::test::TempFolder temp{"qv_files"};
    fs::path folder = temp.Path();

    // Every name in the folder, sorted.
    std::vector<std::string> Names() const
    {
        // A directory is listed in no fixed order, so the names are sorted to be compared with a
        // written-out list.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SafeFiles, WritesThenReadsBackExactBytesAndLeavesNoCopy)
{
    std::string bytes;
    // 31 is odd, so the low byte of i * 31 goes through all 256 values in every 256 steps.
    for (int i = 0; i < 70000; i++) bytes += (char)(i * 31);
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    bytes += std::string("\0\r\n\x1A", 4); // binary: no newline or end-of-file translation
    const fs::path path = folder / "data.bin";
    ASSERT_TRUE(WriteFileSafely(path, bytes));
    std::string back;
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(fs::exists(folder / "data.bin.new"));

    ASSERT_TRUE(WriteFileSafely(path, "")); // replaces, and an empty file reads as empty
    // Old text in the output shows that reading an empty file clears it, and doesn't just add
    // nothing.
    back = "stale";
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, "");
}

TEST_F(SafeFiles, CreatesMissingFoldersAndHandlesNonAsciiNames)
{
    // Neither a nor b exists yet, so two levels have to be made. The name is given as UTF-8, which
    // the path turns into the platform's own form.
    const fs::path path = folder / "a" / "b" / fs::path(u8"r\u00e9sum\u00e9 \u20ac.ini");
    ASSERT_TRUE(WriteFileSafely(path, "x=1\n"));
    std::string back;
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, "x=1\n");
}

TEST_F(SafeFiles, ReplacesAStaleCopyFromAnEarlierFailure)
{
    const fs::path path = folder / "settings.ini";
    // A leftover under the plain .new name must neither stop the write nor end up in the file, and
    // it has to be gone afterwards.
    ASSERT_TRUE(WriteWholeFile(folder / "settings.ini.new", "half a file"));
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
    // The inner folder keeps the target from being empty and gives the test something to find
    // again after the failed move.
    fs::create_directories(path / "inside");
    EXPECT_FALSE(WriteFileSafely(path, "new"));
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_EQ(Names(), std::vector<std::string>{"blocked"}); // no copy left
}

TEST_F(SafeFiles, FailsWhenTheFolderCantBeMade)
{
    // A file stands where the parent folder would have to be, so making the folder fails before
    // anything can be written.
    ASSERT_TRUE(WriteWholeFile(folder / "plain", "a file, not a folder"));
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
    ASSERT_TRUE(WriteFileSafely(path, "key=value", FileAccess::OwnerOnly));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the bits for the file's type and keeps the nine for its rights.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Rewritten normally, it takes the usual rights again.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteFileSafely(path, "key=value"));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // With the common mask 022 this is 0644. The file was 0600 a moment ago, so the rights must
    // come from the new write and not from the file it replaces.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
#endif
}

TEST_F(SafeFiles, ReadersSeeTheOldFileOrTheNewNeverHalf)
{
    const fs::path path = folder / "busy.dat";
    // The versions differ in both length and letter, so a cut file, or one that mixes the two,
    // equals neither.
    const std::string a(300000, 'a'), b(200000, 'b');
    ASSERT_TRUE(WriteFileSafely(path, a));
    std::atomic<bool> done{ false };
    std::thread writer([&] {
        // Starts with b, as the file already holds a, so the first write is a real change.
        for (int i = 0; i < 60; i++) WriteFileSafely(path, i % 2 ? a : b);
        done = true;
    });
    int reads = 0, torn = 0;
    // Reads for as long as the writer works. A refused read isn't counted, so it can't pass for a
    // torn one; the number of reads goes into the failure message.
    while (!done) {
        std::string back;
        if (!ReadFile(path, back)) continue; // Windows may refuse the open mid-move
        reads++;
        if (back != a && back != b) torn++;
    }
    // The writer uses path, a, b and done by reference, so it has to end before they go.
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST_F(SafeFiles, TwoWritersAtOnceNeverTearTheFile)
{
    const fs::path path = folder / "shared.ini";
    const std::string a(200000, 'a'), b(150000, 'b');
    ASSERT_TRUE(WriteFileSafely(path, a));
    // Counts the writers still at work; each takes itself off after its last write, and the
    // reading stops at 0.
    std::atomic<int> running{2};
    auto writer = [&](const std::string& mine) {
        for (int i = 0; i < 40; i++) WriteFileSafely(path, mine);
        running--;
    };
    // std::thread keeps its own copy of each string, and the writer's reference is to that copy.
    std::thread first(writer, a), second(writer, b);
    int reads = 0, torn = 0;
    while (running > 0) {
        std::string back;
        if (!ReadFile(path, back)) continue; // Windows may refuse the open mid-move
        reads++;
        if (back != a && back != b) torn++;
    }
    first.join();
    second.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(Names(), std::vector<std::string>{"shared.ini"}); // each writer took its own copy away
}

TEST_F(SafeFiles, ClearsCopiesKilledWritersLeftButNotALiveWritersCopy)
{
    const fs::path path = folder / "settings.ini";
    // The number becomes sixteen hex digits in the name, so 0x1234 gives 0000000000001234.
    // Different numbers give writers of the same file different copies.
    const fs::path stale = qv::platform::CopyPathFor(path, 0x1234), fresh = qv::platform::CopyPathFor(path, 0xabcd);
    EXPECT_EQ(stale.filename().string(), "settings.ini.0000000000001234.new");
    for (const fs::path& p : {stale, fresh, folder / "settings.ini.new", folder / "layout.ini.0000000000001234.new",
                              folder / "settings.ini.backup.new"})
        ASSERT_TRUE(WriteWholeFile(p, "left over"));
    // Age tells a dead writer's copy from a live one's, so this one is set back an hour while
    // fresh keeps the present time. The copy for layout.ini is made just as old, so it can be
    // spared only for its name.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(folder / "layout.ini.0000000000001234.new", fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(WriteFileSafely(path, "whole"));
    // Only this file's copies go, and a copy written to a moment ago may be
    // another writer's, still at work.
    EXPECT_EQ(Names(), (std::vector<std::string>{"layout.ini.0000000000001234.new", "settings.ini",
                                                 fresh.filename().string(), "settings.ini.backup.new"}));
    EXPECT_EQ(FileText(path), "whole");
}

TEST_F(SafeFiles, CanWriteInSaysWhetherAFileCanBeMadeThere)
{
    EXPECT_TRUE(qv::platform::CanWriteIn(folder));
    EXPECT_TRUE(Names().empty()); // the probe is gone
    // Asking doesn't make the folder, unlike WriteFileSafely, which makes missing ones.
    EXPECT_FALSE(qv::platform::CanWriteIn(folder / "missing"));
    ASSERT_TRUE(WriteWholeFile(folder / "plain", "a file"));
    EXPECT_FALSE(qv::platform::CanWriteIn(folder / "plain"));
}

TEST_F(SafeFiles, ReadsOnlyOrdinaryFilesUpToTheLimit)
{
    using qv::platform::ReadOutcome;
    using qv::platform::ReadFileUpTo;
    ASSERT_TRUE(WriteWholeFile(folder / "ten.txt", "0123456789"));
    std::string out = "kept";
    // The limit is inclusive: ten bytes are too many for 9 and are read with 10. The three
    // refusals leave out alone, which the check after them shows.
    EXPECT_EQ(ReadFileUpTo(folder / "ten.txt", 9, out), ReadOutcome::TooLarge);
    EXPECT_EQ(ReadFileUpTo(folder / "missing.txt", 100, out), ReadOutcome::Missing);
    // A missing folder on the way counts as Missing too, and not as some other failure.
    EXPECT_EQ(ReadFileUpTo(folder / "missing" / "x.txt", 100, out), ReadOutcome::Missing);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(ReadFileUpTo(folder / "ten.txt", 10, out), ReadOutcome::Read);
    EXPECT_EQ(out, "0123456789");
#ifdef _WIN32
    EXPECT_EQ(ReadFileUpTo("NUL", 100, out), ReadOutcome::NotAFile);
#else
    EXPECT_EQ(ReadFileUpTo(folder, 100, out), ReadOutcome::NotAFile);
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileUpTo(folder / "fifo", 100, out), ReadOutcome::NotAFile);
    EXPECT_FALSE(ReadFile(folder / "fifo", out));
    // A device that never runs out of bytes, so it has to be refused for its kind and not after
    // reading to the end.
    EXPECT_EQ(ReadFileUpTo("/dev/zero", 100, out), ReadOutcome::NotAFile);
    // Files under /proc say they are empty and still hold bytes.
    EXPECT_EQ(ReadFileUpTo("/proc/self/cmdline", 1 << 20, out), ReadOutcome::Read);
    // out still held the ten digits from the read above, so a change shows that bytes really
    // arrived.
    EXPECT_NE(out, "0123456789");
#endif
}

#ifndef _WIN32

TEST_F(SafeFiles, NeverWritesThroughALinkAtTheFileOrAtTheOldCopysName)
{
    const fs::path outside = folder / "outside.txt";
    ASSERT_TRUE(WriteWholeFile(outside, "keep me"));
    fs::permissions(outside, fs::perms(0644));
    fs::create_symlink(outside, folder / "settings.ini.new"); // where copies used to go
    fs::create_symlink(outside, folder / "layout.ini");
    // Owner-only on purpose: had the write or the change of rights followed the link, outside.txt
    // would show it in its text or in its mode, both checked below.
    ASSERT_TRUE(WriteFileSafely(folder / "settings.ini", "mine", FileAccess::OwnerOnly));
    // Here the link is the target itself. The move replaces the link and doesn't touch what it
    // points to.
    ASSERT_TRUE(WriteFileSafely(folder / "layout.ini", "mine too"));
    EXPECT_EQ(FileText(outside), "keep me");
    struct stat st {};
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // not made owner-only either
    EXPECT_FALSE(fs::is_symlink(folder / "layout.ini"));
    EXPECT_EQ(FileText(folder / "layout.ini"), "mine too");
    EXPECT_EQ(Names(), (std::vector<std::string>{"layout.ini", "outside.txt", "settings.ini"}));
}

// A write that fails part-way (here the file-size limit stops it) leaves the
// old file as it was and no copy behind.
TEST_F(SafeFiles, AFailedWriteDeletesItsCopy)
{
    const fs::path path = folder / "data.bin";
    ASSERT_TRUE(WriteFileSafely(path, "old"));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error that the code can handle.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old limit can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes against a limit of 4096, so the write starts and then fails. The result is kept
    // and checked later, so that the limit and the signal are back to normal before a check can
    // fail and print.
    bool written = WriteFileSafely(path, std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(FileText(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

#endif
