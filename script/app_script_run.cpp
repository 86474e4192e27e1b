// Running a script: asked for now, run at the start of the next frame (never
// inside a menu or a command's run), reported to the console's output and
// the status line.
#include "app/app.h"

#include <cstdio>

#include "core/file_names.h"
#include "platform/files.h"
#include "script/script_folders.h"

namespace qv {

namespace {

constexpr double kRunSeconds = 30;
constexpr size_t kMostOutputLines = 5000;
constexpr size_t kTrimmedLines = 1000; // trimmed a thousand at a time, so rarely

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
        ShowScriptResult(result, name);
    });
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
    if (result.ok) {
        char finished[64];
        std::snprintf(finished, sizeof finished, "Finished in %.2f s.", result.seconds);
        AddScriptOutput(finished);
        SetStatus(name + ": finished.");
        return;
    }
    AddScriptOutput(result.line ? "Line " + std::to_string(result.line) + ": " + result.error : result.error);
    // A script stopped by its time limit or by Escape shows no trace.
    if (!result.trace.empty() && !result.stopped)
        AddScriptOutput(result.trace);
    SetStatus(name + ": " + result.error);
}

} // namespace qv
