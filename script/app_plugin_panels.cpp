// Plugin panels: a window per shown panel, drawn by its plugin's draw
// function each frame, and the shown panels remembered in "plugin_panels".
#include "app/app.h"
#include "imgui.h"

#include "core/dock.h"
#include "script/imgui_plugin_ui.h"
#include "script/plugin_settings.h"

namespace qv {

namespace {

const ImVec4 kStoppedRed(220 / 255.0f, 70 / 255.0f, 70 / 255.0f, 1.0f);

} // namespace

// Works in two passes: the open panels are noted by plugin id and index, then each is looked up
// again and drawn. Plugin code runs between one panel and the next, so no pointer into the
// engine's list is carried over.
void App::DrawPluginPanels()
{
    if (!scripts.engine)
        return;
    script::Engine& e = *scripts.engine;
    float scale = host ? host->DpiScale() : 1.0f;
    std::vector<std::pair<std::string, int>> shown;
    for (const script::Plugin& p : e.plugins) {
        if (!p.loaded)
            continue;
        for (size_t i = 0; i < p.panels.size(); ++i)
            if (p.panels[i].open)
                shown.emplace_back(p.id, int(i));
    }
    int k = 0;
    for (const auto& [id, n] : shown) {
        script::Plugin* p = e.FindPlugin(id);
        if (!p || n >= int(p->panels.size()))
            continue;
        std::string title = p->panels[size_t(n)].title;
        // ImGui takes the window's identity from the part after "###", so a window keeps its place
        // when its title changes, and two panels with the same title stay apart.
        std::string name = title + "###plugin_" + id + "_" + std::to_string(n);
        ImVec2 corner = ImGui::GetMainViewport()->Pos;
        // Each further panel starts 32 units lower and to the right: at scale 1 the third (k = 2)
        // opens 144 across and 154 down from the viewport's corner.
        ImGui::SetNextWindowPos(ImVec2(corner.x + (80 + 32.0f * float(k)) * scale, corner.y + (90 + 32.0f * float(k)) * scale),
                                ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(320 * scale, 260 * scale), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSizeConstraints(ImVec2(160 * scale, 100 * scale), ImVec2(FLT_MAX, FLT_MAX));
        bool open = true;
        if (dock::Begin(name.c_str(), &open)) {
            ImGui::PushID(name.c_str());
            if (!p->panels[size_t(n)].error.empty()) {
                ImGui::PushStyleColor(ImGuiCol_Text, kStoppedRed);
                ImGui::TextWrapped("This panel stopped: %s", p->panels[size_t(n)].error.c_str());
                ImGui::PopStyleColor();
                // Clearing the error is enough: the next frame finds none and calls the draw
                // function again.
                if (ImGui::Button("Try again"))
                    p->panels[size_t(n)].error.clear();
                ImGui::SameLine();
                if (ImGui::Button("Reload the plugin"))
                    RunLater([this, id = id] { ReloadPlugin(id); });
            } else if (scripts.EngineBusy()) {
                ImGui::TextDisabled("Waiting for the script to finish...");
            } else {
                script::ImGuiPluginUi ui;
                if (!e.CallPlugin(id, n, ui)) {
                    // Looked up afresh, since the call may have changed the list. The error is
                    // reported once: while it stays set, later frames show it and don't call the
                    // plugin.
                    script::Plugin* again = e.FindPlugin(id);
                    if (again && n < int(again->panels.size()) && !again->panels[size_t(n)].error.empty())
                        AddScriptOutput(again->name + ", " + title + ": " + again->panels[size_t(n)].error);
                }
            }
            ImGui::PopID();
        }
        ++k;
        dock::End();
        if (!open) {
            if (script::Plugin* again = e.FindPlugin(id); again && n < int(again->panels.size()))
                again->panels[size_t(n)].open = false;
            SavePluginPanels();
        }
    }
}

void App::RestorePluginPanels(const std::string& id)
{
    script::Plugin* p = scripts.engine ? scripts.engine->FindPlugin(id) : nullptr;
    if (!p)
        return;
    std::vector<std::string> pieces = script::SplitList(settings.plugin_panels, "||");
    // Matches the plugin's id and the exact title, as in "quiz/Scores", so a panel with a new
    // title comes back closed.
    for (script::PluginPanel& panel : p->panels)
        panel.open = std::find(pieces.begin(), pieces.end(), id + "/" + panel.title) != pieces.end();
}

void App::SavePluginPanels()
{
    if (!scripts.engine)
        return;
    std::vector<std::string> held, shown;
    for (const script::Plugin& p : scripts.engine->plugins) {
        // Plugins without an open panel are listed too, which lets a closed panel be told from one
        // whose plugin isn't in the engine.
        held.push_back(p.id);
        for (const script::PluginPanel& panel : p.panels)
            if (panel.open)
                shown.push_back(p.id + "/" + panel.title);
    }
    settings.plugin_panels = script::SavedPanels(settings.plugin_panels, held, shown);
    SaveSettings();
}

} // namespace qv
