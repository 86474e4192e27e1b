// The pupil and section commands: moving through the class and changing one
// section at a time through the section edits, which carry the lock test and
// the undo step. A change the lock refuses answers with the reason, so a
// caller that reads only the result isn't told it worked.
#include "app/app.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/text.h"
#include "editor/banks.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

std::string DisplayName(const ReportPupil& p) { return p.knownAs.empty() ? p.forename : p.knownAs; }

// Reads app.pupil after the selection was made, so the answer names the pupil who is selected now,
// not the one asked for. The index isn't checked here: a class without pupils must not get this
// far.
cmd::Result SelectedName(const App& app)
{
    return cmd::Result::Ok(DisplayName(app.view.pupils[static_cast<size_t>(app.pupil)]));
}

// A number wins over a name when both are given. Neither parameter is marked as required in the
// registration, so the case of both missing is refused here.
cmd::Result PupilSelect(App& app, const cmd::Args& args)
{
    if (args.Has("pupil")) {
        // People count pupils from 1 and rows count from 0: pupil=3 selects row 2.
        app.SelectPupil(static_cast<int>(std::lround(args.Number("pupil"))) - 1);
        return SelectedName(app);
    }
    if (!args.Has("name"))
        return cmd::Result::Fail("Give pupil=<number> or name=\"text\".");
    std::string wanted = ToLower(args.Get("name"));
    // Goes through the pupils in PupilOrder, not in the order they are stored, so with several
    // matches the one listed first is taken.
    for (int row : app.PupilOrder()) {
        const ReportPupil& p = app.view.pupils[static_cast<size_t>(row)];
        // The names are joined with spaces so that one search can span them: for Ann Smith known
        // as Annie the text is "ann smith annie", and "ann s" or "smith" finds her. Both sides are
        // in lower case.
        if (ToLower(p.forename + " " + p.surname + " " + p.knownAs).find(wanted) != std::string::npos) {
            app.SelectPupil(row);
            return SelectedName(app);
        }
    }
    return cmd::Result::Fail("No pupil's name contains \"" + args.Get("name") + "\".");
}

// Prepares the form and sets the dialog's mode, then answers Ok. That means the dialog was asked
// for, not that a pupil was added.
cmd::Result PupilAdd(App& app)
{
    app.pupilForm = ReportPupil();
    app.pupilForm.className = app.view.className;
    app.pupilDialog.mode = PupilDialogMode::Add;
    return cmd::Result::Ok();
}

cmd::Result PupilEditCommand(App& app)
{
    // The form gets a copy of the record, so changing the form doesn't in itself change
    // view.pupils.
    app.pupilForm = app.view.pupils[static_cast<size_t>(app.pupil)];
    app.pupilDialog.mode = PupilDialogMode::ChangeDetails;
    return cmd::Result::Ok();
}

cmd::Result SectionSelect(App& app, const cmd::Args& args)
{
    int s = app.SectionArgument(args);
    // Layouts are looked up by pupil row, so the section is tested against the selected pupil. The
    // test has to come before the title is read from the layout by index.
    if (!app.HasSection(app.pupil, s))
        return cmd::Result::Fail(app.SectionRangeError(app.pupil));
    app.section = s;
    app.pageFlag = true;
    return cmd::Result::Ok(app.view.LayoutForRow(app.pupil).sections[static_cast<size_t>(s)].title);
}

// Makes one change to the pair the arguments name, or answers why that
// section can't change.
template <class Change>
cmd::Result ChangeSection(App& app, const cmd::Args& args, Change change)
{
    // The arguments are turned into a row and a section once, and the change gets that same pair.
    // The changes index with it unchecked, so a refusal has to return before they are called.
    int row = app.PupilArgument(args);
    int s = app.SectionArgument(args);
    if (std::string refusal = app.SectionChangeRefusal(row, s); !refusal.empty())
        return cmd::Result::Fail(refusal);
    // A change that can still be refused (a text too long) says why.
    if constexpr (std::is_void_v<std::invoke_result_t<Change, int, int>>) {
        // Chosen at compile time by what the change returns: one that returns nothing counts as
        // done once the refusal test has passed, and its missing result could not initialise the
        // string in the other branch.
        change(row, s);
        return cmd::Result::Ok();
    } else {
        // Here an empty string means success and any other text is the reason, the same convention
        // as SectionChangeRefusal.
        std::string refusal = change(row, s);
        return refusal.empty() ? cmd::Result::Ok() : cmd::Result::Fail(refusal);
    }
}

// Gives a reference into the view's rows without a range check. Use it only with a pair that
// passed ChangeSection, and don't keep it over anything that may rebuild the rows.
Section& SectionAt(App& app, int row, int s)
{
    return app.view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(s)];
}

// With neither parameter changing the outcome the section becomes Finished. For example,
// state=started gives Started even with finished=true, while finished=false alone gives Started
// for a section with text and Empty for one without.
cmd::Result SectionFinish(App& app, const cmd::Args& args)
{
    return ChangeSection(app, args, [&](int row, int s) {
        SectionState state = SectionState::Finished;
        // A state named outright wins: the Section pane gives any of the three.
        if (args.Has("state")) {
            const std::string& named = args.Get("state");
            // "not started" has no test of its own: it is what remains after the other two, so a
            // new choice added to the parameter needs a branch here too.
            state = named == "finished" ? SectionState::Finished
                : named == "started"    ? SectionState::Started
                                        : SectionState::Empty;
        } else if (!args.Flag("finished")) {
            state = SectionAt(app, row, s).text.empty() ? SectionState::Empty : SectionState::Started;
        }
        app.SetSectionState(row, s, state);
    });
}

cmd::Result SectionAssess(App& app, const cmd::Args& args)
{
    return ChangeSection(app, args, [&](int row, int s) {
        // "none" is the value that falls through to Assessment::None. A level added to the choices
        // of section.assess would also end there until it gets its own test.
        const std::string& level = args.Get("level");
        Assessment a = level == "below" ? Assessment::Below
            : level == "at"             ? Assessment::At
            : level == "above"          ? Assessment::Above
                                        : Assessment::None;
        app.SetAssessment(row, s, a);
    });
}

cmd::Result SectionResult(App& app, const cmd::Args& args)
{
    return ChangeSection(app, args, [&](int row, int s) { app.SetAssessResult(row, s, args.Get("result")); });
}

cmd::Result SectionSize(App& app, const cmd::Args& args)
{
    return ChangeSection(app, args, [&](int row, int s) {
        // scaler is converted to a 64-bit number and limited to -1000 to 1000 before it becomes an
        // int, so a huge stored value can't overflow the sum below.
        int base = static_cast<int>(std::clamp<int64_t>(legacy::ToInt(SectionAt(app, row, s).scaler), -1000, 1000));
        // The step is 10 when no change is given. From a scaler of 30 that gives 40, change=-50
        // gives -20, and reset gives 0 whatever the change says.
        int change = args.Has("change") ? static_cast<int>(std::lround(args.Number("change"))) : 10;
        app.SetTextSize(row, s, args.Flag("reset") ? 0 : base + change);
    });
}

cmd::Result SectionSetText(App& app, const cmd::Args& args)
{
    // The text returned by SetSectionText goes back through the lambda, so a refusal there reaches
    // the caller as a failure instead of an Ok.
    return ChangeSection(app, args, [&](int row, int s) { return app.SetSectionText(row, s, args.Get("text"), "Set text"); });
}

const char* const kGridRefusal = "That section is a grid: change its boxes with section.grid.";

cmd::Result SectionAppend(App& app, const cmd::Args& args)
{
    // Tested before the lock, so a grid section gets the answer that points to section.grid even
    // when it couldn't be changed anyway.
    if (app.view.IsGridSection(app.PupilArgument(args), app.SectionArgument(args)))
        return cmd::Result::Fail(kGridRefusal);
    return ChangeSection(app, args, [&](int row, int s) {
        // Works on a copy: the stored text changes only through SetSectionText, which can still
        // refuse the joined text.
        std::string t = SectionAt(app, row, s).text;
        // Spaces at the end are dropped first so that they don't add to the separator chosen
        // below.
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        // An empty section or one ending in a line break gets no separator, so the new text starts
        // at the beginning of its line.
        if (!t.empty() && t.back() != '\n') {
            char last = t.back();
            bool sentence = last == '.' || last == '!' || last == '?';
            // With two_spaces on, "He reads well." is followed by two spaces and "He reads" by
            // one; with it off both get one. The && binds tighter than the ?:, so both conditions
            // must hold for two.
            t += app.settings.two_spaces && sentence ? "  " : " ";
        }
        return app.SetSectionText(row, s, t + args.Get("text"), "Add text");
    });
}

cmd::Result StatementInsert(App& app, const cmd::Args& args)
{
    if (app.view.IsGridSection(app.pupil, app.section))
        return cmd::Result::Fail(kGridRefusal);
    // Has to pass before the title is looked up, as that indexes the layout with the selected
    // section.
    if (std::string refusal = app.SectionChangeRefusal(app.pupil, app.section); !refusal.empty())
        return cmd::Result::Fail(refusal);
    const std::string& title = app.view.LayoutForRow(app.pupil).sections[static_cast<size_t>(app.section)].title;
    // The prepared statement is only tested for being empty and then thrown away; AddStatement
    // gets the text as it was given.
    if (banks::PrepareStatement(args.Get("text"), title, app.settings.two_spaces).empty())
        return cmd::Result::Fail("There's nothing to insert: the statement is empty.");
    if (std::string refusal = app.AddStatement(args.Get("text")); !refusal.empty())
        return cmd::Result::Fail(refusal);
    return cmd::Result::Ok();
}

} // namespace

cmd::Result App::StepPupil(int step)
{
    // Fewer than two chosen pupils don't make a group to step through, so the whole list is used
    // instead.
    std::vector<int> list = ChosenPupils();
    if (list.size() < 2)
        list = PupilOrder();
    auto at = std::find(list.begin(), list.end(), pupil);
    int pos = at == list.end() ? 0 : static_cast<int>(at - list.begin());
    int n = static_cast<int>(list.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. In a list of 5, going back from position 0 gives -1, then 4; going on from 4 gives 0.
    SelectPupil(list[static_cast<size_t>(((pos + step) % n + n) % n)]);
    return SelectedName(*this);
}

// The commands keep this App's address in their lambdas, so they must not be run after the App is
// gone.
void App::AddPupilCommands(std::vector<cmd::Command>& out, const SharedParams& shared)
{
    const cmd::Param& pupilParam = shared.pupil;
    const cmd::Param& sectionParam = shared.section;
    // A copy, so that the new description applies to pupil.select alone and the shared parameter
    // keeps its own wording.
    cmd::Param selectPupil = shared.pupil;
    selectPupil.description = "Pupil number.";

    out.push_back(cmd::MakeCommand("pupil.next", "Next pupil",
        "Selects the next pupil in the list (wraps round); with several selected, the next of those.", {},
        [this](const cmd::Args&) { return StepPupil(+1); }));
    // The shortcut is set on the command just added, so this line must directly follow its
    // push_back.
    out.back().shortcut = "Ctrl+PgDn";
    out.push_back(cmd::MakeCommand("pupil.previous", "Previous pupil",
        "Selects the previous pupil in the list (wraps round); with several selected, the previous of those.", {},
        [this](const cmd::Args&) { return StepPupil(-1); }));
    out.back().shortcut = "Ctrl+PgUp";
    out.push_back(cmd::MakeCommand("pupil.select", "Select pupil",
        "Selects a pupil by number, or by name (the first pupil whose name contains the text).",
        {selectPupil, cmd::TextParam("name", "Part of the pupil's name.", false, "")},
        [this](const cmd::Args& a) { return PupilSelect(*this, a); }));
    out.push_back(cmd::MakeCommand("pupil.add", "Add pupil", "Opens the pupil details window to add a pupil to this class.", {},
        [this](const cmd::Args&) { return PupilAdd(*this); }));
    out.push_back(cmd::MakeCommand("pupil.edit", "Edit pupil details", "Opens the selected pupil's details: names, gender, UPN.",
        {}, [this](const cmd::Args&) { return PupilEditCommand(*this); }));
    out.push_back(cmd::MakeCommand("section.select", "Select section",
        "Selects a section of the report: the statement banks follow it.", {sectionParam},
        [this](const cmd::Args& a) { return SectionSelect(*this, a); }));
    out.push_back(cmd::MakeCommand("section.finish", "Mark section finished", "Marks a section finished, or not finished.",
        {pupilParam, sectionParam,
            cmd::BoolParam("finished", "true to mark it finished, false to mark it not finished.", "true"),
            cmd::ChoiceParam("state",
                "Gives it this state outright, whatever its text (in place of finished).",
                {"not started", "started", "finished"}, "", false)},
        [this](const cmd::Args& a) { return SectionFinish(*this, a); }));
    out.push_back(cmd::MakeCommand("section.assess", "Set assessment",
        "Sets the assessment in a section's right margin: below, at or above expectations, or none.",
        {pupilParam, sectionParam,
            cmd::ChoiceParam("level", "The assessment.", {"none", "below", "at", "above"}, "", true)},
        [this](const cmd::Args& a) { return SectionAssess(*this, a); }));
    out.push_back(cmd::MakeCommand("section.result", "Set assessment result",
        "Sets the result shown with a section's assessment in the Assessments window (a level, a score, "
        "\"EXS\"...). Empty clears it.",
        {pupilParam, sectionParam, cmd::TextParam("result", "The result.", false, "")},
        [this](const cmd::Args& a) { return SectionResult(*this, a); }));
    // The change has no default here, as the step of 10 is chosen in SectionSize. The range of
    // -200 to 200 lets a single change go from one end of the sizes to the other.
    out.push_back(cmd::MakeCommand("section.size", "Text size",
        "Makes a section's text a little smaller or larger (-100 to 100, each 50 is one tenth of a millimetre on "
        "the letters).",
        {pupilParam, sectionParam,
            cmd::IntParam("change", "How much to change it by (negative: smaller).", false, -200, 200),
            cmd::BoolParam("reset", "true to go back to the normal size.", "false")},
        [this](const cmd::Args& a) { return SectionSize(*this, a); }));
    out.push_back(cmd::MakeCommand("section.set_text", "Set section text",
        "Replaces a section's text. The text may use report markup ([He/She], [name]...).",
        {pupilParam, sectionParam, cmd::TextParam("text", "The new text, with markup.", true, "")},
        [this](const cmd::Args& a) { return SectionSetText(*this, a); }));
    out.push_back(cmd::MakeCommand("section.append", "Add text to section",
        "Adds text to the end of a section, spaced as a new sentence.",
        {pupilParam, sectionParam, cmd::TextParam("text", "The text to add, with markup.", true, "")},
        [this](const cmd::Args& a) { return SectionAppend(*this, a); }));
    // Takes no pupil or section: StatementInsert works on the selected pair, unlike the section
    // commands that change text.
    out.push_back(cmd::MakeCommand("statement.insert", "Insert statement",
        "Inserts a statement into the selected section: at the caret when writing there, otherwise at the end.",
        {cmd::TextParam("text", "The statement, with markup.", true, "")},
        [this](const cmd::Args& a) { return StatementInsert(*this, a); }));
}

} // namespace qv
