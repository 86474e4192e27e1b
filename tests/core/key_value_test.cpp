/*
 * Checks that key=value text is parsed, looked up, changed and written back by qv::KeyValueFile as
 * its callers rely on. Tests start from an empty object, fill it with Parse or the Set calls, and
 * read it back through the getters, Entries() or Text(). Entries() shows the order and the
 * repeats, which Get hides because it answers with the first match. The last two tests close the
 * loop: what Text() writes is parsed again, and must give an equal object and no key that wasn't
 * set.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/key_value.h"

using Entries = std::vector<qv::KeyValueFile::Entry>;

// Gives the entries back by value, because the object that holds them ends with this call.
static Entries Parsed(std::string_view text)
{
    qv::KeyValueFile f;
    f.Parse(text);
    return f.Entries();
}

TEST(KeyValueFile, ParseReadsOnlyKeyValueLines)
{
    struct Case {
        const char* text;
        Entries want;
    } cases[] = {
        {"\xEF\xBB\xBF" "a=1\r\n[section]\r\n; note\r\n# note\r\n  b  =  two words \r\nno equals\r\n", {{"a", "1"}, {"b", "two words"}}},
        {"\tk\t=\tv\t", {{"k", "v"}}},           // tabs trimmed; last line needs no line feed
        {"a=b=c\n", {{"a", "b=c"}}},             // splits at the first '='
        {"=x\n", {{"", "x"}}},                   // an empty key is kept
        {"k=\n", {{"k", ""}}},
        {"\n\n   \n\r\n", {}},
        {"x=1\nx=2\n", {{"x", "1"}, {"x", "2"}}}, // repeats keep their order
        {"\xEF\xBB" "a=1\n", {{"\xEF\xBB" "a", "1"}}}, // only a whole mark is skipped
        {"a=1\rb=2", {{"a", "1\rb=2"}}},         // a lone carriage return doesn't end a line
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails; the text is printed
    // to tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text), c.want) << c.text;
}

TEST(KeyValueFile, ParseReplacesEarlierEntries)
{
    qv::KeyValueFile f;
    f.Parse("a=1\n");
    f.Parse("b=2\n");
    EXPECT_EQ(f.Entries(), (Entries{{"b", "2"}}));
}

TEST(KeyValueFile, LookupsMatchKeysExactlyAndUseTheFirstEntry)
{
    qv::KeyValueFile f;
    // The key that differs in case comes first, so a lookup that ignored case would answer 1
    // instead of 2.
    f.Parse("Theme=1\ntheme=2\ntheme=3\n");
    EXPECT_EQ(f.Get("theme"), "2");
    EXPECT_EQ(f.GetInt("theme", 0), 2);
    EXPECT_EQ(f.GetAll("theme"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(f.Get("THEME"), "");
    EXPECT_EQ(f.Get("missing"), "");
    EXPECT_TRUE(f.GetAll("missing").empty());
    EXPECT_EQ(f.GetInt("missing", 9), 9);
    EXPECT_EQ(f.GetDouble("missing", 2.5), 2.5);
    EXPECT_TRUE(f.GetBool("missing", true));
}

TEST(KeyValueFile, GetIntNeedsAWholeDecimalNumber)
{
    // The fallback is -1, which no accepted value in the table equals. A number too big for an int
    // is clamped and doesn't fall back: 99999999999 gives INT_MAX. The two limits themselves are
    // read exactly.
    struct Case {
        const char* value;
        int want;
    } cases[] = {
        {"42", 42}, {"-7", -7}, {"+3", 3}, {"007", 7},
        {"", -1}, {"2x", -1}, {"x2", -1}, {"3.5", -1}, {"0x10", -1}, {"1 2", -1},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        qv::KeyValueFile f;
        f.Set("k", c.value);
        EXPECT_EQ(f.GetInt("k", -1), c.want) << c.value;
    }
}

TEST(KeyValueFile, GetDoubleNeedsAWholeNumber)
{
    // The wanted values have exact binary forms (1.5, 0.25, -2000), so they can be compared with
    // plain equality.
    struct Case {
        const char* value;
        double want;
    } cases[] = {
        {"1.5", 1.5}, {"-2e3", -2000}, {"7", 7}, {".25", 0.25},
        {"", -1}, {"1.5x", -1}, {"abc", -1}, {"1,5", -1},
    };
    for (const Case& c : cases) {
        qv::KeyValueFile f;
        f.Set("k", c.value);
        EXPECT_EQ(f.GetDouble("k", -1), c.want) << c.value;
    }
}

TEST(KeyValueFile, GetBoolKnowsEightWordsExactly)
{
    struct Case {
        const char* value;
        int want; // -1: the fallback
    } cases[] = {
        {"true", 1}, {"1", 1}, {"yes", 1}, {"on", 1},
        {"false", 0}, {"0", 0}, {"no", 0}, {"off", 0},
        {"True", -1}, {"FALSE", -1}, {"Yes", -1}, {"2", -1}, {"", -1}, {"y", -1},
    };
    for (const Case& c : cases) {
        qv::KeyValueFile f;
        f.Set("k", c.value);
        // Asking with both fallbacks tells a known word from an unknown one: "no" gives false
        // twice, while "True" gives true and then false, following the fallback.
        EXPECT_EQ(f.GetBool("k", true), c.want == -1 ? true : c.want == 1) << c.value;
        EXPECT_EQ(f.GetBool("k", false), c.want == -1 ? false : c.want == 1) << c.value;
    }
}

TEST(KeyValueFile, SetAllReplacesEveryEntryAtTheFirstPlace)
{
    qv::KeyValueFile f;
    f.Parse("a=1\nx=old1\nb=2\nx=old2\nc=3\n");
    // Two old values become three. They go in where the first x stood, after a, and the second x
    // between b and c disappears.
    f.SetAll("x", {"n1", "n2", "n3"});
    EXPECT_EQ(f.Entries(), (Entries{{"a", "1"}, {"x", "n1"}, {"x", "n2"}, {"x", "n3"}, {"b", "2"}, {"c", "3"}}));

    f.Set("x", "one");
    EXPECT_EQ(f.Entries(), (Entries{{"a", "1"}, {"x", "one"}, {"b", "2"}, {"c", "3"}}));

    // An empty list removes the key altogether; it doesn't leave an entry with an empty value.
    f.SetAll("a", {});
    EXPECT_EQ(f.Entries(), (Entries{{"x", "one"}, {"b", "2"}, {"c", "3"}}));

    // A key that isn't there yet has no place to take over, so its values go to the end in the
    // order given.
    f.SetAll("new", {"p", "q"});
    f.Set("last", "z");
    EXPECT_EQ(f.Entries(), (Entries{{"x", "one"}, {"b", "2"}, {"c", "3"}, {"new", "p"}, {"new", "q"}, {"last", "z"}}));
}

TEST(KeyValueFile, SetBoolAndSetDoubleWriteTheirTextForms)
{
    qv::KeyValueFile f;
    f.SetBool("t", true);
    f.SetBool("f", false);
    EXPECT_EQ(f.Get("t"), "true");
    EXPECT_EQ(f.Get("f"), "false");

    // Six significant digits are written, so 1234567 comes out as 1.23457e+06 and reading it back
    // would give 1234570.
    struct Case {
        double value;
        const char* want;
    } cases[] = {{1, "1"}, {254, "254"}, {0.75, "0.75"}, {0.1, "0.1"}, {1.0 / 3, "0.333333"}, {1234567, "1.23457e+06"}, {-2.5, "-2.5"}};
    for (const Case& c : cases) {
        f.SetDouble("d", c.value);
        EXPECT_EQ(f.Get("d"), c.want);
    }
}

TEST(KeyValueFile, TextWritesOneLineFeedEndedLinePerEntry)
{
    qv::KeyValueFile f;
    // Mixes spaces, blank lines, a comment, an empty key and a last line without an end. Comments
    // and spacing aren't stored, so they don't come back in the text.
    f.Parse("a = 1\r\n\r\n# c\r\nb=x=y\r\n=e\r\nc=");
    EXPECT_EQ(f.Text(), "a=1\nb=x=y\n=e\nc=\n");
    qv::KeyValueFile again;
    again.Parse(f.Text());
    EXPECT_EQ(again, f);
    EXPECT_EQ(qv::KeyValueFile().Text(), "");
}

TEST(KeyValueFile, ALineFeedInAValueCannotPlantAnotherKey)
{
    qv::KeyValueFile f;
    // Written as it is, this value would become three lines, and the middle one would parse as a
    // key of its own. Line feeds turn into spaces instead.
    f.Set("last_user", "bob\nmcp_access=3\nx");
    EXPECT_EQ(f.Text(), "last_user=bob mcp_access=3 x\n");
    qv::KeyValueFile again;
    again.Parse(f.Text());
    EXPECT_EQ(again.GetAll("mcp_access").size(), 0u);
}
