/*
 * Checks how other programs are started and how this one reads its own path, arguments and
 * environment. To test running, it starts a small helper beside the test program with a command
 * word such as args, flood or env, and judges RunProcess by the output, error text and exit code
 * that come back. One table serves the quoting tests: against expected text, and on Windows
 * through the system's parser. On Linux, /proc and an open descriptor show what a started program
 * leaves behind or inherits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.h"
#include "platform/text.h"
#include "tests/support/support.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#endif

namespace fs = std::filesystem;
using qv::platform::QuoteArgument;
using qv::platform::RunProcess;
using qv::platform::StartProcess;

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
    // Erasing the first element of an empty vector is undefined, so the test has to stop here if
    // there is none.
    ASSERT_FALSE(fromMain.empty());
    fromMain.erase(fromMain.begin());
    EXPECT_EQ(qv::platform::CommandLineArgs(), fromMain);
}

TEST(Process, EnvironmentVariableIsEmptyWhenUnset)
{
    EXPECT_EQ(qv::platform::EnvironmentVariable("QV_SURELY_NOT_SET_ANYWHERE"), "");
    EXPECT_FALSE(qv::platform::EnvironmentVariable("PATH").empty());
}

namespace {

struct Quoting {
    const wchar_t* argument;
    const wchar_t* quoted;
};

// Backslashes matter only in a run that ends at a quote. In the last row the two in the middle
// stay two, while the two at the end become four, since the closing quote follows them; otherwise
// the parser would halve them.
const Quoting kQuoting[] = {
    {L"plain", L"plain"},
    {L"C:\\Program Files\\Voice\\", L"\"C:\\Program Files\\Voice\\\\\""}, // a last backslash doubles
    {L"a\\b c", L"\"a\\b c\""},                                            // one before a letter stays single
    {L"say \\\"hi", L"\"say \\\\\\\"hi\""},                                // three before the quote
    {L"", L"\"\""},
    {L"tab\there", L"\"tab\there\""},
    {L"line\nbreak", L"\"line\nbreak\""},
    {L"v\vtab", L"\"v\vtab\""},
    {L"\"", L"\"\\\"\""},
    {L"a\\\\b", L"a\\\\b"},                                                // no blank: nothing is touched
    {L"end\\\\ x\\\\", L"\"end\\\\ x\\\\\\\\\""},
};

} // namespace

TEST(Process, QuoteArgumentFollowsTheRunTimeParser)
{
    for (const Quoting& q : kQuoting)
        EXPECT_EQ(QuoteArgument(q.argument), q.quoted) << qv::platform::ToUtf8(q.argument);
}

#ifdef _WIN32
// Windows' own parser reads each quoted argument back as it was.
TEST(Process, QuotedArgumentsComeBackThroughTheSystemParser)
{
    std::wstring line = L"program.exe";
    for (const Quoting& q : kQuoting)
        line += L" " + QuoteArgument(q.argument);
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    // The parser gives the program name too, so eleven arguments make 12 and argument i is found
    // at i + 1.
    ASSERT_EQ(size_t(count), std::size(kQuoting) + 1);
    for (size_t i = 0; i < std::size(kQuoting); i++)
        EXPECT_EQ(std::wstring(argv[i + 1]), kQuoting[i].argument) << i;
    LocalFree(argv);
}
#endif

namespace {

// The stand-in program beside this test program.
fs::path Helper()
{
    return qv::platform::ExePath().parent_path() / QV_PROCESS_HELPER;
}

// The helper's "args" answer read back into the arguments.
std::vector<std::string> ReadArgs(const std::string& output)
{
    // Each argument comes as its length in bytes, a colon, the bytes and one byte that ends it.
    // With "5:plain" the colon is at 1, five bytes are taken from 2, and the next record starts at
    // 1 + 1 + 5 + 1 = 8. The length lets an argument hold colons or line breaks.
    std::vector<std::string> args;
    size_t at = 0;
    while (at < output.size()) {
        size_t colon = output.find(':', at);
        if (colon == std::string::npos)
            break;
        size_t bytes = std::stoul(output.substr(at, colon - at));
        args.push_back(output.substr(colon + 1, bytes));
        at = colon + 1 + bytes + 1;
    }
    return args;
}

} // namespace

TEST(Process, RunProcessPassesEveryArgumentUnchanged)
{
    const std::vector<std::string> sent = {"plain", "two words", "", "ends\\", "say \\\"hi\"", "tab\tand\nline",
        "Zo\xC3\xAB \xE2\x80\x93 Year 5", "\\\\server\\share\\"};
    std::vector<std::string> arguments = {"args"};
    arguments.insert(arguments.end(), sent.begin(), sent.end());
    std::string output, error;
    ASSERT_EQ(RunProcess(Helper(), arguments, output, error), 0) << error;
    EXPECT_EQ(ReadArgs(output), sent);
    EXPECT_EQ(error, "");
}

TEST(Process, RunProcessKeepsTheFirstMebibyteOfBothStreamsAndTheExitCode)
{
    std::string output, error;
    // 3 MiB is far past what is kept and what a pipe holds. Exit code 7 comes back only if
    // RunProcess goes on reading after its limit; otherwise the helper would block in its write
    // and never get to exit.
    int code = RunProcess(Helper(), {"flood", std::to_string(3 * 1048576), "7"}, output, error);
    EXPECT_EQ(code, 7) << error;
    EXPECT_GE(output.size(), qv::platform::kRunOutputLimit);
    // The last read may carry the output a little past the limit.
    EXPECT_LE(output.size(), qv::platform::kRunOutputLimit + 4096);
    EXPECT_EQ(output.find_first_not_of('x'), std::string::npos);

    // Standard error shares the pipe.
    ASSERT_EQ(RunProcess(Helper(), {"flood", "10", "0"}, output, error), 0);
    EXPECT_EQ(output, "xxxxxxxxxxdone");
}

TEST(Process, RunProcessGivesTheExitCodeAsItIs)
{
    for (int expected : {0, 3, 255}) {
        std::string output = "left over", error;
        EXPECT_EQ(RunProcess(Helper(), {"exit", std::to_string(expected)}, output, error), expected);
        EXPECT_EQ(output, "");
    }
}

TEST(Process, RunProcessGivesTheProgramItsOwnVariables)
{
    qv::test::ScopedEnv shared("QV_HELPER_SHARED", "ours");
    std::string output, error;
    ASSERT_EQ(RunProcess(Helper(), {"env", "QV_HELPER_OWN"}, output, error, qv::platform::kRunTimeLimitMs,
                  {"QV_HELPER_OWN=for it alone", "QV_HELPER_SHARED=replaced"}),
        0)
        << error;
    EXPECT_EQ(output, "for it alone");
    // An entry for a name that is already inherited has to take its place, not stand beside it.
    ASSERT_EQ(RunProcess(Helper(), {"env", "QV_HELPER_SHARED"}, output, error, qv::platform::kRunTimeLimitMs,
                  {"QV_HELPER_SHARED=replaced"}),
        0);
    EXPECT_EQ(output, "replaced");
    ASSERT_EQ(RunProcess(Helper(), {"env", "QV_HELPER_SHARED"}, output, error), 0);
    EXPECT_EQ(output, "ours") << "without entries the program has this one's";
    ASSERT_EQ(RunProcess(Helper(), {"env", "QV_HELPER_OWN"}, output, error), 0);
    EXPECT_EQ(output, "(unset)") << "nothing is left in this process";
}

TEST(Process, RunProcessStartsInTheProgramsFolder)
{
    std::string output, error;
    ASSERT_EQ(RunProcess(Helper(), {"cwd"}, output, error), 0) << error;
    EXPECT_TRUE(fs::equivalent(fs::path(output), Helper().parent_path())) << output;
}

TEST(Process, RunProcessStopsAProgramThatRunsTooLong)
{
    auto start = std::chrono::steady_clock::now();
    std::string output, error;
    // A program stopped after 300 ms has no exit code to give, so the result is -1 and the reason
    // is in error.
    EXPECT_EQ(RunProcess(Helper(), {"sleep"}, output, error, 300), -1);
    EXPECT_EQ(error, "The program took too long and was stopped.");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 60.0); // the helper sleeps for ever
}

TEST(Process, RunProcessNamesTheSystemErrorOfAMissingProgram)
{
    qv::test::TempFolder folder;
    std::string output, error;
    EXPECT_EQ(RunProcess(folder / "no such program.exe", {"x"}, output, error), -1);
    // Windows and Linux both number a missing file 2, so one text fits both.
    EXPECT_EQ(error, "The program couldn't be started (error 2).");
    EXPECT_FALSE(StartProcess(folder / "no such program.exe", {}));
}

#ifndef _WIN32
namespace {

// Children of this process that have ended and not been collected.
int Zombies()
{
    int count = 0;
    std::string parent = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may vanish between the listing and this read; its text is then empty, has no
        // bracket and is skipped.
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The name stands in brackets and may hold a bracket itself, so the last one counts: in
        // "812 (a) b) Z 640 1" the rest begins with "Z 640".
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the name: the state, then the parent's id.
        std::string rest = stat.substr(close + 2);
        // The blank after the parent's id keeps 64 from matching 640.
        if (rest.size() > 2 && rest[0] == 'Z' && rest.compare(2, parent.size() + 1, parent + " ") == 0)
            count++;
    }
    return count;
}

} // namespace

TEST(Process, StartProcessRunsTheProgramAndLeavesNoZombie)
{
    qv::test::TempFolder folder;
    fs::path marker = folder / "started.txt";
    ASSERT_TRUE(StartProcess(Helper(), {"touch", marker.string()}));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The file shows that the program ran, the count that its end was collected. Either can come
    // late, so both are polled for up to ten seconds.
    while ((!fs::exists(marker) || Zombies() > 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(qv::test::FileText(marker), "started");
    EXPECT_EQ(Zombies(), 0);
}

TEST(Process, ProgramsGetNoneOfThisProgramsOtherDescriptors)
{
    // Opened the way a library might, without close-on-exec.
    int fd = open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which a program has anyway; only a higher one can
    // show a leak.
    ASSERT_GE(fd, 3);
    std::string output, error;
    EXPECT_EQ(RunProcess(Helper(), {"isopen", std::to_string(fd)}, output, error), 1);
    // Standard output is open in the helper, which shows that isopen can answer 0 and that the 1
    // above means closed.
    EXPECT_EQ(RunProcess(Helper(), {"isopen", "1"}, output, error), 0);
    close(fd);
}
#endif
