/*
 * Checks the functions that read and tidy single fields of imported pupils: dates, names, genders,
 * year groups and class names. Most tests run a table of inputs against wanted answers and print
 * the input on failure, so a new rule needs just a new table row. Gender learning and class
 * placement also run on whole pupil records, which those calls change in place. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "import/first_names.h"
#include "import/pupil_fields.h"

namespace qv::imports {
namespace {

// The matched text is a comma-separated list of other names for the class, as in "Acorns,Year 4
// Oak".
legacy::Form Class(int id, const char* name, int year, const char* matched = "", bool hidden = false)
{
    legacy::Form f;
    f.id = id;
    f.name = name;
    f.year = year;
    f.matched = matched;
    f.hidden = hidden;
    return f;
}

// Pieces are read day first, and anything unreadable gives an empty string. Two-digit years turn
// over between 60 and 61: "3.4.60" is 2060 but "3.4.61" is 1961. A three-digit year or a date
// without separators is refused.
TEST(NormaliseDate, Forms)
{
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"", ""}, {"03/04/05", "2005-04-03"}, {"3.4.61", "1961-04-03"}, {"3.4.60", "2060-04-03"},
        {"1/2/3", "2003-02-01"}, {"3 March 2005", "2005-03-03"}, {"03/04/2005 10:30", "2005-04-03"},
        {"20050304", ""}, {"5/4/005", ""}, {"2005-03-04", "2005-03-04"}, {"2005-03-04T10:00", "2005-03-04"},
        {"4-Sept-2010", "2010-09-04"}, {"1-2/3/2004", "2004-03-01"},
        // A day is checked against its month, leap years included.
        {"31/02/2005", ""}, {"29/02/2023", ""}, {"29/02/2024", "2024-02-29"}, {"31/04/2010", ""},
        {"2005-02-30", ""}, {"29/02/1900", ""}, {"29/02/2000", "2000-02-29"},
        // A four-digit first piece is the year.
        {"2005/03/04", "2005-03-04"}, {"2005.3.4", "2005-03-04"},
        {"01/13/2005", ""}, {"00/01/2005", ""}, {"1/1/1899", ""}, {"1/1/2101", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseDate(c.in), c.want) << c.in;
}

// Runs of spaces or of joining marks shrink to one. A space after a hyphen goes but one before it
// stays, so "smith - jones" becomes "Smith -Jones". The flag raises the letter after Mc, not after
// Mac.
TEST(TidyName, Cases)
{
    struct Case {
        const char* in;
        bool mc;
        const char* want;
    } cases[] = {
        {"JOHN SMITH", false, "John Smith"}, {"o'brien", false, "O'Brien"}, {"anne-marie", false, "Anne-Marie"},
        {"mcdonald", true, "McDonald"}, {"mcdonald", false, "Mcdonald"}, {"smith - jones", false, "Smith -Jones"},
        {"MACDONALD", true, "Macdonald"}, {"mc", true, "Mc"}, {"mcx", true, "McX"}, {"  a   b  ", false, "A B"},
        {"a--b", false, "A-B"}, {"a' b", false, "A'B"},
        // A word processor's apostrophes and hyphens part names the same way.
        {"O\u2019NEILL", false, "O\u2019Neill"}, {"d\u2018arcy", false, "D\u2018Arcy"},
        {"smith\u2010jones", false, "Smith\u2010Jones"}, {"smith\u2011jones", false, "Smith\u2011Jones"},
        {"smith \u2013 jones", false, "Smith \u2013Jones"}, {"o\u2019\u2019neill", false, "O\u2019Neill"},
        {"\u00c9LODIE", false, "\u00c9lodie"},
    };
    for (const Case& c : cases) EXPECT_EQ(TidyName(c.in, c.mc), c.want) << c.in;
}

// The answers are 0 for he, 1 for she, 2 for they and -1 for unreadable. The word isn't trimmed
// first, so " M" fails.
TEST(Genders, ReadWordsAndGuess)
{
    struct Case {
        const char* in;
        int want;
    } cases[] = {
        {"Male", 0}, {"Boy", 0}, {"He", 0}, {"Female", 1}, {"Girl", 1}, {"She", 1}, {"They", 2}, {"X", -1},
        {"", -1}, {"Non-binary", -1}, {" M", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadGender(c.in), c.want) << c.in;
    EXPECT_TRUE(IsGenderWord("SHE/HER"));
    EXPECT_TRUE(IsGenderWord("b"));
    EXPECT_FALSE(IsGenderWord("man"));

    // Only the first part of the name counts, up to a space or hyphen and in either case:
    // "HARRY-James" is looked up as harry.
    EXPECT_EQ(GuessGender("Olivia"), 1);
    EXPECT_EQ(GuessGender("HARRY-James"), 0);
    EXPECT_EQ(GuessGender("Olivia Rose"), 1);
    EXPECT_EQ(GuessGender(" Olivia"), -1);
    EXPECT_EQ(GuessGender("Sam"), -1); // on both lists: no guess
    EXPECT_EQ(GuessGender("Zzzzq"), -1);
    EXPECT_EQ(GuessGender(""), -1);
}

// An entry is a digit, 1 or 2, followed by the name in 2 to 11 lower-case letters.
TEST(FirstNames, TableIsSortedLowerCaseAndUnique)
{
    ASSERT_GT(kFirstNameCount, 1000u);
    for (size_t i = 0; i < kFirstNameCount; i++) {
        std::string e = kFirstNames[i];
        ASSERT_TRUE(e[0] == '1' || e[0] == '2') << e;
        ASSERT_GE(e.size(), 3u);
        ASSERT_LE(e.size(), 12u);
        for (size_t k = 1; k < e.size(); k++) ASSERT_TRUE(e[k] >= 'a' && e[k] <= 'z') << e;
        if (i > 0) {
            // The + 1 and substr(1) skip the digit, so order rests on the name alone.
            // Strictly-less also rules out repeats: "1alex" followed by "2alex" would fail.
            ASSERT_LT(std::string(kFirstNames[i - 1] + 1), e.substr(1)) << e;
        }
    }
}

TEST(Genders, SchoolPupilsComeFirst)
{
    auto pupil = [](const char* forename, const char* knownas, int gender) {
        legacy::Student s;
        s.forename = forename;
        s.knownas = knownas;
        s.gender = gender;
        return s;
    };
    // Sam is both 0 and 1, so the answer is -2, meaning no guess; a lone 2 gives -2 as well.
    // Olivia is learned from the known-as name because the forename is blank, and a pupil with
    // neither name adds nothing.
    LearnedGenders learned = LearnGenders({pupil("Sam", "", 0), pupil("sam-jo", "", 1), pupil("", "Olivia", 0),
        pupil("Kit", "", 2), pupil("", "", 0)});
    EXPECT_EQ(learned, (LearnedGenders{{"sam", -2}, {"olivia", 0}, {"kit", -2}}));

    ImportedPupils read;
    auto add = [&](const char* forename, int gender, bool guessed) {
        ImportedPupil p;
        p.forename = forename;
        p.gender = gender;
        p.genderGuessed = guessed;
        read.pupils.push_back(p);
    };
    add("Sam", 0, true);       // guessed: the school disagrees, so no guess
    add("Olivia", 1, true);    // guessed she; this school's Olivia is he
    add("Olivia", 1, false);   // read from the file: kept
    add("Harry", 0, true);     // not in the school: kept
    add("Kit", -1, false);
    read.ApplyLearnedGenders(learned);
    EXPECT_EQ(read.pupils[0].gender, -1);
    EXPECT_FALSE(read.pupils[0].genderGuessed);
    EXPECT_EQ(read.pupils[1].gender, 0);
    EXPECT_TRUE(read.pupils[1].genderGuessed);
    EXPECT_EQ(read.pupils[2].gender, 1);
    EXPECT_FALSE(read.pupils[2].genderGuessed);
    EXPECT_EQ(read.pupils[3].gender, 0);
    EXPECT_EQ(read.pupils[4].gender, -1);
    // The helper above never sets this count, so the call works it out: Olivia's changed guess and
    // Harry's kept one make 2, while Sam's was withdrawn.
    EXPECT_EQ(read.pronounsGuessed, 2);
}

// Years below Reception (0) are negative, N2 being -1 and N1 -2. -99 means no single year could be
// read, as with "Year 6/7".
TEST(YearNumber, Cases)
{
    struct Case {
        const char* in;
        int want;
    } cases[] = {
        {"Year 6", 6}, {"Y6", 6}, {"Yr 6", 6}, {"6", 6}, {"06", 6}, {"Reception", 0}, {"R", 0}, {"Year R", 0},
        {"F2", 0}, {"FS", 0}, {"Nursery", -1}, {"N1", -2}, {"N2", -1}, {"Year 6/7", -99}, {"YR", -99},
        {"Yr R", 0}, {"Year", -99}, {"Nursery 2", -99}, {"", -99}, {"  ", -99}, {"Oak", -99},
    };
    for (const Case& c : cases) EXPECT_EQ(YearNumber(c.in), c.want) << c.in;
}

// The answer is a class id, or 0 for no match. A year alone never matches here, and a hidden class
// isn't found even by its exact name.
TEST(MatchClass, NamesOtherNamesAndYears)
{
    std::vector<legacy::Form> classes = {Class(1, "Class 3B", 3), Class(2, "Oak (4)", 4, "Acorns,Year 4 Oak"),
        Class(3, "Hidden 5", 5, "", true), Class(4, "5A", 5), Class(5, "5B", 5), Class(6, "6 Form", 6)};
    struct Case {
        const char* cls;
        const char* year;
        int want;
    } cases[] = {
        {"3B", "", 1}, {"class 3b", "", 1}, {"Oak", "4", 2}, {"Oak", "Y4", 2}, {"Oak", "Year 4", 0},
        {"Acorns", "", 2}, {"Oak", "Year4", 2}, {"Hidden 5", "", 0}, {"6", "", 6}, {"", "3", 0}, {"5a", "", 4},
        {"Form 6", "", 0}, {"Year 4 Oak", "", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchClass(c.cls, c.year, classes), c.want) << c.cls << " / " << c.year;

    // The class name holds only a year, and class 2 is the one visible class in year 4, so it is
    // chosen and marked as a guess.
    ImportedPupil byYear;
    byYear.className = "Year 4";
    byYear.PlaceInClass(classes);
    EXPECT_EQ(byYear.classId, 2);
    EXPECT_TRUE(byYear.classGuessed);
    ImportedPupil twoClasses; // 5A and 5B (the hidden one doesn't count)
    twoClasses.yearGroup = "5";
    twoClasses.className = "Nowhere";
    twoClasses.PlaceInClass(classes);
    EXPECT_EQ(twoClasses.classId, 0);
    EXPECT_FALSE(twoClasses.classGuessed);
}

} // namespace
} // namespace qv::imports
