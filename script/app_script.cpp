// Scripting as the frame sees it: the engine, its events and windows.
#include "app/app.h"
#include "imgui.h"

#include "platform/key_state.h"

namespace qv {

namespace {

constexpr int kEscape = 27;
constexpr int kF6 = 117;

} // namespace

void App::InitScripting()
{
    // The old engine goes before the link it points to is replaced.
    scripts.engine.reset();
    scripts.link = script::LinkRegistry(commands);
    scripts.engine = std::make_unique<script::Engine>(&scripts.link, "report");
    script::Engine& e = *scripts.engine;
    e.native = settings.script_native;
    e.output = [this](const std::string& line) { AddScriptOutput(line); };
    e.stopRequested = [] { return platform::KeyDownInOwnWindow(kEscape); };
    e.pauseRequested = [] { return platform::KeyDownInOwnWindow(kF6); };
    e.beginGroup = [this](const std::string& label) { undo.BeginGroup(label, false, ""); };
    e.endGroup = [this] { undo.EndGroup(); };
    e.beginMergedGroup = [this](const std::string& label) { undo.BeginGroup(label, true, ""); };
    e.endMergedGroup = [this] { undo.EndGroup(); };
    e.NewState();
}

void App::DispatchScriptEvents() {}
void App::DrawScriptConsole() {}
void App::DrawPluginPanels() {}
void App::DrawPluginsWindow() {}
void App::DrawScriptsMenu() { ImGui::TextDisabled("Scripts aren't in this version of the program yet."); }
void App::DrawPluginsMenu() {}
float App::DrawRunningScripts(bool) { return 0; }

} // namespace qv
