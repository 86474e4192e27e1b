// New passwords over many draws from the real source, the checks on a typed
// password in their order, and user names made from full names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "admin/passwords.h"

namespace {

// The tables as the administrator is told of them, kept here on their own so
// that a slip in the program's copy shows.
const char* const kFirst[] = {"Amber", "Brave", "Bright", "Calm", "Clever", "Cosy", "Crisp", "Curly", "Daring",
    "Eager", "Fancy", "Fluffy", "Frosty", "Gentle", "Giant", "Golden", "Grand", "Happy", "Jolly", "Kind", "Lively",
    "Lucky", "Magic", "Merry", "Mighty", "Misty", "Noble", "Plucky", "Proud", "Purple", "Quick", "Quiet", "Rapid",
    "Rosy", "Royal", "Rusty", "Silver", "Smart", "Snowy", "Speedy", "Sunny", "Swift", "Tidy", "Tiny", "Wise",
    "Witty", "Woolly", "Zesty"};
// Each table holds 48 different words. The test below has that 48 written out, so adding or
// removing a word here means changing the count there as well.
const char* const kSecond[] = {"Acorn", "Badger", "Beaver", "Biscuit", "Button", "Castle", "Comet", "Cookie",
    "Dragon", "Falcon", "Feather", "Ferret", "Garden", "Gecko", "Hedgehog", "Kettle", "Kitten", "Lantern", "Lemon",
    "Meadow", "Mitten", "Muffin", "Otter", "Panda", "Parrot", "Pebble", "Pencil", "Penguin", "Pepper", "Pirate",
    "Planet", "Pocket", "Puffin", "Rabbit", "Robin", "Rocket", "Saucer", "Squirrel", "Teapot", "Tiger", "Toffee",
    "Tractor", "Trumpet", "Turtle", "Walrus", "Whistle", "Wizard", "Zebra"};
// 55 characters: 23 small letters, 24 capitals and 8 digits. i, l, o, I, O, 0 and 1 are left out,
// but capital L is in.
const std::string kAlphabet = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

} // namespace

// There are 48 x 48 x 90 = 207,360 possible passwords, so 20,000 draws can't show them all. They
// can show every piece: with even draws each word comes up about 417 times and each number about
// 222 times, so the counts at the end don't fail by bad luck in practice.
TEST(Passwords, EasyOnesAreAWordOfEachTableAndTwoDigitsAndEveryPieceTurnsUp)
{
    std::set<std::string> firsts, seconds;
    std::set<int> numbers;
    for (int i = 0; i < 20000; i++) {
        const std::string p = qv::GeneratePassword(true);
        // This has to come first: sizes are unsigned, so for a very short string size() - 2 or
        // size() - 3 would wrap round to a huge position.
        ASSERT_GE(p.size(), 4u);
        const std::string digits = p.substr(p.size() - 2);
        ASSERT_TRUE(isdigit(static_cast<unsigned char>(digits[0])) && isdigit(static_cast<unsigned char>(digits[1])))
            << p;
        // Two digits and no more: Robin138 would stop here, because its third character from the
        // end is a digit.
        ASSERT_FALSE(isdigit(static_cast<unsigned char>(p[p.size() - 3]))) << p;
        const int n = std::stoi(digits);
        ASSERT_TRUE(n >= 10 && n <= 99) << p;
        numbers.insert(n);
        const std::string words = p.substr(0, p.size() - 2);
        bool split = false;
        // Nothing marks where the first word ends, so each first word that begins the text is
        // tried with each second word. For GentleRobin, Gentle fits the start and Gentle + Robin
        // the whole. Comparing the whole text leaves no room for anything between or after the
        // words.
        for (const char* f : kFirst) {
            const std::string first(f);
            if (words.compare(0, first.size(), first) != 0)
                continue;
            for (const char* s : kSecond)
                if (words == first + s) {
                    firsts.insert(first);
                    seconds.insert(s);
                    split = true;
                }
        }
        ASSERT_TRUE(split) << p;
    }
    EXPECT_EQ(firsts.size(), 48u);
    EXPECT_EQ(seconds.size(), 48u);
    // 10 to 99 is 90 numbers, and n was held to that range above, so 90 different ones means all
    // of them.
    EXPECT_EQ(numbers.size(), 90u);
}

// A digit can't be left to luck: 14 even draws from 55 characters, 47 of them letters, hold no
// digit about 11 times in 100. Over 5,000 passwords a generator that only drew evenly would be
// caught.
TEST(Passwords, HardOnesAreFourteenOfTheAlphabetWithALetterAndADigit)
{
    std::set<char> seen;
    for (int i = 0; i < 5000; i++) {
        const std::string p = qv::GeneratePassword(false);
        ASSERT_EQ(p.size(), 14u) << p;
        bool letter = false, digit = false;
        for (char c : p) {
            ASSERT_NE(kAlphabet.find(c), std::string::npos) << p;
            letter |= isalpha(static_cast<unsigned char>(c)) != 0;
            digit |= isdigit(static_cast<unsigned char>(c)) != 0;
            seen.insert(c);
        }
        ASSERT_TRUE(letter && digit) << p;
    }
    // Each character was found in kAlphabet before it went into the set, so equal sizes mean the
    // whole alphabet turned up.
    EXPECT_EQ(seen.size(), kAlphabet.size());
}

// 2^32 divided by 7 leaves 4 over, so 32-bit values don't fall into seven equal shares. Values are
// held below 7, and seeing seven different ones means 0 to 6 all came up.
TEST(Passwords, DrawsBelowANumberThatDoesntDivideTheRangeStayInRange)
{
    std::set<uint32_t> seen;
    for (int i = 0; i < 3000; i++) {
        const uint32_t v = qv::SecureBelow(7);
        ASSERT_LT(v, 7u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(qv::SecureBelow(1), 0u);
}

TEST(Passwords, TypedPasswordsAreCheckedInOrder)
{
    struct Case {
        const char* login;
        const char* password;
        const char* message;
    };
    // Several passwords break more than one rule, and the message shows which rule is tried first.
    // "bjones" is also too short and has no number, yet it is refused for matching the user name,
    // whatever the case. "abcdefg" has 7 characters and no number, and the length is what gets
    // reported. "abcdefg1", with exactly 8, passes.
    const Case cases[] = {
        {"bjones", "BJones", "The username and password must be different."},
        {"bjones", "bjones", "The username and password must be different."},
        {"bjones", "xxGROWL12345", "That password isn't allowed."},
        {"bjones", "Tulipa99x", "That password isn't allowed."},
        {"bjones", "abcdefg", "The password must be at least 8 characters long."},
        {"bjones", "abcdefg1", ""},
        {"bjones", "12345678", "The password should contain at least one letter."},
        {"bjones", "abcdefgh", "The password should contain at least one number."},
        // Eight bytes of four two-byte letters: long enough, but no ASCII letter.
        {"bjones", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "The password should contain at least one letter."},
        {"bjones", "GentleRobin38", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::legacy::CheckTeacherPassword(c.login, c.password), c.message) << c.password;
}

TEST(Passwords, UserNamesFromFullNamesAndAsTyped)
{
    struct Case {
        const char* full;
        const char* login;
    };
    // A title is dropped only as a whole word, so Mrsmith stays. Names under five characters are
    // filled up with 1, 2, 3: bob becomes bob12 and li becomes li123. When no name is left the
    // result is empty, not 12345. The ë and the apostrophe are simply dropped.
    const Case suggested[] = {
        {"  Miss A Brindlow  ", "abrindlow"},
        {"Dr. Jones", "jones"},
        {"Uncle Bob", "bob12"},
        {"Mr Li", "li123"},
        {"Mrs Smith", "smith"},
        {"Mrsmith", "mrsmith"},
        {"Mrs Ann Lee", "annlee"},
        {"Mrs", ""},
        {"-- .. !!", ""},
        {"Ms Zoë O'Neil", "zooneil"},
    };
    for (const Case& c : suggested)
        EXPECT_EQ(qv::legacy::SuggestLogin(c.full), c.login) << c.full;
    // A typed name is put in small letters and keeps its dots, underscores and hyphens, while
    // spaces and exclamation marks go.
    EXPECT_EQ(qv::legacy::CleanLogin("J.Smith", ""), "j.smith");
    EXPECT_EQ(qv::legacy::CleanLogin("J Smith!", ""), "jsmith");
    EXPECT_EQ(qv::legacy::CleanLogin("a_b-c", "Mrs Ann Lee"), "a_b-c");
    // The full name is used only when cleaning leaves nothing of the typed one, as with "" or
    // "!!".
    EXPECT_EQ(qv::legacy::CleanLogin("", "Mrs Ann Lee"), "annlee");
    EXPECT_EQ(qv::legacy::CleanLogin("!!", "Mrs Ann Lee"), "annlee");
}
