// The reader on tricky inputs, beside nlohmann-json as a strict reader where
// ours agrees with strict JSON. Ours is lax on purpose in a few places (each
// row that differs says why) and refuses what nests too deeply.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/json.h"

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define QV_HAVE_PEER 1
#else
// Defined as 0 and not left undefined, because the tests also use it in an ordinary if. Without
// the library they are then reported as skipped and don't vanish from the results.
#define QV_HAVE_PEER 0
#endif

using qv::json::Value;

namespace {

// One text with the verdicts of both readers. A row must give a reason in why exactly when the two
// verdicts differ, and AcceptsAndRefusesTheTable checks that it does.
struct ReadCase {
    // A std::string and not a literal, since some rows hold a zero byte and others are built by
    // Nested.
    std::string text;
    const char* error; // "" when ours reads it
    bool strict;       // whether a strict reader takes it
    const char* why;   // when ours and strict differ
};

// Nested(2, "1") gives [[1]]. A scalar inside counts as a level of its own, so Nested(199, "1") is
// 200 levels deep and Nested(200, "1") is 201.
std::string Nested(int depth, const std::string& inside)
{
    return std::string((size_t)depth, '[') + inside + std::string((size_t)depth, ']');
}

// Four tests walk this table, for reading, for the strict peer, for writing back and for the
// outline, so a new row is tried in all of them.
const std::vector<ReadCase>& ReadCases()
{
    static const std::vector<ReadCase> cases = {
        // Numbers
        {"0", "", true, ""},
        {"-0", "", true, ""},
        {"12.50", "", true, ""},
        {"1e5", "", true, ""},
        {"1E+5", "", true, ""},
        {"-1.5e-300", "", true, ""},
        {"123456789012345678901234567890", "", true, ""},
        {"-", "", false, "a number is any run of digits and + - . e E"},
        {"01", "", false, "leading zeros pass"},
        {"1.2.3", "", false, "two points pass"},
        {"1e+-", "", false, "a broken exponent passes"},
        {"1.", "", false, "no digit after the point passes"},
        {"-e", "", false, "a run starting with a minus sign"},
        {"[1-2]", "", false, "a minus sign inside the run"},
        {"+1", "unexpected character at character 0", false, ""},
        {".5", "unexpected character at character 0", false, ""},
        {"1 2", "text after the end at character 2", false, ""},
        {"-1x", "text after the end at character 2", false, ""},
        {"NaN", "unexpected character at character 0", false, ""},
        {"Infinity", "unexpected character at character 0", false, ""},
        {"[0x10]", "expected ',' or ']' at character 2", false, ""},
        // Literals
        {"true", "", true, ""},
        {"false", "", true, ""},
        {"null", "", true, ""},
        {" [true,false,null] ", "", true, ""},
        {"truex", "text after the end at character 4", false, ""},
        {"[truefalse]", "expected ',' or ']' at character 5", false, ""},
        {"{\"a\":nullnull}", "expected ',' or '}' at character 9", false, ""},
        {"tru", "unexpected character at character 0", false, ""},
        {"True", "unexpected character at character 0", false, ""},
        {"nul", "unexpected character at character 0", false, ""},
        // Strings and escapes
        {"\"\"", "", true, ""},
        {R"("\"\\\/\b\f\n\r\t")", "", true, ""},
        {R"("\u00e9\u00C9")", "", true, ""},
        {R"("\u0000")", "", true, ""},
        {R"("\uD83D\uDE00")", "", true, ""},
        {R"("\ud83d\ude00")", "", true, ""},
        {R"("\uD83D")", "", false, "a lone high surrogate is kept"},
        {R"("\uDE00")", "", false, "a lone low surrogate is kept"},
        {R"("\uD83Dx")", "", false, "a high surrogate before a letter is kept"},
        {R"("\uD83D\u0041")", "", false, "a high surrogate before a non-surrogate escape is kept"},
        {R"("\uD83D\uD83D\uDE00")", "", false, "the first high surrogate stands alone"},
        {R"("\x")", "bad escape at character 3", false, ""},
        {R"("\U0041")", "bad escape at character 3", false, ""},
        {R"("\u12")", "short \\u escape at character 3", false, ""},
        {R"("\u12G4")", "bad \\u escape at character 6", false, ""},
        {R"("\uD83D\u12")", "short \\u escape at character 9", false, ""},
        {R"("\uD83D\uZZZZ")", "bad \\u escape at character 10", false, ""},
        {"\"abc", "unterminated string at character 4", false, ""},
        {"\"abc\\", "unterminated string at character 5", false, ""},
        {"\"abc\\\"", "unterminated string at character 6", false, ""},
        {"\"a\tb\"", "", false, "control characters in strings are copied unchecked"},
        {"\"a\nb\"", "", false, "control characters in strings are copied unchecked"},
        {std::string("\"a\0b\"", 5), "", false, "control characters in strings are copied unchecked"},
        {"\"\xC3\xA9\"", "", true, ""},
        {"\"\xFF\xFE\"", "", false, "bytes are not checked as UTF-8"},
        {"\"\xED\xA0\xBD\"", "", false, "bytes are not checked as UTF-8"},
        {"\"\xC3\"", "", false, "bytes are not checked as UTF-8"},
        {"'a'", "unexpected character at character 0", false, ""},
        // White space: exactly space, tab, CR and LF
        {" \t\r\n1 \t\r\n", "", true, ""},
        {"\f1", "unexpected character at character 0", false, ""},
        {"\v1", "unexpected character at character 0", false, ""},
        {"1\f", "text after the end at character 1", false, ""},
        {"\xC2\xA0" "1", "unexpected character at character 0", false, ""},
        // Structure
        {"", "unexpected end at character 0", false, ""},
        {"   ", "unexpected end at character 3", false, ""},
        {"\xEF\xBB\xBF", "unexpected end at character 3", false, ""},
        {"\xEF\xBB\xBF{}", "", true, ""},
        {"\xEF\xBB", "unexpected character at character 0", false, ""},
        {"{", "expected a key at character 1", false, ""},
        {"[", "unexpected end at character 1", false, ""},
        {"[1", "expected ',' or ']' at character 2", false, ""},
        {"[1,]", "unexpected character at character 3", false, ""},
        {"[,1]", "unexpected character at character 1", false, ""},
        {"[1 2]", "expected ',' or ']' at character 3", false, ""},
        {"{\"a\":1,}", "expected a key at character 7", false, ""},
        {"{\"a\":1 , }", "expected a key at character 9", false, ""},
        {"{\"a\" 1}", "expected ':' at character 5", false, ""},
        {"{\"a\"", "expected ':' at character 4", false, ""},
        {"{\"a\":", "unexpected end at character 5", false, ""},
        {"{\"a\":1 \"b\":2}", "expected ',' or '}' at character 7", false, ""},
        {"{\"a\":1", "expected ',' or '}' at character 6", false, ""},
        {"{1:2}", "expected a key at character 1", false, ""},
        {"{\"a\":1]", "expected ',' or '}' at character 6", false, ""},
        {"[1}", "expected ',' or ']' at character 2", false, ""},
        {"{}", "", true, ""},
        {"[]", "", true, ""},
        {"[[],{},[{}]]", "", true, ""},
        {"{\"a\":1,\"a\":2}", "", true, ""},
        {"{\"\":\"\"}", "", true, ""},
        {"[1]x", "text after the end at character 3", false, ""},
        {"{}{}", "text after the end at character 2", false, ""},
        {"[1]\n\n", "", true, ""},
        {"/* c */ 1", "unexpected character at character 0", false, ""},
        // Nesting: 200 levels, scalars included
        {Nested(200, ""), "", true, ""},
        {Nested(199, "1"), "", true, ""},
        {Nested(200, "1"), "nested too deeply at character 200", true, "more than 200 levels are refused"},
        {Nested(201, ""), "nested too deeply at character 200", true, "more than 200 levels are refused"},
        {Nested(199, "{\"a\":1}"), "nested too deeply at character 204", true, "more than 200 levels are refused"},
        {Nested(199, " { \"a\" : 1}"), "nested too deeply at character 207", true, "more than 200 levels are refused"},
        {std::string(100000, '['), "nested too deeply at character 200", false, ""},
    };
    return cases;
}

// Makes a text fit for a failure message. Long ones are cut to 20 bytes and their length, so that
// the row of 100000 brackets doesn't fill the log.
std::string Printable(const std::string& text)
{
    if (text.size() > 60) return text.substr(0, 20) + "... (" + std::to_string(text.size()) + " bytes)";
    std::string out;
    // Read as unsigned, because where char is signed a byte such as 0xC3 would be negative and
    // would print as more than two hex digits.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else {
            out += (char)c;
        }
    }
    return out;
}

size_t StopOf(const std::string& error)
{
    return (size_t)std::stoul(error.substr(error.rfind(' ') + 1));
}

} // namespace

TEST(JsonRead, AcceptsAndRefusesTheTable)
{
    for (const ReadCase& c : ReadCases()) {
        Value v;
        // Marker values that no read would give. They show that a successful Parse leaves both
        // outputs untouched, so a caller can't tell success from them and must use the return
        // value.
        std::string error = "untouched";
        size_t stop = 12345;
        bool ok = qv::json::Parse(c.text, v, &error, &stop);
        if (*c.error == 0) {
            EXPECT_TRUE(ok) << Printable(c.text) << ": " << error;
            EXPECT_EQ(error, "untouched");
            EXPECT_EQ(stop, 12345u);
        } else {
            EXPECT_FALSE(ok) << Printable(c.text);
            EXPECT_EQ(error, c.error) << Printable(c.text);
            EXPECT_EQ(stop, StopOf(c.error)) << Printable(c.text);
            // The stop may equal the size, when the text ended too soon, but must never lie beyond
            // it.
            EXPECT_LE(stop, c.text.size());
        }
        // The table's own claim about strict JSON, where ours differs.
        EXPECT_EQ(ok != c.strict, *c.why != 0) << Printable(c.text);
    }
}

// Holds the strict column against a real strict reader, so that the table's claims about standard
// JSON are tested and not just asserted.
TEST(JsonRead, StrictPeerAgreesWithTheTable)
{
    // The skip happens at run time, but the code below must also be left out by the preprocessor,
    // as the nlohmann names don't exist without the header.
    if (!QV_HAVE_PEER) GTEST_SKIP() << "nlohmann-json isn't available to this build";
#if QV_HAVE_PEER
    for (const ReadCase& c : ReadCases()) {
        EXPECT_EQ(nlohmann::json::accept(c.text), c.strict) << Printable(c.text);
        // Rows that only one of the readers takes have no second value to compare, such as those
        // strict JSON allows but our depth limit refuses.
        if (!c.strict || *c.error) continue;
        // Both read it: the same value, once ours has written it.
        Value v;
        ASSERT_TRUE(qv::json::Parse(c.text, v));
        // Both sides are compared as parsed values and not as text, because spacing and the
        // spelling of escapes may change when ours writes.
        EXPECT_EQ(nlohmann::json::parse(qv::json::ToText(v)), nlohmann::json::parse(c.text)) << Printable(c.text);
    }
#endif
}

TEST(JsonRead, StrictPeerReadsWhatWeWriteAndTheReverse)
{
    if (!QV_HAVE_PEER) GTEST_SKIP() << "nlohmann-json isn't available to this build";
#if QV_HAVE_PEER
    // Valid UTF-8 text with every control character, quotes, backslashes and
    // characters of one to four bytes.
    const char* samples[] = {"a", " ", "\"", "\\", "/", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x7f", "Z"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int round = 0; round < 300; round++) {
        std::string text;
        // The length is drawn once, before the loop. Drawn in the condition it would change at
        // each step. It can be 0, so the empty string is tried as well.
        for (int i = 0, n = (int)(rng() % 40); i < n; i++) {
            // About a quarter of the pieces are control characters from 0x00 to 0x1f, which Quote
            // has to escape for a strict reader to take its output.
            if (rng() % 4 == 0) text += (char)(rng() % 0x20);
            else text += samples[rng() % (sizeof samples / sizeof *samples)];
        }
        EXPECT_EQ(nlohmann::json::parse(qv::json::Quote(text)).get<std::string>(), text) << Printable(text);
        Value v;
        // The other direction: the peer writes the text with its UTF-8 bytes as they are, and
        // below once more with escapes in place of everything outside ASCII.
        ASSERT_TRUE(qv::json::Parse(nlohmann::json(text).dump(), v));
        EXPECT_EQ(v.text, text);
        std::string ascii = nlohmann::json(text).dump(-1, ' ', true); // \u escapes, pairs for emoji
        ASSERT_TRUE(qv::json::Parse(ascii, v));
        EXPECT_EQ(v.text, text) << ascii;
    }

    // The ordered kind keeps members as they were added, where plain nlohmann::json sorts them by
    // key. The comparisons below are of whole texts, so the order must survive.
    nlohmann::ordered_json doc = {
        {"status", "ok"},
        {"paragraphs", {{{"id", 12}, {"body", "Line one.\nLine \"two\"."}, {"score", -1.25e-3}, {"done", true}},
                        {{"id", -4}, {"body", nullptr}, {"tags", nlohmann::json::array()}, {"extra", nlohmann::json::object()}}}},
    };
    // An indent of -1 puts everything on one line and 2 spreads it out. Both must read to the same
    // value, so what ours writes can't depend on the spacing it read.
    for (int indent : {-1, 2}) {
        Value v;
        ASSERT_TRUE(qv::json::Parse(doc.dump(indent), v));
        EXPECT_EQ(qv::json::ToText(v), doc.dump());
        std::string pretty;
        qv::json::WritePretty(pretty, v);
        EXPECT_EQ(pretty, doc.dump(2)); // the same layout, as it happens
    }
#endif
}

// A pair joins into one character: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
// which is four bytes in UTF-8. A lone half is written as three bytes by the ordinary pattern,
// though strict UTF-8 doesn't allow it. D800 DC00 and DBFF DFFF are the lowest and highest pairs,
// U+10000 and U+10FFFF.
TEST(JsonRead, SurrogatesBecomeUtf8)
{
    struct Case {
        const char* text;
        // A std::string, since the last row expects a zero byte that a plain literal would end at.
        std::string bytes;
    } cases[] = {
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\uD83D")", "\xED\xA0\xBD"},
        {R"("\uD83Dx")", "\xED\xA0\xBDx"},
        {R"("\uDE00\uD83D")", "\xED\xB8\x80\xED\xA0\xBD"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("\uD800\uDC00")", "\xF0\x90\x80\x80"},
        {R"("\u007f\u0080\u07FF\u0800\uFFFF")", "\x7f\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        Value v;
        ASSERT_TRUE(qv::json::Parse(c.text, v)) << c.text;
        EXPECT_EQ(v.text, c.bytes) << c.text;
    }
}

TEST(JsonRead, ScalarsKeepTheirLiteralText)
{
    Value v;
    // Members stay in the order of the text, with keys[i] belonging to values[i]. The number isn't
    // converted, so its trailing zero and its exponent come back just as they were written.
    ASSERT_TRUE(qv::json::Parse(R"({"t":true,"f":false,"n":null,"x":-12.50e+3,"s":"true"})", v));
    ASSERT_EQ(v.keys, (std::vector<std::string>{"t", "f", "n", "x", "s"}));
    EXPECT_EQ(v.values[0].type, qv::json::TypeBool);
    EXPECT_EQ(v.values[0].text, "true");
    EXPECT_EQ(v.values[1].text, "false");
    EXPECT_EQ(v.values[2].type, qv::json::TypeNull);
    // Null keeps no text, so it looks like an empty string until the type is checked. In the same
    // way the string "true" and the literal true differ only in type.
    EXPECT_EQ(v.values[2].text, "");
    EXPECT_EQ(v.values[3].type, qv::json::TypeNumber);
    EXPECT_EQ(v.values[3].text, "-12.50e+3");
    EXPECT_EQ(v.values[4].type, qv::json::TypeString);
}

TEST(JsonRead, AFailedReadResetsTheValueAndKeepsWhatCameBefore)
{
    // Starts with an old value, to show that a failed read replaces it and doesn't add to it or
    // leave it standing.
    Value v = qv::json::MakeString("left over");
    ASSERT_FALSE(qv::json::Parse(R"({"a":[1,2,{"b":"c"}],"d":tru})", v));
    EXPECT_EQ(v.type, qv::json::TypeObject);
    // The read broke off in the value of "d", after its key. Even then keys and values must be
    // equally long, because they are matched by index.
    EXPECT_EQ(v.keys.size(), v.values.size());
    EXPECT_EQ(qv::json::ToText(v.Get("a")), R"([1,2,{"b":"c"}])");

    ASSERT_TRUE(qv::json::Parse("1", v));
    EXPECT_EQ(v.type, qv::json::TypeNumber);
    // An array with an item in it, so that the comparison with Value() shows both the type and the
    // contents are cleared when nothing could be read.
    v = qv::json::MakeArray().Push(Value());
    ASSERT_FALSE(qv::json::Parse("", v));
    EXPECT_EQ(v, Value());
    // Without the optional outputs.
    EXPECT_FALSE(qv::json::Parse("[", v));
    EXPECT_TRUE(qv::json::Parse("[]", v));
}

// A budget counts what the values read take: a Value each, a string for
// each member's key, and its own block for each string too long to sit
// inside its Value; reading stops where the next would pass it.
TEST(JsonRead, ABudgetStopsTheReadingWhereTheValuesWouldPassIt)
{
    // Taken from the build and not written as numbers, as the sizes of these types differ between
    // platforms and standard libraries.
    const size_t value = sizeof(Value), key = sizeof(std::string);
    // Forty characters are more than the common standard libraries keep inside a std::string, so
    // this text needs a block of its own, while "short" doesn't.
    const std::string longText(40, 'x');
    // The extra one is for the closing zero byte. The capacity is asked for because a library may
    // set aside more than the length needs.
    const size_t block = std::string(longText).capacity() + 1;
    // For example {"a":1,"b":[]} takes three values, the object, the 1 and the empty array, and
    // two key strings. Short keys cost no block beyond that.
    const struct {
        std::string text;
        size_t takes;
    } cases[] = {
        {"0", value},
        {"[0,0,0]", 4 * value},
        {"{\"a\":1,\"b\":[]}", 3 * value + 2 * key},
        {"[\"short\"]", 2 * value},
        {"[\"" + longText + "\"]", 2 * value + block},
        {"{\"" + longText + "\":null}", 2 * value + key + block},
    };
    for (const auto& c : cases) {
        Value v;
        // A budget of exactly what the values take is enough, and one byte less must fail.
        // Together the two runs pin the count from both sides.
        qv::json::ParseBudget exact{c.takes};
        EXPECT_TRUE(qv::json::Parse(c.text, exact, v)) << c.text;
        EXPECT_FALSE(exact.exceeded) << c.text;
        Value plain;
        ASSERT_TRUE(qv::json::Parse(c.text, plain));
        // A budget that suffices must have no effect on the value that is read.
        EXPECT_EQ(v, plain) << c.text;
        qv::json::ParseBudget less{c.takes - 1};
        std::string error;
        EXPECT_FALSE(qv::json::Parse(c.text, less, v, &error)) << c.text;
        EXPECT_TRUE(less.exceeded) << c.text;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the position open, which differs by row.
        EXPECT_EQ(error.rfind("more values than there is room for at character ", 0), 0u) << error;
    }
    // A fault of the text is no lack of room.
    qv::json::ParseBudget room{1 << 20};
    std::string error;
    Value v;
    EXPECT_FALSE(qv::json::Parse("[1,", room, v, &error));
    // The flag tells a caller why the read failed: a broken text leaves it false even though a
    // budget was given.
    EXPECT_FALSE(room.exceeded);
    EXPECT_EQ(error, "unexpected end at character 3");
    // Millions of values in a few megabytes stop at the budget, not at the end.
    std::string many = "[";
    for (int i = 0; i < 1000000; i++)
        many += "0,";
    many += "0]";
    qv::json::ParseBudget megabyte{1 << 20};
    EXPECT_FALSE(qv::json::Parse(many, megabyte, v));
    EXPECT_TRUE(megabyte.exceeded);
    // A growing vector may set aside up to about twice what it holds, so the memory allowed is
    // twice the budget of one megabyte. Without the stop there would be 1000001 items.
    EXPECT_LE(v.items.capacity() * value, size_t(2) << 20);
}

TEST(JsonRead, ReadThenWrittenIsTheSameValue)
{
    Value v;
    for (const ReadCase& c : ReadCases()) {
        // Rows with an error are passed over before Parse is called, and v is used again for each
        // row, so nothing of the row before may remain in it.
        if (*c.error || !qv::json::Parse(c.text, v)) continue;
        // Both layouts must read back to an equal value, including the lax rows that a strict
        // reader refuses, such as 01 or a lone surrogate.
        std::string compact = qv::json::ToText(v), pretty;
        qv::json::WritePretty(pretty, v);
        Value again;
        ASSERT_TRUE(qv::json::Parse(compact, again)) << compact;
        EXPECT_EQ(again, v) << Printable(c.text);
        ASSERT_TRUE(qv::json::Parse(pretty, again)) << pretty;
        EXPECT_EQ(again, v) << Printable(c.text);
    }
}

namespace {

// Each listed piece against the reader: its type, whether its bytes are what
// Write gives, its compact text and its AsString.
void ExpectPiecesAgree(const std::string& text)
{
    std::vector<qv::json::Piece> pieces;
    // The depth asked for is far above the reader's limit of 200 levels, so every value in the
    // text is listed and compared.
    ASSERT_TRUE(qv::json::Outline(text, 1000, pieces)) << Printable(text);
    ASSERT_FALSE(pieces.empty());
    for (const qv::json::Piece& piece : pieces) {
        Value v;
        // The text of a piece must be a complete JSON value that can be read alone, without what
        // surrounds it.
        ASSERT_TRUE(qv::json::Parse(piece.text, v)) << Printable(std::string(piece.text));
        EXPECT_EQ(piece.type, v.type) << Printable(std::string(piece.text));
        // The flag must be exact both ways. For {"a" :1} it has to be false because of the space,
        // and Compact() must still give the text without it.
        EXPECT_EQ(piece.compact, qv::json::ToText(v) == piece.text) << Printable(std::string(piece.text));
        EXPECT_EQ(piece.Compact(), qv::json::ToText(v));
        EXPECT_EQ(piece.AsString(), v.AsString());
    }
}

} // namespace

TEST(JsonOutline, TakesWhatTheReaderTakes)
{
    for (const ReadCase& c : ReadCases()) {
        bool read = *c.error == 0;
        EXPECT_EQ(qv::json::Valid(c.text), read) << Printable(c.text);
        std::vector<qv::json::Piece> pieces;
        // Only three levels are listed, but deeper ones must still be checked: rows whose fault
        // lies at level 201 have to be refused here too.
        EXPECT_EQ(qv::json::Outline(c.text, 3, pieces), read) << Printable(c.text);
        if (read) ExpectPiecesAgree(c.text);
    }
    // Texts the reader's table doesn't hold: escapes Write gives and those it
    // doesn't, control bytes, spaces inside values.
    const char* more[] = {
        R"({"a":"\u001f\u0001\n\r\t\"\\","b":[1,-2.5e3,true,false,null],"c":{}})",
        R"({"a":"\u001F"})", R"({"a":"\u0009"})", R"(["\u0022","\u005c","\/","\b","\f","\u00e9","\uD83D\uDE00"])",
        "[\"tab\there\"]", "{\"k\\u0041y\":1,\"k\\\"\":[ ]}", "[1, 2]", "{\"a\" :1}", "[[[\"deep\"]],{\"x\":{\"y\":[]}}]",
    };
    for (const char* text : more) ExpectPiecesAgree(text);
}

TEST(JsonOutline, RandomTextsAreTakenAsTheReaderTakesThem)
{
    // Valid texts spoilt at random: each verdict and each piece agrees.
    const std::string seeds[] = {
        R"({"status":"ok","paragraphs":[{"id":1,"body":"Tom \"reads\"\n","grade":null,"done":true}],"n":-1.5})",
        R"([ {"a" : [1, 2, {"b": "c\u0041\u00e9"}]}, "x\ty", [], {} ])",
        "\xEF\xBB\xBF{\"v\":1,\"saved\":\"01/01/2027\",\"replies\":{\"getusers\":{\"users\":[]}}}",
    };
    // Mostly characters that mean something in JSON, so that many edits land near the line between
    // valid and broken, with a control byte and the two bytes of an accented letter added.
    const char alphabet[] = "{}[]:,\" \\u0aeE+-.1tfn\t\n\x01\xC3\xA9";
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; round++) {
        std::string text = seeds[rng() % 3];
        for (int edits = 1 + (int)(rng() % 3); edits > 0; edits--) {
            // The position may be one past the end, where an insertion appends. Erasing and
            // overwriting have nothing to act on there and leave the text as it is.
            size_t at = rng() % (text.size() + 1);
            // One less than the size, so that the zero byte ending the literal is never picked.
            char c = alphabet[rng() % (sizeof alphabet - 1)];
            switch (rng() % 3) {
            case 0: text.insert(at, 1, c); break;
            case 1: if (at < text.size()) text.erase(at, 1); break;
            default: if (at < text.size()) text[at] = c; break;
            }
        }
        Value v;
        // No edit is known beforehand to spoil the text, so the reader's verdict is the measure,
        // and the pieces are compared only where it accepts.
        bool read = qv::json::Parse(text, v);
        ASSERT_EQ(qv::json::Valid(text), read) << Printable(text);
        if (read) ExpectPiecesAgree(text);
    }
}

TEST(JsonOutline, ListsValuesInOrderDownToTheDepthAsked)
{
    std::vector<qv::json::Piece> pieces;
    // At depth 2 the array under "b" is listed, but its items, at depth 3, are not. A value comes
    // before those inside it, and the outermost piece leaves out the spaces around the text.
    ASSERT_TRUE(qv::json::Outline(R"( {"a":{"b":[1,{"c":2}]},"k\u00e9y":"v" , "e":[]})", 2, pieces));
    struct Expected {
        // Keys are given decoded, so the escape in the fourth one is expected as its two UTF-8
        // bytes, while text keeps the bytes of the source. The outermost value has no key and gets
        // an empty one.
        const char* key;
        const char* text;
        int depth;
        bool compact;
    } expected[] = {
        {"", R"({"a":{"b":[1,{"c":2}]},"k\u00e9y":"v" , "e":[]})", 0, false},
        {"a", R"({"b":[1,{"c":2}]})", 1, true},
        {"b", R"([1,{"c":2}])", 2, true},
        {"k\xC3\xA9y", R"("v")", 1, true},
        {"e", "[]", 1, true},
    };
    // Stops the test if the counts differ, since the loop uses one index for both lists and would
    // otherwise run past the end of expected.
    ASSERT_EQ(pieces.size(), std::size(expected));
    for (size_t i = 0; i < pieces.size(); i++) {
        EXPECT_EQ(pieces[i].key, expected[i].key) << i;
        EXPECT_EQ(pieces[i].text, expected[i].text) << i;
        EXPECT_EQ(pieces[i].depth, expected[i].depth) << i;
        EXPECT_EQ(pieces[i].compact, expected[i].compact) << i;
    }
    // The array is never closed, and that refuses the whole text, although the values before the
    // fault are well formed.
    EXPECT_FALSE(qv::json::Outline(R"({"a":[1,2})", 2, pieces));
}
