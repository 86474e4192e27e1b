// Statement bank files: decoding, parsing, naming and preparing a statement.
#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/banks.h"

using namespace qv::banks;

// Checks the path of a statement from the bytes of a bank file to the text put in a section.
// DecodeText turns the bytes into UTF-8, ParseBank decodes and builds tabs, levels and items from
// lines of a key, a tab and a value, NameFromFile gives the bank its name and kind, and
// PrepareStatement fits one statement to a subject. A refused file must leave the bank as it was,
// while bad characters are replaced and don't refuse the file.
TEST(Banks, LineEndsOfEveryKindGiveTheSameBank)
{
    // "L" splits at the bar into name and description, "H" and "S" both become items of the level,
    // and "Sx" still counts as a statement. The last three lines have no known key or no key at
    // all and add nothing.
    std::string lf = "T\tReading\nL\tExpected|Working at the expected standard\nH\tFluency\nS\t[He/She] reads aloud.\n"
                     "t\tGeneral\nSx\t*Practise\nX\tignored\nno tab\n\tstarts with a tab\n";
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string* text : {&lf, &crlf, &cr}) {
        Bank bank;
        ASSERT_TRUE(ParseBank(*text, bank));
        ASSERT_EQ(bank.tabs.size(), 2u);
        EXPECT_EQ(bank.tabs[0].name, "Reading");
        EXPECT_FALSE(bank.tabs[0].general);
        ASSERT_EQ(bank.tabs[0].groups.size(), 1u);
        EXPECT_EQ(bank.tabs[0].groups[0].name, "Expected");
        EXPECT_EQ(bank.tabs[0].groups[0].description, "Working at the expected standard");
        ASSERT_EQ(bank.tabs[0].groups[0].items.size(), 2u);
        EXPECT_TRUE(bank.tabs[0].groups[0].items[0].heading);
        EXPECT_EQ(bank.tabs[0].groups[0].items[1].text, "[He/She] reads aloud.");
        EXPECT_TRUE(bank.tabs[1].general);
        ASSERT_EQ(bank.tabs[1].groups.size(), 1u); // an unnamed level made for the statement
        EXPECT_EQ(bank.tabs[1].groups[0].name, "");
        EXPECT_EQ(bank.tabs[1].groups[0].items[0].text, "*Practise");
    }
}

TEST(Banks, DecodingTakesMarksUtf8AndWindows1252AndRefusesBigEndian)
{
    std::string text;
    // The literal is split after the mark because "c", "a" and "f" are hex digits and would be
    // read as part of the escape.
    EXPECT_TRUE(DecodeText("\xEF\xBB\xBF" "caf\xC3\xA9", text));
    EXPECT_EQ(text, "caf\xC3\xA9");
    // The length is given because the text holds zero bytes. The units D83D and DE00 are a
    // surrogate pair and join into the one character U+1F600, four bytes in UTF-8.
    EXPECT_TRUE(DecodeText(std::string("\xFF\xFE" "S\0\t\0\xE9\0\x3D\xD8\x00\xDE", 12), text));
    EXPECT_EQ(text, "S\t\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(DecodeText("\xFF\xFE" "S", text)); // three bytes in all: no text
    EXPECT_EQ(text, "");
    // A lone E9 can't be UTF-8, so the text is read as Windows-1252: E9 is an accented e, 80 the
    // euro sign, and 81, which has no character there, becomes "?".
    EXPECT_TRUE(DecodeText("caf\xE9 \x80\x81", text));
    EXPECT_EQ(text, "caf\xC3\xA9 \xE2\x82\xAC?");
    // The literal ends at its zero byte, so only the mark arrives, and that alone is enough to
    // refuse.
    EXPECT_FALSE(DecodeText("\xFE\xFF\x00S", text));

    Bank bank;
    bank.name = "kept";
    EXPECT_FALSE(ParseBank("\xFE\xFF\x00S", bank));
    EXPECT_EQ(bank.name, "kept");
    // A file with no text is still a good parse, giving a bank without tabs.
    EXPECT_TRUE(ParseBank("\xFF\xFE" "S", bank));
    EXPECT_TRUE(bank.tabs.empty());
}

TEST(Banks, NamesComeFromFileNames)
{
    struct Case {
        const char* file;
        const char* name;
        int kind;
    };
    // The endings "_Levels-" and "_Full-" set kind 1 and 2 only in exactly that case; other
    // endings stay in the name in brackets. A leading "Z" or "w" is dropped before the rest is
    // read, so "Z FP Number" still becomes "Foundation - Number".
    const Case cases[] = {
        {"Mathematics _Levels-", "Mathematics", 1},
        {"Mathematics _Full-", "Mathematics", 2},
        {"Mathematics _FULL-", "Mathematics (FULL)", 0},
        {"Welsh Mathematics _Full-", "Welsh - Mathematics", 2},
        {"hebrew Reading _Levels-", "Hebrew - Reading", 1},
        {"Mathematics _levels-", "Mathematics (levels)", 0},
        {"Z FP Number", "Foundation - Number", 0},
        {"FP Science", "Foundation - Science", 0},
        {"DM Communication", "Development Matters - Communication", 0},
        {"w English", "English", 0},
        {"Z Art _ks2-", "Art (ks2)", 0},
        {"  General Comments ", "General Comments", 0},
    };
    for (const Case& c : cases) {
        Bank bank;
        NameFromFile(c.file, bank);
        EXPECT_EQ(bank.name, c.name) << c.file;
        EXPECT_EQ(bank.kind, c.kind) << c.file;
    }
}

TEST(Banks, StatementsArePreparedForTheSection)
{
    // The leading code "M3" is dropped, and the last argument chooses two spaces or one after the
    // full stop.
    EXPECT_EQ(PrepareStatement("M3 [He/She] adds up.", "Maths", true), "[He/She] adds up.  ");
    EXPECT_EQ(PrepareStatement("M3 [He/She] adds up.", "Maths", false), "[He/She] adds up. ");
    // Nothing is left after the code, so no spaces are added either.
    EXPECT_EQ(PrepareStatement("E2", "Maths", true), "");
    // A small letter doesn't make a code, and without a closing mark no space follows.
    EXPECT_EQ(PrepareStatement("m3 keeps it", "Maths", true), "m3 keeps it");
    EXPECT_EQ(PrepareStatement("Enjoys [SUBJECT] and [subject]!", "Art", true), "Enjoys Art and Art!  ");
    // The subject put in is not searched again; otherwise a subject that holds the placeholder
    // would be replaced without end.
    EXPECT_EQ(PrepareStatement("In [subject].", "[subject]", false), "In [subject]. ");
    // A leading star starts a new line with a bullet in place of the star.
    EXPECT_EQ(PrepareStatement("*Practise recording results in tables", "Science", true),
        "\n[bullet]Practise recording results in tables");
    EXPECT_EQ(PrepareStatement("", "x", true), "");
}

// Whatever a bank file holds, its text comes out as valid UTF-8: what stands
// for no character becomes U+FFFD, and good text is kept as it is.
TEST(Banks, DecodedTextIsAlwaysValidUtf8)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    // C0 AF gives one replacement for each byte, while the bad three-byte and four-byte forms give
    // one for the whole sequence. These bytes are shaped like UTF-8, so they aren't read as
    // Windows-1252.
    const Case cases[] = {
        {"S\tover\xC0\xAF" "long", "S\tover" + replacement + replacement + "long"}, // overlong two-byte form
        {"S\t\xE0\x80\xAF" "x", "S\t" + replacement + "x"},                       // overlong three-byte slash
        {"S\t\xED\xA0\x80" "x", "S\t" + replacement + "x"},                       // an encoded surrogate
        {"S\t\xF4\x90\x80\x80", "S\t" + replacement},                             // past U+10FFFF
        {"\xEF\xBB\xBF" "S\t\xED\xBF\xBF", "S\t" + replacement},                  // after a byte-order mark too
        {"S\tcaf\xC3\xA9 \xF0\x9F\x98\x80", "S\tcaf\xC3\xA9 \xF0\x9F\x98\x80"},    // good text unchanged
        // UTF-16: a lone high surrogate, then a lone low one; the unit after
        // the high one is read on its own.
        {std::string("\xFF\xFE" "\x3D\xD8" "A\0" "\x00\xDE", 8), replacement + "A" + replacement},
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(DecodeText(c.bytes, text));
        EXPECT_EQ(text, c.text);
        // A second check that doesn't rest on the expected texts: cleaning the result again must
        // change nothing.
        EXPECT_EQ(qv::ValidUtf8(text), text);
    }
}
