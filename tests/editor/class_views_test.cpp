// The rules of the class-wide views, on a small hand-made class: the
// Manager's headings, counts and words; the Assessments view's counters and
// cycle; GroupWriter's quick choices, its choice following the pupils and
// its section; and the words and ids of pupils' layout changes.
#include <gtest/gtest.h>

#include "editor/assessments_table.h"
#include "editor/group_writer.h"
#include "editor/manager_table.h"
#include "editor/pupil_layouts.h"
#include "server/readers.h"
#include "tests/editor/markup_test_pupils.h"
#include "tests/support/support.h"

using namespace qv;
using qv::test::MakePupil;

namespace {

ReportSection Written(const char* title, int32_t subject) { return {title, "", subject, 0, 0, false}; }

Section Text(std::string text, SectionState state, Assessment a = Assessment::None, std::string result = "")
{
    Section s;
    s.text = std::move(text);
    s.state = state;
    s.assessment = a;
    s.result = std::move(result);
    return s;
}

// Three report sections, the last a grid. Tom and Zoë use the class's
// layout; Sam's own layout has Mathematics and English only.
ReportSetView SmallClass()
{
    ReportSetView view;
    view.className = "Owls";
    view.layout.sections = {Written("Mathematics", 20), Written("English", 17), Written("Behaviour", 30)};
    view.layout.sections[2].grid = true;
    ReportLayout own;
    own.name = "Infants";
    own.sections = {Written("English", 17), Written("Mathematics", 20)};
    view.layouts = {own};
    view.pupils = {MakePupil("Thomas", "Brown", 0, "Tom"), MakePupil("Zoë", "Ng", 1), MakePupil("Sam", "Okafor", 2)};
    for (size_t i = 0; i < view.pupils.size(); i++)
        view.pupils[i].student = int32_t(100 + i);
    view.rows.resize(3);
    view.rows[0].sections = {Text("[forename] works hard.", SectionState::Finished, Assessment::Above, "6b"),
        Text("Reads well.", SectionState::Finished, Assessment::At), Text("~|~", SectionState::Started)};
    view.rows[1].sections = {Text("", SectionState::Empty, Assessment::Below), Text("Writes.", SectionState::Started),
        Text("", SectionState::Empty)};
    view.rows[2].layout = 0;
    view.rows[2].sections = {Text("Likes stories.", SectionState::Finished, Assessment::At),
        Text("", SectionState::Finished)};
    view.rows[0].document = 500;
    view.rows[2].document = 502;
    return view;
}

} // namespace

TEST(ManagerTable, HeadingsAreCutAfterNineBytesButNeverInsideACharacter)
{
    struct Case {
        const char* title;
        const char* heading;
    } cases[] = {
        {"Humanities", "Humanities"},                   // 10 bytes: whole
        {"Mathematics", "Mathemati\xE2\x80\xA6"},       // 11: 9 bytes and the ellipsis
        {"Ελληνικά μαθήματα", "Ελλη\xE2\x80\xA6"},      // two-byte letters: 8 bytes
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::ColumnHeading(c.title), c.heading) << c.title;
}

TEST(ManagerTable, CountsTheSectionsEachPupilHasAndTheirWords)
{
    ReportSetView view = SmallClass();
    SchoolInfo school;
    editor::ManagerTable table = editor::MakeManagerTable(view, {2, 0, 1}, true,
        [&](int row, int box) { return editor::SectionWords(view, school, row, box, true); });
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].row, 2);
    EXPECT_EQ(table.rows[0].name, "Okafor, Sam");
    EXPECT_EQ(table.rows[1].name, "Brown, Tom");

    // Sam's layout lacks the grid: no cell there, the rest by subject.
    const editor::ManagerRow& sam = table.rows[0];
    EXPECT_EQ(sam.cells[0].box, 1);
    EXPECT_EQ(sam.cells[1].box, 0);
    EXPECT_EQ(sam.cells[2].box, -1);
    EXPECT_EQ(sam.finished, 2);
    EXPECT_EQ(sam.cells[1].words, 2);
    // Names count as the words they become; a grid and an empty text count none.
    const editor::ManagerRow& tom = table.rows[1];
    EXPECT_EQ(tom.cells[0].words, 3); // "Thomas works hard."
    EXPECT_EQ(tom.cells[2].words, 0);
    EXPECT_EQ(table.rows[2].cells[0].words, 0);
    view.pupils[0].forename = "Mary Ann";
    view.pupils[0].knownAs.clear();
    EXPECT_EQ(editor::SectionWords(view, school, 0, 0, true), 4);

    EXPECT_EQ(table.sections, 8);
    EXPECT_EQ(table.finished, 4);
    EXPECT_EQ(editor::ManagerSummary("Owls", 3, table), "Owls  -  3 pupils  -  4 of 8 sections finished (50%)");
    EXPECT_EQ(editor::ManagerCellTip(tom.name, "Mathematics", tom.cells[0]),
        "Brown, Tom - Mathematics\nFinished, 3 words, ABOVE");
    EXPECT_EQ(editor::ManagerCellTip("Zoë Ng", "English", table.rows[2].cells[1]), "Zoë Ng - English\nStarted, 1 words");
}

TEST(ManagerTable, KeptCountsFollowTheTextAndThePupilTheyAreReadFor)
{
    ReportSetView view = SmallClass();
    SchoolInfo school;
    editor::WordCounts counts;
    EXPECT_EQ(counts.Count(view, school, 0, 0, true), 3);
    EXPECT_EQ(counts.Count(view, school, 0, 2, true), 0) << "a grid";
    counts.EndFrame();
    view.rows[0].sections[0].text += " Always.";
    EXPECT_EQ(counts.Count(view, school, 0, 0, true), 4);
    view.pupils[0].forename = "Mary Ann";
    EXPECT_EQ(counts.Count(view, school, 0, 0, true), 5) << "the name is read again";
    counts.EndFrame();
    counts.EndFrame(); // nothing asked: forgotten, and counted afresh
    EXPECT_EQ(counts.Count(view, school, 0, 0, true), editor::SectionWords(view, school, 0, 0, true));
}

TEST(ManagerTable, PercentagesRoundDownAndAClassWithoutSectionsIsNoneOfNone)
{
    ReportSetView view = SmallClass();
    view.pupils.resize(1);
    view.rows.resize(1);
    auto none = [](int, int) { return 0; };
    editor::ManagerTable one = editor::MakeManagerTable(view, {0}, false, none);
    EXPECT_EQ(one.rows[0].name, "Tom Brown");
    EXPECT_EQ(editor::ManagerSummary("Owls", 1, one), "Owls  -  1 pupils  -  2 of 3 sections finished (66%)");
    view.layout.sections.clear();
    EXPECT_EQ(editor::ManagerSummary("Owls", 1, editor::MakeManagerTable(view, {0}, false, none)),
        "Owls  -  1 pupils  -  0 of 0 sections finished (0%)");
}

TEST(AssessTable, CountsEachSectionsJudgementsAndCyclesThem)
{
    ReportSetView view = SmallClass();
    editor::AssessTable table = editor::MakeAssessTable(view, {0, 1, 2}, false);
    using Counts = std::array<int, 3>;
    EXPECT_EQ(table.counts[0], (Counts{1, 0, 1})); // Zoë below, Tom above
    EXPECT_EQ(table.counts[1], (Counts{0, 2, 0})); // Tom, and Sam in his own layout's first box
    EXPECT_EQ(table.counts[2], (Counts{0, 0, 0})); // Sam lacks it; the others unjudged
    EXPECT_EQ(table.rows[2].cells[2].box, -1);
    EXPECT_EQ(table.rows[0].cells[0].result, "6b");

    EXPECT_STREQ(editor::NextLevelWord(Assessment::None), "below");
    EXPECT_STREQ(editor::NextLevelWord(Assessment::Below), "at");
    EXPECT_STREQ(editor::NextLevelWord(Assessment::At), "above");
    EXPECT_STREQ(editor::NextLevelWord(Assessment::Above), "none");
    const char* entries[] = {"none", "none", "below", "at", "above", "above"};
    for (int entry = -1; entry <= 4; entry++)
        EXPECT_STREQ(editor::LevelWord(entry), entries[entry + 1]) << entry;
}

TEST(GroupWriterRules, EachQuickChoiceReplacesTheChoiceWithExactlyItsPupils)
{
    ReportSetView view = SmallClass();
    using editor::GroupChoice;
    using Chosen = std::vector<char>;
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::All), (Chosen{1, 1, 1}));
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::None), (Chosen{0, 0, 0}));
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::Boys), (Chosen{1, 0, 0}));
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::Girls), (Chosen{0, 1, 0}));
    // Not started: the section is there and holds no text, whatever its
    // state (Sam's empty one is marked finished).
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::NotStarted), (Chosen{0, 1, 1}));
    EXPECT_EQ(editor::ChoosePupils(view, 1, GroupChoice::NotStarted), (Chosen{0, 0, 0}));
    EXPECT_EQ(editor::ChoosePupils(view, 2, GroupChoice::NotStarted), (Chosen{0, 1, 0})) << "Sam lacks it";
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::Below), (Chosen{0, 1, 0}));
    EXPECT_EQ(editor::ChoosePupils(view, 1, GroupChoice::At), (Chosen{1, 0, 1}));
    EXPECT_EQ(editor::ChoosePupils(view, 0, GroupChoice::Above), (Chosen{1, 0, 0}));
}

TEST(GroupWriterRules, TheChoiceStaysWithItsPupilsWhenTheClassIsBuiltAgain)
{
    ReportSetView view = SmallClass();
    std::vector<char> chosen = {0, 1, 1}; // Zoë and Sam, chosen before their ids were known
    std::vector<int32_t> students;
    editor::FollowPupils(chosen, students, view.pupils);
    EXPECT_EQ(students, (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(chosen, (std::vector<char>{0, 1, 1}));

    // Rebuilt in another order, with a new pupil first and Zoë gone.
    std::vector<ReportPupil> rebuilt = {MakePupil("Ada", "Lovelace", 1), view.pupils[2], view.pupils[0]};
    rebuilt[0].student = 103;
    editor::FollowPupils(chosen, students, rebuilt);
    EXPECT_EQ(chosen, (std::vector<char>{0, 1, 0})) << "only Sam, in his new place";
    EXPECT_EQ(students, (std::vector<int32_t>{103, 102, 100}));

    // A pupil not yet on the school server is never taken for another.
    rebuilt[0].student = 0;
    chosen = {1, 1, 0};
    editor::FollowPupils(chosen, students, rebuilt);
    EXPECT_EQ(chosen, (std::vector<char>{0, 1, 0}));

    // The demonstration school's pupils have no ids: the choice keeps its places.
    std::vector<ReportPupil> demo(4);
    std::vector<char> demoChosen = {1, 0};
    std::vector<int32_t> demoIds;
    editor::FollowPupils(demoChosen, demoIds, demo);
    EXPECT_EQ(demoChosen, (std::vector<char>{1, 0, 0, 0}));
}

TEST(GroupWriterRules, SectionArgumentsPreviewAndLabel)
{
    ReportSetView view = SmallClass();
    EXPECT_EQ(editor::WritableSection(view, 2), 0) << "a grid moves on to the next, round to the first";
    EXPECT_EQ(editor::WritableSection(view, 9), 0);
    EXPECT_EQ(editor::WritableSection(view, 1), 1);
    EXPECT_EQ(editor::WritableSection(view, -4), 0);
    for (ReportSection& s : view.layout.sections)
        s.grid = true;
    EXPECT_EQ(editor::WritableSection(view, 1), 1) << "grids only: it stays";
    view.layout.sections.clear();
    EXPECT_EQ(editor::WritableSection(view, 3), 0);

    std::vector<char> chosen = {1, 0, 1, 0, 1};
    EXPECT_EQ(editor::PupilNumbers(chosen), "1,3,5");
    EXPECT_EQ(editor::PreviewPupil(chosen, {3, 4, 2, 1, 0}), 4) << "the first chosen in display order";
    EXPECT_EQ(editor::PreviewPupil({0, 0}, {0, 1}), -1);
    EXPECT_EQ(editor::WriteLabel(1), "Write for 1 pupil###gwwrite");
    EXPECT_EQ(editor::WriteLabel(3), "Write for 3 pupils###gwwrite");
}

TEST(PupilLayoutRules, TheQuestionsAndMenusSayWhoAndWhich)
{
    EXPECT_EQ(editor::LayoutQuestion(3, false, "Summer 2025", "\"Infants\""), "Set 3 pupils to \"Infants\" layout?");
    EXPECT_EQ(editor::LayoutQuestion(1, false, "Summer 2025", "their class's"),
        "Set this pupil to their class's layout?");
    EXPECT_EQ(editor::LayoutQuestion(2, true, "Summer 2024", "\"Main report\""),
        "Set the report of 2 pupils in Summer 2024 to the \"Main report\" layout?");
    EXPECT_EQ(editor::SetLayoutTip(1), "The layout this pupil uses from now on, instead of the class's.");
    EXPECT_EQ(editor::SetLayoutTip(4), "The layout 4 pupils use from now on, instead of the class's.");

    // The school's layouts as the reader makes them from the server's
    // table: "!Spare" arrives as Spare with its hidden flag.
    std::optional<std::string> table = test::ReadWholeFile(test::FixturePath("server/profiles.json"));
    ASSERT_TRUE(table);
    json::Value reply;
    ASSERT_TRUE(json::Parse(*table, reply));
    std::vector<legacy::Profile> profiles = legacy::ReadProfiles(reply);
    ASSERT_EQ(profiles.size(), 2u);
    const legacy::Profile& shown = profiles[0];
    const legacy::Profile& hidden = profiles[1];
    EXPECT_EQ(editor::LayoutMenuLabel(shown), "KS2##5");
    EXPECT_EQ(editor::LayoutMenuLabel(hidden), "Spare  (hidden)##6");
    EXPECT_EQ(editor::LayoutName(hidden), "Spare");
    EXPECT_EQ(editor::LayoutDescription(hidden), "\"Spare\"");
    EXPECT_TRUE(editor::LayoutHidden(hidden));
    EXPECT_FALSE(editor::LayoutHidden(shown));
}

TEST(PupilLayoutRules, ItemsAreTheServersIdsOfThePupilsThatHaveThem)
{
    ReportSetView view = SmallClass();
    view.pupils[1].student = 0; // not yet on the school server
    EXPECT_EQ(editor::StudentItems(view, {2, 1, 0, 7, -1}), (std::vector<int32_t>{102, 100}));
    EXPECT_EQ(editor::DocumentItems(view, {0, 1, 2, 3}), (std::vector<int32_t>{500, 502}));
    EXPECT_TRUE(editor::DocumentItems(view, {1}).empty());
}
