/*
 * Turns words a teacher types or pastes into the bracketed codes that stand for a pupil's name and
 * pronouns. IsNameOrPronoun recognises such a word, NameToMarkup converts a single typed word for
 * the given pupil, and ConvertPastedText converts a whole passage while tidying its spacing and
 * sentence ends. WithPronounMode and TogglePossessive then rewrite a finished code. The fixture's
 * three pupils cover he, she and they, and only Thomas has a separate known-as name.
 */
#include <gtest/gtest.h>

#include "editor/words_to_markup.h"
#include "markup_test_pupils.h"

using namespace qv;
using namespace qv::markup;

namespace {

struct Words : ::testing::Test {
    ReportPupil thomas = test::MakePupil("Thomas", "Hill", 0, "Tom");
    ReportPupil jess = test::MakePupil("Jess", "Lane", 1);
    ReportPupil sam = test::MakePupil("Sam", "Cole", 2);
};

} // namespace

TEST_F(Words, IsNameOrPronoun)
{
    // Case and the punctuation around the word are ignored. What is inside counts, which is why
    // "Tom's" fails below, and "--" fails because nothing is left of it.
    EXPECT_TRUE(IsNameOrPronoun("(Tom!", &thomas));
    EXPECT_TRUE(IsNameOrPronoun("HIMSELF,", &thomas));
    EXPECT_TRUE(IsNameOrPronoun("thomas", &thomas));
    // Without a pupil there are no names to compare, but the fixed list of gendered words still
    // applies.
    EXPECT_TRUE(IsNameOrPronoun("girl", nullptr));
    EXPECT_FALSE(IsNameOrPronoun("Tomas", &thomas));
    EXPECT_FALSE(IsNameOrPronoun("--", &thomas));
    EXPECT_FALSE(IsNameOrPronoun("", &thomas));
    EXPECT_FALSE(IsNameOrPronoun("Tom", nullptr));
    EXPECT_FALSE(IsNameOrPronoun("they", &sam)); // the list is of gendered words
    EXPECT_FALSE(IsNameOrPronoun("Tom's", &thomas));
}

// Typed names give starred codes and typed pronouns give codes with an equals sign; an empty
// result means the word is not converted. The next character settles "his": before a space it
// belongs to a noun, giving his/her, and before a full stop it stands alone, giving his/hers. The
// known-as name is the one behind [*he/she], so the full "Thomas" becomes [forename]. Names match
// in any case, but "HE" does not.
TEST_F(Words, TypedNamesBecomeForcedNames)
{
    struct Case {
        const char* word;
        char next;
        bool capital;
        const char* markup;
    } cases[] = {
        {"Tom's", ' ', false, "[*his/her]"}, {"Tom's", ' ', true, "[*His/Her]"},
        {"Tom\xE2\x80\x99s", ' ', false, "[*his/her]"}, {"thomas'", ' ', false, "[*his/her]"},
        {"toms", ' ', false, "[*his/hers]"}, {"Thomass", '.', false, "[*his/hers]"},
        {"TOM", ' ', false, "[*he/she]"}, {"Tom", ' ', true, "[*He/She]"}, {"Thomas", ' ', true, "[forename]"},
        {"his", ' ', false, "[=his/her]"}, {"his", ' ', true, "[=His/Her]"}, {"his", '.', false, "[=his/hers]"},
        {"he", ' ', false, "[=he/she]"}, {"he", ' ', true, "[=He/She]"}, {"He", ' ', false, "[=He/She]"},
        {"His", ' ', false, "[=His/Her]"}, {"himself", ' ', false, "[=himself/herself]"},
        {"boy", ' ', false, "[=boy/girl]"}, {"him", ' ', false, "[=him/her]"}, {"she", ' ', false, ""},
        {"HE", ' ', false, ""}, {"", ' ', false, ""}, {"cat", ' ', false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameToMarkup(c.word, c.next, &thomas, c.capital), c.markup) << c.word;
    EXPECT_EQ(NameToMarkup("Tom", ' ', nullptr, false), "");
}

// Codes keep the he-first order whoever the pupil is. "her" is the ambiguous word: before a space
// it becomes his/her, before a full stop him/her. "their" needs no such test, as "theirs" and
// "them" are separate words.
TEST_F(Words, TypedPronounsForAGirlAndForThem)
{
    EXPECT_EQ(NameToMarkup("Jess", ' ', &jess, false), "[*he/she]"); // no knownAs: never [forename]
    struct Case {
        const ReportPupil* pupil;
        const char* word;
        char next;
        bool capital;
        const char* markup;
    } cases[] = {
        {&jess, "she", ' ', true, "[=He/She]"}, {&jess, "She", ' ', false, "[=He/She]"},
        {&jess, "herself", ' ', false, "[=himself/herself]"}, {&jess, "girl", ' ', false, "[=boy/girl]"},
        {&jess, "her", ' ', false, "[=his/her]"}, {&jess, "her", ' ', true, "[=His/Her]"},
        {&jess, "her", '.', false, "[=him/her]"}, {&jess, "hers", ' ', false, "[=his/hers]"},
        {&jess, "Her", ' ', false, "[=His/Her]"}, {&jess, "he", ' ', false, ""},
        {&sam, "they", ' ', false, "[=he/she]"}, {&sam, "They", ' ', false, "[=He/She]"},
        {&sam, "themself", ' ', false, "[=himself/herself]"}, {&sam, "themselves", ' ', false, "[=himself/herself]"},
        {&sam, "girl", ' ', false, "[=boy/girl]"}, {&sam, "boy", ' ', false, "[=boy/girl]"},
        {&sam, "their", ' ', true, "[=His/Her]"}, {&sam, "their", '.', false, "[=his/her]"},
        {&sam, "Their", ' ', false, "[=His/Her]"}, {&sam, "theirs", ' ', false, "[=his/hers]"},
        {&sam, "them", ' ', false, "[=him/her]"}, {&sam, "his", ' ', false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameToMarkup(c.word, c.next, c.pupil, c.capital), c.markup) << c.word;
    // A value of 5 matches none of the three pronoun sets, so "he" is left alone while the name is
    // still converted.
    ReportPupil odd = test::MakePupil("Alex", "Ray", 5);
    EXPECT_EQ(NameToMarkup("he", ' ', &odd, false), "");
    EXPECT_EQ(NameToMarkup("Alex", ' ', &odd, false), "[*he/she]");
}

// Pasted codes carry no star or equals sign, and pronouns of either gender are converted, so "her
// work" becomes [His/Her] even for Thomas. In the first case "tom" opens the sentence and gets the
// capital form, and "his" before the full stop becomes [his/hers]. A missing full stop is added
// and two spaces follow each sentence, but text without words gives nothing. Points and commas
// inside numbers are left alone, and a possessive name such as "Tom's" stays as typed.
TEST_F(Words, PastedTextBecomesMarkup)
{
    struct Case {
        const char* pasted;
        const char* markup;
    } cases[] = {
        {"tom said he would bring his.", "[He/She] said [he/she] would bring [his/hers].  "},
        {"her work is good", "[His/Her] work is good.  "},
        {"Tom's book", "Tom's book.  "},
        {"a ,b\nc ( d )", "A, b\nc (d).  "},
        {"Done. Next", "Done.  Next.  "},
        {"   ", ""},
        {".", ""},
        {"", ""},
        {"\n\nwell done!\n\n", "Well done!  "},
        {"he/she and His/Her, her/him; boy/girl", "[he/she] and [His/Her], [him/her]; [boy/girl].  "},
        {"He likes himself. She likes her.", "[He/She] likes [himself/herself].  [He/She] likes [him/her].  "},
        {"forename knownas surname shortname", "[forename] [*He/She] [surname] [*He/She].  "},
        {"Thomas scored 3.5 and 1,000 points", "[He/She] scored 3.5 and 1,000 points.  "},
        {"[b]good[/b] work", "[b] good [/b] work.  "},
        {"says: his book", "Says: [His/Her] book.  "},
        {"GIRL or Boy", "[boy/girl] or [boy/girl].  "},
        {"it is hers/his", "It is [his/hers].  "},
        {"a\t b\r\nc", "A b\nc.  "},
        {"it[", "It [.  "},
        {"Why?", "Why?  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertPastedText(c.pasted, &thomas), c.markup) << c.pasted;
}

// Mode 0 has no sign, 1 is the equals sign and 2 the star. The sign already there is replaced, not
// added to, so changing mode repeatedly does not pile signs up.
TEST_F(Words, PronounModes)
{
    EXPECT_EQ(WithPronounMode("[*he/she]", 1), "[=he/she]");
    EXPECT_EQ(WithPronounMode("[*he/she]", 0), "[he/she]");
    EXPECT_EQ(WithPronounMode("[=him/her]", 2), "[*him/her]");
    EXPECT_EQ(WithPronounMode("[His/Her]", 2), "[*His/Her]");
    EXPECT_EQ(WithPronounMode("[His/Her]", 0), "[His/Her]");
}

// The added or removed s follows the case of the word, so HER becomes HERS, and a leading sign is
// kept. A pair that is not possessive comes back unchanged.
TEST_F(Words, PossessiveSwitch)
{
    EXPECT_EQ(TogglePossessive("[his/her]"), "[his/hers]");
    EXPECT_EQ(TogglePossessive("[his/hers]"), "[his/her]");
    EXPECT_EQ(TogglePossessive("[His/Her]"), "[His/Hers]");
    EXPECT_EQ(TogglePossessive("[HIS/HER]"), "[HIS/HERS]");
    EXPECT_EQ(TogglePossessive("[=His/Hers]"), "[=His/Her]");
    EXPECT_EQ(TogglePossessive("[he/she]"), "[he/she]");
}
