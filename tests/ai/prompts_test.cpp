// The writing prompts byte for byte against golden texts, and the lenient
// readers of the AI's answers.
#include <gtest/gtest.h>

#include "ai/prompts.h"
#include "platform/files.h"
#include "tests/support/support.h"

namespace qv::ai {
namespace {

// EXPECT is used because ASSERT can't return from a function that gives a value. A fixture that
// can't be read fails here under its name, and the comparison then goes on.
std::string Golden(const std::string& name)
{
    std::string text;
    EXPECT_TRUE(platform::ReadFile(test::FixturePath("ai/" + name), text)) << name;
    return text;
}

TEST(AiPrompts, MatchTheGoldenTexts)
{
    EXPECT_EQ(std::string(kWritingSystemPrompt), Golden("system_prompt.txt"));
    // The length is pinned apart from the golden file, so changing the prompt and its fixture
    // together still fails until this number is changed too.
    EXPECT_EQ(std::string(kWritingSystemPrompt).size(), 697u);

    const std::string words = "working at the expected standard.", text = "[Name] reads well.";
    // The FitPrompt rows vary the text, the heading and the assessment words. Missing ones are
    // given as spaces or a line break as well as empty, and each mix has a golden text of its own.
    struct Case {
        std::string got, golden;
    } cases[] = {
        {FitPrompt(text, "English", 1, words), "fit_rewrite.txt"},
        {FitPrompt("   ", "Next steps", 1, words), "fit_next_steps.txt"},
        {FitPrompt("", "English", 1, words), "fit_from_assessment.txt"},
        {FitPrompt(text, "English", 1, " "), "fit_improve.txt"},
        {FitPrompt(" \n", "NEXT STEPS for home", 1, ""), "fit_general_next_steps.txt"},
        {FitPrompt("", "English", 1, ""), "fit_balanced.txt"},
        {RewritePrompt("more formal", "[He/She] tries hard.", "Maths",
             AssessmentWords(Assessment::At, "2", "", {{true, "Effort", "Poor, Fair, Good"}})),
            "rewrite.txt"},
        {NewTextPrompt("Tries hard", "Science", 0, ""), "new_text.txt"},
        {NewTextPrompt("Excellent", "next stepsX", 7, "working above the expected standard."), "new_text_next_steps.txt"},
        {VariantsPrompt("[Name] is kind.", 3, "PSHE", {"", "working at the expected standard.", "", "extra"}),
            "variants.txt"},
        {WholeReportPrompt(1, {{1, "English", "working at the expected standard.", "", 0, 120, true},
                                  {2, "", "", "   ", 0, 0, false},
                                  {3, "Maths", "", "[He/She] counts well.", 50, 0, false},
                                  {4, "Next steps", "", "", 50, 0, true}}),
            "whole_report.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, Golden(c.golden)) << c.golden;

    // With no subject and no assessment, nothing stands between the instruction and the text but a
    // blank line.
    EXPECT_EQ(RewritePrompt("as a poem", "Text.", "", ""),
        "Using easy to understand words, rewrite the text below as a poem.\n\nText.");
    // No assessment at all: no Version lines.
    EXPECT_EQ(VariantsPrompt("T.", 2, "", {"", ""}).find("Version"), std::string::npos);
}

TEST(AiPrompts, AssessmentWords)
{
    // Grades are matched to scales by their place between commas, and a grade is an index from 0:
    // "2" in "Poor, Fair, Good" is Good. Where the choices hold "$", the grade itself is written
    // in, so ",15" gives 15/20. A name starting with ";" is replaced by "grade". Scales that are
    // off or have blank choices add nothing but still take up a place, as the last two grades of
    // ",,1,0,0" show.
    const std::vector<GradeScale> scales{{true, "Effort", "Poor, Fair, Good"}, {true, " Score ", "$/20"},
        {true, ";hidden", "A,B"}, {false, "Off", "X,Y"}, {true, "Blank", "  "}};
    // Parts are joined by semicolons and closed with one full stop. Blank grades and notes are
    // left out, and with no part at all the result is empty, without even the stop.
    struct Case {
        Assessment assessment;
        std::string grades, note, want;
    } cases[] = {
        {Assessment::At, "2", "Reads at home", "working at the expected standard; Effort: Good; the teacher's note: \"Reads at home\"."},
        {Assessment::None, ",15", "", "Score: 15/20."},
        {Assessment::Below, ",,1,0,0", "", "working below the expected standard; grade: B."},
        {Assessment::Above, ", ,,1", "  ", "working above the expected standard."},
        {Assessment::None, "", " ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssessmentWords(c.assessment, c.grades, c.note, scales), c.want) << c.grades;
    EXPECT_EQ(AssessmentSentence(""), "");
    // Case and leading spaces don't matter, but the heading has to begin with these words in this
    // order.
    EXPECT_TRUE(IsNextSteps("  Next Steps"));
    EXPECT_FALSE(IsNextSteps("Steps next"));
}

TEST(AiPrompts, CommentCount)
{
    // The counts fit one comment for every five sentences or part of five, and never less than
    // one: five sentences give 1, six give 2, eleven give 3. In the row of eleven, the stop before
    // "[b]" ends a sentence and the last one counts without a stop.
    struct Case {
        const char* text;
        int want;
    } cases[] = {
        {"", 1},
        {"One. Two. Three. Four. Five.", 1},
        {"One. Two. Three. Four. Five. Six.", 2},
        {"[Name] tries hard.", 1},
        {"3.5 is e.g. a number. And no stop", 1},
        {"A. B! C? D.[b] E. F. G. H. I. J. K", 3},
        {"[He/She]. [b]", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentCount(c.text), c.want) << c.text;
}

TEST(AiAnswers, CleanAnswer)
{
    // Only what is inside a code fence is kept, so the notes after it go. A first line ending in a
    // colon isn't enough to be dropped as a lead-in: "Dear parents:" belongs to the letter and
    // stays.
    struct Case {
        const char* answer;
        const char* want;
    } cases[] = {
        {"```markdown\r\nThe text.\r\n```\r\nnotes", "The text."},
        {"```", ""},
        {"Here is the rewritten text:\nIt reads well.", "It reads well."},
        {"Dear parents:\nIt reads well.", "Dear parents:\nIt reads well."},
        {"\"Quoted.\"", "Quoted."},
        {"'Quoted.'", "Quoted."},
        {"\xE2\x80\x9C" "Curly." "\xE2\x80\x9D", "Curly."},
        {" \r\n\t ", ""},
        {"a\rb", "a\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanAnswer(c.answer), c.want) << c.answer;
    // The lead-in line is dropped only below 90 bytes.
    const std::string longLead = "Here is " + std::string(81, 'x') + ":\nRest.";
    // "Here is " is 8 bytes and the colon 1, so 81 letters make a line of 90, which stays, and 80
    // make 89, which goes.
    EXPECT_EQ(CleanAnswer(longLead), longLead);
    EXPECT_EQ(CleanAnswer("Here is " + std::string(80, 'x') + ":\nRest."), "Rest.");
}

TEST(AiAnswers, ParseReportSections)
{
    using Map = std::map<int, std::string>;
    // The JSON is found among other words, and a section's number may stand inside its key, as in
    // "Section 3". Keys without a number, section 0 and blank texts are dropped. When two keys
    // give the same number, the later text wins. Broken JSON, or a closing brace before the
    // opening one, gives an empty map.
    struct Case {
        const char* answer;
        Map want;
    } cases[] = {
        {R"(Sure: {"1": "One.", "Section 3": "\"Three.\"", "x": "No.", "0": "Zero.", "4": "  "} thanks)",
            {{1, "One."}, {3, "Three."}}},
        {R"([{"Section": 2, "TEXT": "Two."}, {"section": "5", "text": "Five."}])", {{2, "Two."}, {5, "Five."}}},
        {R"({"1": "First.", "1 again": "Second."})", {{1, "Second."}}},
        {R"({"1": "broken)", {}},
        {"no json", {}},
        {R"(} {)", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseReportSections(c.answer), c.want) << c.answer;
}

TEST(AiAnswers, ParseVariants)
{
    using List = std::vector<std::string>;
    // Any usable answer is brought to exactly the count asked for: extra texts are cut, and too
    // few are repeated in turn, so two texts for four places give One, Two, One, Two. Without
    // JSON, a leading number with a stop or bracket starts a text, following lines join it, and a
    // blank line ends it. The "3." of "3.5" is taken as such a number.
    struct Case {
        const char* answer;
        int count;
        List want;
    } cases[] = {
        {R"(["One.", 3, " ", "Two."])", 4, {"One.", "Two.", "One.", "Two."}},
        {"1. First\nline\n2) Second.\n\nStray", 3, {"First line", "Second.", "Stray"}},
        {"1. A\n2. B\n3. C\n4. D\n5. E", 3, {"A", "B", "C"}},
        {"", 3, {}},
        {"3.5 is a start\nmore", 2, {"5 is a start more", "5 is a start more"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVariants(c.answer, c.count), c.want) << c.answer;
}

TEST(AiAnswers, PupilMarkupTags)
{
    using List = std::vector<std::string>;
    // Tags come back in small letters, in the order of the text and with repeats kept. Those not
    // about the pupil, such as [school] and [b], are left out.
    EXPECT_EQ(PupilMarkupTags("[forename] and [He/She] at [school]"), (List{"forename", "he/she"}));
    EXPECT_EQ(PupilMarkupTags("[Name] [name] [KnownAs] [surname] [FullName] [b]"),
        (List{"name", "name", "knownas", "surname", "fullname"}));
    // A tag that is never closed doesn't count, and of two opening brackets the inner one starts
    // the tag.
    EXPECT_EQ(PupilMarkupTags("[he/she] [forename"), (List{"he/she"}));
    EXPECT_EQ(PupilMarkupTags("[[name]"), List{"name"});
}

} // namespace
} // namespace qv::ai
