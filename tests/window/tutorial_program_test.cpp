// Tutorials in the real program: the start command plays a run to its end,
// the screen shows the dimming, outline and caption, the user's own keys and
// mouse pause, stop and take over, and the harness's hooks answer as they
// should. Runs are slow on a loaded machine, so every wait is on a file or
// a picture, with generous limits.
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "screen_words.h"
#include "program_session.h"

namespace qvtest {
namespace {

using namespace std::chrono_literals;

class TutorialProgram : public ProgramTest {
protected:
    std::filesystem::path Result() const { return dir / "data/Local/tutorial-result.txt"; }

    // The demonstration school with a start command, voices off.
    unsigned long StartWith(Child& child, const std::string& command, std::map<std::string, std::string> extra = {},
        const std::string& settings = "")
    {
        std::filesystem::create_directories(dir / "data/Settings");
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", "tutorial_voice=off\n" + settings));
        extra["QV_RUN_COMMAND"] = command;
        if (!Start(child, {"-demo"}, extra))
            return 0;
        unsigned long window = WaitForWindow(screen.Display(), kTitle, 60);
        return window && WaitForPicture(window, [](const Picture& p) { return p.w > 800 && p.h > 500; }) ? window : 0;
    }


    // The caption panel is up: its own colour fills a wide band low in the window.
    static bool CaptionShows(const Picture& p)
    {
        int count = 0;
        for (int y = p.h / 2; y < p.h; y += 2)
            for (int x = 0; x < p.w; x += 2) {
                qv::test::Rgb c = p.At(x, y);
                count += std::abs(c.r - 24) < 14 && std::abs(c.g - 28) < 14 && std::abs(c.b - 37) < 14;
            }
        return count > 2000;
    }
    static int AmberPixels(const Picture& p)
    {
        int count = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                qv::test::Rgb c = p.At(x, y);
                count += c.r > 150 && c.g > 110 && c.g < 215 && c.b < 60 && c.r - c.b > 120;
            }
        return count;
    }
    // Dimmed: the page's white is nowhere outside the outline.
    static int WhitePixels(const Picture& p)
    {
        int count = 0;
        for (int y = 0; y < p.h; y += 2)
            for (int x = 0; x < p.w; x += 2) {
                qv::test::Rgb c = p.At(x, y);
                count += c.r > 250 && c.g > 250 && c.b > 250;
            }
        return count;
    }
    std::string Words(const std::string& name)
    {
        std::string all;
        for (const Word& w : ReadWords(name))
            all += w.text + " ";
        return all;
    }
    // The follow panel's green feedback text.
    static int GreenPixels(const Picture& p)
    {
        int count = 0;
        for (int y = p.h / 2; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                qv::test::Rgb c = p.At(x, y);
                count += std::abs(c.r - 120) < 12 && std::abs(c.g - 230) < 12 && std::abs(c.b - 140) < 12;
            }
        return count;
    }
};

TEST_F(TutorialProgram, TheTourPlaysToItsEndWithHighlightAndCaption)
{
    Child child;
    unsigned long window = StartWith(child, "tutorial.play name=tour fixed=30");
    ASSERT_NE(window, 0u) << Stderr();
    // The first highlight: the Pupils panel outlined, the rest dimmed, and its caption.
    Picture shot;
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) {
        if (!CaptionShows(p) || AmberPixels(p) < 200)
            return false;
        shot = p;
        return true;
    })) << "no highlight and caption came";
    EXPECT_TRUE(qv::test::KeepScreenshot(shot, "tutorial-highlight"));
    std::string words = Words("tutorial-highlight");
    EXPECT_TRUE(words.find("Pupils") != std::string::npos || words.find("class") != std::string::npos
        || words.find("tour") != std::string::npos)
        << words;
    EXPECT_EQ(WaitForFile(Result(), 280), "Tutorial finished.\n");
}

TEST_F(TutorialProgram, SpacePausesAndEscapeStops)
{
    Child child;
    // The controls list says what the bar shows: the test waits on that.
    unsigned long window = StartWith(child, "tutorial.play name=tour", {{"QV_CONTROLS_EVERY", "0.5"}});
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(WaitForPicture(window, CaptionShows));
    const std::filesystem::path list = dir / "data/Local/controls.txt";
    auto listed = [&](const std::string& name) {
        return qv::test::FileText(list).find(name + "\t") != std::string::npos;
    };
    // A key sent just as the window takes the keyboard can be lost: sent again
    // only while the program still shows no Resume ten seconds on.
    for (int i = 0; i < 6 && !listed("tutorialbar/Resume"); i++) {
        ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_space}));
        for (int wait = 0; wait < 100 && !listed("tutorialbar/Resume"); wait++)
            Pause();
    }
    int x = 0, y = 0;
    ASSERT_TRUE(ControlCentre("tutorialbar/Resume", x, y)) << "not paused\n" << Stderr();
    // Paused, the picture holds still; each reading is of a fresh picture, a
    // second apart, so that something passing over the bar has gone.
    bool read = false;
    for (int i = 0; i < 10 && !read; i++) {
        if (i > 0)
            std::this_thread::sleep_for(1s);
        Picture paused;
        ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, paused));
        ASSERT_TRUE(qv::test::KeepScreenshot(paused, "tutorial-paused"));
        // The bar's corner alone: tesseract reads its small text better without the rest.
        std::vector<Word> words = ReadWords("tutorial-paused", paused.w / 2, paused.h - 80, paused.w, paused.h);
        read = FindWordStarting(words, "Paused") && FindWordStarting(words, "Resume"); // the colon may part
    }
    EXPECT_TRUE(read) << "Paused: and Resume weren't read";
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    bool resumed = false;
    for (int i = 0; i < 600 && !resumed; i++) {
        Pause();
        resumed = !qv::test::FileText(list).empty() && !listed("tutorialbar/Resume");
    }
    ASSERT_TRUE(resumed) << "Resume didn't take";
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape}));
    EXPECT_EQ(WaitForFile(Result(), 60), "Tutorial stopped.\n");
}

TEST_F(TutorialProgram, OnlyAQuickLongMoveTakesOver)
{
    // A run that waits far longer than the test takes, so it can only end by the mouse.
    const std::filesystem::path run = dir / "held.run";
    ASSERT_TRUE(qv::test::WriteWholeFile(run, "{\"caption\": \"Moving the mouse quickly takes over.\"}\n"
                                              "{\"wait\": 3600}\n"));
    Child child;
    // The controls list shows the tutorial bar once the run plays.
    unsigned long window =
        StartWith(child, "tutorial.play file=\"" + run.string() + "\"", {{"QV_CONTROLS_EVERY", "0.5"}});
    ASSERT_NE(window, 0u) << Stderr();
    int x = 0, y = 0;
    ASSERT_TRUE(ControlCentre("tutorialbar/window", x, y)) << qv::test::FileText(Result()) << Stderr();
    std::this_thread::sleep_for(3s); // past the grace
    // 300 pixels spread out over seven seconds, in steps each timed on its own
    // so a stalled test never sends several at once, doesn't take over (a frame
    // stalled for three seconds still sees under 150 of them)...
    for (int x0 = 400; x0 < 700; x0 += 5)
        ASSERT_TRUE(MovePointerOver(screen.Display(), window, x0, 400, x0 + 5, 400, 1, 0.12));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(std::filesystem::exists(Result()));
    // ...the same 300 pixels within 0.3 s does. A loaded machine may take the
    // moves in frames more than half a second apart, when they are no longer
    // quick to the program: then the quick move is made again.
    for (int i = 0; i < 10 && !std::filesystem::exists(Result()); i++) {
        ASSERT_TRUE(MovePointerOver(screen.Display(), window, i % 2 ? 400 : 700, 400, i % 2 ? 700 : 400, 400, 6, 0.3));
        for (int wait = 0; wait < 30 && !std::filesystem::exists(Result()); wait++)
            Pause();
    }
    EXPECT_EQ(WaitForFile(Result(), 60), "You've taken over: carry on from here.\n");
}

TEST_F(TutorialProgram, AnUnknownNameLeavesTheFailedLine)
{
    Child child;
    ASSERT_NE(StartWith(child, "tutorial.play name=nosuch"), 0u) << Stderr();
    EXPECT_EQ(WaitForFile(Result(), 120), "Failed: There's no built-in tutorial called \"nosuch\": tour, start, "
                                          "banks, markup, groupwriter, progress, printing, layouts, admin.\n");
}

TEST_F(TutorialProgram, TheControlsListAndTheTestDrop)
{
    Child child;
    std::filesystem::path picture = dir / "pic,1.png";
    // Small enough that the page with the sections shows below the front page.
    ASSERT_NE(StartWith(child, "tutorial.controls delay=1", {{"QV_TEST_DROP", "400,300," + picture.string()}},
                  "report_zoom=0.3\nfit_width=false\n"),
        0u)
        << Stderr();
    std::string controls = WaitForFile(dir / "data/Local/controls.txt", 120);
    for (const char* name : {"Pupils/next\t", "toolbar/Manager\t", "Report/section:English\t", "Report/fav\t",
             "Report/undo\t"})
        EXPECT_NE(controls.find(name), std::string::npos) << name << "\n" << controls;
    // Lines are "name<tab>x,y wxh".
    size_t tab = controls.find('\t');
    ASSERT_NE(tab, std::string::npos);
    std::string place = controls.substr(tab + 1, controls.find('\n') - tab - 1);
    EXPECT_NE(place.find(','), std::string::npos);
    EXPECT_NE(place.find('x'), std::string::npos);

    // The drop fires once, when the marker appears, and takes the marker away.
    std::filesystem::path marker = dir / "data/Local/drop-now";
    ASSERT_TRUE(qv::test::WriteWholeFile(marker, ""));
    auto end = std::chrono::steady_clock::now() + 60s;
    while (std::filesystem::exists(marker) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_TRUE(qv::test::WriteWholeFile(marker, ""));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "a second drop happened";
}

// The tour plan followed by hand: each step's click or keys, then its green
// "Well done." on the panel; after the last, the follow bar is gone.
TEST_F(TutorialProgram, TheTourIsFollowedByHand)
{
    Child child;
    unsigned long window = StartWith(child, "tutorial.follow", {{"QV_CONTROLS_EVERY", "0.5"}});
    ASSERT_NE(window, 0u) << Stderr();
    auto well = [&](const char* name) {
        Picture shot;
        bool seen = WaitForPicture(window, [&](const Picture& p) {
            shot = p;
            return GreenPixels(p) > 60;
        });
        qv::test::KeepScreenshot(shot, name);
        return seen;
    };
    auto nextStep = [&] { return WaitForPicture(window, [](const Picture& p) { return GreenPixels(p) < 10; }); };
    int x = 0, y = 0;
    // The follow bar is up, so the plan's set-up (the first pupil) is done.
    ASSERT_TRUE(ControlCentre("followbar/Stop", x, y)) << Stderr();
    ASSERT_TRUE(ControlCentre("Pupils/next", x, y)) << Stderr();
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    ASSERT_TRUE(well("follow-step1"));
    ASSERT_TRUE(nextStep());
    ASSERT_TRUE(ControlCentre("Report/section:English", x, y));
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_End}));
    ASSERT_TRUE(well("follow-step2"));
    ASSERT_TRUE(nextStep());
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_z}));
    ASSERT_TRUE(well("follow-step3"));
    ASSERT_TRUE(nextStep());
    ASSERT_TRUE(ControlCentre("toolbar/View", x, y));
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    ASSERT_TRUE(well("follow-step4"));
    const std::filesystem::path map = dir / "data/Local/controls.txt";
    bool gone = false;
    for (int i = 0; i < 300 && !gone; i++) {
        std::this_thread::sleep_for(200ms);
        std::string controls = qv::test::FileText(map);
        gone = !controls.empty() && controls.find("followbar/") == std::string::npos;
    }
    EXPECT_TRUE(gone) << qv::test::FileText(map);
}

// A recording made by hand is saved as a run of JSON lines and plays back.
TEST_F(TutorialProgram, ARecordingIsSavedAndPlaysBack)
{
    Child child;
    unsigned long window = StartWith(child, "tutorial.record", {{"QV_CONTROLS_EVERY", "0.5"}});
    ASSERT_NE(window, 0u) << Stderr();
    int x = 0, y = 0, px = 0, py = 0;
    ASSERT_TRUE(ControlCentre("tutorialrec/Stop and save", x, y)) << Stderr(); // recording
    ASSERT_TRUE(ControlCentre("Pupils/next", x, y)) << Stderr();
    ASSERT_TRUE(ControlCentre("Pupils/prev", px, py));
    ASSERT_TRUE(DoubleClick(screen.Display(), window, x, y));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Drag(screen.Display(), window, x, y, px, py));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(TypeText(screen.Display(), window, "Hi"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_BackSpace}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(TypeText(screen.Display(), window, "o"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_z}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(ControlCentre("tutorialrec/Stop and save", x, y));
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    const std::filesystem::path file = dir / "data/Settings/tutorials/My tutorial.run";
    std::string text = WaitForFile(file, 60);
    ASSERT_FALSE(text.empty());
    child.Kill();

    // Every line is JSON to an independent reader.
    std::filesystem::path lines = dir / "lines.txt";
    ASSERT_EQ(std::system(("jq -c . < '" + file.string() + "' > '" + lines.string() + "'").c_str()), 0) << text;
    std::string compact = qv::test::FileText(lines);
    EXPECT_NE(compact.find(R"("click":"Pupils/next")"), std::string::npos) << compact;
    EXPECT_NE(compact.find(R"("double":true)"), std::string::npos) << compact;
    EXPECT_NE(compact.find(R"("drag":{"from":"Pupils/next","to":"Pupils/prev"})"), std::string::npos) << compact;
    EXPECT_NE(compact.find(R"("text":"Ho")"), std::string::npos) << compact;
    EXPECT_NE(compact.find(R"("key":"Ctrl+Z")"), std::string::npos) << compact;

    std::filesystem::remove(Result());
    Child again;
    ASSERT_NE(StartWith(again, "tutorial.play file=\"" + file.string() + "\""), 0u) << Stderr();
    EXPECT_EQ(WaitForFile(Result(), 120), "Tutorial finished.\n");
}

// Each built-in run on a fresh demonstration school, to its end.
class BuiltInRunPlays : public TutorialProgram, public testing::WithParamInterface<const char*> {};

TEST_P(BuiltInRunPlays, ToTutorialFinished)
{
    Child child;
    // Ten frames a second of run time, however slowly a loaded machine draws them.
    ASSERT_NE(StartWith(child, std::string("tutorial.play name=") + GetParam() + " fixed=10"), 0u) << Stderr();
    EXPECT_EQ(WaitForFile(Result(), 280), "Tutorial finished.\n") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Nine, BuiltInRunPlays,
    testing::Values("tour", "start", "banks", "markup", "groupwriter", "progress", "printing", "layouts", "admin"),
    [](const testing::TestParamInfo<const char*>& run) { return std::string(run.param); });

} // namespace
} // namespace qvtest
