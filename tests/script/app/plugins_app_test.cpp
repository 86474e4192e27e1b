// Plugins in the program on the demonstration class: the example plugin
// added as Manage plugins adds it, its panel, menu item and command, reloads,
// turning plugins off, plugins that arrive or change outside the program,
// the new plugin's template, and who may run plugin commands.
#include "tests/commands/app/command_fixture.h"

#include "commands/files_access.h"
#include "core/file_names.h"
#include "script/check_context.h"
#include "script/checker.h"
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"

namespace {

// Lets a panel's draw function run with no window. Texts and headings are kept in the order drawn,
// while the other widgets report no press or change and leave the caller's values alone.
struct TextsUi : qv::script::PluginUi {
    std::vector<std::string> texts;
    void Text(const std::string& t) override { texts.push_back(t); }
    void Heading(const std::string& t) override { texts.push_back(t); }
    bool Button(const std::string&) override { return false; }
    bool Checkbox(const std::string&, bool&) override { return false; }
    bool Slider(const std::string&, double&, double, double, bool) override { return false; }
    bool Input(const std::string&, std::string&) override { return false; }
    bool Choice(const std::string&, int&, const std::vector<std::string>&) override { return false; }
    void Separator() override {}
    void SameLine() override {}
};

// Runs plugins in the app that CommandTest sets up. These tests draw no frames, so a test that
// needs the queued work calls RunDeferred itself.
class PluginsInTheProgram : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        app.InitScripting();
    }
    void RunDeferred()
    {
        std::vector<std::function<void()>> calls;
        // The queue is emptied before anything runs, because a call may queue more work, and
        // adding to a vector while looping over it would break the loop. Work added that way waits
        // for the next RunDeferred.
        calls.swap(app.deferred);
        for (auto& call : calls)
            call();
    }
    qv::script::Engine& Engine() { return *app.scripts.engine; }
    // Counts over all pupils, so a test can compare the class before and after a command.
    int Finished()
    {
        int n = 0;
        for (const qv::ReportRow& row : app.view.rows)
            for (const qv::Section& s : row.sections)
                n += s.state == qv::SectionState::Finished ? 1 : 0;
        return n;
    }
    bool ConsoleHas(const std::string& line)
    {
        // Matches a whole line, not part of one.
        return std::find(app.scripts.output.begin(), app.scripts.output.end(), line) != app.scripts.output.end();
    }
};

} // namespace

TEST_F(PluginsInTheProgram, TheExampleAddsItsPanelMenuItemAndCommand)
{
    app.AddExamplePlugin();
    EXPECT_EQ(app.scripts.pluginsNotice, "Added Class progress: its panel is open, and View > Plugins has its menu item.");
    // The notice is there at once, but the plugin is looked at only after the queued calls have
    // run.
    RunDeferred();
    const qv::script::Plugin* p = Engine().FindPlugin("class-progress");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->loaded) << p->error;
    EXPECT_EQ(app.statusText, "Class progress loaded.");
    ASSERT_EQ(p->panels.size(), 1u);
    EXPECT_TRUE(p->panels[0].open);
    // An open panel is stored as the plugin's folder name, a slash and the panel's title.
    EXPECT_EQ(app.settings.plugin_panels, "class-progress/Class progress");

    TextsUi ui;
    // Draws the first panel into the recorder. A script error would be in that panel's error text,
    // which is why it is printed on failure.
    ASSERT_TRUE(Engine().CallPlugin("class-progress", 0, ui)) << Engine().FindPlugin("class-progress")->panels[0].error;
    ASSERT_GE(ui.texts.size(), 3u);
    EXPECT_NE(ui.texts[0].find("% finished"), std::string::npos) << ui.texts[0];
    EXPECT_NE(ui.texts[1].find(" sections finished, "), std::string::npos) << ui.texts[1];

    // Command names are the plugin's id and the item's label with underscores for hyphens and
    // spaces, so class-progress becomes class_progress.
    qv::cmd::Result next = Run("plugin.class_progress_next_unfinished_section");
    EXPECT_TRUE(next.ok) << next.text;
    EXPECT_NE(next.text.find(": "), std::string::npos) << next.text;

    int before = Finished();
    qv::cmd::Result finish = Run("plugin.class_progress_finish_long words=1");
    ASSERT_TRUE(finish.ok) << finish.text;
    // Reads the number the reply starts with: "12 sections marked finished." gives 12. The reply
    // is then rebuilt from it to check the wording, and the class is counted to check the number.
    int marked = std::atoi(finish.text.c_str());
    EXPECT_EQ(finish.text, std::to_string(marked) + " sections marked finished.");
    EXPECT_EQ(Finished(), before + marked);
    // Without this, a command that marked nothing would pass both checks above with 0.
    EXPECT_GT(marked, 0);
    // Changes made by a plugin are labelled "Plugin: " in the undo list, where a script's are
    // labelled "Script: ".
    EXPECT_EQ(UndoLabel().rfind("Plugin: ", 0), 0u) << UndoLabel();

    app.AddExamplePlugin();
    EXPECT_EQ(app.scripts.pluginsNotice, "There's already a plugin called class-progress.");

    EXPECT_EQ(Run("plugins.reload").text, "1 plugin loaded.");
    // Turning it off takes effect here with the reload, after which its commands must be gone from
    // the registry too.
    app.SetPluginOff("class-progress", true);
    EXPECT_EQ(Run("plugins.reload").text, "0 plugins loaded.");
    EXPECT_EQ(app.commands.Find("plugin.class_progress_finish_long"), nullptr);
}

TEST_F(PluginsInTheProgram, ExampleAndTemplateCheckCleanAsPluginsAndLoad)
{
    qv::script::CheckContext context = qv::script::MakeCheckContext(Engine(), true);
    // Quotes, a backslash and a line break would each spoil a Luau string if the template put the
    // name in unescaped.
    for (const std::string& name : {std::string("My plugin"), std::string("Ann \"Bo\" \\ 2"), std::string("Two\nlines")}) {
        std::string source = qv::script::NewPluginSource(name);
        EXPECT_TRUE(qv::script::Check(source, context).empty()) << source;
        qv::script::PluginInfo info;
        info.id = qv::script::PluginFolderName(name);
        info.name = name;
        ASSERT_TRUE(Engine().LoadPlugin(info, source)) << Engine().FindPlugin(info.id)->error;
        // The title must come back exactly as the name went in, which shows the escaping loses
        // nothing.
        EXPECT_EQ(Engine().FindPlugin(info.id)->panels.at(0).title, name);
        qv::cmd::Result hello = Run("plugin." + qv::script::CommandSlug(info.id) + "_say_hello");
        EXPECT_EQ(hello.text.rfind("Hello, ", 0), 0u) << hello.text;
    }
    // Goes through the diagnostics one by one so that a failure shows each line and message; an
    // empty list passes.
    for (const qv::script::Diagnostic& d : qv::script::Check(qv::script::ExamplePluginSource(), context))
        ADD_FAILURE() << d.line << ": " << d.message;
}

TEST_F(PluginsInTheProgram, FoldersFromOutsideStayOffUntilTurnedOnAndAfterAChange)
{
    std::filesystem::path folder = qv::script::PluginsFolder() / "copied";
    // Written straight to disk, as a folder copied in by hand would be, so no trusted hash is
    // stored for it.
    qv::test::WriteWholeFile(folder / "plugin.json", "{\"name\": \"Copied\"}");
    qv::test::WriteWholeFile(folder / "main.luau", "plugin.menu{ label = 'hi', run = function() return 'hi' end }\n");
    EXPECT_EQ(Run("plugins.reload").text, "0 plugins loaded.");
    EXPECT_TRUE(ConsoleHas("Plugin Copied is new in the plugins folder and stays off until you turn it on in Manage "
                           "plugins."));
    EXPECT_EQ(app.commands.Find("plugin.copied_hi"), nullptr);

    app.TrustPlugin("copied"); // the box ticked in Manage plugins
    app.ReloadPlugin("copied");
    EXPECT_EQ(app.statusText, "Copied loaded.");
    EXPECT_EQ(Run("plugin.copied_hi").text, "hi");

    // The stored hash still belongs to the old text, so the next start must leave the plugin off
    // and say why.
    qv::test::WriteWholeFile(folder / "main.luau", "plugin.menu{ label = 'hi', run = function() return 'changed' end }\n");
    app.InitScripting(); // the next start
    EXPECT_EQ(app.commands.Find("plugin.copied_hi"), nullptr);
    EXPECT_NE(app.scripts.pluginsNotice.find("changed outside the program"), std::string::npos);
    // Trusting it again accepts the text now on disk, and the reload then runs that one.
    app.TrustPlugin("copied");
    EXPECT_EQ(Run("plugins.reload").text, "1 plugin loaded.");
    EXPECT_EQ(Run("plugin.copied_hi").text, "changed");
}

// Trust is judged on the texts that were read and loaded: a file changed on
// disk afterwards doesn't make the loaded plugin untrusted, and a text other
// than the trusted one isn't trusted though the files on disk still match.
TEST_F(PluginsInTheProgram, TrustIsJudgedOnWhatWasLoaded)
{
    std::filesystem::path folder = qv::script::PluginsFolder() / "copied";
    qv::test::WriteWholeFile(folder / "plugin.json", "{\"name\": \"Copied\"}");
    qv::test::WriteWholeFile(folder / "main.luau", "plugin.menu{ label = 'hi', run = function() return 'hi' end }\n");
    app.TrustPlugin("copied");
    app.ReloadPlugin("copied");
    ASSERT_EQ(app.statusText, "Copied loaded.");
    // Points into app.scripts.plugins, so it holds only while that list isn't rebuilt; nothing
    // below reloads the plugins.
    const qv::script::PluginInfo* held = nullptr;
    for (const qv::script::PluginInfo& p : app.scripts.plugins)
        if (p.id == "copied") held = &p;
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(app.IsPluginTrusted(*held));

    // Only the source differs in this copy. A check that looked the plugin up by id and hashed its
    // files on disk would wrongly accept it.
    qv::script::PluginInfo other = *held;
    other.source = "plugin.menu{ label = 'hi', run = function() return 'other' end }\n";
    EXPECT_FALSE(app.IsPluginTrusted(other)) << "the files on disk match, but this isn't what they held";

    qv::test::WriteWholeFile(folder / "main.luau", "plugin.menu{ label = 'hi', run = function() return 'new' end }\n");
    EXPECT_TRUE(app.IsPluginTrusted(*held)) << "what was loaded is still what was trusted";
}

// Manage plugins says why a plugin is off and what to do about it.
TEST(PluginOffDetails, SayWhyAndWhatToDo)
{
    // Being turned off comes first: the answer is the same with or without a stored hash.
    EXPECT_EQ(qv::script::PluginOffDetails(true, "ab"), "Turned off.");
    EXPECT_EQ(qv::script::PluginOffDetails(true, ""), "Turned off.");
    // With no stored hash the plugin has never been trusted, so it is described as new.
    const std::string fresh = qv::script::PluginOffDetails(false, "");
    EXPECT_NE(fresh.find("outside the program"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("tick its box"), std::string::npos) << fresh;
    // A stored hash on a plugin that is off, though nobody turned it off, means its files no
    // longer match, so the text speaks of a change.
    const std::string changed = qv::script::PluginOffDetails(false, "ab");
    EXPECT_NE(changed.find("changed outside the program"), std::string::npos) << changed;
    EXPECT_NE(changed.find("tick its box"), std::string::npos) << changed;
}

TEST_F(PluginsInTheProgram, PluginCommandsNeedTheFilesLevelAndPanelsKeepAbsentEntries)
{
    app.AddExamplePlugin();
    RunDeferred();
    const qv::cmd::Command* c = app.commands.Find("plugin.class_progress_finish_long");
    ASSERT_TRUE(c);
    // AiRefusal gives the reason for refusing, or an empty string when the command may run: level
    // 2 is refused and level 3 is enough.
    EXPECT_NE(qv::cmd::AiRefusal(*c, 2), "");
    EXPECT_EQ(qv::cmd::AiRefusal(*c, 3), "");

    app.settings.plugin_panels = "gone/Notes||class-progress/Class progress";
    // A closed panel loses its entry on saving, while the entry of a plugin that isn't there is
    // kept for when it returns.
    Engine().FindPlugin("class-progress")->panels[0].open = false;
    app.SavePluginPanels();
    EXPECT_EQ(app.settings.plugin_panels, "gone/Notes");
}

TEST_F(PluginsInTheProgram, ConsolePluginIdNeedsAPluginFolder)
{
    std::filesystem::path root = qv::script::PluginsFolder();
    // Three layouts: a folder with both files, a script lying loose in the plugins folder, and a
    // folder with no plugin.json. Only the first is a plugin, and an empty JSON object is enough
    // to make it one.
    qv::test::WriteWholeFile(root / "p" / "plugin.json", "{}");
    qv::test::WriteWholeFile(root / "p" / "main.luau", "");
    qv::test::WriteWholeFile(root / "loose.luau", "");
    qv::test::WriteWholeFile(root / "bare" / "main.luau", "");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {root / "p" / "main.luau", "p"}, {root / "loose.luau", ""}, {root / "bare" / "main.luau", ""}, {"", ""}};
    for (const auto& [path, id] : cases) {
        // An empty path stands for console text that belongs to no file, which has no plugin id
        // either.
        app.scripts.filePath = path.empty() ? "" : qv::Utf8FromPath(path);
        EXPECT_EQ(app.ConsolePluginId(), id) << path;
    }
}
