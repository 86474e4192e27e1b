// The command palette's rules: what a filter finds, the highlighted row and
// what a run leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/palette.h"

namespace {

using namespace qv::cmd;

// The order matters: the matches in the test below are positions in this list, so a new entry
// belongs at the end.
std::vector<Command> Commands()
{
    std::vector<Command> list;
    for (auto [name, title] : {std::pair{"view.zoom", "Zoom"}, {"view.zoom_in", "Zoom in"},
             {"view.zoom_out", "Zoom out"}, {"section.finish", "Mark section finished"}, {"info.class", "Class"}})
        list.push_back(MakeCommand(name, title, "", {}, [](const Args&) { return Result::Ok(); }));
    return list;
}

TEST(Palette, EveryWordOfTheFilterMustBeInTheNameOrTitle)
{
    const std::vector<Command> list = Commands();
    struct Case {
        const char* filter;
        std::vector<int> found;
    };
    // The words may come in any order and case, and may be split over name and title. "zoom in"
    // finds only entry 1: info.class has "in" but no "zoom", and view.zoom has no "in". "x=1"
    // leaves no word to look for, so everything matches.
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"zoom in", {1}},
        {"ZOOM  In", {1}},
        {"zoom", {0, 1, 2}},
        {"finished section", {3}},
        {"section.finish section=2", {3}}, // words with "=" don't count
        {"x=1", {0, 1, 2, 3, 4}},
        {"print", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteMatches(list, c.filter), c.found) << c.filter;
    // An "=" makes the filter a command line with arguments, while plain words remain a search.
    EXPECT_TRUE(IsPaletteLine("section.finish section=2"));
    EXPECT_FALSE(IsPaletteLine("zoom in"));
}

TEST(Palette, TheHighlightedRowStaysWithinTheMatches)
{
    EXPECT_EQ(ClampPaletteRow(-1, 5), 0); // Up on the first row
    EXPECT_EQ(ClampPaletteRow(5, 5), 4);  // Down on the last
    // With no matches the row is 0, not -1, so it must not be used as an index before checking
    // that there are any.
    EXPECT_EQ(ClampPaletteRow(3, 0), 0);
    // At least one row is shown even with no matches, and at most 12.
    EXPECT_EQ(PaletteRows(0), 1);
    EXPECT_EQ(PaletteRows(7), 7);
    EXPECT_EQ(PaletteRows(40), 12);
}

TEST(Palette, ARunLeavesItsAnswerAndClosesOnlyAfterAQuietChange)
{
    // An empty answer would leave nothing to see, so a success without text gets a word of its
    // own.
    EXPECT_EQ(PaletteResultText(Result::Ok()), "Done.");
    EXPECT_EQ(PaletteResultText(Result::Ok("Saving...")), "Saving...");
    EXPECT_EQ(PaletteResultText(Result::Fail("Sign in first.")), "\xE2\x9A\xA0 Sign in first.");

    // Three things keep the palette open: a failure, an answer of several lines, and a true second
    // argument, even when the answer is one line and the run succeeded.
    EXPECT_TRUE(PaletteClosesAfter(Result::Ok(), false));
    EXPECT_TRUE(PaletteClosesAfter(Result::Ok("Saving..."), false));
    EXPECT_FALSE(PaletteClosesAfter(Result::Ok("two\nlines"), false));
    EXPECT_FALSE(PaletteClosesAfter(Result::Ok("Class 4B"), true));
    EXPECT_FALSE(PaletteClosesAfter(Result::Fail("No."), false));
}

} // namespace
