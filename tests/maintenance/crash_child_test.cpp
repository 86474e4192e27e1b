// The crash handler in a program that really fails: each way of failing
// leaves one report that reads back, and the process ends as it would have.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "maintenance/crash_report.h"
#ifdef _WIN32
#include <windows.h>
#endif
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr int kEndsWithin = 3000; // its message box shows until it is ended
#else
constexpr int kEndsWithin = 30000; // with no display, no box holds it up
#endif

// Wine's ntdll exports wine_get_version and the one in Windows doesn't, so finding that name tells
// them apart.
bool UnderWine()
{
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// The child program is expected in the same folder as the test program, whatever the working
// directory.
fs::path Child() { return platform::ExePath().parent_path() / QV_CRASH_CHILD; }

// Lists the files with one extension, in no particular order. Errors end the listing without
// throwing, so a folder that can't be opened gives an empty list.
std::vector<fs::path> Files(const fs::path& folder, const char* extension)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == extension)
            found.push_back(it->path());
    return found;
}

// What one run of the child left behind. The code and signal mean something only when endedItself
// is true; otherwise the child had to be ended from here.
struct Crash {
    crash::Report report;
    std::vector<fs::path> texts, dumps;
    bool endedItself = false;
    int code = 0, signal = 0;
};

// Runs the child until its report reads back, then gives it a little while
// to end; one still showing its message box is ended by its id.
Crash RunChild(const std::string& how, const TempFolder& folder)
{
    Crash c;
#ifndef _WIN32
    // Set before the child starts, because it takes over the environment as it stands at that
    // moment.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
#endif
    ChildProcess child;
    EXPECT_TRUE(child.Start({Child().string(), how, folder.Path().string()})) << child.Error();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool read = false;
    while (!read && std::chrono::steady_clock::now() < until) {
        c.texts = Files(folder.Path(), ".txt");
        std::string text;
        // Only a single text that parses ends the wait, since the file can be seen while it's
        // still being written.
        read = c.texts.size() == 1 && platform::ReadFile(c.texts[0], text) && crash::ParseReport(text, c.report);
        // The short wait also paces the loop. If the child has ended, the folder is read once
        // more, as the report may have been finished between the last look and the end.
        if (!read && child.WaitUpTo(20, c.code)) {
            c.endedItself = true;
            c.signal = child.Signal();
            c.texts = Files(folder.Path(), ".txt");
            std::string last;
            if (c.texts.size() == 1 && platform::ReadFile(c.texts[0], last))
                crash::ParseReport(last, c.report);
            break;
        }
    }
    // The report is there but the child may still be running: it gets time to end by itself, so
    // that its exit code or signal can be checked.
    if (!c.endedItself && child.WaitUpTo(kEndsWithin, c.code)) {
        c.endedItself = true;
        c.signal = child.Signal();
    }
    child.Kill();
    // Listed again now that the child is gone, so that a second report or a dump written after the
    // first look is counted too.
    c.texts = Files(folder.Path(), ".txt");
    c.dumps = Files(folder.Path(), ".dmp");
    return c;
}

// Searching backwards from position 0 can match only at the very start, which makes this a test
// for a prefix.
bool HasLine(const crash::Report& r, const std::string& frameStart)
{
    for (const std::string& f : r.stack)
        if (f.rfind(frameStart, 0) == 0)
            return true;
    return false;
}

// The fullest check of one report: its fields, its file name, the dump on Windows and, on Linux,
// the frames as the system's own tools explain them.
TEST(CrashChild, TestCrashIsAnAccessViolationWritingAddressZeroOnTheMainThread)
{
    TempFolder folder("qv_crash_child");
    Crash c = RunChild("test", folder);
    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.report.product, "Quorvale");
    EXPECT_EQ(c.report.version, "0.1.0");
    EXPECT_EQ(c.report.kind, "access violation writing 0x0000000000000000");
    EXPECT_EQ(c.report.code, "0xC0000005");
    EXPECT_EQ(c.report.thread, "main");
    EXPECT_EQ(c.report.lastCommand, "test.child");
    EXPECT_FALSE(c.report.exe.empty());
    EXPECT_FALSE(c.report.time.empty());
    std::string name = c.texts[0].filename().string();
    // Only the length and the "crash-" at the start are compared, because the date and time in the
    // name differ on each run.
    EXPECT_EQ(name.size(), std::string("crash-20261229-201005.txt").size());
    EXPECT_EQ(name.substr(0, 6), "crash-");
    EXPECT_FALSE(c.report.stack.empty());
    // The filter for frames that may be sent must leave these as they are, so the report's own
    // frames already have the permitted form.
    for (const std::string& frame : c.report.stack)
        EXPECT_EQ(crash::SendableFrame(frame), frame);
#ifdef _WIN32
    ASSERT_EQ(c.dumps.size(), 1u);
    std::string dump;
    ASSERT_TRUE(platform::ReadFile(c.dumps[0], dump));
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    EXPECT_EQ(dump.find("QV-HEAP-MARKER-7f3e9a"), std::string::npos);
    EXPECT_TRUE(HasLine(c.report, QV_CRASH_CHILD "+0x"));
    // A child ended from here while its message box was showing has no exit code of its own to
    // compare.
    if (c.endedItself) {
        EXPECT_EQ(uint32_t(c.code), 0xC0000005u);
    }
#else
    EXPECT_TRUE(c.dumps.empty());
    EXPECT_TRUE(c.endedItself);
    EXPECT_EQ(c.signal, SIGSEGV);
    EXPECT_TRUE(HasLine(c.report, QV_CRASH_CHILD "+0x"));

    // Real tools: the frames name the failing function, the exe line is the build id.
    std::string out;
    // The frames' offsets are added as addresses: a frame ending in "+0x1a2b" gives "0x1a2b". The
    // options ask for function names in readable C++ form.
    std::vector<std::string> args = {"/usr/bin/addr2line", "-f", "-C", "-e", Child().string()};
    for (const std::string& frame : c.report.stack)
        if (frame.rfind(QV_CRASH_CHILD "+", 0) == 0)
            args.push_back(frame.substr(frame.find("+0x") + 1));
    ASSERT_EQ(RunProgram(args, out), 0);
    EXPECT_NE(out.find("qv::crash::TestCrash()"), std::string::npos) << out;
    ASSERT_EQ(RunProgram({"/usr/bin/readelf", "-n", Child().string()}, out), 0);
    // The report's exe line must equal the build id stored in the program, which ties a report to
    // the exact build it came from.
    EXPECT_NE(out.find("Build ID: " + c.report.exe), std::string::npos) << c.report.exe;
#endif
}

// The codes are Windows exception codes on both systems, so reports compare alike; the signal is
// how the process ends on Linux.
TEST(CrashChild, EachWayOfFailingGivesItsKindAndCode)
{
    struct Case {
        const char* how;
        const char* kind;
        const char* code;
        const char* thread;
        int signal;
    } cases[] = {
        {"read", "access violation reading 0x0000000000000000", "0xC0000005", "main", SIGSEGV},
        {"abort", "abort", "0x40000015", "main", SIGABRT},
        {"throw", "uncaught C++ exception (std::terminate)", "0xE06D7363", "main", SIGABRT},
        {"worker", "access violation writing 0x0000000000000000", "0xC0000005", "worker", SIGSEGV},
        {"overflow", "stack overflow", "0xC00000FD", "main", SIGSEGV},
    };
    for (const Case& k : cases) {
        if (std::string(k.how) == "overflow" && UnderWine())
            continue; // Wine ends a thread whose stack runs out without raising the exception
        // A new folder for each case: RunChild waits for exactly one text, and an older report
        // would break that count.
        TempFolder folder("qv_crash_child");
        Crash c = RunChild(k.how, folder);
        ASSERT_EQ(c.texts.size(), 1u) << k.how;
        EXPECT_EQ(c.report.kind, k.kind) << k.how;
        EXPECT_EQ(c.report.code, k.code) << k.how;
        EXPECT_EQ(c.report.thread, k.thread) << k.how;
#ifdef _WIN32
        EXPECT_EQ(c.dumps.size(), 1u) << k.how;
#else
        EXPECT_TRUE(c.endedItself) << k.how;
        EXPECT_EQ(c.signal, k.signal) << k.how;
#endif
    }
}

// A failure while the failing thread holds the heap's lock (a crash inside
// malloc or free): the report is written all the same, and on Linux the
// process ends at once (with no display the box's own process ends too).
TEST(CrashChild, AFailureHoldingTheHeapLockIsReported)
{
    // AddressSanitizer puts its own allocator in place of the C library's, so the situation can't
    // be set up there.
    if (qv::test::kSanitizerAllocator)
        GTEST_SKIP() << "AddressSanitizer's allocator has no lock of the C library's to hold";
    TempFolder folder("qv_crash_child");
    Crash c = RunChild("heap-lock", folder);
    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.report.kind, "access violation writing 0x0000000000000000");
    EXPECT_EQ(c.report.code, "0xC0000005");
#ifndef _WIN32
    EXPECT_TRUE(c.endedItself);
    EXPECT_EQ(c.signal, SIGSEGV);
#endif
}

TEST(CrashChild, TwoThreadsFailingAtOnceLeaveOneReport)
{
    TempFolder folder("qv_crash_child");
    Crash c = RunChild("two", folder);
    // A second report would make this 2, since the folder is listed again after the child has
    // ended.
    EXPECT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.report.thread, "worker");
    EXPECT_EQ(c.report.code, "0xC0000005");
#ifdef _WIN32
    EXPECT_EQ(c.dumps.size(), 1u);
#endif
}

TEST(CrashChild, ADeepStackListsSixtyFourFrames)
{
    TempFolder folder("qv_crash_child");
    Crash c = RunChild("deep", folder);
    ASSERT_EQ(c.texts.size(), 1u);
    // Exactly 64 is the most a report lists, so a deeper stack is cut off there.
    EXPECT_EQ(c.report.stack.size(), 64u);
}

#ifndef _WIN32
TEST(CrashChild, UnderADebuggerNothingIsWritten)
{
    if (!fs::exists("/usr/bin/gdb"))
        GTEST_SKIP() << "no gdb";
    TempFolder folder("qv_crash_child");
    // A folder that doesn't exist yet, so finding it afterwards would show that the handler had
    // started to write.
    fs::path crashes = folder / "crashes";
    std::string out;
    // gdb runs the child until the signal stops it, then kills it. The output is what counts, so
    // the exit code isn't looked at.
    RunProgram({"/usr/bin/gdb", "-nx", "-batch", "-ex", "run", "-ex", "kill", "--args", Child().string(), "test",
                   crashes.string()},
        out);
    // Makes sure that the child really failed; without this, a child that never ran would also
    // leave no folder and pass.
    EXPECT_NE(out.find("SIGSEGV"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(crashes));
}
#endif

} // namespace
} // namespace qv::test
