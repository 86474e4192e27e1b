// The one-line form of a command, and a macro turned into a script.
#include <gtest/gtest.h>

#include "commands/command_line.h"

using qv::cmd::FormatLine;
using qv::cmd::Pairs;
using qv::cmd::ParseLine;

TEST(ParseLine, ReadsNamesKeysAndQuotedValues)
{
    struct Case {
        const char* line;
        const char* name;
        Pairs pairs;
    };
    // Some rules the rows fix: "#" starts a comment after a command name but not inside a key or a
    // quoted value; a closing quote ends the value even without a space, so k="a"b=c gives two
    // pairs; the last of two equal keys wins; and in quotes \n is a line feed, while a backslash
    // before another character just gives that character, so \t reads as t.
    const Case cases[] = {
        {"", "", {}},
        {"   \t", "", {}},
        {"# only a comment", "", {}},
        {"pupil.next#x", "pupil.next", {}},
        {"section.finish section=2 finished=false", "section.finish", {{"finished", "false"}, {"section", "2"}}},
        {"  a.b k=\"x # y = z\" # comment", "a.b", {{"k", "x # y = z"}}},
        {"a.b k=\"q\\\"b\\\\s\\tn\\n\"", "a.b", {{"k", "q\"b\\stn\n"}}},
        {"a.b k=\"a\"b=c", "a.b", {{"b", "c"}, {"k", "a"}}},
        {"a.b key=", "a.b", {{"key", ""}}},
        {"a.b key= x=1", "a.b", {{"key", ""}, {"x", "1"}}},
        {"a.b key=\"\"", "a.b", {{"key", ""}}},
        {"a.b k=1 k=2", "a.b", {{"k", "2"}}},
        {"a.b =v", "a.b", {{"", "v"}}},
        {"a.b k#=v", "a.b", {{"k#", "v"}}},
    };
    for (const Case& c : cases) {
        // name and pairs start with old contents to show that ParseLine replaces both, even for an
        // empty line or a comment.
        std::string name = "old", error;
        Pairs pairs = {{"stale", "1"}};
        ASSERT_TRUE(ParseLine(c.line, name, pairs, error)) << c.line << ": " << error;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(pairs, c.pairs) << c.line;
    }
}

TEST(ParseLine, RefusesAKeyWithoutValueAndAnOpenQuote)
{
    std::string name, error;
    Pairs pairs;
    EXPECT_FALSE(ParseLine("pupil.select fred", name, pairs, error));
    EXPECT_EQ(error, "Expected name=value after pupil.select, near \"fred\".");
    EXPECT_FALSE(ParseLine("a.b text=\"never closed", name, pairs, error));
    EXPECT_EQ(error, "The quoted value for \"text\" isn't closed.");
    // The last character is a lone backslash with nothing after it to escape. It must count as an
    // open quote and not make the parser read past the end.
    EXPECT_FALSE(ParseLine("a.b text=\"ends in a backslash\\", name, pairs, error));
    EXPECT_EQ(error, "The quoted value for \"text\" isn't closed.");
}

TEST(FormatLine, QuotesOnlyWhatNeedsItAndReadsBackTheSame)
{
    EXPECT_EQ(FormatLine("pupil.next", {}), "pupil.next");
    // The pairs are written in key order, not in the order given, so b comes before text. An empty
    // value gets quotes to stay visible.
    EXPECT_EQ(FormatLine("s.t", {{"text", ""}, {"b", "x"}}), "s.t b=x text=\"\"");
    EXPECT_EQ(FormatLine("s.t", {{"text", "a\nb"}}), "s.t text=\"a\\nb\"");
    EXPECT_EQ(FormatLine("s.t", {{"text", "say \"hi\" \\ #1"}}), "s.t text=\"say \\\"hi\\\" \\\\ #1\"");

    // Each character with a meaning of its own in a line appears here as a whole value: "=", "#",
    // a backslash and a quote, besides tab and carriage return. Since \t would read back as t, a
    // tab has to be written as itself.
    const Pairs samples[] = {
        {{"text", "Well done.\n[He/She] tried"}, {"level", "at"}},
        {{"a", "\t\r"}, {"b", "="}, {"c", "#"}, {"d", "\\"}, {"e", "\""}},
        {{"empty", ""}},
    };
    for (const Pairs& pairs : samples) {
        std::string name, error;
        Pairs back;
        ASSERT_TRUE(ParseLine(FormatLine("x.y", pairs), name, back, error));
        EXPECT_EQ(name, "x.y");
        EXPECT_EQ(back, pairs);
    }
}

TEST(MacroLines, SplitAtLineFeedsAndDropOneCarriageReturn)
{
    // Only one carriage return goes from the end of a line, so "c\r\r" keeps one. A final line
    // feed opens one more, empty line, and empty text is one empty line, not none.
    EXPECT_EQ(qv::cmd::MacroLines("a\r\nb\n\nc\r\r"), (std::vector<std::string_view>{"a", "b", "", "c\r"}));
    EXPECT_EQ(qv::cmd::MacroLines("a\n"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_EQ(qv::cmd::MacroLines(""), (std::vector<std::string_view>{""}));
}

namespace {

// x.end and a.b.c count as registered although neither can be written as a plain call: end is a
// reserved word in Lua, and a.b.c has three parts. They show that being registered isn't enough.
bool Registered(std::string_view name)
{
    return name == "pupil.next" || name == "section.set_text" || name == "view.zoom" || name == "x.end"
        || name == "a.b.c";
}

} // namespace

TEST(MacroToScript, WritesOneCallPerCommandAndCommentsForComments)
{
    std::string macro = "# Term reports\n"
                        "pupil.next\n"
                        "\n"
                        "section.set_text text=\"Yes\" section=2 # a comment after a command is dropped\n"
                        "view.zoom zoom=0.5 on=TRUE empty=\"\" neg=-3\n"
                        "not a line\n"
                        "broken key # kept as a comment\n";
    // The values are typed by their text: 0.5 and -3 become numbers and TRUE becomes true, while
    // Yes and the empty value stay strings. Keys come out sorted. The blank line and the two lines
    // that don't parse give no call, but the comment on the second of those is kept.
    EXPECT_EQ(qv::cmd::MacroToScript(macro, "report", Registered),
        "-- Made from a recorded macro: one call per command.\n"
        "-- Term reports\n"
        "report.pupil.next{}\n"
        "report.section.set_text{ section = 2, text = \"Yes\" }\n"
        "report.view.zoom{ empty = \"\", neg = -3, on = true, zoom = 0.5 }\n"
        "-- kept as a comment\n");
}

// Nothing in a macro file can become code of its own: names that aren't
// registered plain names, keys that aren't identifiers and every value go
// in as quoted strings, and comments can't open a block comment.
TEST(MacroToScript, NeverLetsANameKeyValueOrCommentBreakOut)
{
    // Each line tries another way out: an unregistered name, keys that are a reserved word or hold
    // quotes and brackets, a value that closes its string and call, and line ends or brackets in
    // comments.
    std::string macro = "os.execute(\"rm\") x=1\n"
                        "pupil.next end=1 \"a\"=2 ]]x=\"]] os.exit()\"\n"
                        "x.end\n"
                        "a.b.c\n"
                        "section.set_text text=\"\\\"); os.exit() --\"\n"
                        "view.zoom zoom=\"1\rprint(1)\"\n"
                        "#[[\n"
                        "#]] os.exit()\n"
                        "# fine\rprint(2)\n";
    std::string script = qv::cmd::MacroToScript(macro, "report", Registered);
    // Names that can't be called plainly go to report.run as a string, and odd keys go in
    // brackets. The space in "-- [[" matters, as "--[[" would open a block comment in Lua. The
    // carriage return in the last comment becomes a space, because Lua ends a line there and would
    // run print(2).
    EXPECT_EQ(script,
        "-- Made from a recorded macro: one call per command.\n"
        "report.run(\"os.execute(\\\"rm\\\")\", { x = 1 })\n"
        "report.pupil.next{ [\"\\\"a\\\"\"] = 2, [\"]]x\"] = \"]] os.exit()\", [\"end\"] = 1 }\n"
        "report.run(\"x.end\", {})\n"
        "report.run(\"a.b.c\", {})\n"
        "report.section.set_text{ text = \"\\\"); os.exit() --\" }\n"
        "report.view.zoom{ zoom = \"1\\rprint(1)\" }\n"
        "-- [[\n"
        "--]] os.exit()\n"
        "-- fine print(2)\n");
}

TEST(MacroToScript, EscapesControlBytesWithThreeDigits)
{
    // The literal is split because a hex escape takes in every hex digit that follows, so \x012
    // would be read as one escape.
    std::string macro = "pupil.next k=\"\x01" "2\"\n";
    // Lua reads up to three decimal digits after a backslash. Written as \1, the byte and the 2
    // behind it would read as \12, a different single byte; \001 leaves the 2 on its own.
    EXPECT_EQ(qv::cmd::MacroToScript(macro, "report", Registered),
        "-- Made from a recorded macro: one call per command.\nreport.pupil.next{ k = \"\\0012\" }\n");
}
