// The attendance and assessment readers, on files a school system writes
// (made by tests/import/make_figures.py with Python's csv module and iconv).
#include <gtest/gtest.h>

#include "import/figures_csv.h"
#include "tests/support/support.h"

namespace qv::imports {
namespace {

std::string Fixture(const char* name) { return test::FileText(test::FixturePath(std::string("import/figures/") + name)); }

::testing::AssertionResult Is(const Figure& f, int value)
{
    // A figure that was not given fails even when its value is the one wanted, so an empty cell
    // can't pass for a 0. The failure prints both parts.
    if (f.given && f.value == value) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "given " << f.given << ", value " << f.value;
}

TEST(AttendanceCsv, PresentAeaExportBelowTitleRows)
{
    std::string error;
    // The heading row isn't the first line here: the reader has to look past the title rows to
    // find it.
    std::vector<AttendanceRow> rows = ReadAttendanceCsv(Fixture("attendance-aea.csv"), &error);
    ASSERT_EQ(rows.size(), 4u); // the row without a UPN and the blank one are skipped
    EXPECT_EQ(rows[0].upn, "A100");
    EXPECT_TRUE(Is(rows[0].attended, 170));
    EXPECT_TRUE(Is(rows[0].late, 3));
    EXPECT_TRUE(Is(rows[0].unauthorised, 2));
    EXPECT_TRUE(Is(rows[0].total, 180));
    // "12.5" gives 12, "n/a" 0, an empty cell nothing.
    EXPECT_TRUE(Is(rows[1].attended, 12));
    // Not given and zero differ: the attendance window keeps the figure it has for the first and
    // writes 0 for the second.
    EXPECT_FALSE(rows[1].late.given);
    EXPECT_TRUE(Is(rows[1].unauthorised, 0));
    EXPECT_EQ(rows[2].upn, "Z999");
    EXPECT_EQ(rows[3].upn, "A100"); // both rows of a UPN are kept, in file order
    EXPECT_TRUE(Is(rows[3].attended, 171));
    EXPECT_TRUE(error.empty());
}

TEST(AttendanceCsv, OtherSystemsHeadingsTabsAndWindows1252)
{
    // The error pointer may be null when the caller doesn't want the sentence.
    std::vector<AttendanceRow> rows = ReadAttendanceCsv(Fixture("attendance-no-late.csv"), nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].upn, "A102");
    EXPECT_TRUE(Is(rows[0].attended, 150));
    EXPECT_TRUE(Is(rows[0].total, 160));
    EXPECT_FALSE(rows[0].late.given); // no such column
    EXPECT_FALSE(rows[0].unauthorised.given);

    rows = ReadAttendanceCsv(Fixture("attendance-cp1252.csv"), nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Is(rows[0].attended, 188));
    EXPECT_TRUE(Is(rows[0].total, 190));
}

TEST(AttendanceCsv, EveryAliasOfEachFigure)
{
    struct Case {
        const char* heading;
        int figure; // 0 attended, 1 late, 2 unauthorised, 3 total
    };
    const Case cases[] = {{"Present AEA", 0}, {"Attended", 0}, {"Present", 0},
        {"Current Attendance Details: Sessions Attended", 0}, {"Sessions Attended To Date", 0}, {"Sessions Present", 0},
        {"Present (RC marks)", 0}, {"Present AEA or Attended", 0}, {"Present Sessions", 0}, {"Late", 1}, {"Lates", 1},
        {"Late (both)", 1}, {"Late after reg", 1}, {"Late sessions to date", 1}, {"Late before reg", 1},
        {"Lates before reg", 1}, {"Unauthorised", 2}, {"Unauthorised Absences", 2}, {"Unauthorised absence", 2},
        {"Unauthorised absences to date", 2}, {"UA", 2}, {"Unauth Absent RC Students", 2},
        {"Unauthorised absences count", 2}, {"Absent Sessions", 2}, {"Total", 3}, {"All", 3}, {"Sessions", 3},
        {"Total sessions", 3}, {"Sessions available", 3}, {"Current Attendance Details: Possible Sessions", 3},
        {"Possible", 3}, {"Possible sessions to date", 3}, {"Possible Sessions", 3}, {"Total possible sessions", 3}};
    for (const Case& c : cases) {
        // Each heading gets a file of its own, with a UPN and that one column. The cell 42x, after
        // a space, must give 42, so the number's reading is tried along with the heading.
        std::string file = "UPN,\"";
        file += c.heading;
        file += "\"\nA1, 42x\n";
        std::vector<AttendanceRow> rows = ReadAttendanceCsv(file, nullptr);
        ASSERT_EQ(rows.size(), 1u) << c.heading;
        // The order must match the numbers in Case::figure, which index this array.
        const Figure* figures[] = {&rows[0].attended, &rows[0].late, &rows[0].unauthorised, &rows[0].total};
        // The other three figures must stay not given. Many headings share words, so a loose match
        // would show here: Late sessions to date must not count as a total for its word sessions.
        for (int f = 0; f < 4; f++)
            EXPECT_EQ(figures[f]->given, f == c.figure) << c.heading << " figure " << f;
        EXPECT_EQ(figures[c.figure]->value, 42) << c.heading;
    }
    // "Prefs" makes the heading row without naming a UPN column.
    for (const char* heading : {"Ref", "UPN", "UPN - National Unique Pupil Number", "Unique pupil number",
             "UPN Number", "Reference", "Pupil UPN"}) {
        // The UPN column is tried under each of its names. The cell b7 comes back as B7, since
        // UPNs are put in capitals.
        std::string file = "\"";
        file += heading;
        file += "\",Total,Prefs\nb7,5,x\n";
        std::vector<AttendanceRow> rows = ReadAttendanceCsv(file, nullptr);
        ASSERT_EQ(rows.size(), 1u) << heading;
        EXPECT_EQ(rows[0].upn, "B7") << heading;
    }
}

TEST(AttendanceCsv, FilesWithoutHeadingsOrRows)
{
    // One string serves all four calls, and each failure must replace the sentence of the one
    // before. Both readers give the same two sentences.
    std::string error;
    EXPECT_TRUE(ReadAttendanceCsv(Fixture("attendance-no-upn.csv"), &error).empty());
    EXPECT_EQ(error, "There's no header row with a UPN column.");
    EXPECT_TRUE(ReadAttendanceCsv(Fixture("attendance-no-rows.csv"), &error).empty());
    EXPECT_EQ(error, "No rows with a UPN were found.");
    EXPECT_TRUE(ReadAssessmentsCsv(Fixture("attendance-no-upn.csv"), &error).empty());
    EXPECT_EQ(error, "There's no header row with a UPN column.");
    // The heading row is fine, but the only row has an empty UPN cell, so its 4 belongs to no one
    // and the file counts as having no rows.
    EXPECT_TRUE(ReadAssessmentsCsv("UPN,ResultMaths\n,4\n", &error).empty());
    EXPECT_EQ(error, "No rows with a UPN were found.");
}

TEST(AttendanceCsv, LeadingWholeNumber)
{
    // Text after the number is dropped, as is a fraction, without rounding. No number at all gives
    // 0, and one too big for an int stops at the nearest limit. The lowest int is written as
    // -2147483647 - 1 because 2147483648 by itself doesn't fit in an int.
    const std::pair<const char*, int> cases[] = {{"12.5", 12}, {"  7 days", 7}, {"+3", 3}, {"-4", -4}, {"n/a", 0},
        {"", 0}, {"-", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const auto& [cell, want] : cases) EXPECT_EQ(LeadingNumber(cell), want) << cell;
}

TEST(AssessmentsCsv, ResultsAndJudgements)
{
    std::vector<AssessmentRow> rows = ReadAssessmentsCsv(Fixture("assessments.csv"), nullptr);
    ASSERT_EQ(rows.size(), 3u);
    const AssessmentRow& first = rows[0];
    EXPECT_EQ(first.upn, "A100");
    // Results are kept by subject code, and a subject has an entry only where the row gives it a
    // result or a judgement.
    ASSERT_EQ(first.results.size(), 3u); // maths, english, ad; "Music Judgement" has no underscore
    const AssessmentResult& maths = first.results.at("maths");
    // The has flags part a value to clear from one that isn't in the file: null sets the flag with
    // an empty result or a judgement of 0, while an empty cell leaves the flag unset.
    EXPECT_TRUE(maths.hasResult);
    EXPECT_EQ(maths.result, "104");
    EXPECT_TRUE(maths.hasJudgement);
    EXPECT_EQ(maths.judgement, 3);
    const AssessmentResult& english = first.results.at("english");
    EXPECT_TRUE(english.hasResult); // "null" clears the result
    EXPECT_EQ(english.result, "");
    EXPECT_TRUE(english.hasJudgement); // "NULL" clears the judgement
    EXPECT_EQ(english.judgement, 0);
    EXPECT_EQ(first.results.at("ad").judgement, 2);

    // " at " is no judgement and an empty result none: maths is left out.
    const AssessmentRow& second = rows[1];
    EXPECT_EQ(second.results.count("maths"), 0u);
    EXPECT_EQ(second.results.at("english").judgement, 1);
    EXPECT_EQ(second.results.at("english").result, "98");
    EXPECT_EQ(rows[2].results.at("maths").result, "101");

    // Every code's two headings; a row that gives nothing is still a row.
    for (const char* code : kAssessmentCodes) {
        // For maths the headings are Resultmaths and maths_JUDGEMENT. Their case differs from the
        // fixture's on purpose of matching: upn is in small letters and the suffix in capitals.
        std::string file = "upn,Result";
        file += code;
        file += ',';
        file += code;
        file += "_JUDGEMENT\nx1,r,Below\nx2,,\n";
        rows = ReadAssessmentsCsv(file, nullptr);
        ASSERT_EQ(rows.size(), 2u) << code;
        // Checked before the at calls below, which throw when the code isn't there.
        ASSERT_EQ(rows[0].results.count(code), 1u) << code;
        EXPECT_EQ(rows[0].results.at(code).result, "r");
        EXPECT_EQ(rows[0].results.at(code).judgement, 1);
        // Empty cells clear nothing, unlike null, so the second row is returned with no subjects
        // at all.
        EXPECT_TRUE(rows[1].results.empty());
    }
}

TEST(AssessmentsCsv, SubjectCodes)
{
    // An empty code means that the name is no subject known here. A name with '>' is matched as a
    // pair, so Literacy > Reading is reading while Reading alone is nothing.
    const std::pair<const char*, const char*> cases[] = {{"Literacy", "english"}, {"English", "english"},
        {"Literacy > Reading", "reading"}, {"English>Reading", "reading"}, {"Literacy > Writing", "writing"},
        {"English > Writing", "writing"}, {"Literacy > Speaking and Listening", "sl"},
        {"Literacy > Speaking & Listening", "sl"}, {"English > Speaking and Listening", "sl"},
        {"English > Speaking & Listening", "sl"}, {"Math", "maths"}, {"Maths", "maths"}, {"Mathematics", "maths"},
        {"Science", "science"}, {"ICT", "ict"}, {"Computing", "ict"}, {"SPaG", "spag"}, {"RE", "re"},
        {"Religious Education", "re"}, {"Art", "ad"}, {"Art and Design", "ad"}, {"Art & Design", "ad"},
        {"Citizenship", "cit"}, {"DT", "dt"}, {"Design Technology", "dt"}, {"Design and Technology", "dt"},
        {"Design & Technology", "dt"}, {"Geography", "geog"}, {"History", "hist"}, {"MFL", "mfl"},
        {"Modern Foreign Languages", "mfl"}, {"French", "mfl"}, {"German", "mfl"}, {"Spanish", "mfl"},
        {"Music", "mus"}, {"PE", "pe"}, {"Physical Education", "pe"}, {"PSHE", "pshe"}, {"PHSE", "pshe"},
        // The cuts: brackets, a trailing "level", a final '>', a leading '!'.
        {"Maths (Year 6)", "maths"}, {"Maths [KS2]", "maths"}, {"Reading level", ""}, // no pair for reading alone
        {"Literacy > Reading level", "reading"}, {"Science >", "science"}, {"!History", "hist"}, {"Level", ""},
        {"Drama", ""}, {"", ""}, {"English (Reading) level", "english"}};
    // The cuts come before the match. Maths (Year 6) loses its bracket and becomes Maths; English
    // (Reading) level is left with English, so the word in the bracket doesn't choose the subject.
    for (const auto& [name, code] : cases) EXPECT_EQ(SubjectCode(name), code) << name;
}

} // namespace
} // namespace qv::imports
