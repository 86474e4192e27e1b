// The grid text of a grid section: reading its cells and changing them as a
// click or typing does.
#include <gtest/gtest.h>

#include "editor/grid_text.h"

using namespace qv::grid;

TEST(GridText, RowsEndAtCarriageReturnsAndLineFeedsDisappear)
{
    EXPECT_EQ(SplitRows("a\nb"), (std::vector<std::vector<std::string>>{{"ab"}}));
    EXPECT_EQ(SplitRows("a\r\nb"), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    EXPECT_EQ(SplitRows("a\rb\t"), (std::vector<std::vector<std::string>>{{"a"}, {"b", ""}}));
    EXPECT_EQ(SplitRows(""), (std::vector<std::vector<std::string>>{{""}}));
    // A last row of one empty cell leaves nothing behind, not even the CR before it.
    EXPECT_EQ(JoinRows({{"a", "b"}, {"c"}, {""}}), "a\tb\rc");
}

TEST(GridText, CellsParseIntoSizeAlignmentAndAKind)
{
    struct Case {
        const char* text;
        const char* size;
        char align;
        const char* content;
        CellKind kind;
    };
    // The marks are read in a fixed order: a size closed by its second #, then one < or >, and the
    // rest is content. So #900Text has no size, and a size after the alignment stays content. A
    // slash makes a Choice even behind a leading =, which alone would make a Tick.
    const Case cases[] = {
        {"#900#<Text", "#900#", '<', "Text", Fixed},
        {"#900Text", "", 0, "#900Text", Fixed},
        {"##>x", "##", '>', "x", Fixed},
        {"<<a", "", '<', "<a", Fixed},
        {"<#9#a", "", '<', "#9#a", Fixed},
        {"$YS9i", "", 0, "$YS9i", Typed},
        {"a/=b/c", "", 0, "a/=b/c", Choice},
        {"=a/b", "", 0, "=a/b", Choice},
        {"~!7", "", 0, "~!7", Tick},
        {"=", "", 0, "=", Tick},
        {"", "", 0, "", Fixed},
    };
    for (const Case& c : cases) {
        Cell cell = ParseCell(c.text);
        EXPECT_EQ(cell.size, c.size) << c.text;
        EXPECT_EQ(cell.align, c.align) << c.text;
        EXPECT_EQ(cell.text, c.content) << c.text;
        EXPECT_EQ(cell.Kind(), c.kind) << c.text;
        EXPECT_EQ(FormatCell(cell), c.text);
    }
}

TEST(GridText, CellTextShowsWhatTheBoxHolds)
{
    EXPECT_EQ(CellText(ParseCell("=!8")), "!8");
    EXPECT_EQ(CellText(ParseCell("~!8")), "");
    EXPECT_EQ(CellText(ParseCell("a/= b /=c")), "b");
    EXPECT_EQ(CellText(ParseCell(" =a/b")), ""); // only the item's first character marks it
    EXPECT_EQ(CellText(ParseCell("$" + std::string("SGkgdGhlcmU="))), "Hi there");
    EXPECT_EQ(CellText(ParseCell("$SGk*dGhlcmU=")), "Hi"); // what came before the bad character
    EXPECT_EQ(CellText(ParseCell("Aspect")), "Aspect");
    int chosen = 5;
    EXPECT_EQ(Choices(ParseCell(" a /=b/c"), &chosen), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(chosen, 1);
    // A tick box has no items; chosen must become -1 rather than keep the 1 of the call before.
    EXPECT_TRUE(Choices(ParseCell("~x"), &chosen).empty());
    EXPECT_EQ(chosen, -1);
}

TEST(GridText, ClickingTicksLikeRadioButtonsAndMovesChoicesRound)
{
    // Ticking a box clears the others of its row. Clicking a ticked one, as in the next line,
    // clears just that one, so the third cell keeps its =.
    EXPECT_EQ(ClickCell("=\t~\t=", 0, 1, false), "~\t=\t~");
    EXPECT_EQ(ClickCell("=\t~\t=", 0, 0, false), "~\t~\t=");
    // The last argument moves backwards. With nothing chosen, a forward click takes the first item
    // and a backward one the last.
    EXPECT_EQ(ClickCell("a/b/c", 0, 0, false), "=a/b/c");
    EXPECT_EQ(ClickCell("a/b/c", 0, 0, true), "a/b/=c");
    EXPECT_EQ(ClickCell("a/=b/=c", 0, 0, false), "a/b/=c");
    EXPECT_EQ(ClickCell("a/b/=c", 0, 0, false), "=a/b/c");
    EXPECT_EQ(ClickCell("#5#<=a/b", 0, 0, true), "#5#<a/=b");

    // Trailing empty cells of the clicked row go; other rows keep theirs; CR
    // ends rows from now on, and a final row end disappears.
    EXPECT_EQ(ClickCell("h\t\t\r\nx\t~\t\t\r\n", 1, 1, false), "h\t\t\rx\t=");
}

TEST(GridText, ClicksThatChangeNothingGiveTheTextBackExactly)
{
    // The CR LF ends and the final row end would be lost if the rows were split and joined again,
    // so equality shows the text came back untouched.
    const std::string grid = "Aspect\t$eA==\r\nReading\t~!7\r\n";
    EXPECT_EQ(ClickCell(grid, 0, 0, false), grid); // fixed
    EXPECT_EQ(ClickCell(grid, 0, 1, false), grid); // typed
    EXPECT_EQ(ClickCell(grid, 5, 0, false), grid); // past the end
    EXPECT_EQ(ClickCell(grid, 1, -1, false), grid);
}

TEST(GridText, TypingFillsATypedOrEmptyBoxOnly)
{
    EXPECT_EQ(SetTypedText("a\t$\r\nb", 0, 1, "Hi"), "a\t$SGk=\rb");
    // Typing nothing into an empty box still turns it into a typed one, a lone $.
    EXPECT_EQ(SetTypedText("a\t", 0, 1, ""), "a\t$");
    EXPECT_EQ(SetTypedText("a\t#3#>", 0, 1, "x"), "a\t#3#>$eA==");
    EXPECT_EQ(SetTypedText("a\tfixed", 0, 1, "x"), "a\tfixed");
    EXPECT_EQ(SetTypedText("a", 3, 3, "x"), "a");
    EXPECT_EQ(GetCell("a\t$cS9y", 0, 1).Kind(), Typed); // base64 with "/" is still typed
}

TEST(GridText, DescriptionsReadSymbolsAsWords)
{
    // Numbers count on from group to group: 7 is tick 2 and 10 is cross 1. Blanks before the
    // number and letters after it are passed over; 0 and 14 name no symbol, so the text comes back
    // as it was.
    EXPECT_EQ(CellDescription("!3"), "face 3");
    EXPECT_EQ(CellDescription("! 7"), "tick 2");
    EXPECT_EQ(CellDescription("!\t 10"), "cross 1");
    EXPECT_EQ(CellDescription("!12x"), "cross 3");
    EXPECT_EQ(CellDescription("!0"), "!0");
    EXPECT_EQ(CellDescription("!14"), "!14");
    EXPECT_EQ(CellDescription("!"), "!");
    EXPECT_EQ(CellDescription(" a|b "), "a b");
}

TEST(GridText, ReadableTextSaysWhatIsChosenRowByRow)
{
    // The first row holds the headings and each later row starts with its label. The ticked !8 is
    // read as its column's heading, Expected, and unticked boxes are left out.
    EXPECT_EQ(ReadableText("#800#Aspect\tExceeding\tExpected\tEmerging\r\nReading\t~!7\t=!8\t~!9"),
        "Reading: Expected\n");
    EXPECT_EQ(ReadableText("Aspect\tEffort\r\nWriting\tExcellent/=Good/Poor"), "Writing: Effort: Good\n");
    EXPECT_EQ(ReadableText("\t\r\nx\t=\t$SGk="), "x: ticked, Hi\n");
    EXPECT_EQ(ReadableText(""), "");
    EXPECT_EQ(ReadableText("a\tb\r\nc\td"), "");
}
