// The main window and the windows its toolbar opens, at the first size of
// 1280 x 900 on the demonstration school: no button's words and no combo
// box's shown choice are cut short, as the program's own controls map sees
// them while it writes controls.txt.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/support/pictures.h"

using namespace qvtest;

namespace {

class CutLabelsTest : public ProgramTest {
protected:
    std::string Controls() const { return qv::test::FileText(dir / "data/Local/controls.txt"); }
    // Until controls.txt names a control that starts so; false after a minute.
    bool WaitForControl(const std::string& start)
    {
        for (int i = 0; i < 600; i++) {
            const std::string text = Controls();
            if (text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos)
                return true;
            Pause();
        }
        return false;
    }
    // Until the program has written controls.txt twice more, so that a whole
    // frame drawn after now is in it; false after a minute.
    bool WaitForTwoWrites()
    {
        const std::filesystem::path file = dir / "data/Local/controls.txt";
        for (int writes = 0, i = 0; writes < 2; i++) {
            std::error_code ec;
            const auto before = std::filesystem::last_write_time(file, ec);
            for (;; i++) {
                if (i >= 600)
                    return false;
                Pause();
                if (std::filesystem::last_write_time(file, ec) != before)
                    break;
            }
            writes++;
        }
        return true;
    }
    // Runs a command through the palette, typed there once the palette shows.
    bool RunFromPalette(unsigned long window, const std::string& line)
    {
        return PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p})
            && WaitForControl("commandpalette/") && TypeText(screen.Display(), window, line) && WaitForTwoWrites()
            && PressKeys(screen.Display(), window, {XK_Return});
    }
};

} // namespace

TEST_F(CutLabelsTest, NoLabelIsCutInTheMainWindowsAtTheFirstSize)
{
    extraEnv["QV_CONTROLS_EVERY"] = "0.3";
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Picture main = Shot(window, "cut_labels_main");
    ASSERT_EQ(main.w, 1280);
    ASSERT_EQ(main.h, 900);
    ASSERT_TRUE(WaitForControl("Banks/")) << Controls();

    struct Opened {
        const char* command;
        const char* window;
    } opened[] = {
        {"window.manager", "Manager/window"},
        {"window.assessment", "Assessments/window"},
        {"window.groupwriter", "GroupWriter/window"},
        {"spelling.check", "Spellchecker/window"},
    };
    for (const Opened& o : opened) {
        ASSERT_TRUE(RunFromPalette(window, o.command)) << o.command;
        EXPECT_TRUE(WaitForControl(o.window)) << o.command << "\n" << Controls();
    }
    ASSERT_TRUE(WaitForTwoWrites());
    EXPECT_EQ(CutLabels(), std::vector<std::string>{}) << Controls();

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
