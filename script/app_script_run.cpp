// Running a script: asked for now, run at the start of the next frame (never
// inside a menu or a command's run), reported to the console's output and
// the status line.
#include "app/app.h"

#include <cstdio>

#include "core/file_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "script/script_folders.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

constexpr double kRunSeconds = 30;
constexpr size_t kMostOutputLines = 5000;
constexpr size_t kTrimmedLines = 1000; // trimmed a thousand at a time, so rarely
constexpr ImU32 kFailedLineNumber = 0xFF3C3CDC; // red
constexpr ImU32 kFailedLineText = 0x3C3C3CDC;   // the same red, faint behind the text

} // namespace

void App::AddScriptOutput(const std::string& text)
{
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        scripts.output.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (scripts.output.size() > kMostOutputLines)
        scripts.output.erase(scripts.output.begin(), scripts.output.begin() + kTrimmedLines);
    scripts.scrollOutputToEnd = true;
}

void App::RunScript(std::string text, std::string name)
{
    // Every caller offers a run only while the engine is free, or reports
    // its own refusal.
    if (!scripts.engine || scripts.EngineBusy())
        return;
    RunLater([this, text = std::move(text), name = std::move(name)] {
        CommitTyping(); // what is being typed is stored, and undoable, before the script sees it
        AddScriptOutput("> " + name);
        if (!scripts.engine)
            return;
        // Whatever started meanwhile, the engine itself refuses.
        script::RunResult result = scripts.engine->Run(text, name, kRunSeconds);
        AfterScriptRan();
        ShowScriptResult(result, name);
    });
}

void App::AfterScriptRan()
{
    if (host)
        host->DropQueuedKeys();
}

bool App::RunScriptFile(const std::string& nameOrPath, std::string& error)
{
    std::filesystem::path path = PathFromUtf8(nameOrPath);
    if (!path.is_absolute())
        path = script::ScriptsFolder() / path;
    if (!path.has_extension())
        path += ".luau";
    std::string text;
    if (!platform::ReadFile(path, text)) {
        error = "There's no script " + Utf8FromPath(path) + ".";
        return false;
    }
    RunScript(std::move(text), Utf8FromPath(path.stem()));
    return true;
}

void App::ShowScriptResult(const script::RunResult& result, const std::string& name)
{
    TextEditor* editor = scripts.editor.get();
    if (editor)
        editor->clearMarkers();
    bool console = name == ConsoleScriptName();
    if (result.paused) {
        ShowScriptPause(result, name, console);
        return;
    }
    if (editor)
        editor->readOnly = false;
    scripts.callStack.clear();
    scripts.locals.clear();
    scripts.globals.clear();
    if (result.ok) {
        char finished[64];
        std::snprintf(finished, sizeof finished, "Finished in %.2f s.", result.seconds);
        AddScriptOutput(finished);
        SetStatus(name + ": finished.");
        if (scripts.currentTab >= kTabVariables)
            scripts.requestedTab = kTabOutput;
        return;
    }
    AddScriptOutput(result.line ? "Line " + std::to_string(result.line) + ": " + result.error : result.error);
    // A script stopped by its time limit or by Escape shows no trace.
    if (!result.trace.empty() && !result.stopped)
        AddScriptOutput(result.trace);
    SetStatus(name + ": " + result.error);
    scripts.requestedTab = kTabOutput;
    if (editor && console && result.line > 0)
        editor->addMarker(size_t(result.line - 1), kFailedLineNumber, kFailedLineText, result.error, result.error);
}

} // namespace qv
