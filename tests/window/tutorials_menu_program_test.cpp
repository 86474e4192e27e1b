// Help > Tutorials in the real program signed in to the school server: a
// built-in tutorial chosen there opens a second copy of the program, a
// throw-away window in the demonstration school, which plays it to its end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace qvtest {
namespace {

// The program's argument vector, as the kernel keeps it.
std::vector<std::string> CommandLine(pid_t pid)
{
    std::string bytes = qv::test::FileText("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> out;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            end = bytes.size();
        out.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The copy of the program started with -guest whose data folder is this
// test's (both copies share it), or -1.
pid_t FindGuestCopy(const std::filesystem::path& data)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::vector<std::string> args = CommandLine(std::stoi(name));
        bool guest = false;
        for (const std::string& a : args)
            guest = guest || a == "-guest";
        std::string environ = qv::test::FileText(entry.path() / "environ");
        if (guest && !args.empty() && args[0] == QV_PROGRAM
            && environ.find("QV_DATA_DIR=" + data.string() + '\0') != std::string::npos)
            return std::stoi(name);
    }
    return -1;
}

// A top-level window whose title ends so, as xwininfo lists them; 0 when none.
unsigned long FindWindowEndingWith(const std::string& display, const std::string& ending, std::string& title)
{
    const std::string tree = Output("DISPLAY=" + display + " xwininfo -root -tree");
    for (size_t at = 0; at < tree.size();) {
        size_t end = tree.find('\n', at);
        if (end == std::string::npos)
            end = tree.size();
        const std::string line = tree.substr(at, end - at);
        at = end + 1;
        size_t open = line.find(" \""), close = line.find("\": (");
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        title = line.substr(open + 2, close - open - 2);
        if (title.ends_with(ending))
            return std::stoul(line.substr(line.find("0x")), nullptr, 16);
    }
    title.clear();
    return 0;
}

class TutorialsMenuProgram : public ProgramTest {
protected:
    void TearDown() override
    {
        if (guest > 0)
            kill(guest, SIGKILL);
    }
    bool ClickControl(unsigned long window, const std::string& name)
    {
        int x = 0, y = 0;
        return ControlCentre(name, x, y) && Click(screen.Display(), window, x, y);
    }
    pid_t guest = -1;
};

TEST_F(TutorialsMenuProgram, SignedInATutorialPlaysInAWindowOfItsOwn)
{
    if (qv::test::SchoolServer().http.empty())
        GTEST_SKIP() << "no school server (run the tests through ctest)";
    if (!HaveTesseract())
        GTEST_SKIP() << "no tesseract";
    qv::test::ReturningTeacher teacher = qv::test::LoadSchoolForReturningTeacher("tutmenu");
    ASSERT_FALSE(teacher.code.empty());
    std::filesystem::create_directories(dir / "data/Settings");
    std::string settings = teacher.settings + "tutorial_voice=off\n";
    for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings));
    extraEnv["QV_CONTROLS_EVERY"] = "0.5";

    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    ASSERT_TRUE(ClickControl(window, "toolbar/Help")) << Stderr();
    ASSERT_TRUE(ClickControl(window, "menu/Tutorials"));
    ASSERT_TRUE(ClickControl(window, "menu/A tour of the window"));

    unsigned long tutorialWindow = 0;
    std::string title;
    for (int i = 0; i < 1200 && !tutorialWindow; i++) {
        if (i > 0)
            Pause();
        tutorialWindow = FindWindowEndingWith(screen.Display(), " - tutorial window (nothing here is kept)", title);
    }
    ASSERT_NE(tutorialWindow, 0ul) << "no tutorial window\n" << Stderr();
    guest = FindGuestCopy(dir / "data");
    ASSERT_GT(guest, 0);
    std::vector<std::string> args = CommandLine(guest);
    for (const char* wanted : {"-demo", "-guest", "-run", "tutorial.play name=tour"})
        EXPECT_NE(std::find(args.begin(), args.end(), wanted), args.end()) << wanted;
    // The school's own window stays as it was, signed in.
    EXPECT_NE(FindWindow(screen.Display(), std::string(kTitle) + " - " + teacher.code + " - Logged in as "
                                               + teacher.login),
        0ul);

    // The tour takes a minute or two on a loaded machine; its end shows the popup.
    bool finished = false;
    for (int i = 0; i < 60 && !finished; i++) {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        Picture picture;
        if (!ReadWindowPicture(screen.Display(), tutorialWindow, picture))
            continue;
        ASSERT_TRUE(qv::test::KeepScreenshot(picture, "tutorial-window-end"));
        finished = WordsText(ReadScreenshotWords("tutorial-window-end")).find("Tutorial finished") != std::string::npos;
    }
    EXPECT_TRUE(finished) << "tesseract never read \"Tutorial finished\"";
}

} // namespace
} // namespace qvtest
