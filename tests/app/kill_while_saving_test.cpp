// A writer of settings.ini and layout.ini killed at random points, again and
// again: after every kill each file must be whole, the old one or the new.
// The writer is this test program itself, running the program's own saves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/layout_ini.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kWriterVariable = "QV_KILL_TEST_WRITER"; // the folder the writer saves in

// Two versions of each file, large enough that a kill often lands part-way.
qv::Settings SettingsVersion(int v)
{
    qv::Settings s;
    s.theme = v;
    for (int i = 0; i < 1500; i++)
        s.ai_account.push_back("{\"name\":\"account " + std::to_string(i) + " of version " + std::to_string(v) + "\"}");
    return s;
}

std::string LayoutVersion(int v)
{
    std::string text;
    for (int i = 0; i < 1500; i++)
        text += "[Window][Window " + std::to_string(i) + "]\nPos=" + std::to_string(v * 10 + i % 50) + ",20\n"
            + "Size=300," + std::to_string(100 + v) + "\n\n";
    return text;
}

// The program's own saves, version after version, until it is killed.
[[noreturn]] void RunWriter(const fs::path& folder)
{
    qv::test::UiContext ui;
    qv::App app;
    app.layoutIniPath = (folder / "layout.ini").string();
    for (int i = 1; i < 100000; i++) {
        qv::Settings s = SettingsVersion(i % 2);
        s.Save(folder / "settings.ini");
        ImGui::ClearIniSettings();
        qv::LoadLayoutIniText(LayoutVersion(i % 2));
        app.SaveLayoutIni();
    }
    std::_Exit(0);
}

// The writer as a child process; Kill ends it with no chance to tidy up.
class Writer {
public:
    explicit Writer(const fs::path& folder)
    {
#ifdef _WIN32
        SetEnvironmentVariableW(L"QV_KILL_TEST_WRITER", folder.wstring().c_str());
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(exe) + L"\" --gtest_filter=KillWhileSaving.Writer";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES; // and none given: the writer's test report stays out of ours
        started_ = CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_);
        SetEnvironmentVariableW(L"QV_KILL_TEST_WRITER", nullptr);
#else
        pid_ = ::fork();
        if (pid_ == 0) RunWriter(folder);
        started_ = pid_ > 0;
#endif
    }
    bool Started() const { return started_; }
    void Kill()
    {
#ifdef _WIN32
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
#else
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
#endif
    }

private:
    bool started_ = false;
#ifdef _WIN32
    PROCESS_INFORMATION process_{};
#else
    pid_t pid_ = -1;
#endif
};

// The file now: whole as one of the two versions, or else what it holds.
int WhichVersion(const fs::path& path, const std::string (&versions)[2], std::string& got)
{
    got = qv::test::FileText(path);
    return got == versions[0] ? 0 : got == versions[1] ? 1 : -1;
}

} // namespace

// The child's part: only runs when the parent starts it.
TEST(KillWhileSaving, Writer)
{
    const char* folder = std::getenv(kWriterVariable);
    if (!folder)
        GTEST_SKIP() << "run by KillWhileSaving.EachFileIsAlwaysWholeOldOrNew";
    RunWriter(fs::path(folder));
}

TEST(KillWhileSaving, EachFileIsAlwaysWholeOldOrNew)
{
    qv::test::TempFolder temp("qv_kill");
    const fs::path settings = temp / "settings.ini", layout = temp / "layout.ini";

    // What each version looks like on disk, written the same way here.
    std::string settingsText[2], layoutText[2];
    {
        qv::test::UiContext ui;
        for (int v = 0; v < 2; v++) {
            qv::Settings s = SettingsVersion(v);
            ASSERT_TRUE(s.Save(temp / "expected.ini"));
            settingsText[v] = qv::test::FileText(temp / "expected.ini");
            ImGui::ClearIniSettings();
            qv::LoadLayoutIniText(LayoutVersion(v));
            layoutText[v] = ImGui::SaveIniSettingsToMemory();
        }
        fs::remove(temp / "expected.ini");
    }
    ASSERT_NE(settingsText[0], settingsText[1]);
    ASSERT_NE(layoutText[0], layoutText[1]);

#ifdef _WIN32
    const int rounds = 25; // starting a process under Wine takes a while
#else
    const int rounds = 200;
#endif
    std::mt19937 random(7);
    int torn = 0, sawNew = 0;
    std::string got;
    for (int round = 0; round < rounds && torn == 0; round++) {
        ASSERT_TRUE(qv::test::WriteWholeFile(settings, settingsText[0])); // nothing else writes now
        ASSERT_TRUE(qv::test::WriteWholeFile(layout, layoutText[0]));
        Writer writer(temp.Path());
        ASSERT_TRUE(writer.Started());
        // Once the writer is at work, let it run a random while, then kill it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (WhichVersion(settings, settingsText, got) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        writer.Kill();

        int s = WhichVersion(settings, settingsText, got);
        EXPECT_NE(s, -1) << "settings.ini torn after round " << round << ": " << got.size() << " bytes";
        int l = WhichVersion(layout, layoutText, got);
        EXPECT_NE(l, -1) << "layout.ini torn after round " << round << ": " << got.size() << " bytes";
        torn += (s < 0) + (l < 0);
        sawNew += s == 1;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_GT(sawNew, 0); // the writer did get to work
}
