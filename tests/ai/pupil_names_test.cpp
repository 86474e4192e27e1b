// Pupils' names hidden from AIs and put back: whole words in Unicode terms
// and in any case, whole names before single ones, and only numbers of
// pupils in the class come back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ai/pupil_names.h"

namespace {

using qv::ReportPupil;

ReportPupil Pupil(const char* forename, const char* surname, const char* knownAs = "")
{
    ReportPupil p;
    p.forename = forename;
    p.surname = surname;
    p.knownAs = knownAs;
    return p;
}

const std::vector<ReportPupil> kClass = {Pupil("Anna", "Smith"), Pupil("Ben", "Price")};

struct Case {
    const char* in;
    const char* out;
};

TEST(PupilNames, HidingWritesEachPupilAsTheirNumber)
{
    const Case cases[] = {
        {"Anna Smith and Ben.", "Pupil 1 and Pupil 2."},
        {"Smith, Anna", "Pupil 1"},
        {"Ben Price helped Anna.", "Pupil 2 helped Pupil 1."},
        {"Annabel isn't Anna", "Annabel isn't Pupil 1"},
        {"Anna's book", "Pupil 1's book"},
        {"Anna_ and _Ben_", "Pupil 1_ and _Pupil 2_"},
        {"Anna\xC3\xA9 stays", "Anna\xC3\xA9 stays"},     // a non-ASCII letter joins the word
        {"\xC3\xA9" "Anna stays", "\xC3\xA9" "Anna stays"},
        {"ANNA and anna, sMITH", "Pupil 1 and Pupil 1, Pupil 1"}, // in any case
        {"SMITH, ANNA and ben price", "Pupil 1 and Pupil 2"},
        {"Smithson and Smith", "Smithson and Pupil 1"},
        {"Anna Smith Anna Smith", "Pupil 1 Pupil 1"},
        {"(Price)", "(Pupil 2)"},
        {"No names here.", "No names here."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(kClass, c.in), c.out) << c.in;
}

TEST(PupilNames, AnythingButALetterOrADigitEndsAName)
{
    const std::vector<ReportPupil> pupils = {Pupil("Hannah", "Abbott"), Pupil("Nathaniel", "Hartley", "Nat"),
        Pupil("Lucy", "Carver"), Pupil("Jacob", "Dunmore"), Pupil("Zo\xC3\xAB", "\xC3\x89lise")};
    const Case cases[] = {
        {"Hannah\xE2\x80\x99s work", "Pupil 1\xE2\x80\x99s work"},             // a curly apostrophe
        {"Nat\xE2\x80\x94Hartley", "Pupil 2\xE2\x80\x94Pupil 2"},               // an em dash
        {"\xE2\x80\x98Lucy\xE2\x80\x99", "\xE2\x80\x98Pupil 3\xE2\x80\x99"}, // curly quotes
        {"\xC2\xAB" "Jacob\xC2\xBB", "\xC2\xAB" "Pupil 4\xC2\xBB"},           // guillemets
        {"Jacob\xC2\xA0" "Dunmore", "Pupil 4\xC2\xA0Pupil 4"},                   // a no-break space
        {"ZO\xC3\x8B and \xC3\xA9LISE", "Pupil 5 and Pupil 5"},                   // letters beyond ASCII in any case
        {"Zo\xC3\xAB\xCC\x81 and Lucy\xD9\xA3", "Pupil 5 and Lucy\xD9\xA3"}, // one accent more; an Arabic digit
        {"Nathaniels and Hannahs", "Nathaniels and Hannahs"},
        {"\xF0\x9F\x98\x80Lucy\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80Pupil 3\xF0\x9F\x98\x80"}, // an emoji
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(pupils, c.in), c.out) << c.in;
}

TEST(PupilNames, HidingTakesKnownAsShortAndSharedNames)
{
    const std::vector<ReportPupil> pupils = {Pupil("Benjamin", "Barlow", "Ben"), Pupil("Al", "Jones"), Pupil("X", "Y"),
        Pupil("Ben", "Price"), Pupil("Cara", "")};
    const Case cases[] = {
        {"Ben Barlow and Benjamin Barlow", "Pupil 1 and Pupil 1"},
        {"Barlow, Benjamin", "Pupil 1"},
        {"Ben and Ben Price", "Pupil 1 and Pupil 4"}, // the whole name first; then Ben is the first Ben's
        {"Al and Jones", "Pupil 2 and Pupil 2"},
        {"X Y, X and Y", "Pupil 3, X and Y"}, // names of one byte alone are never hidden
        {"Cara came", "Pupil 5 came"},    // no surname: single names only
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(pupils, c.in), c.out) << c.in;
}

TEST(PupilNames, RestoringGivesBackNamesOfPupilsInTheClass)
{
    const std::vector<ReportPupil> pupils = {Pupil("Anna", "Smith"), Pupil("Ben", "Price"), Pupil("Nathaniel", "Hartley", "Nat")};
    const Case cases[] = {
        {"Pupil 2 did well.", "Ben did well."},
        {"Pupil 02", "Ben"},
        {"Pupil 1 and Pupil 2", "Anna and Ben"},
        {"Pupil 3's work", "Nat's work"}, // the known-as name
        {"Pupil 4", "Pupil 4"},
        {"Pupil 0", "Pupil 0"},
        {"Pupil 2b", "Pupil 2b"},
        {"Pupil x", "Pupil x"},
        {"Pupil ", "Pupil "},
        {"XPupil 2", "XPupil 2"},
        {"pupil 2", "pupil 2"},
        {"Pupil 99999999999999999999999", "Pupil 99999999999999999999999"},
        {"(Pupil 1)", "(Anna)"},
        {"Pupil 1Pupil 2", "Pupil 1Pupil 2"},
        {"Pupil 3\xE2\x80\x99s and \xC2\xABPupil 1\xC2\xBB", "Nat\xE2\x80\x99s and \xC2\xAB" "Anna\xC2\xBB"},
        {"Pupil 2\xC3\xA9", "Pupil 2\xC3\xA9"},
        {"Pupil", "Pupil"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::RestorePupilNames(pupils, c.in), c.out) << c.in;
}

TEST(PupilNames, AWholeNameComesBackAsTheNameThePupilGoesBy)
{
    const std::vector<ReportPupil> pupils = {Pupil("Benjamin", "Barlow", "Ben")};
    const std::string hidden = qv::ai::HidePupilNames(pupils, "Benjamin Barlow wrote this.");
    EXPECT_EQ(hidden, "Pupil 1 wrote this.");
    EXPECT_EQ(qv::ai::RestorePupilNames(pupils, hidden), "Ben wrote this.");
}

TEST(PupilNames, OnlyAWholeHiddenNameStandsForItsPupil)
{
    const std::vector<ReportPupil> pupils = {Pupil("Anna", "Smith"), Pupil("Ben", "Price")};
    const struct {
        const char* text;
        int number;
    } cases[] = {{"Pupil 2", 2}, {"Pupil 02", 2}, {"Pupil 1", 1}, {"Pupil 3", 0}, {"Pupil 0", 0}, {"Pupil 2 ", 0},
        {" Pupil 2", 0}, {"pupil 2", 0}, {"Pupil ", 0}, {"Pupil 2b", 0}, {"Pupil 99999999999", 0}, {"Ben", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::ai::HiddenPupilNumber(pupils, c.text), c.number) << c.text;
}

TEST(PupilNames, ReplacingWholeWordsLeavesShortWordsAndPartsOfWords)
{
    const struct {
        const char* text;
        const char* word;
        const char* replacement;
        const char* out;
    } cases[] = {
        {"a b a", "a", "Z", "a b a"},
        {"an anna an", "an", "an an", "an an anna an an"}, // searching goes on after the replacement
        {"an", "", "x", "an"},
        {"dodo do", "do", "X", "dodo X"},
        {"do-do", "do", "X", "X-X"},
        {"\xC3\xA9 \xC3\x89", "\xC3\xA9", "X", "\xC3\xA9 \xC3\x89"}, // one character, however many bytes
        {"\xF0\xA0\x80\x8Bx \xF0\xA0\x80\x8Cx", "\xF0\xA0\x80\x8Bx", "X", "X \xF0\xA0\x80\x8Cx"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        qv::ai::ReplaceWholeWord(text, c.word, c.replacement);
        EXPECT_EQ(text, c.out) << c.text;
    }
}

} // namespace

namespace {

// The spelling dictionary's words, as the program passes them.
bool Ordinary(std::string_view word)
{
    static const std::set<std::string, std::less<>> words = {"will", "good", "rose", "grace", "hope", "bill",
        "mark", "summer", "brown", "has", "made", "progress", "need", "to", "the", "and", "in", "a", "o"};
    return words.count(word) > 0;
}

TEST(PupilNames, NamesThatAreOrdinaryWordsAreHiddenOnlyWhereTheyStandAsNames)
{
    const std::vector<ReportPupil> pupils = {Pupil("Rose", "Brown"), Pupil("Grace", "Hope"), Pupil("Will", "Good"),
        Pupil("Bill", "Mark"), Pupil("Summer", "Anwar")};
    const Case cases[] = {
        {"has made good progress. [He/She] will need to", "has made good progress. [He/She] will need to"},
        {"Will has made good progress.", "Pupil 3 has made good progress."},
        {"Good progress, Will.", "Pupil 3 progress, Pupil 3."}, // capitalised: taken as the name
        {"a rose in the summer; brown and hope", "a rose in the summer; brown and hope"},
        {"Rose Brown and Grace", "Pupil 1 and Pupil 2"},
        {"mark the bill", "mark the bill"},
        {"WILL GOOD HAS MADE PROGRESS", "Pupil 3 HAS MADE PROGRESS"},      // a text in capitals
        {"anwar and summer anwar", "Pupil 5 and Pupil 5"},                 // no ordinary word: any case
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(pupils, c.in, Ordinary), c.out) << c.in;
    // Without a word list every form is hidden, as before.
    EXPECT_EQ(qv::ai::HidePupilNames(pupils, "good", {}), "Pupil 3");
}

TEST(PupilNames, ApostrophesHyphensAndAccentsOfAnyFormCompareAlike)
{
    const std::vector<ReportPupil> pupils = {Pupil("Liam", "O'Brien"), Pupil("Jo", "D\xE2\x80\x99" "Arcy"),
        Pupil("Zo\xC3\xAB", "Ng"), Pupil("Ren\xC3\xA9", "Roy"), Pupil("Ann-Marie", "Lee"), Pupil("Eve", "Zo" "e\xCC\x88" "l")};
    const Case cases[] = {
        {"O\xE2\x80\x99" "Brien", "Pupil 1"},                                 // a curly apostrophe in the text
        {"Liam O\xE2\x80\x99" "Brien", "Pupil 1"},
        {"O\xE2\x80\x98" "Brien\xE2\x80\x99s", "Pupil 1\xE2\x80\x99s"},       // a turned comma, then a possessive
        {"D'Arcy", "Pupil 2"},                                                // a straight one against a curly record
        {"Zoe\xCC\x88 and Rene\xCC\x81", "Pupil 3 and Pupil 4"},              // decomposed letters
        {"Zo\xC3\xABl and Zoel", "Pupil 6 and Pupil 6"},                      // a decomposed record
        {"Ann\xE2\x80\x91" "Marie", "Pupil 5"},                               // a no-break hyphen
        {"Ann\xE2\x80\x90Marie Lee", "Pupil 5"},
        {"Zoe and Rene", "Pupil 3 and Pupil 4"},                              // the accents left off
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(pupils, c.in), c.out) << c.in;
}

// A name typed without its accents, with other accents, or with a soft
// hyphen (U+00AD, unseen unless a line breaks there) is the same name.
TEST(PupilNames, AccentsAndSoftHyphensDontHideANameFromTheFilter)
{
    const std::vector<ReportPupil> pupils = {Pupil("Chlo\xC3\xA9", "M\xC3\xBCller"),
        Pupil("\xC4\xB0" "brahim", "Y\xC4\xB1lmaz"), Pupil("S\xC3\xB8ren", "\xC5\x81" "ukasz"),
        Pupil("Chris\xC2\xADtopher", "Hill"), Pupil("Anna", "Smith")};
    const Case cases[] = {
        {"Chloe Muller came.", "Pupil 1 came."},
        {"Muller, Chloe", "Pupil 1"},
        {"CHLOE MULLER", "Pupil 1"},
        {"Chlo\xC3\xA8 and M\xC3\xBB" "ller", "Pupil 1 and Pupil 1"},           // other accents
        {"Ibrahim Yilmaz and IBRAHIM", "Pupil 2 and Pupil 2"},               // the dotted and dotless i
        {"Soren and Lukasz", "Pupil 3 and Pupil 3"},                         // letters with a stroke
        {"Christopher Hill", "Pupil 4"},                                     // a soft hyphen in the record
        {"An\xC2\xADna Smith and Smi\xC2\xADth\xC2\xAD", "Pupil 5 and Pupil 5"},   // and in the text
        {"Chris\xC2\xAD" "Anna", "Chris\xC2\xAD" "Anna"},                          // one word, broken softly
        {"Annae\xCC\x81 and Ann\xC3\xA9", "Annae\xCC\x81 and Ann\xC3\xA9"},      // other names
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::HidePupilNames(pupils, c.in), c.out) << c.in;
    // A name in small letters that is an ordinary word stays, soft hyphen and all.
    const std::vector<ReportPupil> hazel = {Pupil("Ha\xC2\xADzel", "Thornton")};
    auto ordinary = [](std::string_view word) { return word == "hazel" || word == "eyes"; };
    EXPECT_EQ(qv::ai::HidePupilNames(hazel, "ha\xC2\xADzel eyes; Hazel", ordinary), "ha\xC2\xADzel eyes; Pupil 1");
}

TEST(PupilNames, OnlyThePlaceholdersThatWentOutComeBack)
{
    const std::vector<ReportPupil> pupils = {Pupil("Anna", "Smith"), Pupil("Ben", "Price"), Pupil("Cara", "Jones")};
    const std::string sent = qv::ai::HidePupilNames(pupils, "Ben helps Cara. Pupil 9 is nobody.");
    const std::set<int> out = qv::ai::HiddenPupilNumbers(pupils, sent);
    EXPECT_EQ(out, (std::set<int>{2, 3}));
    EXPECT_EQ(qv::ai::RestorePupilNames(pupils, "Pupil 1, Pupil 2 and Pupil 3", &out), "Pupil 1, Ben and Cara");
}

} // namespace
