/*
 * Checks when a pronoun code prints the pupil's name, a pronoun or nothing. The first mention in a
 * paragraph reads as the name and later ones as the pronoun, while "=" forces the pronoun and "*"
 * the name. Texts go through Read, which builds a new context on each call, so no mention carries
 * over from one expectation to the next. The last two tests look beneath that, at the runs
 * BuildRuns makes and at the helpers that classify and split a code.
 */
#include <gtest/gtest.h>

#include "editor/pronouns.h"
#include "editor/styled_runs.h"
#include "markup_test_pupils.h"

using namespace qv;
using namespace qv::markup;

namespace {

std::string Read(std::string_view text, const ReportPupil* pupil)
{
    return PlainText(text, test::ContextFor(pupil));
}

// Works out the expected name apart from the tested code: the known-as name if there is one,
// otherwise the forename.
std::string CallNameOf(const ReportPupil& p) { return p.knownAs.empty() ? p.forename : p.knownAs; }

// Genders 0, 1 and 2 select he, she and they. The pupils with long forenames are known by the
// short ones, so both sets share one table of results. Chris has a name ending in s and no
// known-as name.
struct Pupils {
    ReportPupil tom = test::MakePupil("Tom", "Hill", 0);
    ReportPupil jess = test::MakePupil("Jess", "Lane", 1);
    ReportPupil sam = test::MakePupil("Sam", "Cole", 2);
    ReportPupil thomas = test::MakePupil("Thomas", "Hill", 0, "Tom"); // known as Tom
    ReportPupil chris = test::MakePupil("Chris", "Moss", 0);
    ReportPupil jessica = test::MakePupil("Jessica", "Lane", 1, "Jess");
    ReportPupil samuel = test::MakePupil("Samuel", "Cole", 2, "Sam");
};

} // namespace

// Each code at a paragraph's start (the first mention) and after a name,
// for pupils without and with a known-as name (Tom, Jess and Sam either way).
TEST(Pronouns, EveryCodeForEachGender)
{
    Pupils p;
    // A name ending in s takes a bare apostrophe, hence Jess'. Him/her and himself/herself print
    // the pronoun even as a first mention; only "*" turns him/her into the name.
    struct Case {
        const char* code;
        const char* tomFirst; const char* tomLater;
        const char* jessFirst; const char* jessLater;
        const char* samFirst; const char* samLater;
    } cases[] = {
        {"[He/She]", "Tom", "He", "Jess", "She", "Sam", "They"},
        {"[he/she]", "Tom", "he", "Jess", "she", "Sam", "they"},
        {"[His/Her]", "Tom's", "His", "Jess'", "Her", "Sam's", "Their"},
        {"[his/her]", "Tom's", "his", "Jess'", "her", "Sam's", "their"},
        {"[His/Hers]", "Tom's", "His", "Jess'", "Hers", "Sam's", "Theirs"},
        {"[his/hers]", "Tom's", "his", "Jess'", "hers", "Sam's", "theirs"},
        {"[Him/Her]", "Him", "Him", "Her", "Her", "Them", "Them"},
        {"[him/her]", "him", "him", "her", "her", "them", "them"},
        {"[Himself/Herself]", "Himself", "Himself", "Herself", "Herself", "Themself", "Themself"},
        {"[himself/herself]", "himself", "himself", "herself", "herself", "themself", "themself"},
        {"[Boy/Girl]", "Tom", "Boy", "Jess", "Girl", "Sam", "boy"},
        {"[boy/girl]", "Tom", "boy", "Jess", "girl", "Sam", "boy"},
        {"[HIS/HER]", "Tom's", "HIS", "Jess'", "HER", "Sam's", "their"},
        {"[*he/she]", "Tom", "Tom", "Jess", "Jess", "Sam", "Sam"},
        {"[*His/Her]", "Tom's", "Tom's", "Jess'", "Jess'", "Sam's", "Sam's"},
        {"[*his/hers]", "Tom's", "Tom's", "Jess'", "Jess'", "Sam's", "Sam's"},
        {"[*him/her]", "Tom", "Tom", "Jess", "Jess", "Sam", "Sam"},
        {"[=He/She]", "He", "He", "She", "She", "They", "They"},
        {"[=his/her]", "his", "his", "her", "her", "their", "their"},
        {"[=his/hers]", "his", "his", "hers", "hers", "theirs", "theirs"},
        {"[=boy/girl]", "boy", "boy", "girl", "girl", "boy", "boy"},
    };
    const ReportPupil* sets[2][3] = {{&p.tom, &p.jess, &p.sam}, {&p.thomas, &p.jessica, &p.samuel}};
    for (const auto& pupils : sets)
        for (const Case& c : cases) {
            const char* first[] = {c.tomFirst, c.jessFirst, c.samFirst};
            const char* later[] = {c.tomLater, c.jessLater, c.samLater};
            // g is both the pupil's gender and the column of expected texts, so the order in sets
            // must stay he, she, they.
            for (int g = 0; g < 3; g++) {
                const ReportPupil* pupil = pupils[g];
                EXPECT_EQ(Read(c.code, pupil), first[g]) << c.code << " for " << pupil->forename;
                // The leading [forename] uses up the first mention, so the code after it shows its
                // later form.
                EXPECT_EQ(Read(std::string("[forename] ") + c.code, pupil), pupil->forename + " " + later[g])
                    << c.code << " for " << pupil->forename;
                // [knownas] uses up the first mention in the same way, but prints Tom where
                // [forename] prints Thomas.
                EXPECT_EQ(Read(std::string("[knownas] ") + c.code, pupil), CallNameOf(*pupil) + " " + later[g])
                    << c.code << " for " << pupil->forename;
            }
        }
}

// Spaces are part of the code: they print, and one before '=' or '*' leaves
// the code an ordinary one (and no longer one the they-table knows).
TEST(Pronouns, ACodeIsReadAsWritten)
{
    Pupils p;
    // The code is split at the slash with its spaces kept: "[ He/She ]" gives " He" and "She ".
    // For Sam the spaced pair is not found in the they-table, which gives the question marks.
    struct Case {
        const char* code;
        const char* tomLater; const char* jessLater; const char* samLater;
    } cases[] = {
        {"[ He/She ]", " He", "She ", "????????"},
        {"[he / she]", "he ", " she", "????????"},
        {"[ =he/she]", " =he", "she", "????????"},
        {"[ *he/she]", " *he", "she", "????????"},
    };
    for (const Case& c : cases) {
        const char* later[] = {c.tomLater, c.jessLater, c.samLater};
        const ReportPupil* pupils[] = {&p.tom, &p.jess, &p.sam};
        for (int g = 0; g < 3; g++) {
            EXPECT_EQ(Read(c.code, pupils[g]), pupils[g]->forename) << c.code << ": a first mention, not forced";
            // No space stands between the two codes here, so each space in the result comes from
            // inside the code.
            EXPECT_EQ(Read(std::string("[forename]") + c.code, pupils[g]), pupils[g]->forename + later[g]) << c.code;
        }
    }
    // No longer him/her, which never prints the name.
    EXPECT_EQ(Read("[ him/her]", &p.tom), "Tom");
    // Two spaces come out, one from the text and one from inside the code.
    EXPECT_EQ(Read("[forename] [ him/her]", &p.tom), "Tom  him");
}

TEST(Pronouns, KnownAsNameIsTheOneUsed)
{
    Pupils p;
    // Three mentions in one paragraph: the name, then two pronouns. The name is Tom, though the
    // forename is Thomas.
    EXPECT_EQ(Read("[He/She] smiled. [His/Her] work. [he/she]", &p.thomas), "Tom smiled. His work. he");
    EXPECT_EQ(Read("[His/Her] reading", &p.thomas), "Tom's reading");
    EXPECT_EQ(Read("[His/Her] reading", &p.chris), "Chris' reading");
    EXPECT_EQ(Read("The book is [his/hers].", &p.chris), "The book is Chris'.");
    EXPECT_EQ(Read("[*his/her]", &p.jessica), "Jess'");
    EXPECT_EQ(Read("[forename] and [knownas]", &p.thomas), "Thomas and Tom");
}

TEST(Pronouns, FirstMentionRestartsEachParagraph)
{
    Pupils p;
    const char* line = "[He/She] is kind. [He/She] smiled.";
    EXPECT_EQ(Read(line, &p.tom), "Tom is kind. He smiled.");
    EXPECT_EQ(Read(line, &p.jess), "Jess is kind. She smiled.");
    EXPECT_EQ(Read(line, &p.sam), "Sam is kind. They smiled.");
    EXPECT_EQ(Read("[He/She] is kind.\n[He/She] smiled.", &p.tom), "Tom is kind.\nTom smiled.");
    // A carriage return starts a new paragraph for mentions but prints nothing, so the two
    // sentences run together.
    EXPECT_EQ(Read("[He/She] is kind.\r[He/She] smiled.", &p.tom), "Tom is kind.Tom smiled.");
    EXPECT_EQ(Read("[He/She] is kind.\n\n[His/Her] work [he/she] did.", &p.jess), "Jess is kind.\n\nJess' work she did.");
}

TEST(Pronouns, NamesCountAsMentions)
{
    Pupils p;
    EXPECT_EQ(Read("[forename] is kind and [he/she] smiles.", &p.tom), "Tom is kind and he smiles.");
    EXPECT_EQ(Read("[knownas] is kind and [he/she] smiles.", &p.thomas), "Tom is kind and he smiles.");
    // [name] and [surname] leave the first mention to the pronoun.
    EXPECT_EQ(Read("[surname]: [he/she] works.", &p.tom), "Hill: Tom works.");
    // Him/her does not print the name, yet it still counts as the first mention, so the next code
    // reads "he".
    EXPECT_EQ(Read("[Him/Her] and [he/she]", &p.tom), "Him and he");
    EXPECT_EQ(Read("[himself/herself] [He/She]", &p.jess), "herself She");
    // A forced code counts too.
    EXPECT_EQ(Read("[=He/She] said [he/she]", &p.tom), "He said he");
}

TEST(Pronouns, CodesThatOnlyLookLikePronounsAreNone)
{
    Pupils p;
    // A code with digits is no pronoun and prints nothing, which leaves the spaces on both sides
    // of it.
    EXPECT_EQ(Read("Score [1/2] today", &p.tom), "Score  today");
    // An unknown code must not use up the first mention, so the pronoun after it still reads as
    // the name.
    EXPECT_EQ(Read("[/raw][He/She] works", &p.tom), "Tom works");
    EXPECT_EQ(Read("[/zz][he/she]", &p.tom), "Tom");
    EXPECT_EQ(Read("[b]x[/b] [He/She]", &p.tom), "x Tom");
    // Two slashes make it no pronoun code, so it prints nothing, even for a pupil who reads as
    // they.
    EXPECT_EQ(Read("[he/she/they]", &p.sam), "");
    EXPECT_EQ(Read("[*/raw]", &p.tom), "");
    EXPECT_EQ(Read("[he/]", &p.tom), "");
}

TEST(Pronouns, GenderOutsideTheTableReadsOnlyNames)
{
    // Gender 3 has no column of pronouns. The first mention still prints the name, and the later
    // codes print nothing, leaving only the spaces around them.
    ReportPupil odd = test::MakePupil("Alex", "Ray", 3);
    EXPECT_EQ(Read("[He/She] is kind. [He/She] smiled. [his/her] [=he/she]", &odd), "Alex is kind.  smiled.  ");
    // A negative gender must be caught as well, before it could serve as an index.
    ReportPupil negative = test::MakePupil("Alex", "Ray", -1);
    EXPECT_EQ(Read("[forename] [he/she]", &negative), "Alex ");
}

TEST(Pronouns, WithoutAPupil)
{
    // Without a pupil the first mention is an empty name but still counts, so the second code
    // reads as the neutral They.
    EXPECT_EQ(Read("[He/She] smiled. [He/She] laughed.", nullptr), " smiled. They laughed.");
    EXPECT_EQ(Read("[His/Her] book", nullptr), " book"); // no lone "'s"
    EXPECT_EQ(Read("[forename][he/she]", nullptr), "they");
}

TEST(Pronouns, RunsAreMarkedAsNamesOrPronouns)
{
    Pupils p;
    auto runs = BuildRuns("[He/She] and [he/she]", test::ContextFor(&p.tom));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].nameOrPronoun);
    EXPECT_TRUE(runs[0].atomic);
    // The end is counted in the source text: the code "[He/She]" is 8 characters long, though it
    // prints only the three of "Tom".
    EXPECT_EQ(runs[0].sourceEnd, 8u);
    EXPECT_FALSE(runs[1].nameOrPronoun);
    EXPECT_TRUE(runs[2].nameOrPronoun);
}

TEST(Pronouns, Helpers)
{
    EXPECT_EQ(PossessiveName("Tom"), "Tom's");
    EXPECT_EQ(PossessiveName("Chris"), "Chris'");
    // A capital S at the end counts as well.
    EXPECT_EQ(PossessiveName("JAMES"), "JAMES'");
    EXPECT_EQ(PossessiveName(""), "");
    EXPECT_TRUE(IsPronounCode("He/She"));
    EXPECT_TRUE(IsPronounCode("*his/hers"));
    // Only the shape is tested, not whether the they-table knows the words; that shows later, when
    // item 2 of Mr/Mrs gives the question marks.
    EXPECT_TRUE(IsPronounCode("=Mr/Mrs"));
    EXPECT_FALSE(IsPronounCode("/b"));
    EXPECT_FALSE(IsPronounCode("1/2"));
    EXPECT_FALSE(IsPronounCode("/raw"));
    EXPECT_FALSE(IsPronounCode("a/b/c"));
    // Three words are still a word choice, though not a pronoun code, so the two tests cannot
    // stand in for each other.
    EXPECT_TRUE(IsWordChoice("he/she/they"));
    EXPECT_EQ(ChoiceItem("he/she", 1), "she");
    EXPECT_EQ(ChoiceItem("he/she", 2), "they");
    // Nothing follows the slash, so the second item is empty.
    EXPECT_EQ(ChoiceItem("he/", 1), "");
    EXPECT_EQ(ChoiceItem("Mr/Mrs", 2), "????????");
}
