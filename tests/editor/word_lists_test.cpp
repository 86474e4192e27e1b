// Word lists and the teacher's own words, and the name of a demonstration
// teacher's file.
#include <gtest/gtest.h>

#include "editor/quick_replace.h"
#include "editor/teacher_file.h"
#include "editor/word_lists.h"

TEST(WordLists, ReadOneTrimmedWordALineAndWriteThemSortedByCarriageReturns)
{
    qv::spelling::WordSet set;
    // The byte order mark, the surrounding blanks and the empty line are dropped. A # starts a
    // comment at the head of a line, so the one after "my word" stays part of the entry.
    qv::spelling::LoadWordList(set, "\xEF\xBB\xBF  colour \r\n# a comment\r\n\tmy word # kept\n\nColour");
    EXPECT_EQ(set.words, (decltype(set.words){"colour", "my word # kept", "Colour"}));
    // The order is by byte value, which puts capitals before small letters, and no carriage return
    // follows the last word.
    EXPECT_EQ(qv::spelling::JoinWords(set), "Colour\rcolour\rmy word # kept");
    EXPECT_EQ(qv::spelling::JoinWords({}), "");
    qv::spelling::WordSet two;
    two.words = {"b", "a"};
    EXPECT_EQ(qv::spelling::JoinWords(two), "a\rb");

    qv::spelling::WordSet spelt;
    // The indented comment is still skipped, so trimming has to come before the test for #.
    qv::spelling::LoadWordList(spelt, "\xEF\xBB\xBF\r\n  # comment\r\n  spelt  \r\n");
    EXPECT_EQ(spelt.words, (decltype(spelt.words){"spelt"}));
}

// A low control byte such as 1 or 2 opens a stem and byte 16 opens a suffix of the latest stem. An
// empty suffix stands for 's, and a zero byte ends the list: the third case gives walk, walked and
// walk's, and "rest" is not read. Single-byte accented letters are turned into UTF-8.
TEST(WordLists, PackedListsHoldStemsEachFollowedByItsSuffixes)
{
    using Words = decltype(qv::spelling::WordSet::words);
    // The bytes are a std::string with a given length where they hold a zero, since a plain
    // literal would be cut off there.
    struct Case {
        std::string bytes;
        bool added;
        Words words;
    };
    const Case cases[] = {
        {"", false, {}},
        {std::string("\0walk", 5), false, {}},
        {std::string("\x01walk\x10" "ed\x10\0rest", 14), true, {"walk", "walked", "walk's"}},
        {"\x01" "caf\xE9\x10s", true, {"caf\xC3\xA9", "caf\xC3\xA9s"}},
        {"Xwalk\x02run", true, {"walk", "run"}},      // the first control byte may be anything
        {"\x01walk\x10", true, {"walk", "walk's"}},   // a last control byte opens one empty entry
        {"\x01walk\x03\x10", true, {"walk", "'s"}},  // an empty stem leaves the suffix alone
    };
    for (const Case& c : cases) {
        qv::spelling::WordSet set;
        EXPECT_EQ(qv::spelling::LoadPackedList(set, c.bytes), c.added) << c.bytes;
        EXPECT_EQ(set.words, c.words) << c.bytes;
    }
}

TEST(WordLists, AWordIsKnownAsWrittenOrLowerCasedInEitherList)
{
    qv::spelling::WordSet dictionary, own;
    dictionary.words = {"monday", "London"};
    own.words = {"Zoë"};
    EXPECT_TRUE(qv::spelling::IsKnownWord("Monday", dictionary, nullptr));
    EXPECT_TRUE(qv::spelling::IsKnownWord("London", dictionary, nullptr));
    // LONDON is tried as written and as "london"; the list has neither, so a capital in the list
    // has to be matched as written.
    EXPECT_FALSE(qv::spelling::IsKnownWord("LONDON", dictionary, nullptr));
    EXPECT_FALSE(qv::spelling::IsKnownWord("Zoë", dictionary, nullptr));
    EXPECT_TRUE(qv::spelling::IsKnownWord("Zoë", dictionary, &own));
}

TEST(WordLists, TheLeadingWordTakesLettersApostrophesHyphensAndLatinLetters)
{
    // An apostrophe counts inside a word but not at its end. The multiplication sign lies among
    // the accented letters in Latin-1 yet ends the word, and a lone lead byte gives no word.
    const std::pair<const char*, const char*> cases[] = {
        {"tierd, often", "tierd"}, {"pupils' books", "pupils"}, {"don't", "don't"}, {"well-read.", "well-read"},
        {"Zoë's", "Zoë's"}, {"caf\xC3\xA9!", "caf\xC3\xA9"}, {"a\xC3\x97" "b", "a"}, {"_x`y z", "_x`y"},
        {"9 lives", ""}, {"", ""}, {"\xC3", ""},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(qv::spelling::LeadingWord(text), word) << text;
}

TEST(QuickReplace, EachWordFindsTheFirstGroupHoldingIt)
{
    const qv::spelling::QuickReplace table;
    ASSERT_EQ(table.groups.size(), 18u);
    const std::vector<std::string>* group = table.Find("often");
    // A null here has to stop the test, because the next line reads through the pointer.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->front(), "sometimes");
    EXPECT_EQ(table.Find("Summer")->size(), 7u);
    EXPECT_EQ(table.Find("summer"), nullptr); // exact, case kept
    // Find returns a pointer to the group itself, so two words of one group give the same address.
    EXPECT_EQ(table.Find("break"), table.Find("holiday"));
    EXPECT_EQ(table.Find("unsual")->front(), "extraordinary"); // the table's own spelling
    EXPECT_EQ(table.Find("pupil"), nullptr);
}

TEST(TeacherFile, NamesStayInsideTheirFolder)
{
    EXPECT_EQ(qv::TeacherFileName(""), "demo.txt");
    EXPECT_EQ(qv::TeacherFileName("hbramwell"), "hbramwell.txt");
    // Dots and separators are replaced one for one: the six characters of "../../" become six
    // underscores.
    EXPECT_EQ(qv::TeacherFileName("../../etc/x"), "______etc_x.txt");
    EXPECT_EQ(qv::TeacherFileName("a\\b:c"), "a_b_c.txt");
}
