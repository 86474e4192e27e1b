/*
 * Builds the tooltip texts and commands for a section's controls from the state passed in. Nothing
 * is changed here: a click yields a command name with text arguments, and carrying it out is left
 * to whoever receives it. Tooltip and click functions for the same control each work out the next
 * step for themselves, so their wording and arguments must be kept in agreement. Indexes come in
 * from 0 and pass through one helper that makes them count from 1.
 */
#include "editor/section_controls.h"

#include <vector>

#include "editor/pupil_list.h"

namespace qv::editor {

namespace {

std::string Number(int zeroBased) { return std::to_string(zeroBased + 1); }

std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

// The promised next state mirrors StatusClick: only a finished section is offered "not finished",
// so a started and an empty one both go to finished.
std::string StatusTooltip(SectionState state, int words)
{
    const char* now = StateName(state);
    const char* next = state == SectionState::Finished ? "not finished" : "finished";
    return std::string(now) + " - " + std::to_string(words) + " words.\nClick to mark " + next + ".";
}

ControlCommand StatusClick(int section, SectionState state)
{
    return {"section.finish",
        {{"section", Number(section)}, {"finished", state == SectionState::Finished ? "false" : "true"}}};
}

ControlCommand StateChoice(int section, SectionState chosen)
{
    if (chosen == SectionState::Finished)
        return {"section.finish", {{"section", Number(section)}, {"finished", "true"}}};
    // Named outright: "not finished" gives started or not started by the
    // text, and a macro played on another section must give what was chosen.
    return {"section.finish",
        {{"section", Number(section)}, {"state", chosen == SectionState::Started ? "started" : "not started"}}};
}

std::string AssessmentTooltip(Assessment assessment)
{
    const char* words = assessment == Assessment::Below ? "Below expectations"
        : assessment == Assessment::At                 ? "At expectations"
        : assessment == Assessment::Above              ? "Above expectations"
                                                       : "No assessment";
    return std::string(words) + ".\nClick to change.";
}

// The last branch takes in None, which closes the round: none, below, at, above and back to none.
ControlCommand AssessmentClick(int section, Assessment assessment)
{
    const char* next = assessment == Assessment::Below ? "at"
        : assessment == Assessment::At                ? "above"
        : assessment == Assessment::Above             ? "none"
                                                      : "below";
    return {"section.assess", {{"section", Number(section)}, {"level", next}}};
}

std::string GridCopyText(std::string_view gridText)
{
    std::string out;
    for (const std::vector<std::string>& row : grid::SplitRows(gridText)) {
        for (size_t c = 0; c < row.size(); c++) {
            std::string shown = grid::CellText(grid::ParseCell(row[c]));
            // Done on the shown text, after the cell has been parsed, so the bars still count
            // while the grid is being split and read.
            for (char& ch : shown)
                if (ch == '|')
                    ch = ' ';
            // The TAB goes before each cell but the first, so a row of three cells has two TABs
            // and none at its end.
            out += (c > 0 ? "\t" : "") + shown;
        }
        out += "\r\n";
    }
    return out;
}

std::string SizeTooltip(bool larger)
{
    return std::string(larger ? "Larger" : "Smaller")
        + " text in this section.\nShift: more, Ctrl: less, Ctrl+Shift: normal size.";
}

ControlCommand SizeClick(int section, bool larger, bool shift, bool ctrl)
{
    ControlCommand command{"section.size", {{"section", Number(section)}}};
    // Tested before the single keys, since either of them would otherwise claim the click. A reset
    // carries no "change" argument.
    if (ctrl && shift) {
        command.args["reset"] = "true";
        return command;
    }
    // The sign comes from the button: Shift on the smaller button sends "-50", Ctrl on the larger
    // one sends "1".
    int step = shift ? 50 : ctrl ? 1 : 10;
    command.args["change"] = std::to_string(larger ? step : -step);
    return command;
}

// A grade text of nothing but commas and spaces, such as ", ,", is a row of empty fields and
// counts as no grade.
bool NothingRecorded(Assessment assessment, std::string_view result, std::string_view grade)
{
    return assessment == Assessment::None && IsBlankText(result)
        && grade.find_first_not_of(", ") == std::string_view::npos;
}

// Empty text is blank. A TAB is not in the list, so text holding one counts as written.
bool IsBlankText(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            return false;
    return true;
}

// A selection outranks blank in both halves of the sentence, and missing attainment outranks the
// other endings. A blank section with attainment and no selection reads "AI: write this section
// from the attainment."
std::string AiTooltip(bool selection, bool blank, bool noAttainment)
{
    const char* what = selection ? "rewrite the highlighted text" : blank ? "write this section" : "rewrite this section";
    const char* how = noAttainment ? " (no attainment recorded yet)."
        : blank && !selection      ? " from the attainment."
                                   : " to fit the attainment.";
    return std::string("AI: ") + what + how + "\nRight-click: other rewrites, new text, the whole report, AI Copy...";
}

std::string GradeTooltip(const GradeScale& scale, std::string_view gradeText, int column)
{
    std::vector<std::string> choices = GradeChoices(scale);
    std::string shown = GradeText(scale, CommaField(gradeText, column));
    std::string head = scale.name + ": " + (shown.empty() ? "none" : shown);
    // A scale without choices has nothing to step through, so the tooltip offers typing instead.
    if (choices.empty())
        return head + "\nClick to type it.";
    return head + "\nClick for the next (Shift: the one before); right-click to choose.\nChoices: " + Joined(choices);
}

ControlCommand GradeStep(int section, int column, bool back)
{
    return {"section.grade", {{"section", Number(section)}, {"grade", Number(column)}, {"step", back ? "back" : "next"}}};
}

// The first choice, 0, is sent as "1". A negative choice must not go through Number, which would
// turn -1 into "0"; it is sent as an empty value.
ControlCommand GradeChoice(int section, int column, int choice)
{
    return {"section.grade",
        {{"section", Number(section)}, {"grade", Number(column)}, {"value", choice < 0 ? "" : Number(choice)}}};
}

std::string GridTooltip(const grid::Cell& cell)
{
    switch (cell.Kind()) {
    case grid::Tick:
        return cell.text[0] == '=' ? "Ticked. Click to untick." : "Click to tick (the row's other ticks go).";
    case grid::Choice: {
        // Stays negative when no item is chosen, and is tested before it is used as an index.
        int chosen = -1;
        std::vector<std::string> items = grid::Choices(cell, &chosen);
        std::string head = chosen < 0 ? "Nothing chosen." : "Chosen: " + grid::CellDescription(items[size_t(chosen)]);
        std::vector<std::string> described;
        // An empty item gets a visible name, as it would otherwise leave only a gap between
        // commas.
        for (const std::string& item : items)
            described.push_back(item.empty() ? "(blank)" : grid::CellDescription(item));
        return head + "\nClick for the next choice (Shift: the one before).\nChoices: " + Joined(described);
    }
    case grid::Typed:
        return "Click to type this box's words.";
    case grid::Fixed:
        break;
    }
    return "";
}

// Shares the command name "section.grid" with GridText; the arguments tell them apart, "back" for
// a step and "text" for typed words.
ControlCommand GridClick(int section, int row, int column, bool back)
{
    return {"section.grid",
        {{"section", Number(section)}, {"row", Number(row)}, {"column", Number(column)}, {"back", back ? "true" : "false"}}};
}

ControlCommand GridText(int section, int row, int column, const std::string& text)
{
    return {"section.grid", {{"section", Number(section)}, {"row", Number(row)}, {"column", Number(column)}, {"text", text}}};
}

bool ClickSoundWanted(bool setting, bool tutorialPlaying, bool videoMaking, bool presenting)
{
    return setting && !tutorialPlaying && !videoMaking && !presenting;
}

} // namespace qv::editor
