// The real program as the user starts it, with its data in a temporary
// folder whose name isn't ASCII, as the Windows program tests start it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/support.h"
#include "win_session.h"

namespace qvtest {

inline constexpr const wchar_t* kClass = L"QuorvaleWindow";
inline constexpr const wchar_t* kTitle = L"Quorvale (release 0.1.0)";

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string problem = DisplayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        program = ThisProgram().parent_path() / std::filesystem::path(QV_PROGRAM_FROM_TESTS);
        ASSERT_TRUE(std::filesystem::exists(program)) << program.string();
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

    qv::test::TempFolder folder{"qv_program"};
    const std::filesystem::path& dir = folder.Path();
    std::filesystem::path program;
};

} // namespace qvtest
