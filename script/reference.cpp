/*
 * Builds the scripting reference as one Markdown string, mixing fixed prose with lists read from
 * the engine, the command registry and the examples. WriteReference sets the order of the
 * sections, and the Append functions add to the end of the same string, so each piece must leave
 * the text ready for the next, usually with a blank line. Prose puts the engine's own API name
 * into the fixed texts. The lists follow the program by themselves, but facts typed into the prose
 * have to be kept up by hand. Nothing is saved here; the caller gets the text.
 */
#include "script/reference.h"

#include <map>
#include <string_view>

#include "script/completion.h"
#include "script/examples.h"
#include "script/plugin_folders.h"

namespace qv::script {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later; until it has a case here it would read as "text".
const char* KindWord(cmd::ParamKind kind)
{
    switch (kind) {
    case cmd::ParamKind::WholeNumber: return "whole number";
    case cmd::ParamKind::Number: return "number";
    case cmd::ParamKind::Bool: return "true/false";
    case cmd::ParamKind::Choice: return "choice";
    case cmd::ParamKind::Text: break;
    }
    return "text";
}

// Writes one list item, with the optional parts in a fixed order. A required whole number from 1
// to 60 gives: - `words` (whole number, required): its description, then "From 1 to 60."
void AppendParamLine(std::string& out, const cmd::Param& p)
{
    out += "- `";
    out += p.name;
    out += "` (";
    out += KindWord(p.kind);
    if (p.required)
        out += ", required";
    out += "): ";
    out += p.description;
    bool numeric = p.kind == cmd::ParamKind::WholeNumber || p.kind == cmd::ParamKind::Number;
    // One real bound is enough to write the range, and then both ends are written, the open one in
    // whatever form BoundText gives it. Bounds on other kinds are ignored.
    if (numeric && (p.min > cmd::kNoMin || p.max < cmd::kNoMax)) {
        out += " From ";
        out += BoundText(p.min);
        out += " to ";
        out += BoundText(p.max);
        out += ".";
    }
    if (p.kind == cmd::ParamKind::Choice) {
        out += " One of:";
        for (size_t i = 0; i < p.choices.size(); ++i) {
            if (i > 0)
                out += ",";
            out += " `";
            out += p.choices[i];
            out += "`";
        }
        out += ".";
    }
    // An empty default text means there is none to show, so a setting whose default is the empty
    // text gets no note.
    if (!p.defaultText.empty()) {
        out += " Default `";
        out += p.defaultText;
        out += "`.";
    }
    out += "\n";
}

// Writes the heading, description and settings of one command. For section.finish with one
// optional setting, and "report" as the API name, the heading shows `report.section.finish{
// section? }`; without settings the braces close up as {}.
void AppendCommand(std::string& out, const std::string& api, const cmd::Command& c)
{
    out += "#### `";
    out += api;
    out += ".";
    out += c.name;
    out += "{";
    for (size_t i = 0; i < c.params.size(); ++i) {
        out += i == 0 ? " " : ", ";
        out += c.params[i].name;
        if (!c.params[i].required)
            out += "?";
    }
    if (!c.params.empty())
        out += " ";
    out += "}`  ";
    out += c.title;
    if (c.readOnly)
        out += " (a question: changes nothing)";
    out += "\n\n";
    out += c.description;
    out += "\n\n";
    for (const cmd::Param& p : c.params)
        AppendParamLine(out, p);
    // The blank line ends the list of settings before the next heading. Without settings the
    // description has already left one.
    if (!c.params.empty())
        out += "\n";
}

// The fixed prose, with "report" standing for the API table's name.
std::string Prose(const char* text, const std::string& api)
{
    // Every "report." in the text is replaced, wherever it stands, so a sentence in the prose
    // mustn't end with that word. With the name "school", "report.run" becomes "school.run".
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (std::string_view(p).starts_with("report.")) {
            out += api;
            // Moves to the "t"; the loop's own step then reaches the dot, which is copied as an
            // ordinary character. Skipping 6 would lose the dot.
            p += 5; // the dot is copied next
        } else {
            out += *p;
        }
    }
    return out;
}

// Goes through Prose, so API calls here are written with "report." whatever the table is really
// called. It ends with a blank line because the Helpers heading follows directly.
constexpr const char* kStart =
    "## Getting started\n\n"
    "Open the script console (View > Scripts > Script console), type a script and press F5 (Run). For example:\n\n"
    "```lua\n"
    "local c = report.class_info()\n"
    "print(c.class .. \" has \" .. c.pupils .. \" pupils\")\n"
    "report.pupil.next{}\n"
    "```\n\n"
    "Everything the program can do is a **command**, and every command can be called from a script as "
    "`report.<group>.<name>{ setting = value, ... }`. The same commands are in the command palette (Ctrl+Shift+P), "
    "where each one shows the line a macro would use.\n\n"
    "## Calling commands\n\n"
    "- `report.group.name{ ... }` runs a command and returns its message (text). If the command refuses, the script "
    "stops with the command's reason and the script's line.\n"
    "- `report.run(\"group.name\", { ... })` does the same by name.\n"
    "- `report.try(\"group.name\", { ... })` returns `ok, message` and never stops the script.\n"
    "- Settings are numbers, `true`/`false` or text. Pupil and section numbers start at 1; leaving them out means "
    "the selected pupil or section.\n"
    "- Everything a script run changes is **one undo step** (\"Script: name\").\n\n";

// Ends inside an open bracket on purpose: WriteReference adds whether native code works here, and
// kDebuggerAndEvents closes the bracket. The three must stay together and in that order. This part
// is added without Prose, so a "report." put into it would stay as written.
constexpr const char* kSandboxStart =
    "## The sandbox and limits\n\n"
    "- The libraries and globals are read-only; each run has its own globals.\n"
    "- `os` has `clock`, `time`, `date` and `difftime` only.\n"
    "- A script may run for 30 seconds; Escape (or Stop) stops it sooner.\n"
    "- Scripts are compiled to machine code where Luau supports it (";

// Begins by closing the bracket left open by kSandboxStart, giving "(it does here); the console's
// Options can turn this off." The time limits and the events are typed in, not read from the
// engine, so a change to either has to be made here too. In the events table an empty cell keeps
// its bars, or the row would lose a column.
constexpr const char* kDebuggerAndEvents =
    "); the console's Options can turn this off.\n\n"
    "## The debugger\n\n"
    "In the script console, click left of a line (or press F9) for a breakpoint. F5 runs the script and stops at "
    "each breakpoint; F10 steps over a line, F11 steps into a function, Shift+F11 steps out, Shift+F5 stops. With "
    "nothing running, F10 or F11 starts at the first line. While paused, Variables shows the locals of the chosen "
    "call stack frame and the script's globals, and hovering over a name shows its value. F6 pauses a script that's "
    "running under the debugger (even `while true do end`). The program can be used while a script is paused; each "
    "stretch run between pauses is one undo step. Debugging uses the interpreter, not native code.\n\n"
    "## Events and tasks\n\n"
    "A script can leave things running after it ends: functions called when something happens, and tasks that do a "
    "little at a time. The status bar shows what's running, with Stop. Running the same script again replaces what "
    "it left; an error stops it.\n\n"
    "- `report.on(event, function(...) end) -> id`: calls the function whenever the event happens.\n"
    "- `report.off(id) -> true/false`: stops one.\n"
    "- `report.spawn(function(...) end, ...) -> id`: starts a task, given the other arguments. Inside it, "
    "`report.wait(seconds)` lets the program carry on and continues afterwards (`report.wait()` until the next "
    "frame).\n"
    "- `report.stop()`: stops everything this script left running (its \"stop\" handlers run first).\n"
    "- `report.live() -> true/false`: whether this script has left anything running.\n\n"
    "The events:\n\n"
    "| Event | Given | When |\n"
    "|---|---|---|\n"
    "| `key` | name, ctrl, shift, alt | a key is pressed (\"F2\", \"A\", \"Enter\"...; letters only when not "
    "typing). Return true to keep it from the program. |\n"
    "| `pupil` | n | another pupil is chosen |\n"
    "| `section` | n | another section is chosen |\n"
    "| `class` | name | another class or report set opens |\n"
    "| `change` | | anything changes (including undo and redo) |\n"
    "| `saved` | | everything has been saved to the school server |\n"
    "| `frame` | seconds since the last, seconds since starting | every frame (the program then redraws all the "
    "time: use sparingly) |\n"
    "| `stop` | | what the script left running is being stopped: tidy up |\n\n"
    "Each call of a handler and each step of a task has a quarter of a second; one that takes longer is stopped, "
    "with everything else its script left running. Changes they make join one undo step until you do something "
    "yourself. What handlers and tasks change themselves doesn't set off `change` for them.\n\n";

// Ends with the heading for the example plugin, so the example's source must be the next thing
// added. The example's name, folder and command are spelled out here and not taken from
// kExamplePluginName and kExamplePluginFolder; renaming it means changing both places. The time
// limits are typed in as well.
constexpr const char* kPlugins =
    "## Plugins\n\n"
    "A plugin is a folder in the plugins folder (View > Plugins > Manage plugins, Open the folder) with "
    "`plugin.json` and `main.luau`. It's turned on and off in Manage plugins, which can also add an example and "
    "start a new one.\n\n"
    "```json\n"
    "{\n"
    "  \"name\": \"Class progress\",\n"
    "  \"version\": \"1.0\",\n"
    "  \"author\": \"\",\n"
    "  \"description\": \"What it does.\",\n"
    "  \"main\": \"main.luau\"\n"
    "}\n"
    "```\n\n"
    "`main.luau` runs once when the plugin loads (when the program starts, and on Reload), with 5 seconds to do it. "
    "It can use everything a script can, and adds what the plugin offers with `plugin`:\n\n"
    "- `plugin.menu{ label, help?, run = function() ... end }`: an item in View > Plugins, and a command. What `run` "
    "returns is shown in the status bar.\n"
    "- `plugin.panel{ title, draw = function(ui) ... end }`: a panel that can be docked like the program's own. "
    "`draw` is called every time the panel is drawn, so keep it quick (half a second at most) and keep state in "
    "local variables outside it.\n"
    "- `plugin.command{ name, title?, help?, settings = { { name, type, help, default?, min?, max?, required?, "
    "choices? }, ... }, run = function(s) ... end }`: a command with settings (`type` is \"int\", \"number\", "
    "\"bool\", \"text\" or \"choice\"). `run` gets the settings as a table.\n"
    "- `plugin.on(event, function(...) end)`: as `report.on`, for as long as the plugin is loaded.\n"
    "- `plugin.id`, `plugin.folder`: its folder's name and where it is.\n\n"
    "A plugin's commands are named after its folder: Class progress (folder `class-progress`) has "
    "`plugin.class_progress_finish_long`, which is in the command palette and macros, and in scripts as "
    "`report.plugin.class_progress_finish_long{ words = 60 }`. Each run of one is an undo step.\n\n"
    "A panel's `ui` has: `ui.text(text)`, `ui.heading(text)`, `ui.button(label) -> clicked`, "
    "`ui.checkbox(label, on) -> on`, `ui.slider(label, value, min, max) -> value`, "
    "`ui.slider_int(label, value, min, max) -> value`, `ui.input(label, text) -> text`, "
    "`ui.choice(label, n, { \"one\", \"two\" }) -> n`, `ui.separator()` and `ui.same_line()`. Labels must differ "
    "within a panel (add `##something` to make two the same).\n\n"
    "When a panel's `draw` fails it shows the error with Try again. When `main.luau` fails, Manage plugins says why "
    "and the plugin adds nothing. In the script console, a plugin's `main.luau` is checked as a plugin, and F5 saves "
    "it and loads it again.\n\n"
    "### The example plugin\n\n";

// Added after the example plugin's code block, whose closing blank line lets this heading start
// cleanly.
constexpr const char* kMacros =
    "## Macros\n\n"
    "View > Scripts > Record a macro writes each command you use as one line (`section.finish section=2`). Play runs "
    "the lines again; Save as script turns them into a Luau script, one `report.group.name{...}` call per line, "
    "ready to edit into loops. Questions, windows and viewing aren't recorded.\n\n";

// The closing fence is added straight after the text, so the text must end with a line break:
// "print(1)" without one would put the fence on the code's own line and leave the block open.
void AppendFence(std::string& out, const char* language, const std::string& text)
{
    out += "```";
    out += language;
    out += "\n";
    out += text;
    out += "```\n\n";
}

} // namespace

// Puts the whole reference together from top to bottom. The registry is only read, but the engine
// may be changed, as it is given a state when it has none.
std::string WriteReference(Engine& engine, const cmd::Registry& registry, const std::string& title)
{
    // MemberNames below lists what the running engine has, so there must be a state to read. One
    // that exists is used as it is.
    if (!engine.state)
        engine.NewState();
    const std::string& api = engine.apiName;
    std::string out = "# " + title + " scripting reference\n\n";
    out += "Written by the program itself from the commands it has. Scripts are [Luau](https://luau.org) ";
    out += LuauVersion();
    out += ", a fast, safe version of Lua.\n\n";
    out += Prose(kStart, api);

    out += "## Helpers\n\n";
    // The engine's own list is used, in its order, so a helper added there appears here without a
    // change to this code.
    for (const Helper& h : engine.helpers) {
        out += "### `";
        out += h.signature;
        out += "`\n\n";
        out += h.help;
        out += "\n\n";
    }

    out += "## Commands\n\n";
    // The map sorts the groups by name, while commands inside a group keep the registry's order:
    // commands of the groups section, pupil, section give pupil first, then the two of section as
    // registered. The pointers lead into registry.commands, which must not change until the loop
    // below is done.
    std::map<std::string, std::vector<const cmd::Command*>> groups;
    for (const cmd::Command& c : registry.commands)
        groups[CommandGroup(c.name)].push_back(&c);
    for (const auto& [group, list] : groups) {
        out += "### ";
        out += group;
        out += "\n\n";
        for (const cmd::Command* c : list)
            AppendCommand(out, api, *c);
    }

    out += "## Luau libraries\n\n";
    out += "As this build has them (read from the running engine):\n\n";
    for (const auto& [name, members] : engine.MemberNames()) {
        // The API table is left out because its contents have their own sections above, and _G
        // because it is Lua's table of the globals themselves.
        if (name == api || name == "_G")
            continue;
        out += "- **";
        out += name;
        out += "**: ";
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += members[i];
        }
        out += "\n";
    }
    // Fixed text, unlike the list above it: if the engine gains or loses a library, this sentence
    // has to be checked by hand.
    out += "\nLeft out on purpose: `io`, file access, networking and loading other code.\n\n";

    out += kSandboxStart;
    // Asked of the machine that writes the reference, so the same program can give a different
    // text on another computer. Luau's native code needs AVX on x64 processors.
    out += HasAvx() ? "it does here" : "not here";
    out += Prose(kDebuggerAndEvents, api);
    out += Prose(kPlugins, api);
    // Lands under the heading that closes kPlugins. It is the same text ExamplePluginSource gives
    // elsewhere, so the reference shows the example as it really is.
    AppendFence(out, "lua", ExamplePluginSource());
    out += Prose(kMacros, api);

    out += "## Examples\n\n";
    // Each example's source goes through AppendFence and so has to end with a line break.
    for (const Example& e : Examples()) {
        out += "### ";
        out += e.title;
        out += " (";
        out += e.category;
        out += ")\n\n";
        out += e.description;
        out += "\n\n";
        AppendFence(out, "lua", e.source);
    }
    return out;
}

} // namespace qv::script
