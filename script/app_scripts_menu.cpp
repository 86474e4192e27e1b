// View > Scripts: the console, the scripts in the scripts folder, running a
// script file, and macros.
#include "app/app.h"
#include "imgui.h"

#include "commands/command_line.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "script/script_folders.h"

namespace qv {

// Waits for the user, so the menu queues it with RunLater instead of opening the dialog halfway
// through drawing. An empty path means no file was chosen, and nothing runs.
void App::RunScriptDialog()
{
    std::string path = platform::OpenFileDialog("Run a script", "Luau scripts", "luau;lua");
    if (!path.empty())
        RunCommand("script.run", {{"path", path}});
}

// Writes lastMacro as it stands. An empty path ends it quietly, and only a failed write is
// reported.
void App::SaveMacroDialog()
{
    std::string path = platform::SaveFileDialog("Save the macro", "macro.macro", "Macros", "macro",
        Utf8FromPath(script::MacrosFolder()));
    if (path.empty())
        return;
    if (!platform::WriteFileSafely(PathFromUtf8(path), lastMacro))
        SetStatus("The macro couldn't be saved there.");
}

// Built anew on each draw, folder listings included, so files added or removed show without a
// refresh. Slow work must not be done here directly.
void App::DrawScriptsMenu()
{
    if (ui::IconMenuItem(nullptr, "Script console", nullptr, scripts.consoleOpen)) {
        if (scripts.consoleOpen)
            scripts.consoleOpen = false; // the text stays in the editor
        else
            RunCommand("script.console", {});
    }
    ui::Tooltip("Write, check and run Luau scripts. Every command in the program can be called from a script.");

    std::vector<std::filesystem::path> files = script::FilesWithExtension(script::ScriptsFolder(), ".luau");
    if (!files.empty()) {
        ImGui::SeparatorText("Your scripts");
        // Greyed out while the engine is busy, because RunScript drops such a request without a
        // message.
        bool free = scripts.engine && !scripts.EngineBusy();
        for (const std::filesystem::path& file : files) {
            std::string name = Utf8FromPath(file.stem());
            // Passes the bare name; RunScriptFile turns one such as "totals" into totals.luau in
            // the scripts folder.
            if (ui::IconMenuItem(nullptr, name.c_str(), nullptr, false, free))
                RunCommand("script.run", {{"path", name}});
        }
    }
    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, "Run a script..."))
        RunLater([this] { RunScriptDialog(); });
    if (ui::IconMenuItem(nullptr, "Open the scripts folder"))
        platform::OpenWithShell(Utf8FromPath(script::ScriptsFolder()));

    ImGui::SeparatorText("Macros");
    const char* macroTip = "Writes down each command you use (selecting, marking finished, adding text...) so it can be "
                           "done again.";
    // Record and stop share one place in the menu, and the tooltip after them belongs to whichever
    // was drawn.
    if (commands.recording) {
        if (ui::IconMenuItem(nullptr, "Stop recording"))
            RunCommand("macro.stop", {});
    } else if (ui::IconMenuItem(nullptr, "Record a macro")) {
        RunCommand("macro.record", {});
    }
    ui::Tooltip(macroTip);
    // Playing needs a macro and no recording under way; the saved macros below follow the same
    // rule.
    if (ui::IconMenuItem(nullptr, "Play the last macro", nullptr, false, !lastMacro.empty() && !commands.recording))
        RunCommand("macro.play", {});
    std::vector<std::filesystem::path> macros = script::FilesWithExtension(script::MacrosFolder(), ".macro");
    // BeginMenu returns true only while the submenu is open, and EndMenu may be called only then.
    // With no macro files the entry is shown disabled.
    if (ImGui::BeginMenu("Play a saved macro", !macros.empty() && !commands.recording)) {
        for (const std::filesystem::path& file : macros) {
            std::string name = Utf8FromPath(file.stem());
            if (ui::IconMenuItem(nullptr, name.c_str()))
                RunCommand("macro.play", {{"path", name}});
        }
        ImGui::EndMenu();
    }
    if (ui::IconMenuItem(nullptr, "Save the last macro...", nullptr, false, !lastMacro.empty()))
        RunLater([this] { SaveMacroDialog(); });
    if (ui::IconMenuItem(nullptr, "Edit the last macro as a script", nullptr, false, !lastMacro.empty())) {
        OpenScriptConsole();
        // The calls are written with the name the engine gives its API; without an engine,
        // "report" stands in so the text can still be made.
        std::string api = scripts.engine ? scripts.engine->apiName : "report";
        // The callback lets the conversion ask which command names the registry knows, so a macro
        // naming a command that is gone can be told from a valid one.
        std::string script = cmd::MacroToScript(lastMacro, api,
            [this](std::string_view name) { return commands.Find(name) != nullptr; });
        ReplaceConsoleText(script, "");
    }
    ui::Tooltip("Opens it in the script console as Luau, one call per command, ready to change into a loop.");
}

} // namespace qv
