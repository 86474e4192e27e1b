// The commands of scripting and plugins, registered straight with the
// registry. The macro commands work on the registry's recorder; "script.run"
// queues a script file for the engine.
#include "app/app.h"

#include "core/file_names.h"
#include "platform/files.h"
#include "script/plugin_folders.h"
#include "script/script_folders.h"

namespace qv {

namespace {

// Closes the undo group however the macro ends.
struct UndoGroup {
    // Held by reference, so the history must outlive this object. In PlayMacro it belongs to the
    // App, which outlasts the call.
    UndoHistory& history;
    UndoGroup(UndoHistory& h, std::string label) : history(h) { history.BeginGroup(std::move(label), false, ""); }
    // Runs on each way out of the scope, an exception included, so the BeginGroup in the
    // constructor is matched by one EndGroup.
    ~UndoGroup() { history.EndGroup(); }
};

cmd::Result PlayMacro(App& app, const cmd::Args& args)
{
    // A copy, not a reference: macro.stop rewrites lastMacro, and the text being played mustn't
    // change if that happens during the run.
    std::string text = app.lastMacro;
    std::string name = "macro";
    if (args.Has("path")) {
        // As with scripts: code plays only what the macros folder holds.
        const std::string& given = args.Get("path");
        // The test is made on the name as given, before it is joined to the folder below. Callers
        // that may name any file skip it, and an absolute path from them is used as it stands.
        if (!app.commands.MayNameAnyFile() && !cmd::StaysInsideFolder(given))
            return cmd::Result::Fail("Scripts, macros, tutorials and plugins can only play macros in the macros "
                                     "folder, and \"" + given + "\" isn't in it.");
        std::filesystem::path path = PathFromUtf8(args.Get("path"));
        if (!path.is_absolute())
            path = script::MacrosFolder() / path;
        // "tidy" becomes tidy.macro in the macros folder. A name with a dot counts as having an
        // extension, so "week.2" is looked up exactly like that.
        if (!path.has_extension())
            path += ".macro";
        // On success the file's content replaces the last recorded macro in text. On failure the
        // command ends here, before typing is committed or an undo group opened.
        if (!platform::ReadFile(path, text))
            return cmd::Result::Fail("There's no macro " + Utf8FromPath(path) + ".");
        name = Utf8FromPath(path.stem());
    }
    // Catches a saved file with nothing in it as well as a recording that was never made, so no
    // empty undo group is opened for either.
    if (text.empty())
        return cmd::Result::Fail("There's no macro yet: record one first (macro.record).");
    // Called before the group opens, so what it commits stays outside the macro's own undo step.
    app.CommitTyping();
    // It needs a name: an unnamed temporary would be destroyed at the end of this line and close
    // the group before the first command ran. As it is, the group closes after RunMacro has
    // returned.
    UndoGroup group(app.undo, "Macro: " + name);
    return app.commands.RunMacro(text);
}

// Turns the recorded commands into lastMacro, one per line with a newline after each, which is the
// text PlayMacro hands to RunMacro. Two commands give "2 commands recorded.", one gives "1 command
// recorded.", and none leaves lastMacro empty, so macro.play then refuses.
cmd::Result StopMacroRecording(App& app)
{
    app.commands.recording = false;
    std::vector<std::string> lines = std::move(app.commands.recorded);
    app.commands.recorded.clear();
    app.lastMacro.clear();
    for (const std::string& line : lines)
        app.lastMacro += line + "\n";
    return cmd::Result::Ok(std::to_string(lines.size()) + " command" + (lines.size() == 1 ? "" : "s") + " recorded.");
}

// Only queues the run: the script's own outcome is reported in the next
// frame, not in this result.
cmd::Result RunScriptCommand(App& app, const cmd::Args& args)
{
    // Tested before the path is looked at, so a call made while the engine is busy gets this
    // answer whatever file it names.
    if (app.scripts.EngineBusy())
        return cmd::Result::Fail("A script can't run another script.");
    // Code read from somewhere runs only what the scripts folder holds, so
    // that no route through it runs any .luau on the disk.
    const std::string& path = args.Get("path");
    if (!app.commands.MayNameAnyFile() && !cmd::StaysInsideFolder(path))
        return cmd::Result::Fail("Scripts, macros, tutorials and plugins can only run scripts in the scripts folder, "
                                 "and \"" + path + "\" isn't in it.");
    std::string error;
    if (!app.RunScriptFile(args.Get("path"), error))
        return cmd::Result::Fail(error);
    return cmd::Result::Ok("Running " + args.Get("path") + ".");
}

} // namespace

void App::RegisterScriptCommands()
{
    cmd::Command console = cmd::MakeCommand("script.console", "Script console",
        "Opens the script console: write, check and run Luau scripts.", {}, [this](const cmd::Args&) {
            OpenScriptConsole();
            return cmd::Result::Ok();
        });
    console.opensWindow = true;
    commands.Add(std::move(console));

    cmd::Command run = cmd::MakeCommand("script.run", "Run a script",
        "Runs a script from the scripts folder (by name, or a full path). Its changes are one undo step.",
        {cmd::TextParam("path", "The script's name in the scripts folder (\"tidy\" for tidy.luau), or a full path.",
            true, "")},
        [this](const cmd::Args& a) { return RunScriptCommand(*this, a); });
    run.recordable = true;
    commands.Add(std::move(run));

    cmd::Command record = cmd::MakeCommand("macro.record", "Record a macro",
        "Starts recording the commands you use, to play them again later.", {}, [this](const cmd::Args&) {
            commands.recording = true;
            // Starting again drops what was recorded but leaves lastMacro alone, so the previous
            // macro stays playable until macro.stop replaces it.
            commands.recorded.clear();
            return cmd::Result::Ok("Recording: everything you do is written down as commands until you stop.");
        });
    // An empty text means the command is available; anything else is the reason it isn't. This and
    // macro.stop test the same flag in opposite ways, so one of the two is available at a time.
    record.unavailable = [this] { return commands.recording ? "A macro is being recorded already." : ""; };
    commands.Add(std::move(record));

    cmd::Command stop = cmd::MakeCommand("macro.stop", "Stop recording",
        "Stops recording the macro. It can then be played or saved.", {},
        [this](const cmd::Args&) { return StopMacroRecording(*this); });
    stop.unavailable = [this] { return commands.recording ? "" : "Nothing is being recorded."; };
    commands.Add(std::move(stop));

    commands.Add(cmd::MakeCommand("macro.play", "Play a macro",
        "Plays the last recorded macro, or a saved one from the macros folder. Stops at the first command that "
        "can't run, saying which line. One undo step.",
        {cmd::TextParam("path",
            "A saved macro's name in the macros folder, or a full path (leave out for the last recorded).", false,
            "")},
        [this](const cmd::Args& a) { return PlayMacro(*this, a); }));

    RegisterPluginCommands();
}

void App::RegisterPluginCommands()
{
    cmd::Command manage = cmd::MakeCommand("plugins.manage", "Manage plugins",
        "Opens Manage plugins: turn plugins on and off, reload them, edit them, or start a new one.", {},
        [this](const cmd::Args&) {
            scripts.pluginsOpen = true;
            // Read from the folder each time the command runs, so plugins added or removed since
            // the last time show up in the window.
            scripts.plugins = script::ReadPlugins(script::PluginsFolder());
            return cmd::Result::Ok();
        });
    manage.opensWindow = true;
    commands.Add(std::move(manage));
    commands.Add(cmd::MakeCommand("plugins.reload", "Reload plugins",
        "Loads every plugin again from the plugins folder (after changing their files).", {},
        [this](const cmd::Args&) { return ReloadPlugins(); }));
    commands.Add(cmd::MakeCommand("script.stop", "Stop running scripts",
        "Stops what scripts have left running (their event handlers and tasks). Plugins keep going.", {},
        [this](const cmd::Args&) { return StopScripts(); }));
}

} // namespace qv
