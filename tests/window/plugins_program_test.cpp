// Plugins in the real program on a virtual X screen: the example plugin,
// turned on as Manage plugins turns it on, draws its Class progress panel
// (read by tesseract) and answers through the bridge at the Files level; a
// folder copied in by hand stays off. Kept as screenshots.
#include <gtest/gtest.h>

#include <string>

#include "bridge_call.h"
#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"

using namespace qvtest;

namespace {

class PluginsProgram : public ProgramTest {
protected:
    // Raises the id before each call, so the first request carries 1 and no two share a number.
    // The arguments must already be JSON text; a tool without any gets an empty object.
    std::string Tool(const std::string& name, const std::string& arguments = "{}")
    {
        return ToolText(bridgePort, bridgeToken, ++id, name, arguments);
    }
    int id = 0;
};

} // namespace

TEST_F(PluginsProgram, TheExamplePanelDrawsAndItsCommandAnswersAtTheFilesLevel)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "no tesseract";
    const std::filesystem::path plugins = dir / "data/Settings/plugins";
    std::string error;
    ASSERT_TRUE(qv::script::CreatePlugin(plugins, "class-progress", "Class progress",
        qv::script::kExamplePluginDescription, qv::script::ExamplePluginSource(), error)) << error;
    ASSERT_TRUE(qv::test::WriteWholeFile(plugins / "copied/plugin.json", "{\"name\": \"Copied\"}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(plugins / "copied/main.luau",
        "plugin.menu{ label = 'hi', run = function() return 'hi' end }\n"));
    // The hash written below must be that of class-progress, so this relies on it being read first
    // of the two folders. With none read, at() throws.
    const qv::script::PluginInfo example = qv::script::ReadPlugins(plugins).at(0);
    const std::string today = qv::Today();
    // Only class-progress is listed, with its files' hash after the bar, which leaves the copied
    // folder off. All of this has to be on disk before Start.
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        BridgeSettings(3) + "plugins_trusted=class-progress|" + qv::script::PluginFilesHash(example) +
            "\nplugin_panels=class-progress/Class progress\nbanks_checked=" + today + "\nicons_checked=" + today +
            "\ndictionary_checked=" + today + "\nlayouts_checked=" + today + "\nai_models_checked=" + today +
            "\ncheck_updates=0\n"));

    Child program;
    ASSERT_TRUE(Start(program, {"-demo"}));
    unsigned long window = WaitForWindow(screen.Display(), std::string(kTitle) + " - Demonstration school - Logged in as hbramwell", 60);
    ASSERT_NE(window, 0u) << Stderr();
    // The window can be up before the bridge answers, so an empty answer means try again, for up
    // to 300 pauses of 100 ms.
    for (int i = 0; i < 300 && Tool("info_class").empty(); i++)
        Pause();

    std::string finished = Tool("plugin_class_progress_finish_long", "{\"words\":60}");
    ASSERT_NE(finished.find(" sections marked finished."), std::string::npos) << finished;
    // atoi stops at the first space: "12 sections marked finished." gives 12, and the sentence
    // rebuilt from 12 must match exactly. Words before the number would give 0 and fail.
    const int marked = std::atoi(finished.c_str());
    EXPECT_EQ(finished, std::to_string(marked) + " sections marked finished.");
    EXPECT_EQ(Tool("plugins_reload"), "1 plugin loaded.");
    EXPECT_EQ(Tool("plugin_copied_hi").find("hi"), std::string::npos); // off: not a tool at all

    std::vector<Word> words;
    // The panel is drawn in its own time. If the words never come, the last reading goes into the
    // failure message below.
    for (int i = 0; i < 60; i++) {
        Shot(window, "plugins_panel");
        words = ReadWords("plugins_panel");
        if (WordsText(words).find("finished") != std::string::npos && WordsText(words).find('%') != std::string::npos)
            break;
        Pause();
    }
    EXPECT_NE(WordsText(words).find("% finished"), std::string::npos) << WordsText(words);

    program.AskToEnd();
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
