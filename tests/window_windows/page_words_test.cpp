// The demonstration report in the Windows program with the fonts a Windows
// computer has: its page in the window and the first page of the PDF it
// saves carry the report's words (the school, the report's title and the
// pupil), and the Section text pane its section's, read back by tesseract
// as the Linux program's PDF is.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host_tools.h"
#include "program_session.h"
#include "tests/support/file_dialog_box.h"

using namespace qvtest;

namespace {

using PageWordsTest = ProgramTest;

// The main window once -demo has signed in to the demonstration school.
HWND WaitForDemonstrationSchool(double seconds)
{
    const std::wstring start = std::wstring(kTitle) + L" - Demonstration school - Logged in as ";
    for (int i = 0; i < int(seconds * 10); i++) {
        if (HWND window = FindTopWindow(kClass, L"")) {
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            if (std::wstring(title).rfind(start, 0) == 0)
                return window;
        }
        PumpMessages(100);
    }
    return nullptr;
}
const char* const kFrontPageWords[] = {"Oakfield Primary School", "End of Year Report", "Hannah Abbott"};

bool HaveReaders(const std::filesystem::path& work)
{
    return RunOnHost("test -x /usr/bin/tesseract && test -x /usr/bin/pdftoppm", work, 60) == 0;
}

} // namespace

TEST_F(PageWordsTest, TheReportPageInTheWindowShowsItsWords)
{
    if (!HaveReaders(dir / "check"))
        GTEST_SKIP() << "not under Wine, or tesseract-ocr or poppler-utils missing";
    std::filesystem::create_directories(Data() / "Settings");
    // Zoomed out so that the front page's words are all in sight.
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini",
        "fit_width=false\nreport_zoom=0.7\n" + TodaysChecksDone()));
    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-demo"}));
    HWND window = WaitForDemonstrationSchool(60);
    ASSERT_NE(window, nullptr) << Output();
    ASSERT_TRUE(WaitForFirstFrame(window));
    const float scale = float(GetDpiForSystem()) / 96.0f;
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(382 * scale); }));
    // The panes come a few frames after the window, and a loaded machine can
    // hold those long enough for the picture to stand still without them:
    // the page, white, shows first.
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) {
        int white = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                const qv::test::Rgb c = p.At(x, y);
                white += c.r == 255 && c.g == 255 && c.b == 255;
            }
        return white > p.w * p.h / 8;
    })) << "the report page didn't show";
    const Picture shot = Shot(window, "windows_report_page_words");
    // The page panel of the first layout: right of the Pupils pane, above
    // the Section text pane.
    const std::string read = ReadScreenshotWords(
        std::filesystem::current_path() / "screenshots" / "windows_report_page_words.png", shot.w / 4, int(100 * scale),
        shot.w, shot.h * 69 / 100, dir / "ocr");
    // The front page in sight: the school and the report's title.
    for (const char* words : {"Oakfield Primary School", "End of Year Report"})
        EXPECT_NE(read.find(words), std::string::npos) << words << " isn't in what tesseract read:\n" << read;
    // Below it the Section text pane, in the fixed-width face: its words read
    // as words, not letters standing apart as a face of other widths drawn
    // in fixed cells would show them.
    const std::string section = ReadScreenshotWords(
        std::filesystem::current_path() / "screenshots" / "windows_report_page_words.png", shot.w / 4,
        shot.h * 78 / 100, shot.w, shot.h * 96 / 100, dir / "ocr");
    for (const char* words : {"[He/She] has had a wonderful year.", "thoughtful member of"})
        EXPECT_NE(section.find(words), std::string::npos) << words << " isn't in what tesseract read:\n" << section;

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}

TEST_F(PageWordsTest, ThePdfOfTheReportCarriesItsWords)
{
    if (!HaveReaders(dir / "check"))
        GTEST_SKIP() << "not under Wine, or tesseract-ocr or poppler-utils missing";
    std::filesystem::create_directories(Data() / "Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini", "pdf_open=false\n" + TodaysChecksDone()));
    qv::test::ScopedEnv command("QV_RUN_COMMAND", "pdf.pupil");
    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-demo"}));
    HWND window = WaitForDemonstrationSchool(60);
    ASSERT_NE(window, nullptr) << Output();

    // The teacher names the file in the Save dialog and saves.
    HWND dialog = WaitForTopWindow(L"#32770", L"Save the report as a PDF", 120);
    ASSERT_NE(dialog, nullptr) << "no Save dialog: " << Output();
    HWND name = nullptr;
    for (int i = 0; i < 600 && !name; i++) {
        name = qv::test::FileNameBox(dialog);
        if (!name)
            PumpMessages(100);
    }
    ASSERT_NE(name, nullptr) << "the dialog has no file name box";
    const std::filesystem::path pdf = dir / "report.pdf";
    ASSERT_TRUE(SendMessageW(name, WM_SETTEXT, 0, LPARAM(pdf.wstring().c_str())));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));

    // The file appears whole, moved into place once written.
    for (int i = 0; i < 1200 && !std::filesystem::exists(pdf); i++)
        PumpMessages(250);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "no PDF: " << Output();
    const std::string read = ReadPdfPageText(pdf, dir / "ocr");
    for (const char* words : kFrontPageWords)
        EXPECT_NE(read.find(words), std::string::npos) << words << " isn't in what tesseract read:\n" << read;

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}
