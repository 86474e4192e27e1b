// Plugin panels and the console's F5 for a plugin in the whole program on the
// host with no window: two plugins' "Notes" panels as two cascaded windows,
// the ui widgets on Dear ImGui, and a plugin saved from the console staying on.
#include <gtest/gtest.h>

#include "core/file_names.h"
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"
#include "tests/app/app_driver.h"

namespace {

// Both plugins run this source. Drawing the panel stores what the widgets returned in seen, and
// the menu item hands it back, so a test can read widget results through a command. The slider's
// 3.7 comes back as 3, and the choice with no options keeps its 1, giving "3 1".
const char* const kNotes = R"(
seen = ''
plugin.panel{ title = 'Notes', draw = function(ui)
    local n = ui.slider_int('N', 3.7, 0.9, 10.2)
    local c = ui.choice('Empty', 1, {})
    seen = tostring(n) .. ' ' .. tostring(c)
end }
plugin.menu{ label = 'seen', run = function() return seen end }
)";

// Starts the program with two plugins already trusted and their panels listed as open, so both
// windows are there after the first frames.
class PluginPanels : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        std::string trusted;
        for (const char* id : {"alpha", "beta"}) {
            std::string error;
            ASSERT_TRUE(qv::script::CreatePlugin(qv::script::PluginsFolder(), id, id, "", kNotes, error)) << error;
        }
        // The hashes come from the files just written, and each pass adds one plugin to the list.
        // A plugin whose hash didn't match would stay off.
        for (const qv::script::PluginInfo& p : qv::script::ReadPlugins(qv::script::PluginsFolder()))
            trusted = qv::script::WithTrustedHash(trusted, p.id, qv::script::PluginFilesHash(p));
        // Entries are plugin/title pairs split by two bars. No plugin called gone exists, which
        // lets a test see what happens to its entry.
        ASSERT_TRUE(qv::test::WriteWholeFile(app.settingsPath,
            "plugins_trusted=" + trusted + "\nplugin_panels=alpha/Notes||beta/Notes||gone/Notes\n"));
        // Loaded before Start, so the trust and the open panels are in place when the program
        // starts.
        app.LoadSettings();
        Start(qv::SignInScreen::SignedIn);
        Frames(3);
    }
};

} // namespace

TEST_F(PluginPanels, TwoNotesPanelsCascadeAndTheWidgetsWorkOnWholeNumbers)
{
    // Dear ImGui takes a window's identity from what follows ###, so two windows can both show
    // "Notes" and stay separate.
    ImGuiWindow* alpha = ImGui::FindWindowByName("Notes###plugin_alpha_0");
    ImGuiWindow* beta = ImGui::FindWindowByName("Notes###plugin_beta_0");
    ASSERT_TRUE(alpha && beta);
    const ImVec2 corner = ImGui::GetMainViewport()->Pos;
    const float scale = host.DpiScale();
    EXPECT_FLOAT_EQ(alpha->Pos.x - corner.x, 80 * scale);
    EXPECT_FLOAT_EQ(alpha->Pos.y - corner.y, 90 * scale);
    // The second window sits 32 further along and down than the first: 80 + 32 = 112 and 90 + 32 =
    // 122, before scaling. At a scale of 1.5 the two left edges are at 120 and 168.
    EXPECT_FLOAT_EQ(beta->Pos.x - corner.x, 112 * scale);
    EXPECT_FLOAT_EQ(beta->Pos.y - corner.y, 122 * scale);
    EXPECT_EQ(app.RunCommand("plugin.alpha_seen", {}).text, "3 1"); // an empty list leaves the index as it was
    EXPECT_TRUE(app.scripts.engine->FindPlugin("beta")->panels[0].error.empty());

    // Closing a panel's window keeps the absent plugin's entry.
    app.scripts.engine->FindPlugin("beta")->panels[0].open = false;
    app.SavePluginPanels();
    // The absent plugin's entry now comes first, then the panels still open; beta's has gone
    // because its window was closed.
    EXPECT_EQ(app.settings.plugin_panels, "gone/Notes||alpha/Notes");
}

TEST_F(PluginPanels, F5InTheConsoleSavesAPluginReloadsItAndKeepsItOn)
{
    std::filesystem::path main = qv::script::PluginsFolder() / "alpha" / "main.luau";
    ASSERT_TRUE(app.RunCommand("script.console", {}).ok);
    Frames(3);
    ASSERT_TRUE(app.scripts.editor);
    // The path given with the text is what makes the console treat it as alpha's script. The added
    // menu item shows later that the new text was the one loaded.
    app.SetConsoleText(std::string(kNotes) + "plugin.menu{ label = 'more', run = function() return 'more' end }\n",
                       qv::Utf8FromPath(main));
    Frames(2);
    EXPECT_EQ(app.ConsolePluginId(), "alpha");
    app.RunConsoleScript();
    Frames(3);
    EXPECT_NE(std::find(app.scripts.output.begin(), app.scripts.output.end(), "> plugin alpha: loaded."),
              app.scripts.output.end());
    EXPECT_EQ(app.RunCommand("plugin.alpha_more", {}).text, "more");
    const qv::script::PluginInfo alpha = qv::script::ReadPlugins(qv::script::PluginsFolder()).at(0);
    // Saving from the console must also renew the trusted hash. With the old one, the plugin would
    // count as changed outside the program and be off at the next start.
    EXPECT_EQ(qv::script::TrustedHash(app.settings.plugins_trusted, "alpha"), qv::script::PluginFilesHash(alpha));
}
