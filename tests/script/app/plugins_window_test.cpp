// Manage plugins in the whole program on the host with no window: the
// example added with its button, a folder copied in by hand listed as off
// until its box is ticked, "Open the folder" handing the folder to a
// stand-in xdg-open as one argument, and the console's unsaved text kept
// when a plugin's script takes its place.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/file_names.h"
#include "script/plugin_folders.h"
#include "script/script_folders.h"
#include "tests/app/app_driver.h"
#include "tests/support/stand_in.h"
#include "texteditor/text_editor.h"

namespace {

constexpr const char* kWindow = "Manage plugins###plugins";

class PluginsWindow : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        ASSERT_TRUE(app.RunCommand("plugins.manage", {}).ok);
        Frames(3);
        ASSERT_TRUE(qv::test::WindowShown(kWindow));
    }
};

} // namespace

TEST_F(PluginsWindow, TheExampleAndAHandCopiedFolderAreTurnedOnFromTheWindow)
{
    Press(kWindow, {"Add the example"});
    EXPECT_EQ(app.scripts.pluginsNotice, "Added Class progress: its panel is open, and View > Plugins has its menu item.");
    Frames(2);
    EXPECT_TRUE(qv::test::WindowShown("Class progress###plugin_class-progress_0"));
    ASSERT_TRUE(app.scripts.engine->FindPlugin("class-progress"));
    EXPECT_TRUE(app.scripts.engine->FindPlugin("class-progress")->loaded);

    std::filesystem::path copied = qv::script::PluginsFolder() / "copied";
    ASSERT_TRUE(qv::test::WriteWholeFile(copied / "plugin.json", "{\"name\": \"Copied\"}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(copied / "main.luau", "plugin.menu{ label = 'hi', run = function() return 'hi' end }\n"));
    ASSERT_TRUE(app.RunCommand("plugins.manage", {}).ok); // reads the folder again
    Frames(2);
    ASSERT_EQ(app.scripts.plugins.size(), 2u);
    EXPECT_FALSE(app.scripts.engine->FindPlugin("copied"));
    const std::string list = qv::test::ChildWindowName(kWindow, "##plugins");
    ASSERT_FALSE(list.empty());
    Press(list, {"copied", "##on"});
    Frames(2);
    ASSERT_TRUE(app.scripts.engine->FindPlugin("copied"));
    EXPECT_EQ(app.RunCommand("plugin.copied_hi", {}).text, "hi");

#ifndef _WIN32 // the stand-in programs are Linux's
    qv::test::StandIns standIns;
    standIns.Add("xdg-open", "");
    Press(kWindow, {"Open the folder"});
    for (int i = 0; i < 300 && !standIns.Ran("xdg-open"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(standIns.ArgsOf("xdg-open"),
              std::vector<std::string>{qv::Utf8FromPath(qv::script::PluginsFolder() / "class-progress")});
#endif

    Press(kWindow, {"Add the example"});
    EXPECT_EQ(app.scripts.pluginsNotice, "There's already a plugin called class-progress.");
}

// Editing a plugin or making one puts its main script in the console: what
// was typed there and not saved is kept in scripts/unsaved first.
TEST_F(PluginsWindow, EditingOrMakingAPluginKeepsTheConsolesUnsavedText)
{
    Press(kWindow, {"Add the example"});
    Frames(2);
    ASSERT_EQ(app.scripts.selectedPluginId, "class-progress");
    app.OpenScriptConsole();
    Frames(2);
    ASSERT_TRUE(app.scripts.editor);
    app.SetConsoleText("", "");
    app.scripts.editor->pasteText("print('mine')\n");
    const std::filesystem::path unsaved = qv::script::ScriptsFolder() / "unsaved";

    Press(kWindow, {"Edit main.luau"});
    const std::filesystem::path main = qv::script::PluginsFolder() / "class-progress" / "main.luau";
    EXPECT_EQ(app.scripts.editor->getText(), qv::test::FileText(main));
    std::vector<std::filesystem::path> kept = qv::script::FilesWithExtension(unsaved, ".luau");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(qv::test::FileText(kept[0]), "print('mine')\n");
    EXPECT_EQ(app.statusText,
        "The changes to untitled were kept in scripts/unsaved/" + qv::Utf8FromPath(kept[0].filename()) + ".");

    // A change to the plugin's script, then a new plugin in its place.
    app.scripts.editor->moveToEnd(false);
    app.scripts.editor->pasteText("-- mine too\n");
    const std::string changed = app.scripts.editor->getText();
    Press(kWindow, {"New plugin..."});
    Press(kWindow, {"Create"});
    Frames(2);
    EXPECT_EQ(app.scripts.editor->getText(),
        qv::test::FileText(qv::script::PluginsFolder() / "my-plugin" / "main.luau"));
    kept = qv::script::FilesWithExtension(unsaved, ".luau");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(qv::test::FileText(kept[0]) == changed || qv::test::FileText(kept[1]) == changed);
}
