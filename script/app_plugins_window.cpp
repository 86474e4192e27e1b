// Manage plugins: the plugins folder's plugins with their on/off boxes and
// details, and the buttons that reload, edit, open, add the example and
// start a new plugin.
#include "app/app.h"
#include "imgui.h"
#include "misc/cpp/imgui_stdlib.h"

#include <algorithm>

#include "core/dock.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "maintenance/icons.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "script/plugin_settings.h"
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"

namespace qv {

namespace {

const ImVec4 kProblemRed(220 / 255.0f, 70 / 255.0f, 70 / 255.0f, 1.0f);

// Cuts a name at its first "##", so "Quiz##2" gives "Quiz". Without one, find returns npos and
// substr gives the whole name.
std::string UpToHashes(const std::string& name) { return name.substr(0, name.find("##")); }

} // namespace

// Makes the files, then marks the panel as shown, records the trust and asks for the load, in that
// order: ReloadPlugin refuses a plugin that isn't trusted and opens just the panels already named
// in the settings.
void App::AddExamplePlugin()
{
    std::string error;
    if (!script::CreatePlugin(script::PluginsFolder(), script::kExamplePluginFolder, script::kExamplePluginName,
                              script::kExamplePluginDescription, script::ExamplePluginSource(), error)) {
        scripts.pluginsNotice = error;
        return;
    }
    std::string id = script::kExamplePluginFolder;
    // Set before TrustPlugin, whose save then writes this entry along with the hash.
    // RestorePluginPanels looks for the id, a slash and the panel's title, so the panel opens if
    // its title is the plugin's name.
    settings.plugin_panels =
        script::WithPanelEntry(settings.plugin_panels, id + "/" + script::kExamplePluginName);
    TrustPlugin(id); // the program made it; saves the settings
    scripts.selectedPluginId = id;
    scripts.pluginsNotice =
        std::string("Added ") + script::kExamplePluginName + ": its panel is open, and View > Plugins has its menu item.";
    RunLater([this, id] { ReloadPlugin(id); });
}

// Follows the same steps as AddExamplePlugin, then opens the new source in the console. When the
// files can't be made it returns before any setting changes, and the name box stays open with the
// name typed.
void App::CreateNewPlugin()
{
    std::string name = scripts.newPluginName.empty() ? "My plugin" : scripts.newPluginName;
    std::string folder = script::PluginFolderName(name);
    std::string error;
    if (!script::CreatePlugin(script::PluginsFolder(), folder, name, "", script::NewPluginSource(name), error)) {
        scripts.pluginsNotice = error;
        return;
    }
    scripts.newPluginOpen = false;
    settings.plugin_panels = script::WithPanelEntry(settings.plugin_panels, folder + "/" + name);
    TrustPlugin(folder); // saves the settings
    scripts.selectedPluginId = folder;
    scripts.pluginsNotice = "Made " + name + ": it's open in the script console. F5 there saves it and loads it again.";
    // The folder's name is captured by value, because the local is gone when this runs. The
    // console's text is replaced only if the file could be read, so a failed read leaves what was
    // there.
    RunLater([this, folder] {
        ReloadPlugin(folder);
        OpenScriptConsole();
        std::filesystem::path main = script::PluginsFolder() / PathFromUtf8(folder) / "main.luau";
        std::string text;
        if (platform::ReadFile(main, text))
            ReplaceConsoleText(text, Utf8FromPath(main));
    });
}

// Draws the list on the left, the chosen plugin's details on the right, and below them a message
// line and the buttons. The list comes from the files (scripts.plugins) and the load state from
// the engine, joined by id. Reloads go through RunLater, as they replace the list that this
// function is still reading.
void App::DrawPluginsWindow()
{
    if (!scripts.pluginsOpen || !scripts.engine)
        return;
    script::Engine& e = *scripts.engine;
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* buttons[] = {"Reload", "Edit main.luau", "Open the folder", "Add the example", "New plugin..."};
    float widths[5];
    // Starts with the four gaps between the five buttons; their widths are added in the loop.
    float row = 4 * style.ItemSpacing.x;
    for (int i = 0; i < 5; ++i) {
        widths[i] = ui::ButtonWidth(buttons[i], 70 * scale);
        row += widths[i];
    }
    const float closeWidth = 120 * scale;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 820 * scale), std::min(viewport->Size.y * 0.92f, 520 * scale)),
        ImGuiCond_Appearing);
    // Keeps the window at least as wide as the row of five buttons, so none is cut off. Close
    // isn't counted in that row, as it can move to a line of its own.
    float minWidth = std::max(420 * scale, 2 * style.WindowPadding.x + style.ScrollbarSize + std::max(row, closeWidth));
    ImGui::SetNextWindowSizeConstraints(ImVec2(minWidth, 320 * scale), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    if (dock::Begin("Manage plugins###plugins", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("applications", "Plugins");
        float lineHeight = ImGui::GetFrameHeight() + style.ItemSpacing.y;
        // Worked out before the two boxes are drawn, since their height depends on it. With a
        // frame height of 23 and a spacing of 4, a line is 27 and the footer takes 62, or 89 when
        // Close needs its own line.
        bool closeAlone = row + closeWidth + 3 * style.ItemSpacing.x > ImGui::GetContentRegionAvail().x;
        float footer = lineHeight * (closeAlone ? 3 : 2) + style.ItemSpacing.y + 4;
        std::vector<script::PluginInfo>& list = scripts.plugins;
        // Picks the first plugin only when nothing was chosen yet. A chosen id that is no longer
        // in the list leaves selected null, which shows the hint on the right and disables the
        // buttons for one plugin.
        if (scripts.selectedPluginId.empty() && !list.empty())
            scripts.selectedPluginId = list.front().id;
        const script::PluginInfo* selected = nullptr;
        for (const script::PluginInfo& p : list)
            if (p.id == scripts.selectedPluginId)
                selected = &p;

        // Never less than one line, even when the footer needs more room than the window has.
        float height = std::max(ImGui::GetFrameHeight(), ImGui::GetContentRegionAvail().y - footer);
        float listWidth = std::max(0.38f * ImGui::GetContentRegionAvail().x, 220 * scale);
        if (ImGui::BeginChild("##plugins", ImVec2(listWidth, height), ImGuiChildFlags_Borders)) {
            if (list.empty()) {
                ImGui::TextDisabled("There are no plugins yet.");
                ImGui::TextWrapped("Add the example to see how one works, or start a new one.");
            }
            for (const script::PluginInfo& p : list) {
                ImGui::PushID(p.id.c_str());
                // Ticked only when all three allow it to run, so a new or changed plugin shows as
                // off even though it isn't in the list of those turned off.
                bool on = !IsPluginOff(p.id) && p.problem.empty() && IsPluginTrusted(p);
                if (ImGui::Checkbox("##on", &on)) {
                    std::string id = p.id;
                    // The checkbox has already flipped the value, so on is the new choice. Turning
                    // a plugin off leaves its recorded hash alone; turning it on records the files
                    // as they are now, before the reload that checks them.
                    SetPluginOff(id, !on);
                    if (on)
                        TrustPlugin(id); // the teacher has chosen to run these files
                    RunLater([this, id] { ReloadPlugin(id); });
                }
                ui::Tooltip("On or off. A plugin that's off isn't loaded (its menu items, panels and commands are gone).");
                ImGui::SameLine();
                const script::Plugin* held = e.FindPlugin(p.id);
                // Kept in a variable so that the push and the pop of the colour agree. A plugin
                // the engine doesn't hold, such as one turned off, isn't red.
                bool red = !p.problem.empty() || (held && !held->loaded);
                if (red)
                    ImGui::PushStyleColor(ImGuiCol_Text, kProblemRed);
                if (ImGui::Selectable(p.name.c_str(), p.id == scripts.selectedPluginId))
                    scripts.selectedPluginId = p.id;
                if (red)
                    ImGui::PopStyleColor();
                ImGui::PopID();
            }
        }
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##plugin", ImVec2(0, height), ImGuiChildFlags_Borders)) {
            if (!selected) {
                ImGui::TextDisabled("Pick a plugin on the left.");
            } else {
                const script::PluginInfo& p = *selected;
                ImGui::SeparatorText(UpToHashes(p.name).c_str());
                if (!p.version.empty() && !p.author.empty())
                    ImGui::TextDisabled("Version %s, by %s", p.version.c_str(), p.author.c_str());
                else if (!p.version.empty())
                    ImGui::TextDisabled("Version %s", p.version.c_str());
                else if (!p.author.empty())
                    ImGui::TextDisabled("By %s", p.author.c_str());
                if (!p.description.empty())
                    ImGui::TextWrapped("%s", p.description.c_str());
                ImGui::Spacing();
                const script::Plugin* held = e.FindPlugin(p.id);
                // A problem in the files comes before an error from the engine, which may stem
                // from an earlier load. It is empty when neither applies, and then the off and
                // loaded cases follow.
                std::string failure = !p.problem.empty() ? p.problem : (held && !held->loaded ? held->error : "");
                if (!failure.empty()) {
                    ImGui::PushStyleColor(ImGuiCol_Text, kProblemRed);
                    ImGui::TextWrapped("It didn't load: %s", failure.c_str());
                    ImGui::PopStyleColor();
                } else if (IsPluginOff(p.id) || !IsPluginTrusted(p)) {
                    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
                    ImGui::TextWrapped("%s", script::PluginOffDetails(IsPluginOff(p.id),
                        script::TrustedHash(settings.plugins_trusted, p.id)).c_str());
                    ImGui::PopStyleColor();
                } else if (held) {
                    ImGui::TextUnformatted("Loaded.");
                    if (!held->menus.empty()) {
                        ImGui::TextUnformatted("Menu items (View > Plugins):");
                        for (const script::PluginMenuItem& m : held->menus)
                            ImGui::BulletText("%s", m.label.c_str());
                    }
                    if (!held->panels.empty()) {
                        ImGui::TextUnformatted("Panels:");
                        for (const script::PluginPanel& panel : held->panels)
                            ImGui::BulletText("%s%s", panel.title.c_str(), panel.error.empty() ? "" : " (stopped)");
                    }
                    if (!held->commands.empty()) {
                        ImGui::TextUnformatted("Commands (palette, scripts, macros):");
                        for (const std::string& c : held->commands)
                            ImGui::BulletText("%s.%s", e.apiName.c_str(), c.c_str());
                    }
                }
                ImGui::Spacing();
                ImGui::TextDisabled("Folder: %s", p.folder.c_str());
            }
        }
        ImGui::EndChild();

        if (scripts.newPluginOpen) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("New plugin's name:");
            ImGui::SameLine();
            ImGui::SetNextItemWidth(220 * scale);
            // Asks for the focus once, in the first frame of the name box. Asking in each frame
            // would keep pulling the keyboard back to it.
            if (scripts.newPluginFocus) {
                ImGui::SetKeyboardFocusHere();
                scripts.newPluginFocus = false;
            }
            bool enter = ImGui::InputText("##newname", &scripts.newPluginName, ImGuiInputTextFlags_EnterReturnsTrue);
            ImGui::SameLine();
            // The button comes first in the condition because it has to be drawn in each frame.
            // With enter first, the frame in which Enter is pressed would leave it out.
            if (ImGui::Button("Create") || enter)
                CreateNewPlugin();
            ImGui::SameLine();
            if (ImGui::Button("Cancel##new"))
                scripts.newPluginOpen = false;
        } else if (scripts.pluginsNotice.empty()) {
            ImGui::TextWrapped("Plugins are Luau, like scripts, in the plugins folder: each is a folder with plugin.json "
                               "and main.luau.");
        } else {
            ImGui::TextWrapped("%s", scripts.pluginsNotice.c_str());
        }

        // Covers the three buttons that work on the chosen plugin. The test of selected beside
        // each one guards the pointer itself.
        ImGui::BeginDisabled(!selected);
        if (ImGui::Button(buttons[0], ImVec2(widths[0], 0)) && selected) {
            std::string id = selected->id;
            RunLater([this, id] { ReloadPlugin(id); });
        }
        ui::Tooltip("Loads it again from its files (after changing them).");
        ImGui::SameLine();
        if (ImGui::Button(buttons[1], ImVec2(widths[1], 0)) && selected) {
            // Uses the main file named by the plugin's own details, where CreateNewPlugin opens
            // the fixed name from its template.
            std::filesystem::path main = PathFromUtf8(selected->folder) / PathFromUtf8(selected->main);
            std::string text;
            if (platform::ReadFile(main, text)) {
                OpenScriptConsole();
                ReplaceConsoleText(text, Utf8FromPath(main));
            } else {
                scripts.pluginsNotice = "Its " + selected->main + " couldn't be opened.";
            }
        }
        ui::Tooltip("Opens it in the script console, with checks for plugins. F5 there saves it and loads it again.");
        ImGui::SameLine();
        if (ImGui::Button(buttons[2], ImVec2(widths[2], 0)) && selected)
            platform::OpenWithShell(selected->folder);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button(buttons[3], ImVec2(widths[3], 0)))
            AddExamplePlugin();
        ui::Tooltip("Adds Class progress, a plugin with a panel, a menu item, a command with settings and events, to "
                    "read and change.");
        ImGui::SameLine();
        if (ImGui::Button(buttons[4], ImVec2(widths[4], 0))) {
            // The name is set back each time, so text left from a cancelled attempt doesn't
            // return.
            scripts.newPluginOpen = true;
            scripts.newPluginFocus = true;
            scripts.newPluginName = "My plugin";
        }
        ui::Tooltip("Starts a plugin from a small template and opens it in the script console.");
        if (!closeAlone) {
            ImGui::SameLine();
            // Puts Close against the right edge: with the cursor at 600, 300 left and a width of
            // 120 it starts at 780. The larger of the two positions is taken so that it can't
            // slide back over the buttons before it.
            float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - closeWidth;
            ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right));
        }
        if (ImGui::Button("Close", ImVec2(closeWidth, 0)))
            scripts.pluginsOpen = false;
    }
    // Stands outside the if, in keeping with ImGui's rule that each Begin has its End, even when
    // the window's contents aren't drawn.
    dock::End();
    // The window's own close box clears open, while the Close button sets the flag directly; both
    // take effect in the next frame.
    if (!open)
        scripts.pluginsOpen = false;
}

} // namespace qv
