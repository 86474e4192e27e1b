// The information commands on the demonstration school, and what they keep
// from a teacher who may not see another teacher's subject.
#include "tests/commands/app/command_fixture.h"

using qv::test::CommandTest;

// Commands count pupils and sections from 1, while At(row, section) counts from 0, so pupil=2 here
// is row 1 and the section set up through At(1, 3) is printed as number 4.
TEST_F(CommandTest, InfoPupilGivesTheNameAndEverySectionsProgress)
{
    At(1, 3).text = "[forename] sings well.";
    At(1, 3).state = qv::SectionState::Started;
    At(1, 3).assessment = qv::Assessment::Above;
    qv::cmd::Result r = Run("info.pupil pupil=2");
    ASSERT_TRUE(r.ok);
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line. The count of 8 below is the name and seven
    // sections, so lines[n] is section n, and a last line without its newline would be dropped and
    // make the count fail.
    for (size_t start = 0, end; (end = r.text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Benjamin Barlow (known as Ben), male");
    EXPECT_EQ(lines[4], "4 Religious Education: started, above, 3 words");
    EXPECT_EQ(lines[6], "6 Behaviour for learning: empty, none, 0 words");

    // The expected start is exactly 30 characters long, so the next check can ask for "they" at
    // position 30, the place where other pupils have "male" or "female".
    EXPECT_EQ(Run("info.pupil pupil=9").text.substr(0, 30), "Sidney Ingram (known as Sid), ");
    EXPECT_EQ(Run("info.pupil pupil=9").text.find("they\n"), 30u);
    EXPECT_EQ(Run("info.pupil pupil=1").text.substr(0, 22), "Hannah Abbott, female\n");

    // A long title cuts its line, which still ends.
    app.view.layout.sections[0].title = std::string(300, 'T');
    std::string text = Run("info.pupil pupil=1").text;
    size_t first = text.find('\n');
    size_t second = text.find('\n', first + 1);
    // Measured from one newline to the next, so 255 is 254 characters of the first section's line
    // and its closing newline. The 300 letters of the title can't all fit, and the newline must
    // survive the cut.
    EXPECT_EQ(second - first, 255u);
}

TEST_F(CommandTest, InfoReportGivesTheMarkupAndHowItReads)
{
    At(0, 1).text = "[forename] reads [b]well[/b].";
    EXPECT_EQ(Run("info.report pupil=1 section=2").text, "markup: [forename] reads [b]well[/b].\nreads: Hannah reads well.");

    // A stored grid has a tab between boxes and a line break between rows. Row 2 holds a tick box
    // and row 3 a typed box, whose stored form must come out as the word "Hi".
    At(0, 5).text = "Aspect\tAlways\r\nListens\t=!6\r\nShares\t$SGk=";
    // The command first lists the boxes by row and column, counted from 1, then how the grid
    // reads: a ticked box reads as the heading of its column, so row 2 gives "Listens: Always",
    // and a typed box adds its words after that heading.
    EXPECT_EQ(Run("info.report pupil=1 section=6").text,
        "grid (change with section.grid):\n"
        "row 1: [1 fixed: Aspect] [2 fixed: Always]\n"
        "row 2: [1 fixed: Listens] [2 ticked: tick 1]\n"
        "row 3: [1 fixed: Shares] [2 text: Hi]\n"
        "reads:\nListens: Always\nShares: Always: Hi\n");
}

TEST_F(CommandTest, InfoClassNumbersTheSectionsAndPupils)
{
    // Only one limit is set on each section, to show how the other prints: a maximum alone gives
    // "0 to 80", a minimum alone "20 to any".
    app.view.layout.sections[1].maxWords = 80;
    app.view.layout.sections[2].minWords = 20;
    app.view.layouts.push_back(app.view.layout);
    app.view.rows[2].layout = 0;
    // Both are indexes from 0, so 1 and 2 must print as pupil 2 and section 3.
    app.pupil = 1;
    app.section = 2;
    std::string text = Run("info.class").text;
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the text begins with and leaves the pupils' lines to the checks below.
    EXPECT_EQ(text.rfind("Class: Year 4 Oak, report set: Summer 2027\nSelected: pupil 2, section 3\nSections:\n"
                         "  1 Personal, Social and Emotional Development\n  2 English (0 to 80 words)\n"
                         "  3 Mathematics (20 to any words)\n  4 Religious Education\n  5 Science\n"
                         "  6 Behaviour for learning (a grid: info.report shows its boxes, section.grid changes them)\n",
                  0),
        0u)
        << text;
    EXPECT_NE(text.find("\nPupils (24):\n  1 Hannah Abbott (she): "), std::string::npos);
    // The third pupil was pointed at layouts[0] above. The match runs on into Jacob's line to
    // prove that the note stands at the end of the line just before his.
    EXPECT_NE(text.find(" sections finished, has its own layout\n  4 Jacob Dunmore (he)"), std::string::npos);
    EXPECT_NE(text.find("\n  9 Sidney Ingram (they): "), std::string::npos);

    // app.pupil is still 1 when the class becomes empty, so the command has to notice that the
    // index has no pupil behind it and leave out the whole "Selected" line.
    app.view.pupils.clear();
    app.view.rows.clear();
    app.view.past = true;
    text = Run("info.class").text;
    EXPECT_EQ(text.find("Selected: pupil "), std::string::npos);
    EXPECT_EQ(text.rfind("Class: Year 4 Oak, report set: Summer 2027 (read-only: nothing can be changed)\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 13), "\nPupils (0):\n");
}

namespace {

// Science belongs to another teacher, whose subjects this teacher may not see.
class HiddenTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // Counts title parts only, because the second half of the condition runs just for those.
        // The fifth title, number 4 from 0, is the one given the locked subject.
        int title = 0;
        for (qv::page::Part& part : app.view.layout.parts)
            if (part.kind == qv::page::kTitle && title++ == 4)
                part.subject = 50;
        app.view.lockedSubjects = {50};
        app.view.lockMode = 2;
        app.view.ownForm = 3;
        app.view.pupils[1].form = 3; // Ben is in the teacher's own class
        // Science is finished for every pupil, so a command that leaked it would show "finished"
        // or count one section too many.
        for (qv::ReportRow& row : app.view.rows)
            row.sections[4].state = qv::SectionState::Finished;
    }
};

} // namespace

TEST_F(HiddenTest, NoInformationCommandShowsAHiddenSection)
{
    EXPECT_EQ(Run("info.report pupil=1 section=5").text, "Only the teachers of this subject can see this section.");
    EXPECT_TRUE(Run("info.report pupil=2 section=5").ok); // the teacher's own class

    std::string pupil = Run("info.pupil pupil=1").text;
    EXPECT_NE(pupil.find("\n5 Science: hidden (another teacher's subject)\n"), std::string::npos) << pupil;
    EXPECT_EQ(pupil.find("\n5 Science: finished"), std::string::npos);
    EXPECT_NE(Run("info.pupil pupil=2").text.find("\n5 Science: finished"), std::string::npos);

    // Works out the expected count from the data itself. For a pupil whose Science is hidden,
    // section index 4 is left out, as it must be from the command's own count.
    auto finished = [this](int row, bool withScience) {
        int n = 0;
        for (int k = 0; k < 7; k++)
            n += (k != 4 || withScience) && At(row, k).state == qv::SectionState::Finished;
        return std::to_string(n);
    };
    std::string cls = Run("info.class").text;
    // The total drops as well: 6 sections and "1 hidden" for Hannah, against 7 and no such note
    // for Ben, whose form matches the teacher's own.
    EXPECT_NE(cls.find("\n  1 Hannah Abbott (she): " + finished(0, false) + " of 6 sections finished, 1 hidden\n"),
        std::string::npos) << cls;
    EXPECT_NE(cls.find("\n  2 Benjamin Barlow (he): " + finished(1, true) + " of 7 sections finished\n"),
        std::string::npos) << cls;

    // Writing to the hidden section gets the same answer as reading it.
    EXPECT_EQ(Run("section.set_text pupil=1 section=5 text=x").text, "Only the teachers of this subject can see this section.");
}
