// Scripting as the frame sees it: the engine and its callbacks, and the read
// helpers reading the open class.
#include "app/app.h"
#include "imgui.h"

#include "platform/key_state.h"
#include "script/read_helpers.h"

namespace qv {

namespace {

constexpr int kEscape = 27;
constexpr int kF6 = 117;

} // namespace

void App::InitScripting()
{
    // The old engine goes before the link it points to is replaced, and its
    // plugins' commands before it: they call it.
    if (scripts.engine)
        scripts.engine->DropPlugins();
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
    for (script::Helper& helper : script::ReadHelpers([this] {
             script::ReadSource s;
             s.view = &view;
             s.school = &school;
             s.pupil = pupil;
             s.section = section;
             s.readOnly = view.past;
             s.online = signedIn;
             s.surnameFirst = settings.surname_first;
             s.sectionLocked = [this](int row, int column) { return SectionLocked(row, column, true); };
             return s;
         }))
        e.AddHelper(std::move(helper));
    e.NewState();
    WriteScriptingFiles(); // when the environment asks, before any plugin adds commands
    LoadPlugin();          // the plugins that are on
}

} // namespace qv
