// Values, lookups, makers and the writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "core/json.h"

using qv::json::Value;

// Reads text as JSON and hands back the tree. The check is EXPECT_TRUE because the ASSERT macros
// return without a value and wouldn't compile here, so after a bad text the test is marked failed
// but runs on with whatever Parse left in v. Callers pass temporary strings, so the tests count on
// the Value not pointing into text.
static Value Parsed(std::string_view text)
{
    Value v;
    std::string error;
    EXPECT_TRUE(qv::json::Parse(text, v, &error)) << text << ": " << error;
    return v;
}

TEST(Json, MadeValuesHaveTheirTypeAndText)
{
    Value null;
    EXPECT_EQ(null.type, qv::json::TypeNull);
    EXPECT_TRUE(null.text.empty() && null.items.empty() && null.keys.empty() && null.values.empty());
    EXPECT_EQ(qv::json::MakeObject().type, qv::json::TypeObject);
    EXPECT_EQ(qv::json::MakeArray().type, qv::json::TypeArray);
    EXPECT_EQ(qv::json::MakeBool(true).text, "true");
    EXPECT_EQ(qv::json::MakeBool(false).text, "false");
    // The length goes in by hand: built from the bare literal, the string would end at the zero
    // byte and hold only "a".
    Value s = qv::json::MakeString(std::string("a\0b", 3));
    EXPECT_EQ(s.type, qv::json::TypeString);
    EXPECT_EQ(s.text, std::string("a\0b", 3));

    EXPECT_EQ(qv::json::MakeInt(0).text, "0");
    EXPECT_EQ(qv::json::MakeInt(-42).text, "-42");
    EXPECT_EQ(qv::json::MakeInt(std::numeric_limits<int64_t>::max()).text, "9223372036854775807");
    // The smallest int64_t has no positive counterpart, so a writer that negates first and then
    // prints digits would overflow on it.
    EXPECT_EQ(qv::json::MakeInt(std::numeric_limits<int64_t>::min()).text, "-9223372036854775808");
    EXPECT_EQ(qv::json::MakeInt(7).type, qv::json::TypeNumber);
}

// Whole numbers come out without a decimal point, and minus zero loses its sign. Plain digits
// reach up to 999999999999999; at 1e15 the text turns to exponent form. The number of digits
// varies with need: 0.1 takes one, while 0.1 + 0.2 takes seventeen to be told from 0.3.
TEST(Json, MakeNumberUsesTheShortestTextThatReadsBack)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1e15, "1e+15"},
        {-1e15, "-1e+15"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e300, "1e+300"},
        {-2.5e-7, "-2.5e-07"},
    };
    for (const Case& c : cases) {
        Value v = qv::json::MakeNumber(c.value);
        EXPECT_EQ(v.type, qv::json::TypeNumber) << c.text;
        EXPECT_EQ(v.text, c.text);
    }
    // Any double comes back exactly from its text.
    std::mt19937_64 rng(5);
    // Random bit patterns, rather than random values, spread the doubles over the whole exponent
    // range, tiny and huge alike. The fixed seed gives the same sequence on each run, so a failure
    // can be repeated.
    for (int i = 0; i < 20000; i++) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Patterns that are NaN or an infinity become null, not a number text, and NaN wouldn't
        // equal itself in the comparison below.
        if (!std::isfinite(d)) continue;
        std::string text = qv::json::MakeNumber(d).text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    }
}

// NaN and the infinities have no JSON form: they become null rather than a
// text no reader would take.
TEST(Json, NonFiniteNumbersAreWrittenAsNull)
{
    for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Value v = qv::json::MakeNumber(d);
        EXPECT_EQ(v.type, qv::json::TypeNull);
        Value a = qv::json::MakeArray();
        a.Push(std::move(v));
        EXPECT_EQ(qv::json::ToText(a), "[null]");
    }
    // Hand-made number texts that wouldn't read back as a number.
    for (const char* text : {"nan", "-inf", "1.#INF", "1,2", "+1", ".5", " 1", "1 "}) {
        Value v;
        v.type = qv::json::TypeNumber;
        v.text = text;
        // The type and text were set directly, bypassing MakeNumber, so the check that yields null
        // has to happen when the value is written.
        EXPECT_EQ(qv::json::ToText(v), "null") << text;
    }
}

// A bool is written as true only when its text is exactly "true"; "TRUE", "yes" and an empty text
// all give false. An empty number gives 0. Number texts such as "-" and "007" aren't strict JSON,
// yet they are written as they stand, in line with what the reader takes.
TEST(Json, ScalarsAreWrittenFromTheirText)
{
    struct Case {
        int type;
        const char* text;
        const char* written;
    } cases[] = {
        {qv::json::TypeNull, "", "null"},
        {qv::json::TypeBool, "true", "true"},
        {qv::json::TypeBool, "false", "false"},
        {qv::json::TypeBool, "yes", "false"},
        {qv::json::TypeBool, "TRUE", "false"},
        {qv::json::TypeBool, "", "false"},
        {qv::json::TypeNumber, "", "0"},
        {qv::json::TypeNumber, "12.50", "12.50"},
        {qv::json::TypeNumber, "1e5", "1e5"},
        {qv::json::TypeNumber, "-", "-"},
        {qv::json::TypeNumber, "007", "007"},
        {qv::json::TypeString, "say \"hi\"", "\"say \\\"hi\\\"\""},
    };
    for (const Case& c : cases) {
        Value v;
        v.type = c.type;
        v.text = c.text;
        EXPECT_EQ(qv::json::ToText(v), c.written) << c.type << " " << c.text;
    }
}

// A number is held as the text it was read from, not converted to a double and back: 12.50 keeps
// its last zero and 1E+05 its capital and sign. The reader is lenient here, taking even "1.2.3"
// and "1e+-" as numbers and writing them out unchanged.
TEST(Json, ReadNumbersKeepTheirDigits)
{
    for (const char* text : {"12.50", "1e5", "-", "1E+05", "0.10", "00012", "1.2.3", "1e+-", "-0"}) {
        Value v = Parsed(std::string("[") + text + "]");
        // An ASSERT, so that the test ends here instead of indexing an empty list below.
        ASSERT_EQ(v.items.size(), 1u);
        EXPECT_EQ(v.items[0].type, qv::json::TypeNumber);
        EXPECT_EQ(v.items[0].text, text);
        EXPECT_EQ(qv::json::ToText(v), std::string("[") + text + "]");
    }
}

TEST(Json, QuoteEscapesOnlyWhatItMust)
{
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"\t\"\x01", "\"\\t\\\"\\u0001\""},
        {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
        {"a\\b", "\"a\\\\b\""},
        {"\n\r", "\"\\n\\r\""},
        {"\b\f", "\"\\u0008\\u000c\""},
        {std::string("\0\x1f", 2), "\"\\u0000\\u001f\""},
        {"/\x7f ", "\"/\x7f \""},
        {"\xED\xA0\xBD\xFF", "\"\xED\xA0\xBD\xFF\""},
        {"", "\"\""},
        // Escapes deep in long runs, which are scanned many bytes at a step.
        {"abcdefghijklmnopq\"rstuvwxyz\xC3\xA9\xC3\xA9\x01", "\"abcdefghijklmnopq\\\"rstuvwxyz\xC3\xA9\xC3\xA9\\u0001\""},
        {std::string(40, '\xE9') + "\\", "\"" + std::string(40, '\xE9') + "\\\\\""},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::json::Quote(c.text), c.quoted);
}

TEST(Json, EveryByteSurvivesQuotingAndReading)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 0; c < 256; c++) all += (char)c;
    Value v = Parsed(qv::json::Quote(all));
    EXPECT_EQ(v.type, qv::json::TypeString);
    EXPECT_EQ(v.text, all);
}

// Get and Find ignore case and stop at the first match in document order, so Get("A") gives the 1
// stored under "a"; the Exact forms go on to the member spelled "A". Set replaces the first match
// where it stands, leaving the later "a":3 alone, and appends when no key matches.
TEST(Json, RepeatedKeysAreKeptAndTheFirstIsFound)
{
    Value v = Parsed(R"({"a":1,"A":2,"a":3})");
    EXPECT_EQ(v.Get("a").text, "1");
    EXPECT_EQ(v.Get("A").text, "1");
    ASSERT_NE(v.FindExact("A"), nullptr);
    EXPECT_EQ(v.FindExact("A")->text, "2");
    EXPECT_EQ(v.GetExact("A").text, "2");
    EXPECT_EQ(v.FindExact("b"), nullptr);
    v.Set("a", qv::json::MakeInt(9));
    EXPECT_EQ(qv::json::ToText(v), R"({"a":9,"A":2,"a":3})");
    v.Set("B", qv::json::MakeBool(true));
    EXPECT_EQ(qv::json::ToText(v), R"({"a":9,"A":2,"a":3,"B":true})");
    ASSERT_NE(v.Find("b"), nullptr);
    // Find gives a pointer into the tree itself, so this write shows in the next lookup.
    v.Find("b")->text = "false";
    EXPECT_EQ(v.GetString("B"), "false");
}

TEST(Json, OnlyAsciiLettersFoldInLookups)
{
    Value v = Parsed(R"({"name":"n","\u00c9cole":"upper","x_1":"x"})");
    EXPECT_EQ(v.GetString("NAME"), "n");
    EXPECT_EQ(v.GetString("nAmE"), "n");
    EXPECT_EQ(v.GetString("nam"), "");
    EXPECT_EQ(v.GetString("names"), "");
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c" of
    // "cole" is one. The same goes for the splits below.
    EXPECT_EQ(v.GetString("\xC3\x89""cole"), "upper");
    EXPECT_EQ(v.GetString("\xC3\xA9""cole"), ""); // é doesn't fold to É
    EXPECT_EQ(v.GetString("\xC3\x89""COLE"), "upper");
    EXPECT_EQ(v.GetString("X_1"), "x");
    EXPECT_EQ(v.GetString("x\x7f""1"), ""); // '_' (0x5F) and DEL (0x7F) differ by 32 but aren't letters
}

// These checks compare addresses, not contents: a failed lookup gives a reference to one shared
// null, which can itself be asked for a member. That is why a chain of Get calls needs no test at
// each step.
TEST(Json, MissingMembersGiveTheSharedNullAllTheWayDown)
{
    Value v = Parsed(R"({"a":{"b":[1]},"s":"text"})");
    EXPECT_EQ(&v.Get("x"), &Value::Null());
    EXPECT_EQ(&v.Get("x").Get("y").Get("z"), &Value::Null());
    EXPECT_EQ(&v.Get("a").Get("b").Get("c"), &Value::Null()); // an array has no members
    EXPECT_EQ(&v.Get("s").Get("t"), &Value::Null());
    EXPECT_EQ(v.Get("a").Get("b").Find("0"), nullptr);
    EXPECT_EQ(&v.Get("a").Get("b").GetExact("0"), &Value::Null());
    EXPECT_EQ(v.GetString("x"), "");
    EXPECT_EQ(v.GetInt("x", -7), -7);
    EXPECT_EQ(Value::Null().type, qv::json::TypeNull);

    // Each thread writes its own slot, and both are joined before the slots are read, so the test
    // itself has no data race.
    const Value* seen[2] = {};
    std::thread a([&] { seen[0] = &Value::Null(); }), b([&] { seen[1] = &Value::Null(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], &Value::Null());
    EXPECT_EQ(seen[1], &Value::Null());
}

// A null reads as the empty string, just as a missing member does, so GetString can't tell the two
// apart. Strings come back unquoted and unescaped, while arrays and objects come back as JSON with
// the source's spacing dropped.
TEST(Json, AsStringGivesTextOrCompactJson)
{
    Value v = Parsed(R"({"n":null,"b":true,"i":12.50,"s":"x\"y","a":[1, {"k" : "v"}],"o":{}})");
    EXPECT_EQ(v.GetString("n"), "");
    EXPECT_EQ(v.GetString("b"), "true");
    EXPECT_EQ(v.GetString("i"), "12.50");
    EXPECT_EQ(v.GetString("s"), "x\"y");
    EXPECT_EQ(v.GetString("a"), R"([1,{"k":"v"}])");
    EXPECT_EQ(v.GetString("o"), "{}");
}

// Reading stops at the first character that can't continue a whole number: 12.7 gives 12, 1e5
// gives 1 and "0012abc" gives 12. Leading spaces and a plus sign are accepted, but a leading tab
// is not. With no digits to read, or a bool, array, object or null, the caller's default comes
// back. No case holds a real -1, so a -1 here means the default.
TEST(Json, GetIntReadsTheLeadingDigits)
{
    Value v = Parsed(R"({"f":12.7,"e":1e5,"n":-4,"s":"  42","p":"+7","t":"\t5","m":"-","x":" -x",)"
                     R"("b":true,"z":"","a":[3],"o":{"3":3},"big":-9223372036854775808,"lead":"0012abc","null":null})");
    struct Case {
        const char* key;
        int64_t want;
    } cases[] = {
        {"f", 12},   {"e", 1},    {"n", -4},   {"s", 42},   {"p", 7},       {"t", -1},
        {"m", -1},   {"x", -1},   {"b", -1},   {"z", -1},   {"a", -1},      {"o", -1},
        {"null", -1}, {"missing", -1}, {"lead", 12}, {"big", std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(v.GetInt(c.key, -1), c.want) << c.key;
}

// Set on an array or a string discards the old content, items or text, before adding the member,
// so nothing of the former type lingers in the object.
TEST(Json, SetTurnsANonObjectIntoAnObject)
{
    Value a = Parsed("[1,2]");
    EXPECT_EQ(&a.GetExact("x"), &Value::Null());
    a.Set("k", qv::json::MakeString("v"));
    EXPECT_EQ(a.type, qv::json::TypeObject);
    EXPECT_TRUE(a.items.empty());
    EXPECT_EQ(qv::json::ToText(a), R"({"k":"v"})");

    Value s = qv::json::MakeString("old");
    s.Set("k", Value());
    EXPECT_EQ(s.text, "");
    EXPECT_EQ(qv::json::ToText(s), R"({"k":null})");

    // Set and Push return the value they were called on, which allows chaining. The chain starts
    // from a temporary that lasts until the end of this statement, by which time chained has its
    // own value.
    Value chained = qv::json::MakeObject().Set("a", qv::json::MakeInt(1)).Set("b", qv::json::MakeArray().Push(Value()));
    EXPECT_EQ(qv::json::ToText(chained), R"({"a":1,"b":[null]})");
}

TEST(Json, CopiesAreDeep)
{
    Value original = Parsed(R"({"a":[{"b":"c"}]})");
    Value copy = original;
    copy.values[0].items[0].Set("b", qv::json::MakeString("changed"));
    EXPECT_EQ(qv::json::ToText(original), R"({"a":[{"b":"c"}]})");
    EXPECT_EQ(qv::json::ToText(copy), R"({"a":[{"b":"changed"}]})");
    Value moved = std::move(copy);
    EXPECT_EQ(moved.Get("a").items[0].GetString("b"), "changed");
}

// The rows are taken in three ways, by copy, by moving one item and by moving the whole array, and
// are checked only after the tree is gone. Each body starts with an escaped quote, so its value
// differs from the source text.
TEST(Json, ValuesTakenFromAParsedTreeOutliveIt)
{
    const std::string body(200, 'x'); // past the short-string buffer: a block of its own
    std::string text = R"({"rows":[)";
    for (int i = 0; i < 50; i++)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"body":"\")" + body +
                R"(","tags":["a","b"]})";
    text += "]}";
    Value copied, moved, rows;
    {
        Value tree = Parsed(text);
        copied = tree.Get("rows").items[10];
        moved = std::move(tree.Find("rows")->items[20]);
        // This comes last because the two lines above still look inside the tree's rows. Item 20
        // has already been moved out, so it isn't examined in rows later.
        rows = std::move(*tree.Find("rows"));
    }
    EXPECT_EQ(copied.GetString("body"), "\"" + body);
    EXPECT_EQ(moved.GetInt("id", -1), 20);
    moved.Set("body", qv::json::MakeString("changed")).Find("tags")->Push(qv::json::MakeString("c"));
    EXPECT_EQ(qv::json::ToText(moved), R"({"id":20,"body":"changed","tags":["a","b","c"]})");
    ASSERT_EQ(rows.items.size(), 50u);
    // Erasing shifts row 49 to the front and destroys the others, so the survivor must not depend
    // on its former neighbours.
    rows.items.erase(rows.items.begin(), rows.items.begin() + 49);
    EXPECT_EQ(qv::json::ToText(rows.items[0]), R"({"id":49,"body":"\")" + body + R"(","tags":["a","b"]})");
}

TEST(Json, WriteAppendsCompactJson)
{
    std::string out = "x=";
    qv::json::Write(out, Parsed(" { \"a\" : [ 1 , 2 , [ ] , { } ] , \"b\" : \"\" , \"c\" : false } "));
    EXPECT_EQ(out, R"(x={"a":[1,2,[],{}],"b":"","c":false})");
}

TEST(Json, WritePrettyIndentsTwoSpacesALevel)
{
    Value v = qv::json::MakeObject();
    v.Set("a", qv::json::MakeArray().Push(qv::json::MakeInt(1)).Push(qv::json::MakeInt(2)));
    v.Set("b", qv::json::MakeObject());
    std::string out;
    qv::json::WritePretty(out, v, 0);
    EXPECT_EQ(out, "{\n"
                   "  \"a\": [\n"
                   "    1,\n"
                   "    2\n"
                   "  ],\n"
                   "  \"b\": {}\n"
                   "}");

    struct Case {
        const char* text;
        const char* pretty;
    } cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {"\"s\"", "\"s\""},
        {"[[]]", "[\n  []\n]"},
        {"[{\"k\":[true]}]", "[\n  {\n    \"k\": [\n      true\n    ]\n  }\n]"},
    };
    for (const Case& c : cases) {
        std::string pretty;
        qv::json::WritePretty(pretty, Parsed(c.text));
        EXPECT_EQ(pretty, c.pretty);
        // The texts in the table are already compact, so reading the pretty form and writing it
        // compactly must give back the same text.
        EXPECT_EQ(qv::json::ToText(Parsed(pretty)), c.text);
    }
    std::string deeper;
    // The starting level doesn't indent the opening bracket, which the caller is taken to have
    // placed. Items sit one level deeper, at (2 + 1) * 2 = 6 spaces, and the closing bracket at 2
    // * 2 = 4.
    qv::json::WritePretty(deeper, Parsed("[1]"), 2);
    EXPECT_EQ(deeper, "[\n      1\n    ]");
}
