// The class-wide views in the real program on a virtual X screen, on the
// demonstration school, with the server's own input devices: GroupWriter
// chooses the boys, takes a text and writes it for them, and says so on the
// status line; a Manager cell makes its pupil and section current. Buttons
// and messages are found and read by their words (tesseract), and the
// program's state is read back through the bridge. Kept as screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mcp/local_http_server.h"
#include "screen_words.h"
#include "program_session.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/pictures.h"

using namespace qvtest;

namespace {

constexpr int kToolbarBottom = 60; // the toolbar's labels are above this line

// The part of the window that differs between two pictures.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box Changed(const Picture& a, const Picture& b)
{
    Box box{b.w, b.h, 0, 0};
    for (int y = 0; y < std::min(a.h, b.h); y++)
        for (int x = 0; x < std::min(a.w, b.w); x++) {
            qv::test::Rgb p = a.At(x, y), q = b.At(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b)
                continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    return box;
}

class ClassViewsTest : public ProgramTest {
protected:
    // The demonstration school with the bridge open to this test.
    unsigned long StartWithBridge(Child& program)
    {
        std::filesystem::create_directories(dir / "data/Settings");
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", BridgeSettings()));
        return StartDemonstration(program);
    }
    // Clicks the toolbar button with that label, then takes the pointer to
    // the status line's far end, so that no tooltip covers what opens.
    bool ClickToolbar(unsigned long window, const std::string& shot, const std::string& label)
    {
        Picture p = Shot(window, shot);
        const std::vector<Word> words = ReadWords(shot, 0, 0, p.w, kToolbarBottom);
        const Word* w = FindWord(words, label);
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY())
            && Scroll(screen.Display(), window, p.w - 4, p.h - 6, 0);
    }
    // The window as it is now, kept: the text box's caret blinks, so it never
    // holds still for Shot.
    Picture Snap(unsigned long window, const std::string& name)
    {
        Picture p;
        EXPECT_TRUE(ReadWindowPicture(screen.Display(), window, p));
        EXPECT_TRUE(qv::test::KeepScreenshot(p, name));
        return p;
    }
    bool WaitForChange(unsigned long window, const Picture& from)
    {
        return WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(from, p) > 100; });
    }
};

} // namespace

TEST_F(ClassViewsTest, GroupWriterWritesForTheBoysAndSaysSo)
{
    Child program;
    unsigned long window = StartWithBridge(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    const Picture before = Shot(window, "groupwriter_before");
    ASSERT_TRUE(ClickToolbar(window, "groupwriter_before", "GroupWriter")) << "no GroupWriter button read";
    ASSERT_TRUE(WaitForChange(window, before));
    Picture open = Shot(window, "groupwriter_open");
    const Box area = Changed(before, open);
    std::vector<Word> words = ReadWords("groupwriter_open", area.x0, area.y0, area.x1, area.y1);

    const Word* boys = FindWord(words, "Boys");
    ASSERT_NE(boys, nullptr) << "no Boys button read";
    ASSERT_TRUE(Click(screen.Display(), window, boys->CentreX(), boys->CentreY()));
    // The text box is the wide field above the preview's label.
    const Word* preview = FindWord(words, "Preview");
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(Click(screen.Display(), window, preview->x + 60, preview->y - 30));
    ASSERT_TRUE(TypeText(screen.Display(), window, "[He/She] has worked hard."));
    Pause();

    Picture typed = Snap(window, "groupwriter_typed");
    words = ReadWords("groupwriter_typed", area.x0, area.y0, area.x1, area.y1);
    const Word* write = nullptr;
    for (const Word& w : words)
        if (w.text == "Write" && LineFrom(words, w).rfind("Write for", 0) == 0)
            write = &w;
    ASSERT_NE(write, nullptr) << "no Write button read";
    EXPECT_EQ(LineFrom(words, *write).rfind("Write for 10 pupils", 0), 0u) << LineFrom(words, *write);
    ASSERT_TRUE(Click(screen.Display(), window, write->CentreX(), write->CentreY()));

    ASSERT_TRUE(WaitForChange(window, typed));
    Picture written = Snap(window, "groupwriter_written");
    words = ReadWords("groupwriter_written", 0, written.h - 40, written.w, written.h);
    const Word* status = FindWord(words, "Written");
    ASSERT_NE(status, nullptr) << "no status read";
    EXPECT_EQ(LineFrom(words, *status).rfind("Written for 10 pupils.", 0), 0u) << LineFrom(words, *status);

    // Ben Barlow, a boy, has it at the end of his first section; Hannah Abbott hasn't.
    EXPECT_NE(BridgeTool("info_report", "{\"pupil\":2,\"section\":1}").find("[He/She] has worked hard."), std::string::npos);
    EXPECT_EQ(BridgeTool("info_report", "{\"pupil\":1,\"section\":1}").find("has worked hard."), std::string::npos);

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

TEST_F(ClassViewsTest, AManagerCellMakesThatPupilAndSectionCurrent)
{
    Child program;
    unsigned long window = StartWithBridge(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    const Picture before = Shot(window, "manager_before");
    ASSERT_TRUE(ClickToolbar(window, "manager_before", "Manager")) << "no Manager button read";
    ASSERT_TRUE(WaitForChange(window, before));
    Picture open = Shot(window, "manager_open");
    const Box area = Changed(before, open);
    std::vector<Word> words = ReadWords("manager_open", area.x0, area.y0, area.x1, area.y1);

    // Jacob Dunmore, fourth by surname, and the Mathematics column.
    const Word* dunmore = FindWordStarting(words, "Dunmore");
    const Word* maths = FindWordStarting(words, "Mathem");
    ASSERT_NE(dunmore, nullptr) << "no pupil row read";
    ASSERT_NE(maths, nullptr) << "no Mathematics heading read";
    ASSERT_TRUE(Click(screen.Display(), window, maths->CentreX(), dunmore->CentreY()));
    ASSERT_TRUE(WaitForChange(window, open));
    Shot(window, "manager_clicked");
    EXPECT_NE(BridgeTool("info_class").find("Selected: pupil 4, section 3"), std::string::npos);

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
