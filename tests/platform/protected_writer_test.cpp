#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/protect.h"
#include "platform/protected_writer.h"
#include "tests/support/support.h"

using qv::platform::ProtectedFileWriter;

namespace {

std::string Opened(const std::filesystem::path& path, const char* entropy)
{
    std::string text;
    return qv::platform::ReadProtectedFile(path, entropy, text) ? text : "(unreadable)";
}

} // namespace

TEST(ProtectedFileWriter, ALaterWriteSupersedesOneStillQueuedAndWaitingSeesThemOnDisk)
{
    qv::test::TempFolder folder("qv_writer");
    const std::filesystem::path a = folder / "teacher" / "copy.dat", b = folder / "other" / "copy.dat";
    ProtectedFileWriter writer;
    writer.Hold(true); // queued, not yet written: as when the window asks again before the disk is done
    writer.Write(a, "one", "first");
    writer.Write(b, "two", "of another file");
    writer.Write(a, "one", "second");
    EXPECT_EQ(writer.Waiting(), 2); // the first write of a is dropped, b's stays
    EXPECT_FALSE(std::filesystem::exists(a));
    writer.Wait(); // lifts the hold: whoever waits never waits for ever
    EXPECT_EQ(writer.Waiting(), 0);
    EXPECT_EQ(Opened(a, "one"), "second");
    EXPECT_EQ(Opened(b, "two"), "of another file");
    EXPECT_EQ(writer.TakeFailures(), 0);
}

TEST(ProtectedFileWriter, EndingFinishesWhatIsQueuedAndFailuresAreCounted)
{
    qv::test::TempFolder folder("qv_writer");
    const std::filesystem::path file = folder / "copy.dat";
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "in the way", "a file where a folder should be"));
    std::atomic<int> called{0};
    {
        ProtectedFileWriter writer;
        writer.SetOnFailure([&] { called++; });
        writer.Write(folder / "in the way" / "copy.dat", "e", "can't be written");
        writer.Wait();
        EXPECT_EQ(writer.TakeFailures(), 1);
        EXPECT_EQ(writer.TakeFailures(), 0); // taken once
        EXPECT_EQ(called.load(), 1);

        writer.Hold(true);
        writer.Write(file, "e", "written as the program closes");
    } // the writer ends while its write is still held back
    EXPECT_EQ(Opened(file, "e"), "written as the program closes");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
}
