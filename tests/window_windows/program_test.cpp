// The real program as the user starts it: it opens its sign-in window, draws,
// and ends cleanly when the window is closed.
#include <gtest/gtest.h>
#include <windows.h>
#include <filesystem>
#include <string>
#include "tests/support/support.h"
#include "program_session.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

// The text of a message box's message.
std::wstring BoxText(HWND box)
{
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

} // namespace

TEST_F(ProgramTest, OpensTheSignInWindowDrawsAndEndsCleanlyWhenClosed)
{
    Child quorvale;
    ASSERT_TRUE(Start(quorvale));
    HWND window = WaitForTopWindow(kClass, kTitle, 60);
    ASSERT_NE(window, nullptr) << Output();

    // The first screen's fixed size at the system's scale, centred in the work area.
    RECT r{};
    GetWindowRect(window, &r);
    float scale = float(GetDpiForSystem()) / 96.0f;
    EXPECT_EQ(r.right - r.left, int(382 * scale));
    EXPECT_EQ(r.bottom - r.top, int(432 * scale));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(r.left, work.left + (work.right - work.left - (r.right - r.left)) / 2);
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME);

    ASSERT_TRUE(WaitForFirstFrame(window)) << "nothing was drawn";

    // The keyboard's way into the system menu (Alt, Alt+Space) opens nothing.
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
    PumpMessages(300);
    EXPECT_EQ(FindTopWindow(L"#32768", L""), nullptr) << "a menu opened";

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
    std::string settings = qv::test::FileText(Data() / "Settings" / "settings.ini");
    EXPECT_NE(settings.find("layout_version=3"), std::string::npos) << settings;
    // The sign-in window's placement is never kept.
    EXPECT_EQ(settings.find("window_w=382"), std::string::npos) << settings;
}

TEST_F(ProgramTest, ABadOptionIsShownAndStartUpCarriesOn)
{
    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-invisible", L"-nonsense"}));
    // The box comes first, without an owner, captioned with the product's name.
    HWND box = WaitForTopWindow(L"#32770", L"Quorvale", 60);
    ASSERT_NE(box, nullptr) << Output();
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    EXPECT_EQ(FindTopWindow(kClass, kTitle), nullptr) << "the window opened before the box was dismissed";
    EXPECT_EQ(BoxText(box),
        L"Unknown command: -nonsense\n\nOptions: -licence CODE  -username NAME  -password PASS  -invisible"
        L"  -documents  -temp  -path FOLDER  --data-dir FOLDER  -demo");
    PostMessageW(box, WM_COMMAND, IDOK, 0);

    HWND window = WaitForTopWindow(kClass, kTitle, 60);
    ASSERT_NE(window, nullptr) << Output();
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}

// A second copy started on the same data folder says the program is open
// already, brings the first copy's window back from the task bar, and ends.
TEST_F(ProgramTest, ASecondCopyOnTheSameDataFolderSaysSoAndBringsTheFirstBack)
{
    Child first;
    HWND window = StartAndDraw(first);
    ASSERT_NE(window, nullptr) << Output();
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));

    Child second;
    ASSERT_TRUE(second.Start(program, {L"--data-dir", Data().wstring()}, dir / "second.txt"));
    HWND box = WaitForTopWindow(L"#32770", L"Quorvale", 60);
    ASSERT_NE(box, nullptr) << qv::test::FileText(dir / "second.txt");
    EXPECT_EQ(BoxText(box), L"Quorvale is already open on this computer.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.Wait(60), 1);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(FindTopWindow(kClass, kTitle), window);

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(first.Wait(60), 0) << Output();
}

TEST_F(ProgramTest, ALeftOverCopyFromAnUpdateIsDeletedOnStart)
{
    // A copy of the program of its own, so the left-over file is its own too.
    fs::path copy = dir / "quorvale.exe";
    fs::copy_file(program, copy);
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "quorvale.exe.old", "old"));
    program = copy;

    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-updated", L"0"}));
    HWND window = WaitForTopWindow(kClass, kTitle, 60);
    ASSERT_NE(window, nullptr) << Output();
    EXPECT_FALSE(fs::exists(dir / "quorvale.exe.old"));
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}
