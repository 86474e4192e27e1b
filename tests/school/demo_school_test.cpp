#include "school/demo_school.h"

#include <gtest/gtest.h>

#include <sstream>

#include "layout/grid.h"

namespace qv {
namespace {

const std::string kGeneral =
    "[He/She] has had a wonderful year. [He/She] has grown in confidence and is a kind, thoughtful member of the "
    "class who is always ready to help others.";
const std::string kEnglish =
    "[He/She] reads widely and with real enjoyment. [His/Her] writing has become more ambitious this year, with "
    "[his/her] stories showing a good sense of structure and a growing vocabulary. Next year [he/she] should focus "
    "on checking punctuation when editing.";
const std::string kMaths =
    "In maths, [he/she] has worked hard on [his/her] times tables and can now recall them quickly. [He/She] is able "
    "to solve two-step word problems.";
const std::string kScience =
    "[He/She] enjoyed our science topic on electricity and built a working circuit with a switch.";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(DemoSchoolInfoTest, HoldsTheSchoolFactsAndTeachers)
{
    SchoolInfo info = MakeDemoSchoolInfo();
    EXPECT_EQ(info.licence, "Demonstration school");
    EXPECT_EQ(info.schoolName, "Oakfield Primary School");
    EXPECT_EQ(info.headName, "Mrs H Bramwell");
    EXPECT_EQ(info.deputyName, "Mr G Ashdown");
    EXPECT_EQ(info.reportSets, (std::vector<std::string>{"Summer 2027", "Spring 2027", "Winter 2026"}));

    struct Row {
        const char* login;
        const char* fullName;
        bool schoolAccount;
    };
    const Row expected[] = {
        {"hbramwell", "Mrs H Bramwell", true}, {"lpennick", "Miss L Pennick", false},
        {"gashdown", "Mr G Ashdown", false},   {"nokafor", "Mrs N Okafor", false},
        {"pkettering", "Mr P Kettering", false},
    };
    ASSERT_EQ(info.teachers.size(), std::size(expected));
    for (size_t i = 0; i < info.teachers.size(); i++) {
        EXPECT_EQ(info.teachers[i].login, expected[i].login) << i;
        EXPECT_EQ(info.teachers[i].fullName, expected[i].fullName) << i;
        EXPECT_EQ(info.teachers[i].schoolAccount, expected[i].schoolAccount) << i;
    }
}

TEST(DemoReportSetViewTest, IsTheOneClassOfTheCurrentSetWithNoLocksOrPictures)
{
    ReportSetView v = MakeDemoReportSetView();
    EXPECT_EQ(v.className, "Year 4 Oak");
    EXPECT_EQ(v.yearName, "Year 4");
    EXPECT_EQ(v.reportName, "Summer 2027");
    EXPECT_EQ(v.teachers, std::vector<std::string>{"Miss L Pennick"});
    EXPECT_EQ(v.form, 0);
    EXPECT_EQ(v.report, 0);
    EXPECT_FALSE(v.past);
    EXPECT_EQ(v.lockMode, 0);
    EXPECT_TRUE(v.lockedSubjects.empty());
    EXPECT_EQ(v.ownForm, 0);
    EXPECT_TRUE(v.layouts.empty());
    EXPECT_EQ(v.pictures.logo, 0);
    EXPECT_TRUE(v.pictures.pictures.empty());
    EXPECT_TRUE(v.style == page::Style());
}

TEST(DemoReportSetViewTest, PupilsAreTheTableInOrder)
{
    struct Row {
        const char* forename;
        const char* knownAs;
        const char* surname;
        int gender;
    };
    const Row expected[] = {
        {"Hannah", "", "Abbott", 1},       {"Benjamin", "Ben", "Barlow", 0},   {"Lucy", "", "Carver", 1},
        {"Jacob", "", "Dunmore", 0},       {"Matilda", "", "Elcock", 1},       {"Reuben", "", "Farrow", 0},
        {"Ruby", "", "Gillespie", 1},      {"Nathaniel", "Nat", "Hartley", 0}, {"Sidney", "Sid", "Ingram", 2},
        {"Phoebe", "", "Jarvis", 1},       {"Ethan", "", "Kirby", 0},          {"Sophie", "", "Lomax", 1},
        {"Frederick", "Fred", "Marsh", 0}, {"Clara", "", "Norbury", 1},        {"Edward", "Ed", "Ormerod", 0},
        {"Nadia", "", "Pickering", 1},     {"Joseph", "", "Quayle", 0},        {"Eleanor", "", "Rowley", 1},
        {"Louis", "", "Sutcliffe", 0},     {"Hazel", "", "Thornton", 1},       {"Max", "", "Underwood", 0},
        {"Iris", "", "Varley", 1},         {"Jamie", "", "Whitworth", 2},      {"Martha", "", "Yardley", 1},
    };
    ReportSetView v = MakeDemoReportSetView();
    ASSERT_EQ(v.pupils.size(), std::size(expected));
    ASSERT_EQ(v.rows.size(), v.pupils.size());
    for (size_t d = 0; d < v.pupils.size(); d++) {
        const ReportPupil& p = v.pupils[d];
        EXPECT_EQ(p.forename, expected[d].forename) << d;
        EXPECT_EQ(p.knownAs, expected[d].knownAs) << d;
        EXPECT_EQ(p.surname, expected[d].surname) << d;
        EXPECT_EQ(p.gender, expected[d].gender) << d;
        EXPECT_EQ(p.className, "Year 4 Oak") << d;
        EXPECT_EQ(p.layoutName, "KS2 Summer") << d;
        EXPECT_EQ(p.student, 0) << d;
        EXPECT_EQ(p.form, 0) << d;
        EXPECT_EQ(p.copies, 1) << d;
        EXPECT_FALSE(p.ownClass) << d;
        if (d > 0) {
            EXPECT_LT(v.pupils[d - 1].surname, p.surname) << "surnames run in alphabetical order";
        }

        const ReportRow& row = v.rows[d];
        EXPECT_EQ(row.layout, -1) << d;
        EXPECT_EQ(row.document, 0) << d;
        EXPECT_EQ(row.attended, 0) << d;
        EXPECT_EQ(row.sections.size(), v.LayoutForRow(static_cast<int>(d)).sections.size()) << d;
    }
}

TEST(DemoReportSetViewTest, LayoutHasTheSevenReportSections)
{
    struct Row {
        const char* title;
        const char* bank;
        bool grid;
    };
    const Row expected[] = {
        {"Personal, Social and Emotional Development", "General Comments", false},
        {"English", "", false},
        {"Mathematics", "", false},
        {"Religious Education", "", false},
        {"Science", "", false},
        {"Behaviour for learning", "", true},
        {"Personal qualities", "", true},
    };
    const ReportLayout& layout = MakeDemoReportSetView().layout;
    EXPECT_EQ(layout.name, "KS2 Summer");
    EXPECT_FALSE(layout.advanced);
    ASSERT_EQ(layout.sections.size(), std::size(expected));
    for (size_t i = 0; i < layout.sections.size(); i++) {
        const ReportSection& s = layout.sections[i];
        EXPECT_EQ(s.title, expected[i].title) << i;
        EXPECT_EQ(s.bank, expected[i].bank) << i;
        EXPECT_EQ(s.grid, expected[i].grid) << i;
        EXPECT_EQ(s.subject, 0) << i;
        EXPECT_EQ(s.minWords, 0) << i;
        EXPECT_EQ(s.maxWords, 0) << i;
    }
}

TEST(DemoReportSetViewTest, PartsAreTheFrontPageThenOneBlockPerSection)
{
    const ReportLayout& layout = MakeDemoReportSetView().layout;
    std::vector<std::pair<int, int>> expected = {
        {page::kHeader, 0}, {page::kCustomSurface, 0}, {page::kFooter, 0}, {page::kPageGap, 0}, {page::kHeader, 0}};
    for (const ReportSection& s : layout.sections) {
        expected.push_back({page::kSubjectStart, 2});
        expected.push_back({page::kTitle, 2});
        expected.push_back({s.grid ? page::kGrid : page::kReport, 2});
        expected.push_back({page::kSubjectEnd, 2});
    }
    expected.push_back({page::kFooter, 0});
    ASSERT_EQ(layout.parts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(layout.parts[i].kind, expected[i].first) << i;
        EXPECT_EQ(layout.parts[i].box, expected[i].second) << i;
        EXPECT_EQ(layout.parts[i].subject, 0) << i;
    }

    const page::Part& surface = layout.parts[1];
    EXPECT_EQ(surface.height, 2500);
    EXPECT_EQ(surface.text,
              "text c,300,c:[school]\nlogo c,850,,850\ntext c,1450,c,1:End of Year Report\nframe "
              "c,850,1700,1500\ntext c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: "
              "[teacher]||Date: [report]\nframe c,2060,1700,640");

    // Titles name their section; report parts are three lines high and start empty.
    size_t section = 0;
    for (size_t i = 5; i + 1 < layout.parts.size(); i += 4, section++) {
        EXPECT_EQ(layout.parts[i + 1].text, layout.sections[section].title);
        const page::Part& body = layout.parts[i + 2];
        if (body.kind == page::kReport) {
            EXPECT_EQ(body.minHeight, -3) << section;
            EXPECT_EQ(body.text, "") << section;
        } else {
            EXPECT_EQ(body.minHeight, 0) << section;
        }
        EXPECT_EQ(layout.parts[i].text, "");
        EXPECT_EQ(layout.parts[i + 3].text, "");
    }
    EXPECT_EQ(section, layout.sections.size());
    for (size_t i : {0, 2, 3, 4})
        EXPECT_EQ(layout.parts[i].text, "") << i;
    EXPECT_EQ(layout.parts.back().text, "");
}

const page::Part* GridPart(const ReportLayout& layout, const std::string& title)
{
    for (size_t i = 0; i + 1 < layout.parts.size(); i++)
        if (layout.parts[i].kind == page::kTitle && layout.parts[i].text == title
            && layout.parts[i + 1].kind == page::kGrid)
            return &layout.parts[i + 1];
    return nullptr;
}

layout::GridSettings DemoSettings(int style, int columns, int rows)
{
    layout::GridSettings s;
    s.style = style;
    s.columns = columns;
    s.rows = rows;
    s.outerGap = 0;
    s.innerGap = 6;
    s.lineWidth = 2;
    s.lineColour = 0x000000;
    s.headingsColour = 0xEEEEEE;
    s.cellsColour = 0xFFFFFF;
    s.fitPictures = false;
    return s;
}

TEST(DemoReportSetViewTest, BehaviourGridIsItsTemplate)
{
    const ReportLayout& layout = MakeDemoReportSetView().layout;
    const page::Part* grid = GridPart(layout, "Behaviour for learning");
    const layout::GridTemplate* tmpl = layout::FindGridTemplate("Behaviour for learning");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(grid->text, tmpl->cells);
    EXPECT_EQ(grid->text2, layout::FormatGridSettings(DemoSettings(tmpl->style, tmpl->columns, tmpl->rows)));
}

TEST(DemoReportSetViewTest, PersonalQualitiesGridHasATargetRowMore)
{
    const ReportLayout& layout = MakeDemoReportSetView().layout;
    const page::Part* grid = GridPart(layout, "Personal qualities");
    const layout::GridTemplate* tmpl = layout::FindGridTemplate("Personal qualities - Three terms");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(grid->text, tmpl->cells + "\r\nTarget\t$\t$\t$");
    EXPECT_EQ(grid->text2, layout::FormatGridSettings(DemoSettings(tmpl->style, tmpl->columns, tmpl->rows + 1)));

    // One more row than the template, the last headed Target.
    size_t rows = 1;
    for (size_t at = grid->text.find("\r\n"); at != std::string::npos; at = grid->text.find("\r\n", at + 2))
        rows++;
    EXPECT_EQ(rows, static_cast<size_t>(tmpl->rows + 1));
    EXPECT_EQ(grid->text.substr(grid->text.rfind("\r\n") + 2), "Target\t$\t$\t$");
}

TEST(DemoReportSetViewTest, GridSectionsHoldTheirCellsAndAreClean)
{
    ReportSetView v = MakeDemoReportSetView();
    for (size_t d = 0; d < v.rows.size(); d++) {
        for (size_t i : {5u, 6u}) {
            const Section& s = v.rows[d].sections[i];
            const page::Part* grid = GridPart(v.layout, v.layout.sections[i].title);
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(s.text, grid->text) << d << ":" << i;
            EXPECT_EQ(s.savedText, grid->text) << d << ":" << i;
            EXPECT_EQ(s.state, SectionState::Empty);
            EXPECT_FALSE(s.IsDirty()) << d << ":" << i;
        }
    }
}

TEST(DemoReportSetViewTest, SampleSectionsOfTheFirstPupils)
{
    struct Case {
        int pupil, section;
        const std::string* text; // null = empty
        SectionState state;
        Assessment assessment;
    };
    const Case cases[] = {
        {0, 0, &kGeneral, SectionState::Finished, Assessment::Below},
        {0, 1, &kEnglish, SectionState::Finished, Assessment::At},
        {0, 2, &kMaths, SectionState::Started, Assessment::None},
        {0, 3, nullptr, SectionState::Empty, Assessment::None},
        {0, 4, &kScience, SectionState::Finished, Assessment::At},
        {1, 0, &kGeneral, SectionState::Started, Assessment::None},
        {1, 1, &kEnglish, SectionState::Finished, Assessment::Above},
        {1, 2, &kMaths, SectionState::Finished, Assessment::Below},
        {1, 3, nullptr, SectionState::Started, Assessment::None}, // started with no text
        {1, 4, nullptr, SectionState::Empty, Assessment::None},
        // h = (7 * 2 + 3 * 3) % 10 = 3: Religious Education has no sample, so it stays empty but assessed.
        {2, 3, nullptr, SectionState::Empty, Assessment::Above},
        {23, 4, &kScience, SectionState::Finished, Assessment::Below},
    };
    ReportSetView v = MakeDemoReportSetView();
    for (const Case& c : cases) {
        const Section& s = v.rows[static_cast<size_t>(c.pupil)].sections[static_cast<size_t>(c.section)];
        std::string where = std::to_string(c.pupil) + ":" + std::to_string(c.section);
        EXPECT_EQ(s.text, c.text ? *c.text : std::string()) << where;
        EXPECT_EQ(s.state, c.state) << where;
        EXPECT_EQ(s.assessment, c.assessment) << where;
    }
}

TEST(DemoReportSetViewTest, WrittenSectionsKeepANewSavedCopy)
{
    ReportSetView v = MakeDemoReportSetView();
    int unsaved = 0;
    for (size_t d = 0; d < v.rows.size(); d++) {
        for (size_t i = 0; i < 5; i++) {
            const Section& s = v.rows[d].sections[i];
            EXPECT_EQ(s.savedText, "");
            EXPECT_EQ(s.savedState, SectionState::Empty);
            EXPECT_EQ(s.savedAssessment, Assessment::None);
            EXPECT_EQ(s.savedScaler, "0");
            EXPECT_EQ(s.scaler, "0");
            EXPECT_EQ(s.grade, "");
            EXPECT_EQ(s.paragraph, 0);
            bool filled = !s.text.empty() || s.state != SectionState::Empty || s.assessment != Assessment::None;
            EXPECT_EQ(s.IsDirty(), filled) << d << ":" << i;
            unsaved += filled;
        }
    }
    // Roughly one in five of the 120 written sections is left untouched.
    EXPECT_EQ(unsaved, 98);
}

TEST(DemoReportSetViewTest, AccessorsSeeOneLayoutWithTwoGrids)
{
    ReportSetView v = MakeDemoReportSetView();
    for (int r : {0, 23}) {
        for (int n = 0; n < 7; n++) {
            EXPECT_EQ(v.IsGridSection(r, n), n >= 5) << r << ":" << n;
            EXPECT_EQ(v.LayoutBoxFor(r, n), n) << r << ":" << n;
        }
        EXPECT_EQ(&v.LayoutForRow(r), &v.layout);
    }
    // Pupil 0's Religious Education is blank and its report part starts empty.
    EXPECT_EQ(v.SectionTextOrDefault(0, 3), "");
    EXPECT_EQ(v.SectionTextOrDefault(0, 0), kGeneral);
}

TEST(DemoBanksTest, AreTheFourBanksInOrder)
{
    auto banks = MakeDemoBanks();
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_EQ(banks[0].first, "General Comments");
    EXPECT_EQ(banks[1].first, "English");
    EXPECT_EQ(banks[2].first, "Mathematics");
    EXPECT_EQ(banks[3].first, "Science");
    EXPECT_EQ(banks[3].second,
              "t\tGeneral\nS\t[He/She] enjoys investigations and makes careful observations.\nS\t[He/She] can plan a "
              "fair test with support.\nS\t*Practise recording results in tables\n");
}

TEST(DemoBanksTest, EachBankHasItsTabsLevelsHeadingsAndStatements)
{
    struct Shape {
        std::vector<std::string> tabs;   // with their kind letter
        std::vector<std::string> levels; // "tab/level"
        int headings;
        int statements;
    };
    const Shape shapes[] = {
        {{"t Above average", "t Average", "t Below average"}, {}, 2, 8},
        {{"T Reading", "T Writing"}, {"Reading/Emerging", "Reading/Expected", "Reading/Exceeding", "Writing/Expected"},
         1, 6},
        {{"T Number", "T Problem solving"}, {"Number/Expected", "Problem solving/Expected"}, 0, 3},
        {{"t General"}, {}, 0, 3},
    };
    auto banks = MakeDemoBanks();
    ASSERT_EQ(banks.size(), std::size(shapes));
    for (size_t b = 0; b < banks.size(); b++) {
        const std::string& name = banks[b].first;
        Shape found{{}, {}, 0, 0};
        std::string tab;
        for (const std::string& line : Lines(banks[b].second)) {
            ASSERT_GE(line.size(), 3u) << name;
            ASSERT_EQ(line[1], '\t') << name << ": " << line;
            std::string entry = line.substr(2);
            switch (line[0]) {
            case 'T':
            case 't':
                tab = entry;
                found.tabs.push_back(std::string(1, line[0]) + " " + entry);
                break;
            case 'L': {
                size_t bar = entry.find('|');
                ASSERT_NE(bar, std::string::npos) << name << ": " << line;
                EXPECT_GT(entry.size(), bar + 1) << "a level has a description";
                found.levels.push_back(tab + "/" + entry.substr(0, bar));
                break;
            }
            case 'H':
                found.headings++;
                break;
            case 'S':
                found.statements++;
                // Pronoun markup only: no pupil's name.
                EXPECT_EQ(entry.find("Hannah"), std::string::npos);
                break;
            default:
                ADD_FAILURE() << name << ": unknown kind in " << line;
            }
        }
        EXPECT_EQ(found.tabs, shapes[b].tabs) << name;
        EXPECT_EQ(found.levels, shapes[b].levels) << name;
        EXPECT_EQ(found.headings, shapes[b].headings) << name;
        EXPECT_EQ(found.statements, shapes[b].statements) << name;
        EXPECT_EQ(banks[b].second.back(), '\n') << name;
        EXPECT_EQ(banks[b].second.find('\r'), std::string::npos) << name;
    }
}

} // namespace
} // namespace qv
