// Plugins in the engine on a real command registry: loading main.luau with
// its plugin table, what a failed load leaves (nothing), reloading, the
// plugin and ui functions' rules, and panels drawn through a stand-in.
#include "commands/registry.h"
#include "script/engine.h"
#include <gtest/gtest.h>

using qv::script::Engine;
using qv::script::PluginInfo;

namespace {

// Records what a draw asked for; answers as a person clicking would.
struct RecordingUi : qv::script::PluginUi {
    // One entry for each ui call, in the order made. The tests compare these strings whole, so
    // changing a format here means changing what they expect.
    std::vector<std::string> calls;
    std::string click;       // the button that is clicked
    // Counted from 0, as the index given to Choice is; scripts count from 1.
    int pick = -1;           // the choice picked, -1 none
    void Text(const std::string& t) override { calls.push_back("text " + t); }
    void Heading(const std::string& t) override { calls.push_back("heading " + t); }
    bool Button(const std::string& l) override
    {
        calls.push_back("button " + l);
        // Compared after recording, so the button is listed whether or not it counts as clicked.
        return l == click;
    }
    bool Checkbox(const std::string& l, bool& state) override
    {
        calls.push_back("checkbox " + l + (state ? " on" : " off"));
        // The state isn't touched, so the script gets back the value it passed in. Slider and
        // Input do the same.
        return false;
    }
    bool Slider(const std::string& l, double& v, double min, double max, bool whole) override
    {
        // std::to_string writes a double with six decimals, so 3.7 is recorded as 3.700000.
        calls.push_back("slider " + l + " " + std::to_string(v) + " " + std::to_string(min) + " " +
                        std::to_string(max) + (whole ? " whole" : ""));
        return false;
    }
    bool Input(const std::string& l, std::string& t) override
    {
        calls.push_back("input " + l + " " + t);
        return false;
    }
    bool Choice(const std::string& l, int& index, const std::vector<std::string>& choices) override
    {
        std::string s = "choice " + l + " " + std::to_string(index);
        for (const std::string& c : choices)
            s += " " + c;
        // Recorded before pick is applied: the entry shows the index the engine passed in, and a
        // pick is seen only in the next draw.
        calls.push_back(s);
        if (pick < 0)
            return false;
        index = pick;
        return true;
    }
    void Separator() override { calls.push_back("separator"); }
    void SameLine() override { calls.push_back("same_line"); }
};

// The order of the fields matters. The link is made from the registry and the engine keeps the
// link's address, so they must be built in this order; as C++ destroys fields in reverse, the
// engine also goes before the two it depends on.
struct Plugins : ::testing::Test {
    qv::cmd::Registry registry;
    qv::script::CommandLink link = qv::script::LinkRegistry(registry);
    Engine engine{&link};
    std::vector<std::string> lines;
    Plugins()
    {
        engine.output = [this](const std::string& l) { lines.push_back(l); };
    }
    bool Load(const std::string& id, const std::string& source)
    {
        // No files are involved: the source is passed straight in, and the folder is only a name.
        // "The " in front of the id lets a test tell the plugin's name from its id in texts made
        // from either.
        PluginInfo info;
        info.id = id;
        info.name = "The " + id;
        info.folder = "/plugins/" + id;
        return engine.LoadPlugin(info, source);
    }
    std::string Error(const std::string& id)
    {
        const qv::script::Plugin* p = engine.FindPlugin(id);
        // "(none)" means the engine doesn't know the plugin; empty text means it is there without
        // an error.
        return p ? p->error : "(none)";
    }
    bool Has(const std::string& command) const { return registry.Find(command) != nullptr; }
};

} // namespace

TEST_F(Plugins, MainThatWaitsOrFailsLeavesNothingBehind)
{
    const std::string parts = "plugin.on('pupil', function() end)\n"
                              "plugin.menu{ label = 'Go', run = function() end }\n"
                              "plugin.panel{ title = 'P', draw = function(ui) end }\n"
                              "report.spawn(function() end)\n";
    struct Case {
        const char* last;
        const char* error;
    } cases[] = {
        {"coroutine.yield()", "main.luau can't wait while it loads: start a task with report.spawn."},
        {"report.wait(1)",
         "w:5: report.wait only works inside a task: start one with report.spawn(function() ... end)."},
        {"error('no')", "w:5: no"},
    };
    // The same id is used each time, so every load after the first also replaces the entry of a
    // failed one.
    for (const Case& c : cases) {
        EXPECT_FALSE(Load("w", parts + c.last)) << c.last;
        EXPECT_EQ(Error("w"), c.error);
        // The entry itself stays, not loaded and with its error, so that the failure can be shown;
        // only what main.luau registered is gone.
        const qv::script::Plugin* p = engine.FindPlugin("w");
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->loaded);
        EXPECT_TRUE(p->menus.empty() && p->panels.empty() && p->commands.empty() && p->refs.empty());
        // The handler for 'pupil' and the spawned task were already in the engine's own lists when
        // the last line failed, so those are checked as well as the plugin's.
        EXPECT_TRUE(engine.handlers.empty()) << c.last;
        EXPECT_TRUE(engine.tasks.empty()) << c.last;
        EXPECT_FALSE(Has("plugin.w_go")) << c.last;
    }
    // Fails while compiling, before any of it runs. Only the start is compared, the plugin's id
    // and the line, as the rest is the parser's wording.
    EXPECT_FALSE(Load("bad", "local x = = 1"));
    EXPECT_EQ(Error("bad").rfind("bad:1:", 0), 0u) << Error("bad");
}

TEST_F(Plugins, MainCallingItselfThroughTheLibraryFailsToLoadAndTheEngineGoesOn)
{
    // Each overflowed the stack while main.luau loaded, so the program ended
    // at every start: now the plugin doesn't load, and says why.
    const std::pair<const char*, const char*> cases[] = {
        {"local function f(s) return (string.gsub('a', 'a', f)) end f('a')", "deep:1: C stack overflow"},
        {"local t = setmetatable({}, {__index = function(t) return (string.gsub('a', 'a', t)) end})\n"
         "string.gsub('a', 'a', t)",
         "deep:1: C stack overflow"},
        // plugin.menu reads the table it is given, through its __index.
        {"local t = setmetatable({}, {__index = function(t) plugin.menu(t) end})\nplugin.menu(t)",
         "deep:1: C stack overflow"},
    };
    for (const auto& [source, error] : cases) {
        EXPECT_FALSE(Load("deep", source)) << source;
        EXPECT_EQ(Error("deep"), error) << source;
        // Nested calls are counted here. Back at 0, the count shows that the failed load left
        // every level it had entered.
        EXPECT_EQ(engine.resumeDepth, 0) << source;
        // Another plugin must load and run in the same engine straight after the failure. From the
        // second case on this is also a reload of "next".
        ASSERT_TRUE(Load("next", "plugin.menu{ label = 'Go', run = function() return 'went' end }")) << Error("next");
        EXPECT_EQ(registry.Run("plugin.next_go", {}).text, "went");
    }
    // A plugin command that runs itself through the report table.
    ASSERT_TRUE(Load("loop", "plugin.command{ name = 'again', run = function() return report.run('plugin.loop_again') end }"))
        << Error("loop");
    // Each run goes out through the registry and back into the engine, so the nesting isn't plain
    // Lua recursion. It must still end in an error, which comes back as a failed result.
    qv::cmd::Result r = registry.Run("plugin.loop_again", {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("C stack overflow"), std::string::npos) << r.text;
    EXPECT_EQ(engine.resumeDepth, 0);
    // Were this left true, every later load would be refused, as
    // LoadingWhileCodeRunsKeepsTheWorkingPlugin shows.
    EXPECT_FALSE(engine.running);
}

TEST_F(Plugins, ReloadRemovesOldCommandsAndRunsStopHandlersOnce)
{
    const std::string source = "plugin.on('stop', function() print('stopped') end)\n"
                               "plugin.menu{ label = 'Old item', run = function() return 'old' end }\n";
    ASSERT_TRUE(Load("r", source)) << Error("r");
    EXPECT_TRUE(Has("plugin.r_old_item"));
    EXPECT_EQ(registry.Run("plugin.r_old_item", {}).text, "old");
    // Loading an id that is already loaded unloads it first: its stop handler prints, its commands
    // go, and then the new source runs.
    ASSERT_TRUE(Load("r", "plugin.menu{ label = 'New item', run = function() return 'new' end }")) << Error("r");
    EXPECT_EQ(lines, (std::vector<std::string>{"stopped"}));
    EXPECT_FALSE(Has("plugin.r_old_item"));
    EXPECT_EQ(registry.Run("plugin.r_new_item", {}).text, "new");
    // The reload replaced the entry instead of adding a second one.
    ASSERT_EQ(engine.plugins.size(), 1u);
    engine.UnloadPlugin("r");
    EXPECT_TRUE(engine.plugins.empty());
    EXPECT_FALSE(Has("plugin.r_new_item"));
    // Loaded again so that NewState has a plugin, and a command in the registry, to remove.
    ASSERT_TRUE(Load("r", "plugin.menu{ label = 'x', run = function() end }"));
    engine.NewState(); // drops plugins without their stop handlers
    EXPECT_TRUE(engine.plugins.empty());
    EXPECT_FALSE(Has("plugin.r_x"));
}

TEST_F(Plugins, TwoPluginsKeepTheirGlobalsApart)
{
    // Both plugins set a global of the same name and register an item of the same label. The item
    // of a joins its global to its own id, giving "aa"; had b's assignment reached it, it would
    // give "ba".
    ASSERT_TRUE(Load("a", "shared = 'a'\nplugin.menu{ label = 'say', run = function() return shared .. plugin.id end }"));
    ASSERT_TRUE(Load("b", "shared = 'b'\nplugin.menu{ label = 'say', run = function() return tostring(shared) end }"));
    EXPECT_EQ(registry.Run("plugin.a_say", {}).text, "aa");
    EXPECT_EQ(registry.Run("plugin.b_say", {}).text, "b");
    // A plain script sees neither the plugins' globals nor the plugin table: print writes two nils
    // with a tab between.
    EXPECT_EQ(engine.Run("print(shared, plugin)", "s", 5).ok, true);
    EXPECT_EQ(lines.back(), "nil\tnil");
}

TEST_F(Plugins, MenuAndCommandRegistrations)
{
    // The odd values are on purpose. The number 42 serves as a label; '?!' and '!?' both become
    // the slug "item"; the choices end at the {}, which is neither text nor number, so 'y' is
    // lost; and the settings end at the nil, so 'ignored' never becomes a parameter.
    ASSERT_TRUE(Load("class-progress", R"(
plugin.menu{ label = 42, run = function() return 7 end }
plugin.menu{ label = '?!', help = 'Punctuation.', run = function() return 'first' end }
plugin.menu{ label = '!?', run = function() return 'second' end }
plugin.command{ name = 'Finish Long!', settings = {
    { name = 'words', type = 'int', help = 'Fewest words.', default = 40, min = 1, max = 1000 },
    { name = 'loud', type = 'bool', default = true },
    { name = 'kind', type = 'integer', choices = { 'x', 2, {}, 'y' } },
    { name = 'ratio', type = 'number' },
    nil,
    { name = 'ignored' },
}, run = function(s)
    return tostring(s.words) .. ' ' .. tostring(s.loud) .. ' ' .. tostring(s.kind) .. ' ' .. tostring(s.ratio)
end }
)")) << Error("class-progress");
    const qv::script::Plugin& p = *engine.FindPlugin("class-progress");
    // Three menu items but only two commands behind them: the second "item" took over the command
    // of the first, and the name is listed once in commands. Running it gives 'second'.
    ASSERT_EQ(p.menus.size(), 3u);
    EXPECT_EQ(p.menus[0].label, "42");
    EXPECT_EQ(p.menus[0].command, "plugin.class_progress_42");
    EXPECT_EQ(p.menus[1].command, "plugin.class_progress_item");
    EXPECT_EQ(p.commands, (std::vector<std::string>{"plugin.class_progress_42", "plugin.class_progress_item",
                                                    "plugin.class_progress_finish_long"}));
    EXPECT_EQ(registry.Run("plugin.class_progress_42", {}).text, ""); // a number isn't a message
    EXPECT_EQ(registry.Run("plugin.class_progress_item", {}).text, "second");
    const qv::cmd::Command* c = registry.Find("plugin.class_progress_finish_long");
    ASSERT_TRUE(c);
    // With no help given, the title is the slug, and the description is made from the plugin's
    // name and that slug.
    EXPECT_EQ(c->title, "finish_long");
    EXPECT_EQ(c->description, "The class-progress: finish_long.");
    EXPECT_TRUE(c->recordable);
    EXPECT_FALSE(c->readOnly);
    ASSERT_EQ(c->params.size(), 4u);
    // 'int' gives a whole number. 'integer', used for kind, isn't a type known here, so that
    // setting becomes text.
    EXPECT_EQ(c->params[0].kind, qv::cmd::ParamKind::WholeNumber);
    // Defaults are held as text whatever their type: 40 as "40", true as "true".
    EXPECT_EQ(c->params[0].defaultText, "40");
    EXPECT_EQ(c->params[0].max, 1000);
    EXPECT_EQ(c->params[1].defaultText, "true");
    EXPECT_EQ(c->params[2].kind, qv::cmd::ParamKind::Text);
    EXPECT_EQ(c->params[2].choices, (std::vector<std::string>{"x", "2"}));
    EXPECT_EQ(c->params[3].min, qv::cmd::kNoMin);
    // Settings left out arrive with their default, or as nil when they have none.
    EXPECT_EQ(registry.Run("plugin.class_progress_finish_long", {}).text, "40 true nil nil");
    // Arguments are matched by name, not by order. The value k isn't among the choices x and 2,
    // yet it reaches the plugin.
    EXPECT_EQ(registry.Run("plugin.class_progress_finish_long", {{"loud", "false"}, {"words", "60"}, {"kind", "k"}}).text,
              "60 false k nil");
    EXPECT_EQ(registry.Run("plugin.class_progress_finish_long", {{"words", "0"}}).ok, false); // below its min

    // An empty error means that the plugin must load. The last case does: its plugin.menu call
    // waits in a task, through a local that keeps the table, and main.luau ends before the task
    // runs.
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"plugin.menu{ run = function() end }", "e:1: plugin: \"label\" is needed"},
        {"plugin.menu{ label = 'x', run = 1 }", "e:1: plugin: \"run\" must be a function"},
        {"plugin.panel{ title = 'x' }", "e:1: plugin: \"draw\" must be a function"},
        {"plugin.panel{ title = {}, draw = print }", "e:1: plugin: \"title\" is needed"},
        {"plugin.command{ run = print }", "e:1: plugin: \"name\" is needed"},
        {"plugin.command{ name = 'c', settings = { { type = 'int' } }, run = print }",
         "e:1: plugin: \"name\" is needed"},
        {"local p = plugin\nreport.spawn(function() p.menu{ label = 'x', run = print } end)", ""},
    };
    for (const Case& k : cases) {
        bool ok = Load("e", k.source);
        EXPECT_EQ(ok, std::string(k.error).empty()) << k.source;
        EXPECT_EQ(Error("e"), k.error) << k.source;
    }
    // The last source loaded as "e" is still in place, so its task is waiting here.
    engine.RunTasks(); // the late plugin.menu fails in its task
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("plugin.menu only works while the plugin's main.luau is loading."), std::string::npos)
        << lines.back();
}

TEST_F(Plugins, PanelsDrawThroughTheUiAndStopOnFailure)
{
    ASSERT_TRUE(Load("u", R"(
local n, box, text, pick = 3.7, true, nil, 5
plugin.panel{ title = 'Notes', draw = function(ui)
    ui.heading(12)
    ui.text({} ~= nil)
    if ui.button('Go') then ui.text('went') end
    box = ui.checkbox('Box', box)
    n = ui.slider_int('N', n, 0.9, 10.2)
    text = ui.input('Say', text)
    pick = ui.choice('Pick', pick, { 'one', 'two' })
    ui.choice('Cut', 1.9, {})
    ui.separator()
    ui.same_line()
end }
plugin.panel{ title = 'Bad', draw = function(ui) plugin.menu{ label = 'x', run = print } end }
plugin.panel{ title = 'Spin', draw = function(ui) while true do end end }
keep = nil
plugin.panel{ title = 'Keep', draw = function(ui) keep = ui end }
plugin.menu{ label = 'late', run = function() keep.text('x') end }
)")) << Error("u");
    RecordingUi ui;
    ui.click = "Go";
    // The values reach the ui hardly changed: the slider's number and limits aren't rounded, only
    // marked whole, and the nil text becomes an empty one. Choices go from counting from 1 to
    // counting from 0: 5 becomes 4, though there are only two, and 1.9 is cut to 1 and becomes 0.
    ASSERT_TRUE(engine.CallPlugin("u", 0, ui));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"heading 12", "text true", "button Go", "text went", "checkbox Box on",
                                                  "slider N 3.700000 0.900000 10.200000 whole", "input Say ",
                                                  "choice Pick 4 one two", "choice Cut 0", "separator", "same_line"}));
    ui.calls.clear();
    // The second item, counted from 0. The script gets 2 back and keeps it in pick, so the draw
    // after this one passes 1. Entry 7 in calls is the 'Pick' choice, since the clicked button
    // adds "text went" before it.
    ui.pick = 1;
    ASSERT_TRUE(engine.CallPlugin("u", 0, ui));
    EXPECT_EQ(ui.calls[7], "choice Pick 4 one two"); // 5 came back until an item was picked
    ui.calls.clear();
    ui.pick = -1;
    ASSERT_TRUE(engine.CallPlugin("u", 0, ui));
    EXPECT_EQ(ui.calls[7], "choice Pick 1 one two");

    // The error is kept on the panel, not on the plugin: panel 3 is still drawn further down.
    EXPECT_FALSE(engine.CallPlugin("u", 1, ui));
    EXPECT_EQ(engine.FindPlugin("u")->panels[1].error,
              "line 15: plugin.menu only works while the plugin's main.luau is loading.");
    EXPECT_FALSE(engine.CallPlugin("u", 1, ui)); // stopped until its error is cleared

    // The endless loop is ended by the time limit, so each of the two calls to this panel takes
    // about half a second.
    EXPECT_FALSE(engine.CallPlugin("u", 2, ui));
    EXPECT_EQ(engine.FindPlugin("u")->panels[2].error, "line 16: The script took longer than 0.5 seconds, so it was stopped.");
    engine.FindPlugin("u")->panels[2].error.clear(); // Try again
    // With the error cleared the panel really runs again, runs out of time again, and its error is
    // set anew.
    EXPECT_FALSE(engine.CallPlugin("u", 2, ui));
    EXPECT_FALSE(engine.FindPlugin("u")->panels[2].error.empty());

    // This draw only stores ui in a global, so the command run next uses it after the draw has
    // ended. That must fail with a message and not reach a ui that may be gone by then.
    ASSERT_TRUE(engine.CallPlugin("u", 3, ui));
    qv::cmd::Result late = registry.Run("plugin.u_late", {});
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.text, "line 19: ui is only for drawing a plugin's panel.");
    // The plugin has four panels, 0 to 3, so 4 is past the end. That, like a plugin that doesn't
    // exist, is answered with false.
    EXPECT_FALSE(engine.CallPlugin("u", 4, ui));
    EXPECT_FALSE(engine.CallPlugin("none", 0, ui));
}

TEST_F(Plugins, LoadingWhileCodeRunsKeepsTheWorkingPlugin)
{
    ASSERT_TRUE(Load("k", "plugin.menu{ label = 'x', run = function() return 'x' end }"));
    engine.running = true; // as if a script were running now
    // Refused before anything of the old plugin is taken down, so its command still answers 'x'
    // below.
    EXPECT_FALSE(Load("k", "plugin.menu{ label = 'y', run = function() return 'y' end }"));
    EXPECT_FALSE(Load("new", "x = 1"));
    // Set back by hand, since no script really ran: the registry call below has to run the
    // plugin's code.
    engine.running = false;
    ASSERT_TRUE(engine.FindPlugin("k"));
    EXPECT_TRUE(engine.FindPlugin("k")->loaded);
    EXPECT_EQ(registry.Run("plugin.k_x", {}).text, "x");
    // An id with no working plugin to keep gets an entry that holds the reason.
    EXPECT_EQ(Error("new"), "A script is running: load it again when it has finished.");
}
