// The real program as the user starts it, with its data in a temporary
// folder whose name isn't ASCII, as the Windows program tests start it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/today.h"
#include "tests/support/first_screen.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "win_session.h"

namespace qvtest {

inline constexpr const wchar_t* kClass = L"QuorvaleWindow";
inline constexpr const wchar_t* kTitle = L"Quorvale (release 0.1.0)";

// Program names and titles here are ASCII.
inline std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string problem = DisplayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        program = ThisProgram().parent_path() / std::filesystem::path(QV_PROGRAM_FROM_TESTS);
        ASSERT_TRUE(std::filesystem::exists(program)) << program.string();
    }

    // A crash report the program left is a failure of the test, shown whole
    // so that the failure says where the program failed. So is a control cut
    // short in any window the test had the program open (QV_CUT_LABELS).
    void TearDown() override
    {
        std::error_code error;
        for (std::filesystem::directory_iterator it(Data() / "Local" / "crashes", error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".txt")
                ADD_FAILURE() << "the program left a crash report:\n" << qv::test::FileText(it->path());
        if (checkCutLabels) {
            EXPECT_EQ(qv::test::FileText(Data() / "Local" / "cut-labels.txt"), "")
                << "controls cut short in the windows this test opened";
        }
    }

    static std::filesystem::path ThisProgram()
    {
        wchar_t buffer[MAX_PATH * 2];
        DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
        return std::filesystem::path(std::wstring(buffer, n));
    }
    // The data folder's name isn't ASCII: the path must reach the program and
    // the system intact.
    std::filesystem::path Data() const { return dir / L"data Zo\u00EB \u03A9"; }
    bool Start(Child& child, std::vector<std::wstring> args = {})
    {
        args.push_back(L"--data-dir");
        args.push_back(Data().wstring());
        qv::test::ScopedEnv cut("QV_CUT_LABELS", "1");
        return child.Start(program, args, dir / "output.txt");
    }
    std::string Output() const { return qv::test::FileText(dir / "output.txt"); }

    // Waits until the window shows a frame drawn through Direct3D: the clear
    // colour of the light or the dark style shows somewhere.
    static bool WaitForFirstFrame(HWND window)
    {
        for (int i = 0; i < 200; i++) {
            Picture picture;
            if (ReadClientPicture(window, picture))
                for (int y = 0; y < picture.h; y++)
                    for (int x = 0; x < picture.w; x++) {
                        const qv::test::Rgb c = picture.At(x, y);
                        if (c.r == c.g && c.g == c.b && (c.r == 32 || c.r == 243))
                            return true;
                    }
            PumpMessages(50);
        }
        return false;
    }

    // Starts the program and waits for its sign-in window's first frame; the
    // window, or null when it didn't come.
    HWND StartAndDraw(Child& child)
    {
        if (!Start(child))
            return nullptr;
        HWND window = WaitForTopWindow(kClass, kTitle, 60);
        return window && WaitForFirstFrame(window) ? window : nullptr;
    }

    // The window's picture once it holds still, kept as a screenshot.
    static Picture Shot(HWND window, const std::string& name)
    {
        Picture picture = qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(qv::test::KeepScreenshot(picture, name)) << name;
        return picture;
    }
    static bool WaitForPicture(HWND window, const std::function<bool(const Picture&)>& test)
    {
        return qv::test::WaitForPicture(Reader(window), Pause, test, 200);
    }
    static qv::test::PictureReader Reader(HWND window)
    {
        return [window](Picture& p) { return ReadClientPicture(window, p); };
    }
    static void Pause() { PumpMessages(100); }

    // Settings lines that count today's start-up checks (banks, icons and the
    // rest) as done, so that no fetch ending mid-test changes the window.
    static std::string TodaysChecksDone()
    {
        std::string lines;
        for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
            lines += std::string(check) + "_checked=" + qv::Today() + "\n";
        return lines;
    }

    // Starts the program for the teacher of LoadSchoolForReturningTeacher,
    // who signed in on this computer before, with the tests' school server:
    // the login screen opens on the school, asks the server for its teachers
    // and picks the name. The window once that list was asked for, or null.
    HWND StartForReturningTeacher(Child& child, const qv::test::ReturningTeacher& teacher)
    {
        // At actual size: a page fitted to the panel would zoom with the
        // window and its splitters. Today's checks count as done (the Banks
        // pane's "Checking..." line changed the window mid-test).
        const std::string settings = teacher.settings + "fit_width=false\n" + TodaysChecksDone();
        if (!qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini", settings))
            return nullptr;
        qv::test::ScopedEnv server("QV_SERVER", qv::test::SchoolServer().http.c_str());
        HWND window = StartAndDraw(child);
        for (int i = 0; window && i < 100 && !qv::test::ServerHad(teacher.code, "getusernames"); i++)
            Pause();
        return window && qv::test::ServerHad(teacher.code, "getusernames") ? window : nullptr;
    }

    // Opens the demonstration school from the first screen's tile: the main
    // window, or null. A click sent under Wine can be lost on a loaded
    // machine: sent again while the title hasn't changed.
    static HWND OpenDemonstrationSchool(HWND window)
    {
        const float scale = float(GetDpiForSystem()) / 96.0f;
        const qv::test::Point demo = qv::test::FirstScreenTile(1, scale);
        const std::wstring title = std::wstring(kTitle) + L" - Demonstration school - Logged in as demo";
        for (int i = 0; i < 3; i++) {
            if (!ClickClient(window, demo.x, demo.y))
                return nullptr;
            if (HWND main = WaitForTopWindow(kClass, title, 30))
                return main;
        }
        return nullptr;
    }

    // Opens the command palette (Ctrl+Shift+P) over the window showing
    // before. A chord sent under Wine can be lost on a loaded machine: sent
    // again until the palette shows.
    static bool OpenPalette(HWND window, const Picture& before)
    {
        for (int i = 0; i < 3; i++) {
            if (!PressKeys(window, {VK_LCONTROL, VK_LSHIFT, 'P'}))
                return false;
            if (qv::test::WaitForPicture(Reader(window), Pause,
                    [&](const Picture& p) { return qv::test::ChangedPixels(before, p) > 2000; }, 60))
                return true;
        }
        return false;
    }

    // Waits until the program's controls list (written while
    // QV_CONTROLS_EVERY is set) holds what the test looks for: what the
    // program shows, however late a loaded machine draws it. Two minutes at most.
    bool WaitForControls(const std::function<bool(const std::string&)>& holds) const
    {
        const std::filesystem::path list = Data() / "Local" / "controls.txt";
        for (int i = 0; i < 1200; i++) {
            const std::string text = qv::test::FileText(list);
            if (!text.empty() && holds(text))
                return true;
            Pause();
        }
        return false;
    }

    // Presses the keys and waits until the controls list holds what they
    // bring about. Under load Wine can lose a key as it loses a chord: they
    // are pressed again while the list doesn't hold it, three times at most.
    bool PressUntilControls(HWND window, const std::vector<WORD>& keys,
        const std::function<bool(const std::string&)>& holds) const
    {
        for (int i = 0; i < 3; i++) {
            if (!PressKeys(window, keys))
                return false;
            if (WaitForControls(holds))
                return true;
        }
        return false;
    }

    bool checkCutLabels = true;
    qv::test::TempFolder folder{"qv_program"};
    const std::filesystem::path& dir = folder.Path();
    std::filesystem::path program;
};

} // namespace qvtest
