// "edit.undo" and "edit.redo": the undo history as a whole, or only the
// section being written in on the page.
#include "app/app.h"

namespace qv {

namespace {

// The section the teacher is typing in on the page: its scope key and title.
bool WritingIn(const App& app, std::string& key, std::string& title)
{
    // The editor keeps a section number of its own, so it is tested against the selected pupil
    // before the layout is indexed. On false, key and title are left as they were.
    if (!app.pageEditor.writing || !app.HasSection(app.pupil, app.pageEditor.section))
        return false;
    key = SectionUndoKey(app.pupil, app.pageEditor.section);
    title = app.view.LayoutForRow(app.pupil).sections[static_cast<size_t>(app.pageEditor.section)].title;
    return true;
}

// A negative index is how FindGroup says that it found nothing, and gives an empty label instead
// of reading outside the stack.
std::string Label(const std::vector<UndoHistory::Group>& stack, int index)
{
    return index < 0 ? "" : stack[static_cast<size_t>(index)].label;
}

cmd::Result Step(App& app, const cmd::Args& args, bool undoing)
{
    UndoHistory& history = app.undo;
    // Steps can't be taken out from under a macro or script that is still
    // adding to its own.
    if (history.depth > 0)
        return cmd::Result::Fail(std::string(undoing ? "Undo" : "Redo")
            + " can't be used while a macro or script is making its changes.");
    const std::string& scope = args.Get("scope");
    std::vector<UndoHistory::Group>& stack = undoing ? history.undoGroups : history.redoGroups;
    std::string key, title;
    // Both "auto" and "section" come in here while a section is being written in, and each path
    // inside returns. Undo therefore never falls through to a change made elsewhere when this
    // section has nothing left to undo.
    if (scope != "all" && WritingIn(app, key, title)) {
        // The label is copied before the step is taken, because undoing or redoing changes the
        // stack that it is read from.
        std::string label = Label(stack, UndoHistory::FindGroup(stack, key, true));
        if (undoing ? history.UndoIn(key) : history.RedoIn(key))
            return cmd::Result::Ok((undoing ? "Undone in " : "Redone in ") + title + ": " + label);
        if (!undoing)
            return cmd::Result::Fail("Nothing to redo in " + title + ".");
        // Searches again with the last argument false, to tell a section without any change in the
        // stack from one whose change can't be undone by itself.
        int newest = UndoHistory::FindGroup(stack, key, false);
        if (newest < 0)
            return cmd::Result::Fail("Nothing more to undo in " + title
                + ". (Click outside the section to undo other changes.)");
        return cmd::Result::Fail("The last change to " + title + " was part of \"" + Label(stack, newest)
            + "\" or something since: click outside the section and Undo to go back in order.");
    }
    // Nothing is being written in here, or the scope is "all". "section" has nothing to work on,
    // while "auto" goes on to the whole history.
    if (scope == "section")
        return cmd::Result::Fail("No section is being written in.");
    std::string label = stack.empty() ? "" : stack.back().label;
    if (undoing ? history.Undo() : history.Redo())
        return cmd::Result::Ok((undoing ? "Undone: " : "Redone: ") + label);
    return cmd::Result::Fail(undoing ? "Nothing to undo." : "Nothing to redo.");
}

} // namespace

namespace cmd {

static Param UndoScopeParam()
{
    Param p;
    p.name = "scope";
    p.kind = ParamKind::Choice;
    p.description = "auto: the section being written in, else everything; section: only that section; all: the "
                    "latest change of all.";
    // Step tests for "all" and "section" by name only, so "auto" is the behaviour left when
    // neither matches.
    p.defaultText = "auto";
    p.choices = {"auto", "section", "all"};
    return p;
}

} // namespace cmd

void App::AddUndoCommands(std::vector<cmd::Command>& out)
{
    for (bool undoing : {true, false}) {
        cmd::Command c;
        c.name = undoing ? "edit.undo" : "edit.redo";
        c.title = undoing ? "Undo" : "Redo";
        c.description = undoing ? "Undoes the last change (writing in a section: that section's last change)."
                                : "Redoes the last change undone (writing in a section: that section's).";
        c.params = {cmd::UndoScopeParam()};
        // Captures undoing by value: the command runs long after the loop variable is gone.
        c.run = [this, undoing](const cmd::Args& a) { return Step(*this, a, undoing); };
        c.shortcut = undoing ? "Ctrl+Z" : "Ctrl+Y";
        out.push_back(std::move(c));
    }
}

} // namespace qv
