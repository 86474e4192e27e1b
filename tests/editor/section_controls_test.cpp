// The page's section controls as rules: what each tooltip says and which
// command, with which arguments, each click sends.
#include <gtest/gtest.h>

#include "editor/section_controls.h"

using qv::Assessment;
using qv::SectionState;
using namespace qv::editor;

namespace {

using Args = std::map<std::string, std::string>;

} // namespace

// Sections are counted from 0 in the code and from 1 in a command, so StatusClick(2, ...) sends
// "3". The "finished" argument is the state wanted after the click: only a finished section sends
// "false".
TEST(SectionControls, StatusBoxTellsTheStateAndMarksTheOther)
{
    EXPECT_EQ(StatusTooltip(SectionState::Finished, 42), "Finished - 42 words.\nClick to mark not finished.");
    EXPECT_EQ(StatusTooltip(SectionState::Started, 1), "Started - 1 words.\nClick to mark finished.");
    EXPECT_EQ(StatusTooltip(SectionState::Empty, 0), "Not started - 0 words.\nClick to mark finished.");

    struct Case {
        SectionState state;
        const char* finished;
    } cases[] = {{SectionState::Finished, "false"}, {SectionState::Started, "true"}, {SectionState::Empty, "true"}};
    for (const Case& c : cases) {
        ControlCommand command = StatusClick(2, c.state);
        EXPECT_EQ(command.name, "section.finish");
        // Whole maps are compared here and in the tests below, so an extra or missing argument
        // fails as surely as a wrong value.
        EXPECT_EQ(command.args, (Args{{"section", "3"}, {"finished", c.finished}}));
    }
}

// Finished as the status box sends it; the other two named outright, so that
// a macro played on another section gives what was chosen whatever its text.
TEST(SectionControls, TheSectionPanesStatesAreTheFinishCommand)
{
    struct Case {
        SectionState chosen;
        Args args;
    } cases[] = {
        {SectionState::Finished, {{"section", "3"}, {"finished", "true"}}},
        {SectionState::Started, {{"section", "3"}, {"state", "started"}}},
        {SectionState::Empty, {{"section", "3"}, {"state", "not started"}}},
    };
    for (const Case& c : cases) {
        ControlCommand command = StateChoice(2, c.chosen);
        EXPECT_EQ(command.name, "section.finish");
        // The chosen state goes into the message as a number, to tell which row failed.
        EXPECT_EQ(command.args, c.args) << int(c.chosen);
    }
}

// A click sends the level to arrive at, worked out from the level now, and not a request to step.
// After Above the cycle wraps round to "none".
TEST(SectionControls, AssessmentBoxCyclesNoneBelowAtAbove)
{
    struct Case {
        Assessment now;
        const char* tooltip;
        const char* next;
    } cases[] = {
        {Assessment::None, "No assessment.\nClick to change.", "below"},
        {Assessment::Below, "Below expectations.\nClick to change.", "at"},
        {Assessment::At, "At expectations.\nClick to change.", "above"},
        {Assessment::Above, "Above expectations.\nClick to change.", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssessmentTooltip(c.now), c.tooltip);
        ControlCommand command = AssessmentClick(0, c.now);
        EXPECT_EQ(command.name, "section.assess");
        EXPECT_EQ(command.args, (Args{{"section", "1"}, {"level", c.next}}));
    }
}

// The button gives the sign and the keys give the step: 10 with no key, 50 with Shift, 1 with
// Ctrl. With both keys held the direction no longer matters, so the last two rows expect the same
// "reset" and no "change".
TEST(SectionControls, SizeButtonsStepByTheKeysHeld)
{
    EXPECT_EQ(SizeTooltip(false), "Smaller text in this section.\nShift: more, Ctrl: less, Ctrl+Shift: normal size.");
    EXPECT_EQ(SizeTooltip(true), "Larger text in this section.\nShift: more, Ctrl: less, Ctrl+Shift: normal size.");
    struct Case {
        bool larger, shift, ctrl;
        Args args;
    } cases[] = {
        {false, false, false, {{"section", "5"}, {"change", "-10"}}},
        {true, false, false, {{"section", "5"}, {"change", "10"}}},
        {false, true, false, {{"section", "5"}, {"change", "-50"}}},
        {true, false, true, {{"section", "5"}, {"change", "1"}}},
        {true, true, true, {{"section", "5"}, {"reset", "true"}}},
        {false, true, true, {{"section", "5"}, {"reset", "true"}}},
    };
    for (const Case& c : cases) {
        ControlCommand command = SizeClick(4, c.larger, c.shift, c.ctrl);
        EXPECT_EQ(command.name, "section.size");
        EXPECT_EQ(command.args, c.args) << c.larger << c.shift << c.ctrl;
    }
}

TEST(SectionControls, CopyingAGridGivesWhatItsCellsShow)
{
    // Cells stay parted by tabs and rows by "\r\n". A "|" inside a cell becomes a blank, and the
    // last row gets a line end though the source has none after "d".
    EXPECT_EQ(GridCopyText("a|b\tc\r\nd"), "a b\tc\r\nd\r\n");
    // Ticks, choices and typed boxes as they show; an unticked box is blank.
    EXPECT_EQ(GridCopyText("#500#<Aspect\t=!7\t~x\rTarget\t$SGk=\tx/=y"), "Aspect\t!7\t\r\nTarget\tHi\ty\r\n");
    EXPECT_EQ(GridCopyText(""), "\r\n");
}

// The highlight is looked at first: the fourth call has the attainment flag set as well and still
// speaks of the highlighted text. With nothing highlighted, the attainment flag decides between
// writing the section and rewriting it.
TEST(SectionControls, AiTooltipSaysWhatTheButtonWillDo)
{
    const std::string more = "\nRight-click: other rewrites, new text, the whole report, AI Copy...";
    EXPECT_EQ(AiTooltip(true, false, false), "AI: rewrite the highlighted text to fit the attainment." + more);
    EXPECT_EQ(AiTooltip(false, true, false), "AI: write this section from the attainment." + more);
    EXPECT_EQ(AiTooltip(false, false, true), "AI: rewrite this section (no attainment recorded yet)." + more);
    EXPECT_EQ(AiTooltip(true, true, false), "AI: rewrite the highlighted text to fit the attainment." + more);
    EXPECT_TRUE(IsBlankText(" \r\n "));
    EXPECT_TRUE(IsBlankText(""));
    // Blanks and line ends leave a text blank, but a tab counts as something written.
    EXPECT_FALSE(IsBlankText(" \t"));
}

TEST(SectionControls, GradeBoxesStepTypeOrChoose)
{
    // The choices are split at the commas and trimmed, so " Fair " shows as "Fair". The second
    // scale has no list of choices, and its tooltip offers typing instead of stepping.
    qv::GradeScale effort{true, "Effort", "Poor, Fair ,Good"};
    qv::GradeScale score{true, "Score", "$%"};
    // The section's grades are one string parted by commas, and the last argument picks the part.
    // Here part 0 is "2", which counts from 0 into Poor, Fair, Good and so gives Good; an empty
    // string reads as "none".
    EXPECT_EQ(GradeTooltip(effort, "2,,", 0),
        "Effort: Good\nClick for the next (Shift: the one before); right-click to choose.\nChoices: Poor, Fair, Good");
    EXPECT_EQ(GradeTooltip(effort, "", 0),
        "Effort: none\nClick for the next (Shift: the one before); right-click to choose.\nChoices: Poor, Fair, Good");
    // Part 1 of "1,95," is "95", shown with the scale's percent sign.
    EXPECT_EQ(GradeTooltip(score, "1,95,", 1), "Score: 95%\nClick to type it.");
    EXPECT_EQ(GradeTooltip(score, "", 1), "Score: none\nClick to type it.");

    EXPECT_EQ(GradeStep(1, 0, false).args, (Args{{"section", "2"}, {"grade", "1"}, {"step", "next"}}));
    EXPECT_EQ(GradeStep(1, 2, true).args, (Args{{"section", "2"}, {"grade", "3"}, {"step", "back"}}));
    // The value sent counts from 1, unlike the stored grade: choice 0 goes out as "1". Choice -1
    // stands for no grade and goes out as an empty value.
    EXPECT_EQ(GradeChoice(0, 0, 0).args, (Args{{"section", "1"}, {"grade", "1"}, {"value", "1"}}));
    EXPECT_EQ(GradeChoice(0, 0, -1).args, (Args{{"section", "1"}, {"grade", "1"}, {"value", ""}}));
    EXPECT_EQ(GradeChoice(0, 0, -1).name, "section.grade");
}

// A "/" makes the cell a list of choices whatever comes first, so "~a/b" is no tick box and keeps
// its "~" in the first choice. In "<a/=!7/" the "=" marks the chosen one, "!7" is named "tick 2",
// and the empty end after the last "/" is offered as "(blank)".
TEST(SectionControls, GridBoxTooltipsByKind)
{
    struct Case {
        const char* cell;
        const char* tooltip;
    } cases[] = {
        {"=!8", "Ticked. Click to untick."},
        {"~", "Click to tick (the row's other ticks go)."},
        {"<a/=!7/", "Chosen: tick 2\nClick for the next choice (Shift: the one before).\nChoices: a, tick 2, (blank)"},
        {"x|y/ z ", "Nothing chosen.\nClick for the next choice (Shift: the one before).\nChoices: x y, z"},
        {"~a/b", "Nothing chosen.\nClick for the next choice (Shift: the one before).\nChoices: ~a, b"},
        {"$YS9i", "Click to type this box's words."},
        {"$", "Click to type this box's words."},
        {"Heading", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridTooltip(qv::grid::ParseCell(c.cell)), c.tooltip) << c.cell;
}

TEST(SectionControls, GridClicksAndTextAreOneBasedCommands)
{
    ControlCommand click = GridClick(5, 1, 2, true);
    EXPECT_EQ(click.name, "section.grid");
    EXPECT_EQ(click.args, (Args{{"section", "6"}, {"row", "2"}, {"column", "3"}, {"back", "true"}}));
    // "back" is sent for a plain click too; at() would throw if it were left out.
    EXPECT_EQ(GridClick(0, 0, 0, false).args.at("back"), "false");
    // The typed words go out unchanged, with the "|" still in them.
    ControlCommand text = GridText(6, 6, 1, "Kind|helpful");
    EXPECT_EQ(text.args, (Args{{"section", "7"}, {"row", "7"}, {"column", "2"}, {"text", "Kind|helpful"}}));
}

// The first flag must be set, and each of the other three is enough by itself to silence the
// click.
TEST(SectionControls, ClickSoundKeepsQuietWhileSomethingTalks)
{
    EXPECT_TRUE(ClickSoundWanted(true, false, false, false));
    EXPECT_FALSE(ClickSoundWanted(false, false, false, false));
    EXPECT_FALSE(ClickSoundWanted(true, true, false, false));
    EXPECT_FALSE(ClickSoundWanted(true, false, true, false));
    EXPECT_FALSE(ClickSoundWanted(true, false, false, true));
}

TEST(SectionControls, HoverBoxesWinOverWhatLiesUnder)
{
    PageHover hover;
    EXPECT_FALSE(hover.BoxHovered());
    // Section 0 is a real section, so a box over it must count as hovered; only the value a new
    // PageHover starts with means none.
    hover.assessmentSection = 0;
    EXPECT_TRUE(hover.BoxHovered());
}
