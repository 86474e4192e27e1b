// View > Plugins: each loaded plugin's menu items and panels, then Manage
// plugins.
#include "app/app.h"
#include "imgui.h"

#include "core/widgets.h"

namespace qv {

// Goes through a copied list of ids and looks each plugin up again, since a command run from the
// menu can change the engine's list while it is being drawn. Plugins that aren't loaded, or have
// neither menu items nor panels, get no heading.
void App::DrawPluginsMenu()
{
    if (!scripts.engine)
        return;
    script::Engine& e = *scripts.engine;
    std::vector<std::string> ids;
    for (const script::Plugin& p : e.plugins)
        ids.push_back(p.id);
    bool any = false;
    for (const std::string& id : ids) {
        script::Plugin* p = e.FindPlugin(id);
        if (!p || !p->loaded || (p->menus.empty() && p->panels.empty()))
            continue;
        any = true;
        ImGui::SeparatorText(p->name.c_str());
        // Only the plugin's commands wait for a running script. Its panels can still be shown or
        // hidden meanwhile.
        bool free = !scripts.EngineBusy();
        std::vector<script::PluginMenuItem> items = p->menus; // a command may reload the plugin
        for (const script::PluginMenuItem& item : items) {
            if (ui::IconMenuItem(nullptr, item.label.c_str(), nullptr, false, free))
                RunCommand(item.command, {});
            if (!item.help.empty())
                ui::Tooltip(item.help.c_str());
        }
        // The pointer from before the commands may no longer hold, so it is fetched again before
        // the panels are used.
        p = e.FindPlugin(id);
        if (!p)
            continue;
        for (script::PluginPanel& panel : p->panels) {
            if (ui::IconMenuItem(nullptr, panel.title.c_str(), nullptr, panel.open)) {
                panel.open = !panel.open;
                SavePluginPanels();
            }
            ui::Tooltip("Shows or hides the plugin's panel.");
        }
    }
    if (!any)
        ImGui::TextDisabled("No plugins add anything yet.");
    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, "Manage plugins..."))
        RunCommand("plugins.manage", {});
    ui::Tooltip("Turn plugins on and off, reload them, edit them, add the example or start a new one.");
}

} // namespace qv
