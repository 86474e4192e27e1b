// Plugins in the program: which load (those on, and trusted), loading and
// reloading them with their messages, and the console's plugin.
#include "app/app.h"

#include "core/file_names.h"
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"

namespace qv {

namespace {

const char* const kBusy = "A script is running: try again when it has finished.";

std::string NotTrustedLine(const script::PluginInfo& p, bool changed)
{
    if (changed)
        return "Plugin " + p.name + " was changed outside the program, so it's off: look at its files, then turn it "
               "on again in Manage plugins if you trust it.";
    return "Plugin " + p.name + " is new in the plugins folder and stays off until you turn it on in Manage plugins.";
}

} // namespace

bool App::IsPluginOff(const std::string& id) const { return script::ListHas(settings.plugins_off, id); }

void App::SetPluginOff(const std::string& id, bool off)
{
    settings.plugins_off = script::WithPluginOff(settings.plugins_off, id, off);
    SaveSettings();
}

bool App::IsPluginTrusted(const script::PluginInfo& info) const
{
    // With no hash recorded the plugin isn't trusted. Otherwise its files are hashed again on each
    // call and must give the recorded value, so a change to them ends the trust until TrustPlugin
    // records the new hash.
    std::string hash = script::TrustedHash(settings.plugins_trusted, info.id);
    return !hash.empty() && hash == script::PluginFilesHash(info);
}

// Reads the folder afresh, so the hash recorded is that of the files as they are now, not as they
// were when the list was read. An id that isn't in the folder changes and saves nothing.
void App::TrustPlugin(const std::string& id)
{
    for (const script::PluginInfo& p : script::ReadPlugins(script::PluginsFolder())) {
        if (p.id == id) {
            settings.plugins_trusted =
                script::WithTrustedHash(settings.plugins_trusted, id, script::PluginFilesHash(p));
            SaveSettings();
            return;
        }
    }
}

// Takes each plugin through the checks in order: a problem in its files, turned off, trust, then
// the load itself. One that fails is skipped and the rest go on. The list is cleared first, so
// without an engine it stays empty.
void App::LoadPlugin()
{
    scripts.plugins.clear();
    if (!scripts.engine)
        return;
    scripts.plugins = script::ReadPlugins(script::PluginsFolder());
    for (const script::PluginInfo& p : scripts.plugins) {
        if (!p.problem.empty()) {
            AddScriptOutput("Plugin " + p.name + ": " + p.problem);
            continue;
        }
        if (IsPluginOff(p.id))
            continue;
        if (!IsPluginTrusted(p)) {
            // A recorded hash that no longer matches means changed files; none at all means a new
            // plugin. Only a changed one also goes into the notice of Manage plugins.
            bool changed = !script::TrustedHash(settings.plugins_trusted, p.id).empty();
            AddScriptOutput(NotTrustedLine(p, changed));
            if (changed)
                scripts.pluginsNotice = NotTrustedLine(p, true);
            continue;
        }
        if (scripts.engine->LoadPlugin(p, p.source)) {
            // Has to follow the load, because it looks the plugin up in the engine.
            RestorePluginPanels(p.id);
        } else if (const script::Plugin* held = scripts.engine->FindPlugin(p.id)) {
            AddScriptOutput("Plugin " + p.name + " didn't load: " + held->error);
        }
    }
}

// Makes the same checks as LoadPlugin for one plugin, but unloads it when a check fails, so what
// was loaded earlier doesn't go on running.
void App::ReloadPlugin(const std::string& id)
{
    if (!scripts.engine || scripts.EngineBusy()) {
        SetStatus(kBusy);
        return;
    }
    // Replaces the whole list, so pointers into the old one end here. That is why the Manage
    // plugins window passes a copied id through RunLater.
    scripts.plugins = script::ReadPlugins(script::PluginsFolder());
    script::Engine& e = *scripts.engine;
    for (const script::PluginInfo& p : scripts.plugins) {
        if (p.id != id)
            continue;
        if (IsPluginOff(id)) {
            e.UnloadPlugin(id);
        } else if (!p.problem.empty()) {
            e.UnloadPlugin(id);
            SetStatus(p.name + ": " + p.problem);
        } else if (!IsPluginTrusted(p)) {
            e.UnloadPlugin(id);
            std::string line = NotTrustedLine(p, !script::TrustedHash(settings.plugins_trusted, id).empty());
            scripts.pluginsNotice = line;
            SetStatus(line);
        } else if (e.LoadPlugin(p, p.source)) {
            RestorePluginPanels(id);
            SetStatus(p.name + " loaded.");
        } else {
            const script::Plugin* held = e.FindPlugin(id);
            std::string error = held ? held->error : std::string();
            AddScriptOutput("Plugin " + p.name + " didn't load: " + error);
            SetStatus(p.name + " didn't load: " + error);
        }
        return;
    }
    // Reached when the folder has no such id, though the engine may still hold the plugin from
    // before.
    e.UnloadPlugin(id);
    SetStatus("The plugin " + id + " isn't in the plugins folder any more.");
}

cmd::Result App::ReloadPlugins()
{
    if (scripts.EngineBusy())
        return cmd::Result::Fail(kBusy);
    if (!scripts.engine)
        return cmd::Result::Ok("0 plugins loaded.");
    script::Engine& e = *scripts.engine;
    while (!e.plugins.empty())
        e.UnloadPlugin(e.plugins.front().id);
    LoadPlugin();
    int n = 0;
    // The engine also holds plugins that failed to load, so the flag is counted and not the list:
    // two loaded and one failed give "2 plugins loaded."
    for (const script::Plugin& p : e.plugins)
        n += p.loaded ? 1 : 0;
    return cmd::Result::Ok(std::to_string(n) + " plugin" + (n == 1 ? "" : "s") + " loaded.");
}

std::string App::ConsolePluginId() const
{
    if (scripts.filePath.empty())
        return {};
    std::filesystem::path folder = PathFromUtf8(scripts.filePath).parent_path();
    std::error_code ignored;
    // The script must lie directly in a plugin's own folder: quiz/main.luau under the plugins
    // folder gives "quiz", while quiz/lib/main.luau gives nothing.
    if (folder.parent_path() != script::PluginsFolder() || !std::filesystem::exists(folder / "plugin.json", ignored))
        return {};
    return Utf8FromPath(folder.filename());
}

void App::ReloadConsolePlugin(const std::string& id)
{
    // Saved first, because ReloadPlugin reads the files and not the console's text. When saving
    // fails, the plugin in the engine is left as it is.
    if (!SaveConsoleScript(false))
        return;
    ReloadPlugin(id);
    const script::Plugin* held = scripts.engine ? scripts.engine->FindPlugin(id) : nullptr;
    if (!held)
        AddScriptOutput("> plugin " + id + ": not loaded (it's turned off).");
    else if (held->loaded)
        AddScriptOutput("> plugin " + id + ": loaded.");
    else
        AddScriptOutput("> plugin " + id + ": didn't load: " + held->error);
}

} // namespace qv
