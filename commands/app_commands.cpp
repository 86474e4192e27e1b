// The built-in commands as the application object registers and runs them:
// the fixed order of the main set, the availability checks that follow from
// a command's name, the shared "pupil" and "section" arguments and the
// observer that puts outcomes in the status bar. Each group's own runs live
// beside this file (app_pupil_commands.cpp ...).
#include "app/app.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "school/locks.h"

namespace qv {

namespace {

// The main set in registration order: the palette, "info.commands" and the
// tool lists show commands in this order.
const char* const kMainOrder[] = {
    "pupil.next", "pupil.previous", "help.check_updates", "help.open", "account.sign_out", "pupil.select",
    "pupil.add", "pupil.edit", "section.select", "section.finish", "section.assess", "section.result",
    "reports.refresh", "section.size", "section.set_text", "section.append", "section.grid", "section.grade",
    "statement.insert", "groupwriter.write", "favourite.add", "favourite.remove", "banks.update", "edit.undo",
    "edit.redo", "file.save", "view.zoom", "view.zoom_in", "view.zoom_out", "view.actual_size", "view.fit_width",
    "view.theme", "view.reset_layout", "print.preview", "print.pupil", "print.all", "print.booklet",
    "print.booklet_all", "pdf.pupil", "pdf.all", "spelling.check", "spelling.add_word", "spelling.update",
    "window.manager", "window.assessment", "window.groupwriter", "window.palette", "info.pupil", "info.report",
    "info.class", "info.commands",
};

// A match counts only at the start of the name, so "view." covers the whole group, while a full
// name such as "print.preview" covers that command and any longer name that begins with it.
template <size_t N>
bool MatchesPrefix(const std::string& name, const std::array<const char*, N>& prefixes)
{
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The inner check answers first; only when it lets the command through does
// the outer one ask.
std::function<std::string()> Wrapped(std::function<std::string()> inner, std::function<std::string()> outer)
{
    // Both checks are moved into the new function, which owns them from then on. The caller can
    // therefore put the result back in the variable that inner came from.
    return [inner = std::move(inner), outer = std::move(outer)] {
        // An empty string means the command may run; any other text is the reason it may not.
        std::string reason = inner();
        return reason.empty() ? outer() : reason;
    };
}

} // namespace

// "pupil.add" is left out on purpose of the list's effect: ClassReadyCheck refuses a class without
// pupils, and the first pupil must still be addable there.
const std::array<const char*, 10> App::NeedsClassPrefixes = {"pupil.next", "pupil.previous", "pupil.select",
    "pupil.edit", "section.", "statement.", "groupwriter.", "favourite.", "info.pupil", "info.report"};
const std::array<const char*, 10> App::CurrentSetPrefixes = {"window.manager", "window.assessment",
    "window.attendance", "window.groupwriter", "groupwriter.", "spelling.check", "file.save", "pupil.add",
    "pupil.edit", "attendance."};
// AddMainCommand applies this list after RegisterCommands has set the flags, so a match here wins.
// "print.preview" is named in full, which leaves the other print commands recordable.
const std::array<const char*, 6> App::UnrecordedPrefixes = {"info.", "view.", "window.", "print.preview", "macro.",
    "script.console"};
const std::array<const char*, 6> App::WindowPrefixes = {"window.", "print.", "pdf.", "spelling.check",
    "script.console", "plugins.manage"};

cmd::Result App::RunCommand(const std::string& name, const cmd::Pairs& pairs)
{
    // This comes before the run, so the command works on the state that CommitTyping leaves.
    CommitTyping();
    return commands.Run(name, pairs);
}

cmd::Result App::RunCommandQuietly(const std::string& name, const cmd::Pairs& pairs)
{
    // The former value is kept and put back, not simply set to false: a quiet command that runs
    // another quietly must still be quiet when the inner one returns.
    const bool outer = quietCommand;
    quietCommand = true;
    cmd::Result result = RunCommand(name, pairs);
    quietCommand = outer;
    return result;
}

void App::RegisterCommands()
{
    // The ranges of the shared arguments come from the view as it stands at this call. The
    // commands made below carry these numbers with them.
    int pupils = static_cast<int>(view.pupils.size());
    size_t sections = view.layout.sections.size();
    // The longest layout sets the limit. With 5 sections in the class's layout and 8 in one
    // pupil's own, 1 to 8 is accepted, and section 7 of a pupil with only 5 is turned down later
    // by HasSection.
    for (const ReportLayout& layout : view.layouts)
        sections = std::max(sections, layout.sections.size());

    SharedParams shared;
    // An empty class gives the range 1 to 1 instead of 1 to 0, whose top would lie below its
    // bottom.
    shared.pupil = cmd::IntParam("pupil", "Pupil number, 1 to the number of pupils (default: the selected pupil).",
        false, 1, std::max(1, pupils));
    shared.section = cmd::IntParam("section",
        "Section number on the layout, 1 to the number of sections (default: the selected section).", false, 1,
        static_cast<double>(std::max<size_t>(1, sections)));

    // The Add functions fill this list in their own order, and the loop below picks from it by
    // name. A command that is missing from kMainOrder is therefore made but not registered here,
    // and a listed name that nobody made is skipped.
    std::vector<cmd::Command> made;
    AddPupilCommands(made, shared);
    AddGridCommands(made, shared);
    AddGroupWriterCommands(made, shared);
    AddUndoCommands(made);
    AddInfoCommands(made, shared);
    AddViewCommands(made);
    for (const char* name : kMainOrder) {
        auto it = std::find_if(made.begin(), made.end(), [name](const cmd::Command& c) { return c.name == name; });
        if (it == made.end())
            continue;
        // The flags before the name's own rules: only the information
        // commands are read-only, all but three may be recorded, and signing
        // out and the pupil dialog leave the rest to a person.
        std::string_view n = name;
        // These assignments replace whatever the maker of the command set. They must come before
        // AddMainCommand, which then adjusts two of them by prefix.
        it->readOnly = n.starts_with("info.");
        it->recordable = n != "help.check_updates" && n != "help.open" && n != "account.sign_out";
        it->opensWindow = n == "account.sign_out" || n == "pupil.add" || n == "pupil.edit";
        AddMainCommand(std::move(*it));
    }

    commands.observer = [this](const std::string& line, const cmd::Result& result) { ShowCommandResult(line, result); };

    RegisterScriptCommands();
    RegisterMcpCommands();
    RegisterAssistantCommands();
    RegisterTutorialCommands();
    RegisterVoiceCommands();
    RegisterWatchCommands();
    RegisterFollowCommands();
}

// Builds the availability check from the inside out: sign-in, class, pupil rights, current set.
// The earliest reason wins, so "groupwriter.write" on a past set says "Sign in first." to someone
// signed out, and mentions the past set only when the other checks pass.
void App::AddMainCommand(cmd::Command command)
{
    // A command that brings its own check keeps it. "info.commands" relies on this: its check lets
    // it through before anyone has signed in.
    if (!command.unavailable)
        command.unavailable = [this] { return SignedInCheck(); };
    if (MatchesPrefix(command.name, NeedsClassPrefixes))
        command.unavailable = Wrapped(std::move(command.unavailable), [this] { return ClassReadyCheck(); });
    if (command.name == "pupil.add" || command.name == "pupil.edit") {
        PupilEdit right = command.name == "pupil.add" ? PupilEdit::Add : PupilEdit::Change;
        // The right is captured by value, because the local variable is gone by the time the check
        // runs.
        command.unavailable = Wrapped(std::move(command.unavailable), [this, right] { return PupilRightsCheck(right); });
    }
    if (MatchesPrefix(command.name, CurrentSetPrefixes))
        command.unavailable = Wrapped(std::move(command.unavailable), [this] { return CurrentSetCheck(); });
    if (MatchesPrefix(command.name, UnrecordedPrefixes))
        command.recordable = false;
    // The flag is only ever raised here, so a command marked as opening a window before this call
    // stays marked.
    if (MatchesPrefix(command.name, WindowPrefixes))
        command.opensWindow = true;
    commands.Add(std::move(command));
}

std::string App::SignedInCheck() const
{
    return signInScreen == SignInScreen::SignedIn ? "" : "Sign in first.";
}

std::string App::ClassReadyCheck() const
{
    // Pupils are tested first: without any, there is no row whose layout could be looked up.
    if (view.pupils.empty())
        return "There are no pupils in this class.";
    if (view.LayoutForRow(pupil).sections.empty())
        return "This report's layout has no report sections.";
    return "";
}

std::string App::PupilRightsCheck(PupilEdit right) const
{
    if (MayEditPupils(right))
        return "";
    return right == PupilEdit::Add ? "You may not add pupils: ask the administrator."
                      : "You may not change pupils' details: ask the administrator.";
}

std::string App::CurrentSetCheck() const
{
    return view.past ? "That can't be used with a past report set: choose the current one." : "";
}

int App::PupilArgument(const cmd::Args& args) const
{
    // Commands count from 1 and the code from 0, so pupil=3 gives row 2. The number is rounded,
    // not cut, so a value a hair under 3 still means 3. No range is checked here.
    return args.Has("pupil") ? static_cast<int>(std::lround(args.Number("pupil"))) - 1 : pupil;
}

int App::SectionArgument(const cmd::Args& args) const
{
    // The result may lie past the end of this pupil's layout, since the argument's range follows
    // the longest one. Callers test it with HasSection or SectionChangeRefusal before using it as
    // an index.
    return args.Has("section") ? static_cast<int>(std::lround(args.Number("section"))) - 1 : section;
}

std::string App::SectionRangeError(int row) const
{
    size_t count = view.LayoutForRow(row).sections.size();
    if (count == 0)
        return "This report has no sections.";
    return "Use section 1 to " + std::to_string(count) + " of this pupil's report.";
}

// An empty answer means the section may be changed. The section must be known to exist before its
// lock is looked up, so the range error comes first.
std::string App::SectionChangeRefusal(int row, int sectionIndex) const
{
    if (!HasSection(row, sectionIndex))
        return SectionRangeError(row);
    SectionLock lock = LockOfSection(view, row, sectionIndex);
    if (!lock.locked)
        return "";
    // A lock without a reason still needs words here, because an empty string would tell the
    // caller that the change is allowed.
    return *lock.reason != '\0' ? lock.reason : "That section can't be changed here.";
}

void App::ShowCommandResult(const std::string& line, const cmd::Result& result)
{
    // Only the command's name is kept: "info.pupil pupil=3" is stored as "info.pupil". A line
    // without a space is kept whole.
    if (followAlong.active && result.ok)
        followAlong.done.push_back(line.substr(0, line.find(' ')));
    // Failures are shown even for quiet commands. Successes with no text, or with several lines
    // such as the answer of "info.class", leave the status bar as it was.
    if (result.ok && (quietCommand || result.text.empty() || result.text.find('\n') != std::string::npos))
        return;
    SetStatus(result.text);
}

} // namespace qv
