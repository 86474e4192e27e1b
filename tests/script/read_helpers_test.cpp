// The read helpers on the demonstration school, called from scripts: the
// fields they give, numbering from 1, their refusals, and the sections
// another teacher's subject hides.
#include <gtest/gtest.h>

#include "school/demo_school.h"
#include "script/read_helpers.h"
#include "tests/script/test_registry.h"

namespace {

// Made as a local variable in each test, not through TEST_F, so every test changes its own copy of
// the demonstration school.
struct Helpers : qv::test::ScriptFixture {
    qv::ReportSetView view = qv::MakeDemoReportSetView();
    qv::SchoolInfo school = qv::MakeDemoSchoolInfo();
    // Counted from 0, so scripts see pupil 3 and section 2 as selected.
    int pupil = 2, section = 1;
    std::vector<std::pair<int, int>> lockAsked;

    Helpers()
    {
        // The function captures this and hands out pointers to the fields, so a test can change
        // the view, the pupil or the lock mode after this and the helpers will see it. It also
        // means that a Helpers object must not be copied or moved.
        for (qv::script::Helper& h : qv::script::ReadHelpers([this] {
                 qv::script::ReadSource s;
                 s.view = &view;
                 s.school = &school;
                 s.pupil = pupil;
                 s.section = section;
                 s.sectionLocked = [this](int r, int c) {
                     // Keeps the row and section asked about, counted from 0, and answers that
                     // nothing is locked.
                     lockAsked.push_back({r, c});
                     return false;
                 };
                 return s;
             }))
            engine.AddHelper(std::move(h));
        engine.NewState();
    }
    // What the script prints, one line.
    std::string Print(const std::string& expression)
    {
        // Cleared first so that lines[0] belongs to this expression and not to an earlier run. A
        // script that printed nothing gives empty text.
        lines.clear();
        qv::script::RunResult r = Run("print(" + expression + ")");
        EXPECT_TRUE(r.ok) << expression << ": " << r.error;
        return lines.empty() ? "" : lines[0];
    }
    std::string Failure(const std::string& call)
    {
        // The call is run as it stands, without print, and its error text is what the tests
        // compare.
        qv::script::RunResult r = Run(call);
        EXPECT_FALSE(r.ok) << call;
        return r.error;
    }
};

TEST(ScriptReadHelpers, PupilsAreNumberedFromOneAndTheSelectedOneIsTheDefault)
{
    Helpers h;
    // Counts and names are taken from the demonstration data, not written out, so that data can
    // change as long as it has at least three pupils.
    const std::string count = std::to_string(h.view.pupils.size());
    const qv::ReportPupil& third = h.view.pupils[2];
    const qv::ReportPupil& second = h.view.pupils[1];
    EXPECT_EQ(h.Print("report.get_pupil().number"), "3");
    EXPECT_EQ(h.Print("report.get_pupil().surname"), third.surname);
    // A fraction is cut, not rounded: 2.9 is pupil 2, which is pupils[1].
    EXPECT_EQ(h.Print("report.get_pupil(2.9).forename"), second.forename);
    EXPECT_EQ(h.Print("report.get_pupil('2').number"), "3"); // text isn't a number: the selected pupil
    // 0 is a number, so it is refused; it doesn't stand for the selected pupil as a missing
    // argument does.
    EXPECT_EQ(h.Failure("report.get_pupil(0)"), "report.get_pupil: there's no pupil 0 (this class has " + count + ")");
    EXPECT_EQ(h.Failure("report.get_pupil(" + count + " + 1)"),
        "report.get_pupil: there's no pupil " + std::to_string(h.view.pupils.size() + 1) + " (this class has " + count
            + ")");

    // Every field, in order.
    h.lines.clear();
    ASSERT_TRUE(h.Run("local p = report.get_pupil(2)\n"
                      "print(p.number, p.forename, p.surname, p.known_as, p.name, p.pronouns, p.upn, p.class, p.dob, "
                      "p.sections)").ok);
    // The rules for the fields that are worked out: name is the known-as name, or the forename
    // when that is empty, and class is the pupil's own, or the view's when the pupil has none.
    const std::string name = second.knownAs.empty() ? second.forename : second.knownAs;
    const char* pronouns = second.gender == 0 ? "he" : second.gender == 1 ? "she" : "they";
    std::string cls = second.className.empty() ? h.view.className : second.className;
    ASSERT_EQ(h.lines.size(), 1u);
    // print puts a tab between values. The last one, sections, is a count and not a list.
    EXPECT_EQ(h.lines[0], "2\t" + second.forename + "\t" + second.surname + "\t" + second.knownAs + "\t" + name + "\t"
        + pronouns + "\t" + second.upn + "\t" + cls + "\t" + second.dob + "\t"
        + std::to_string(h.view.layout.sections.size()));

    EXPECT_EQ(h.Print("report.selected().pupil .. ',' .. report.selected().section"), "3,2");
    EXPECT_EQ(h.Print("report.class_info().pupils"), count);
    EXPECT_EQ(h.Print("report.class_info().class"), h.view.className);
    EXPECT_EQ(h.Print("report.class_info().online"), "false");
}

TEST(ScriptReadHelpers, SectionsAndReadingMarkup)
{
    Helpers h;
    const size_t sections = h.view.layout.sections.size();
    EXPECT_EQ(h.Failure("report.get_section(1, 99)"),
        "report.get_section: there's no section 99 (this report has " + std::to_string(sections) + ")");
    EXPECT_EQ(h.Failure("report.get_section(1, 0)"),
        "report.get_section: there's no section 0 (this report has " + std::to_string(sections) + ")");

    // Row 0 and section 1 here are report.get_section(1, 2) in the script. Each [He/She] counts as
    // one word, which makes 6 words in all.
    h.view.rows[0].sections[1].text = "[He/She] tries hard. [He/She] is kind.";
    h.view.rows[0].sections[1].state = qv::SectionState::Finished;
    h.view.rows[0].sections[1].assessment = qv::Assessment::Above;
    h.lines.clear();
    ASSERT_TRUE(h.Run("local s = report.get_section(1, 2)\n"
                      "print(s.number, s.title, s.text, s.reads, s.words, s.state, s.assessment, s.locked)").ok);
    // The first mention is the pupil's name, the next the pronoun.
    const qv::ReportPupil& first = h.view.pupils[0];
    std::string pronoun = first.gender == 0 ? "He" : first.gender == 1 ? "She" : "They";
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_EQ(h.lines[0], "2\t" + h.view.layout.sections[1].title + "\t[He/She] tries hard. [He/She] is kind.\t"
        + (first.knownAs.empty() ? first.forename : first.knownAs) + " tries hard. " + pronoun + " is kind.\t6\tfinished\tabove\tfalse");
    // The lock was asked about with numbers from 0, though the script gave 1 and 2.
    EXPECT_EQ(h.lockAsked.back(), std::make_pair(0, 1));

    // read: the pupil's pronoun; a section past the layout is its last one.
    const qv::ReportPupil& second = h.view.pupils[1];
    std::string his = second.gender == 0 ? "He" : second.gender == 1 ? "She" : "They";
    const std::string twice = "'[He/She] tries hard. [He/She] is kind.'";
    const std::string called = second.knownAs.empty() ? second.forename : second.knownAs;
    EXPECT_EQ(h.Print("report.read(" + twice + ", 2)"), called + " tries hard. " + his + " is kind.");
    // Unlike get_section, read doesn't refuse a section number that is too high, and the result is
    // the same as without one.
    EXPECT_EQ(h.Print("report.read(" + twice + ", 2, 99)"), called + " tries hard. " + his + " is kind.");
    // A number isn't taken as text here, even though Lua could turn it into one.
    EXPECT_EQ(h.Failure("report.read(5)"), "report.read: give the text to read");
    // Done last, because nothing in the view can be read by pupil after this.
    h.view.pupils.clear();
    EXPECT_EQ(h.Failure("report.read('x')"), "report.read: there are no pupils in this class");
}

TEST(ScriptReadHelpers, OthersSubjectsAreHiddenInLockModeTwoExceptInTheTeachersOwnClass)
{
    Helpers h;
    // Every section's subject is another teacher's.
    for (qv::page::Part& part : h.view.layout.parts)
        if (part.kind == qv::page::kTitle)
            part.subject = 42;
    h.view.lockedSubjects = {42};
    const int locked = 1;
    // A grid section would not do here, as the test writes plain text into the section and expects
    // it back.
    ASSERT_FALSE(h.view.layout.sections[locked].grid);
    h.view.rows[0].sections[size_t(locked)].text = "Kept from others.";
    // This is compared with the teacher's ownForm: with 7 the pupil is in the teacher's own class,
    // with 3 in another.
    h.view.pupils[0].form = 7;
    // The bars keep the three values apart, so "||0" means empty text, empty reading and no words.
    const std::string call = "local s = report.get_section(1, " + std::to_string(locked + 1)
        + ")\nprint(s.text .. '|' .. s.reads .. '|' .. s.words)";
    // Hiding empties the text, its reading and its word count together, so none of them gives the
    // text away. The read-only mode doesn't hide anything from a script.
    struct Case {
        int mode, ownForm;
        const char* shows;
    } cases[] = {
        {qv::kLockHidden, 0, "||0"},
        {qv::kLockHidden, 3, "||0"},
        {qv::kLockHidden, 7, "Kept from others.|Kept from others.|3"}, // the teacher's own class
        {qv::kLockReadOnly, 0, "Kept from others.|Kept from others.|3"},
    };
    for (const Case& c : cases) {
        // The helpers aren't made again between cases: they look at the lock mode and the form at
        // each call.
        h.view.lockMode = c.mode;
        h.view.ownForm = c.ownForm;
        h.lines.clear();
        ASSERT_TRUE(h.Run(call).ok);
        ASSERT_EQ(h.lines.size(), 1u);
        EXPECT_EQ(h.lines[0], c.shows) << c.mode << " " << c.ownForm;
    }
}

} // namespace
