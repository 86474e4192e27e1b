// Parameters, binding and the suggestion of a near name.
#include <gtest/gtest.h>

#include "commands/command.h"

using qv::cmd::Args;
using qv::cmd::BindArgs;
using qv::cmd::Command;
using qv::cmd::Param;
using qv::cmd::ParamKind;

namespace {

// One expected text serves both outcomes, and ok tells which of the two it is compared with.
struct CheckCase {
    Param param;
    const char* value;
    bool ok;
    const char* result; // the normalised value, or the message
};

// The name is fixed, since the messages quote it and the expected texts rely on "zoom".
Param Number(double min, double max)
{
    Param p;
    p.name = "zoom";
    p.kind = ParamKind::Number;
    p.min = min;
    p.max = max;
    return p;
}

} // namespace

TEST(ParamCheck, NormalisesGoodValuesAndNamesTheFaultInBadOnes)
{
    Param whole = qv::cmd::IntParam("row", "Row.", true, 1, 30);
    // Without limits of its own a whole number is still held to a thousand million either way,
    // which is why 2e9 is refused below.
    Param unbounded = qv::cmd::IntParam("n", "N.", false, qv::cmd::kNoMin, qv::cmd::kNoMax);
    Param flag = qv::cmd::BoolParam("on", "On.", "true");
    Param choice = qv::cmd::ChoiceParam("level", "The assessment.", {"none", "below", "at", "above"}, "", true);
    Param text = qv::cmd::TextParam("text", "Text.", false, "");
    // The rows show what is let through: a leading space, hexadecimal and exponents, but no
    // trailing space. 1.1 becomes 1.1000000000000001, which has enough digits to read back as the
    // same double. Range messages repeat the text as it was typed, 5.0 and not 5. Words are
    // matched in any case and stored in lower case, but free text is left untouched.
    const CheckCase cases[] = {
        {whole, "3.0", true, "3"},
        {whole, " 3", true, "3"},
        {whole, "0x1e", true, "30"},
        {whole, "3.5", false, "\"row\" must be a whole number, not \"3.5\"."},
        {whole, "3 ", false, "\"row\" must be a whole number, not \"3 \"."},
        {whole, "", false, "\"row\" must be a whole number, not \"\"."},
        {whole, "inf", false, "\"row\" must be a whole number, not \"inf\"."},
        {whole, "31", false, "\"row\" must be from 1 to 30, not 31."},
        {whole, "3e1", true, "30"},
        {unbounded, "2e9", false, "\"n\" must be from -1000000000 to 1000000000, not 2e9."},
        {Number(0.25, 4), "0.5", true, "0.5"},
        {Number(0.25, 4), "1.1", true, "1.1000000000000001"},
        {Number(0.25, 4), "5.0", false, "\"zoom\" must be from 0.25 to 4, not 5.0."},
        {Number(0.25, 4), "nan", false, "\"zoom\" must be a number, not \"nan\"."},
        {Number(-1e9, 1e9), "1e3", true, "1000"},
        {flag, "YES", true, "true"},
        {flag, "off", true, "false"},
        {flag, "0", true, "false"},
        {flag, "", false, "\"on\" must be true or false, not \"\"."},
        {flag, "Yep", false, "\"on\" must be true or false, not \"Yep\"."},
        {choice, "AT", true, "at"},
        {choice, "middle", false, "\"level\" must be one of: none, below, at, above."},
        {text, "", true, ""},
        {text, " anything # = ", true, " anything # = "},
    };
    for (const CheckCase& c : cases) {
        // Check works on its argument: on success it puts the normalised value there, on failure
        // it fills error. Each row therefore needs fresh strings.
        std::string value = c.value, error;
        bool ok = c.param.Check(value, error);
        EXPECT_EQ(ok, c.ok) << c.value;
        EXPECT_EQ(ok ? value : error, c.result) << c.value;
    }
}

TEST(BindArgs, UnknownNamesFirstThenEachParameterInDeclarationOrder)
{
    Command c;
    c.name = "section.grid";
    c.params = {qv::cmd::IntParam("row", "Row, from 1 at the top.", true, 1, 30),
        qv::cmd::IntParam("column", "Column, from 1 at the left.", true, 1, 30),
        qv::cmd::BoolParam("back", "Back.", "false"), qv::cmd::TextParam("text", "Text.", false, "")};
    Args args;
    std::string error;

    // Of two unknown keys the one that sorts first is named, with a suggestion.
    EXPECT_FALSE(BindArgs(c, {{"zzz", "1"}, {"colum", "1"}, {"row", "x"}}, args, error));
    EXPECT_EQ(error, "There's no setting \"colum\" for section.grid. Did you mean \"column\"?");
    // Nothing is close enough to this name, so the sentence about a suggestion is left out
    // altogether.
    EXPECT_FALSE(BindArgs(c, {{"qqqqqqqq", "1"}}, args, error));
    EXPECT_EQ(error, "There's no setting \"qqqqqqqq\" for section.grid.");

    // A missing required parameter is reported before later values are looked at.
    EXPECT_FALSE(BindArgs(c, {{"row", "2"}, {"back", "maybe"}}, args, error));
    EXPECT_EQ(error, "section.grid needs \"column\": Column, from 1 at the left.");
    // The reverse case: row is declared first, so its bad value is reported although column is
    // missing as well. Missing and bad values are found in one pass, not in two.
    EXPECT_FALSE(BindArgs(c, {{"row", "x"}}, args, error));
    EXPECT_EQ(error, "\"row\" must be a whole number, not \"x\".");

    ASSERT_TRUE(BindArgs(c, {{"row", "2.0"}, {"column", "3"}}, args, error));
    // values holds every parameter, normalised (2.0 became 2) and with defaults filled in.
    EXPECT_EQ(args.values, (std::map<std::string, std::string>{{"row", "2"}, {"column", "3"}, {"back", "false"}, {"text", ""}}));
    // given lists just what the caller passed. It is the way to tell back=false that was asked for
    // from back=false that came from the default.
    EXPECT_EQ(args.given, (std::vector<std::string>{"row", "column"}));
    EXPECT_TRUE(args.Has("row"));
    EXPECT_FALSE(args.Has("back")); // from its default
    EXPECT_FALSE(args.Has("text"));
    EXPECT_FALSE(args.Flag("text"));
    // Text that is no number reads as 0, and a name that isn't there reads as empty text below, so
    // a caller can't tell these from a real 0 or "" by the value alone.
    EXPECT_EQ(args.Number("text"), 0);
    EXPECT_EQ(args.Number("row"), 2);
    EXPECT_EQ(args.Get("nothing"), "");

    // A default its own parameter refuses fails every run without the argument.
    c.params[2].defaultText = "perhaps";
    EXPECT_FALSE(BindArgs(c, {{"row", "2"}, {"column", "3"}}, args, error));
    EXPECT_EQ(error, "\"back\" must be true or false, not \"perhaps\".");
    // After a failure given may be empty or hold both names; callers should not rely on either.
    EXPECT_TRUE(args.given.empty() || args.given.size() == 2);
}

TEST(ArgsFlag, TakesTheFourWordsForTrueInAnyCase)
{
    Args args;
    // The values are set directly, without BindArgs, so they haven't been normalised to true or
    // false. "y" is not one of the four words, and a missing name reads as false.
    args.values = {{"a", "TRUE"}, {"b", "1"}, {"c", "Yes"}, {"d", "on"}, {"e", "false"}, {"f", "y"}};
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(args.Flag(name)) << name;
    for (const char* name : {"e", "f", "missing"})
        EXPECT_FALSE(args.Flag(name)) << name;
}

TEST(ClosestName, AcceptsMoreEditsForLongerWordsAndKeepsTheFirstOfEqualOnes)
{
    std::vector<std::string> names = {"pupil.next", "pupil.previous", "view.zoom_in", "view.zoom_out"};
    // Case is ignored in the comparison, but the answer is spelled as in the list.
    EXPECT_EQ(qv::cmd::ClosestName("Pupil.Next", names), "pupil.next");
    EXPECT_EQ(qv::cmd::ClosestName("pupil.nxt", names), "pupil.next");
    EXPECT_EQ(qv::cmd::ClosestName("view.zoom_", names), "view.zoom_in"); // first of two at distance 2
    EXPECT_EQ(qv::cmd::ClosestName("print.all", names), "");

    // 8 bytes allow a distance of 2 at most; 9 bytes allow 3.
    EXPECT_EQ(qv::cmd::ClosestName("abcdefgh", {"abcdeXYZ"}), "");
    EXPECT_EQ(qv::cmd::ClosestName("abcdefgh", {"abcdefXY"}), "abcdefXY");
    EXPECT_EQ(qv::cmd::ClosestName("abcdefghi", {"abcdefXYZ"}), "abcdefXYZ");
    EXPECT_EQ(qv::cmd::ClosestName("abcdefghi", {"abcdeWXYZ"}), "");

    // Three edits: k to s, e to i, and a g added at the end. Against an empty word the distance is
    // the other word's length.
    EXPECT_EQ(qv::cmd::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(qv::cmd::EditDistance("", "abc"), 3u);
    EXPECT_EQ(qv::cmd::EditDistance("abc", "abc"), 0u);
}
