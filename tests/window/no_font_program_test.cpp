// The real program on a computer with no font at all (fontconfig knows
// none, so not the report's faces, not Arial, not the interface's font):
// "Report as PDF" asks for no file, saves no page without its words and
// says why in the status line until the teacher's next click; from then on
// the line says that no font for the report's text could be found.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/today.h"
#include "output/report_output.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/stand_in.h"

using namespace qvtest;

namespace {

using NoFontTest = ProgramTest;

// The status line's words, read from the bottom of the window.
std::string StatusWords(const std::string& name, const Picture& p)
{
    std::string text;
    for (const Word& w : ReadWords(name, 0, p.h - 32, p.w, p.h))
        text += (text.empty() ? "" : " ") + w.text;
    return text;
}

} // namespace

TEST_F(NoFontTest, NoBlankPdfIsSavedAndTheStatusLineSaysWhy)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr missing";
    const std::filesystem::path config = dir / "fonts.conf";
    ASSERT_TRUE(qv::test::WriteWholeFile(config, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n"));
    std::filesystem::create_directories(dir / "data/Settings");
    std::string settings = "pdf_open=false\n";
    for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings));
    const std::filesystem::path pdf = dir / "report.pdf";
    qv::test::StandIns standIns(true);
    standIns.Add("zenity", pdf.string());

    Child program;
    ASSERT_TRUE(Start(program, {"-demo"},
        {{"FONTCONFIG_FILE", config.string()}, {"QV_RUN_COMMAND", "pdf.pupil"}, {"PATH", std::getenv("PATH")}}));
    const std::string title = std::string(kTitle) + " - Demonstration school - Logged in as hbramwell";
    unsigned long window = WaitForWindow(screen.Display(), title, 60);
    ASSERT_NE(window, 0u) << Stderr();

    // The refusal comes before a file name is asked for, and the file is never written.
    std::string said;
    for (int i = 0; i < 150 && said.find("PDF wasn") == std::string::npos; i++) {
        const Picture p = Shot(window, "no_font_pdf_refused");
        said = StatusWords("no_font_pdf_refused", p);
    }
    EXPECT_NE(said.find("No font for the report's text could be found, so the PDF wasn"), std::string::npos) << said;
    EXPECT_FALSE(standIns.Ran("zenity")) << "no save dialog before the refusal";
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // It stays past a message's usual seconds, until the teacher acts. (How
    // long nothing happens can only be watched.)
    const auto seen = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - seen < std::chrono::seconds(6))
        Pause();
    const Picture still = Shot(window, "no_font_refusal_stays");
    said = StatusWords("no_font_refusal_stays", still);
    EXPECT_NE(said.find("so the PDF wasn"), std::string::npos) << said;

    // A click, and the status line says why the page has no words.
    ASSERT_TRUE(Click(screen.Display(), window, 20, still.h - 12));
    for (int i = 0; i < 300 && said.find("on this computer") == std::string::npos; i++) {
        Pause();
        const Picture p = Shot(window, "no_font_status");
        said = StatusWords("no_font_status", p);
    }
    EXPECT_NE(said.find("No font for the report's text could be found on this computer"), std::string::npos) << said;
}
