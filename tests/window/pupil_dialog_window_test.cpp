// The pupil dialog in the real program on a virtual X screen, driven by real
// X input: in the demonstration school a pupil added from the Pupils pane,
// then Ctrl+Z, leaves the class as it was, as the bridge's class information
// tells it.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "bridge_call.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h" // FreePort
#include "tests/support/support.h"

using namespace qvtest;

namespace {

class PupilDialogWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        port = qv::test::FreePort();
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "fit_width=false\nmcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n"));
    }
    std::string ClassInfo() { return ToolText(port, kToken, 1, "info_class"); }
    bool WaitForWords(unsigned long window, const std::string& shot, const std::string& text)
    {
        for (int i = 0; i < 20; i++) {
            Shot(window, shot);
            if (WordsText(ReadWords(shot)).find(text) != std::string::npos)
                return true;
            Pause();
        }
        return false;
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
    int port = 0;
};

} // namespace

TEST_F(PupilDialogWindowTest, APupilAddedInTheDemonstrationSchoolIsUndoneWithCtrlZ)
{
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0ul) << Stderr();
    // The bridge names pupils by number only: the class is told by its count.
    auto count = [](const std::string& info) {
        const size_t at = info.find("Pupils (");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 8);
    };
    std::string before;
    for (int i = 0; i < 600 && count(before = ClassInfo()) < 0; i++)
        Pause();
    const int pupils = count(before);
    ASSERT_GT(pupils, 0) << before;

    // The Pupils pane's add button, the first after the two arrows.
    Shot(window, "pupil_dialog_start");
    ASSERT_TRUE(Click(screen.Display(), window, 86, 117));
    ASSERT_TRUE(WaitForWords(window, "pupil_dialog_open", "Add pupil")) << WordsText(ReadWords("pupil_dialog_open"));
    // The first box has the keyboard.
    ASSERT_TRUE(TypeText(screen.Display(), window, "Ada"));
    ASSERT_TRUE(WaitForWords(window, "pupil_dialog_forename", "Reads: Ada"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Tab}));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Tab}));
    ASSERT_TRUE(TypeText(screen.Display(), window, "Lovelace"));
    // The keyboard moves on, so the surname's box is plain enough to read.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Tab}));
    ASSERT_TRUE(WaitForWords(window, "pupil_dialog_typed", "Lovelace"));
    // The dialog's Add button: one button left of Cancel, or under the
    // preview line when the reader misses Cancel.
    const std::vector<Word> words = ReadWords("pupil_dialog_typed");
    const Word* cancel = FindWord(words, "Cancel");
    const Word* reads = FindWord(words, "Reads:");
    ASSERT_TRUE(cancel || reads) << WordsText(words);
    if (cancel)
        ASSERT_TRUE(Click(screen.Display(), window, cancel->CentreX() - 108, cancel->CentreY()));
    else
        ASSERT_TRUE(Click(screen.Display(), window, reads->x + 48, reads->CentreY() + 27));
    std::string added;
    for (int i = 0; i < 600 && count(added = ClassInfo()) != pupils + 1; i++)
        Pause();
    ASSERT_EQ(count(added), pupils + 1) << added;
    Shot(window, "pupil_dialog_added");

    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_z}));
    std::string undone;
    for (int i = 0; i < 600 && count(undone = ClassInfo()) != pupils; i++)
        Pause();
    EXPECT_EQ(count(undone), pupils) << undone;
    // The class's pupils and their sections as they were before.
    EXPECT_EQ(undone.substr(undone.find("Pupils (")), before.substr(before.find("Pupils (")));
    Shot(window, "pupil_dialog_undone");
}
