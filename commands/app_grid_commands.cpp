// "section.grid" and "section.grade": what a click on a grid's box or on one
// of the school's grades does on the page, as commands, so that scripts,
// macros and the assistants can fill them in without the mouse. A locked
// section fails with the lock's reason: nothing changes there.
#include "app/app.h"

#include <cmath>

#include "core/text.h"
#include "editor/grid_text.h"
#include "layout/grades.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

const int kLastGradeScale = 48; // a section's grade text has 49 fields

bool AllDigits(const std::string& text)
{
    // Without this test an empty string would pass the loop and reach std::stoi, which throws on
    // it. Callers also limit the length to 9 digits, since 999999999 still fits an int and ten
    // digits may not.
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The tests run from the general to the particular, so the caller hears the first thing that is
// wrong: no such section, not a grid, locked, then the wrong kind of box.
cmd::Result SectionGrid(App& app, const cmd::Args& args)
{
    int row = app.PupilArgument(args);
    int s = app.SectionArgument(args);
    if (!app.HasSection(row, s))
        return cmd::Result::Fail(app.SectionRangeError(row));
    if (!app.view.IsGridSection(row, s))
        return cmd::Result::Fail("That section isn't a grid.");
    if (std::string refusal = app.SectionChangeRefusal(row, s); !refusal.empty())
        return cmd::Result::Fail(refusal);

    // Row and column may be 1 to 30 whatever the size of this grid, so r and c run from 0 to 29.
    // What happens next depends on the kind of cell that GetCell returns.
    int r = static_cast<int>(std::lround(args.Number("row"))) - 1;
    int c = static_cast<int>(std::lround(args.Number("column"))) - 1;
    // The grid is one string. The branches below make a changed copy of it, and only
    // SetSectionText at the end stores anything, so a refusal leaves the section as it was.
    std::string grid = app.view.SectionTextOrDefault(row, s);
    grid::Cell cell = grid::GetCell(grid, r, c);
    std::string changed;
    const char* label = "";
    if (args.Has("text")) {
        if (cell.Kind() != grid::Typed)
            return cmd::Result::Fail("That box isn't one for text.");
        changed = grid::SetTypedText(grid, r, c, args.Get("text"));
        label = "Grid text";
    } else if (cell.Kind() == grid::Typed) {
        // Caught apart from the last branch, which would wrongly say that the box can't be changed
        // when only the text is missing.
        return cmd::Result::Fail("That box is for text: give text=\"...\".");
    } else if (cell.Kind() == grid::Tick || cell.Kind() == grid::Choice) {
        changed = grid::ClickCell(grid, r, c, args.Flag("back"));
        // The label describes the click, so it is read from the box as it was before: a leading
        // '=' means ticked, and clicking that one unticks it.
        label = cell.Kind() == grid::Choice ? "Next choice" : cell.text[0] == '=' ? "Untick" : "Tick";
    } else {
        return cmd::Result::Fail("That box can't be changed (a heading or fixed text).");
    }
    app.SetSectionText(row, s, changed, label);
    // The answer is read back from the changed grid, so a script sees what the box holds now, not
    // what it asked for.
    return cmd::Result::Ok(grid::CellText(grid::GetCell(changed, r, c)));
}

// Finds the grade, then turns the value or step into the text to store. There is no separate
// HasSection test, because SectionChangeRefusal also answers for a section that doesn't exist.
cmd::Result SectionGrade(App& app, const cmd::Args& args)
{
    int row = app.PupilArgument(args);
    int s = app.SectionArgument(args);
    if (std::string refusal = app.SectionChangeRefusal(row, s); !refusal.empty())
        return cmd::Result::Fail(refusal);

    const std::vector<GradeScale>& scales = app.view.style.grades;
    const std::string& g = args.Get("grade");
    int index = -1;
    // Names are compared without regard to case, and there is no early exit, so the last of two
    // equal names wins.
    for (size_t i = 0; i < scales.size(); i++)
        if (ToLower(scales[i].name) == ToLower(g))
            index = static_cast<int>(i);
    // A number is tried only when no name matched, so a grade called "2" is found by its name
    // before the second in the list is considered.
    if (index < 0 && AllDigits(g) && g.size() <= 9) {
        int n = std::stoi(g);
        if (n >= 1 && n <= static_cast<int>(scales.size()))
            index = n - 1;
    }
    if (index < 0)
        return cmd::Result::Fail("There's no grade \"" + g + "\" (School details > Grades).");
    const GradeScale& scale = scales[static_cast<size_t>(index)];
    // Index 48 is the 49th grade and the last one that can be stored.
    if (index > kLastGradeScale)
        return cmd::Result::Fail(scale.name + " can't be set: a section keeps only the first "
            + std::to_string(kLastGradeScale + 1) + " grades.");
    std::vector<std::string> choices = GradeChoices(scale);
    const Section& section = app.view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(s)];
    // The grades sit side by side in one string with commas between them. In "0,,2" the first
    // grade has its first choice, the second has none and the third has its third choice.
    std::string current = CommaField(section.grade, index);

    std::string v;
    if (args.Has("value")) {
        // A comma in the value would split the field and shift every grade after it, so "1,5" is
        // stored as "15".
        for (char ch : args.Get("value"))
            if (ch != ',')
                v += ch;
        // An empty value skips the search and clears the grade. A grade without choices keeps the
        // text as typed.
        if (!choices.empty() && !v.empty()) {
            int found = -1;
            for (size_t i = 0; i < choices.size(); i++)
                if (ToLower(choices[i]) == ToLower(v))
                    found = static_cast<int>(i);
            // The choice's words go before its number. With the choices "3", "2", "1", the value
            // "1" means the last one and not the first.
            if (found < 0 && AllDigits(v) && v.size() <= 9 && std::stoi(v) >= 1
                && std::stoi(v) <= static_cast<int>(choices.size()))
                found = std::stoi(v) - 1;
            if (found < 0)
                return cmd::Result::Fail("\"" + v + "\" isn't one of " + scale.name + "'s choices.");
            // What is stored is the position from 0, not the words: "b" among A, B, C becomes "1".
            v = std::to_string(found);
        }
    } else {
        const std::string& step = args.Get("step");
        if (step.empty())
            return cmd::Result::Fail("Give a value, or step=next or back.");
        if (choices.empty())
            return cmd::Result::Fail(scale.name + " is typed, not chosen: give a value.");
        int64_t i = current.empty() ? -1 : legacy::ToInt(current);
        int64_t n = static_cast<int64_t>(choices.size());
        // None is a stop of its own in the round. With three choices, next goes from none to 0, 1,
        // 2 and back to none, while back goes from none to 2, 1, 0 and then none. Here -1 stands
        // for none and is stored as an empty string.
        int64_t next = step == "next" ? (i + 1 < n ? i + 1 : -1) : (i < 0 ? n : i) - 1;
        v = next < 0 ? "" : std::to_string(next);
    }
    app.SetGrade(row, s, index, v);
    std::string shown = GradeText(scale, v);
    return cmd::Result::Ok(scale.name + ": " + (shown.empty() ? "none" : shown));
}

} // namespace

void App::AddGridCommands(std::vector<cmd::Command>& out, const SharedParams& shared)
{
    out.push_back(cmd::MakeCommand("section.grid", "Change a grid box",
        "Changes one box of a grid section, as clicking it on the page does: a tick box ticks (clearing the row's "
        "other ticks) or unticks, a box of choices moves to the next choice (back: the one before), and a text "
        "box takes the text given.",
        {shared.pupil, shared.section, cmd::IntParam("row", "Row, from 1 at the top.", true, 1, 30),
            cmd::IntParam("column", "Column, from 1 at the left.", true, 1, 30),
            cmd::BoolParam("back", "Choices: go to the one before instead.", "false"),
            cmd::TextParam("text", "Text boxes: the new text (| starts a new line).", false, "")},
        [this](const cmd::Args& a) { return SectionGrid(*this, a); }));
    out.push_back(cmd::MakeCommand("section.grade", "Set a grade",
        "Sets one of the school's grades (Effort, Attainment...) for a section's subject, as clicking it on the "
        "page or the right-click menu does. The grade is the subject's: every section of the subject shares it.",
        {shared.pupil, shared.section,
            cmd::TextParam("grade", "The grade: its name (\"Effort\") or number from 1.", true, ""),
            cmd::TextParam("value",
                "The choice (its words, or number from 1), or the typed value for a grade like \"$%\"; empty clears it.",
                false, ""),
            cmd::ChoiceParam("step", "Instead of a value: the next choice or the one before (after the last: none).",
                {"next", "back"}, "", false)},
        [this](const cmd::Args& a) { return SectionGrade(*this, a); }));
}

} // namespace qv
