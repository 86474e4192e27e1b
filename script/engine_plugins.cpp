// Plugins in the engine: loading a plugin's main.luau on a thread of its own
// with its `plugin` table, the records of what each plugin made, unloading
// them cleanly, and the `ui` table a panel's draw function draws with.
#include "script/engine.h"
#include "script/runtime.h"
#include "script/translator.h"
#include <algorithm>
#include <cmath>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

// The reason a load is refused while a script or the debugger is active. LoadPlugin stores it in
// the record's error field unless the plugin is already loaded.
const char* const kBusy = "A script is running: load it again when it has finished.";

// The text of a string or number (a number as Luau writes it); "" otherwise.
std::string TextOf(lua_State* L, int index)
{
    // The type is tested first because lua_tolstring on a number would turn the stack slot itself
    // into a string. Strings are copied with their length, so embedded zero bytes survive.
    int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return std::string(s, n);
    }
    if (type == LUA_TNUMBER) {
        // PushLuauText adds a new value on top, which is popped once copied, so the stack ends as
        // it began.
        PushLuauText(L, index);
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    return {};
}

// Runs inside the protected call PushField makes, with the table at 1 and the key at 2. An error
// raised by an __index therefore ends up in CallNested's status.
int GetField(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

// A field of a table the plugin gave, whose __index may be script code: a
// nested call.
void PushField(lua_State* L, int table, const char* field)
{
    // A relative index is made absolute before anything is pushed, as the function on top would
    // shift it: with 3 values on the stack, -1 becomes 3 + (-1) + 1 = 3.
    table = table < 0 ? lua_gettop(L) + table + 1 : table;
    lua_pushcfunction(L, GetField);
    lua_pushvalue(L, table);
    lua_pushstring(L, field);
    // On failure the error value is on top of the stack, and lua_error raises that same value
    // again in the caller.
    if (EngineOf(L)->CallNested(L, 2, 1) != 0)
        lua_error(L);
}

// Leaves the stack as it was. An absent field, one of another type and an empty string all read as
// "", so a needed field must be non-empty; a number is accepted as its text.
std::string TextField(lua_State* L, const char* field, bool needed, int table = 1)
{
    PushField(L, table, field);
    std::string text = TextOf(L, -1);
    lua_pop(L, 1);
    if (needed && text.empty())
        RaiseError(L, std::string("plugin: \"") + field + "\" is needed");
    return text;
}

// The plugin whose main.luau is loading, when it is this closure's plugin.
int LoadingPlugin(lua_State* L, const char* function)
{
    // Halt comes first so that code which caught its own stop can't go on registering things.
    Engine& e = *EngineOf(L);
    e.Halt(L);
    // Upvalue 1 is the plugin id LoadPlugin bound to the closure. Comparing it with the loading
    // plugin rejects a `plugin` table kept from one plugin and used while another one loads.
    const char* id = lua_tostring(L, lua_upvalueindex(1));
    int n = e.loadingPlugin;
    if (n < 0 || n >= int(e.plugins.size()) || !id || e.plugins[size_t(n)].id != id)
        RaiseError(L, std::string("plugin.") + function + " only works while the plugin's main.luau is loading.");
    return n;
}

// A function field, held by reference for as long as the plugin lives.
int FunctionField(lua_State* L, const char* field, int plugin)
{
    // Expects the plugin's argument table at index 1. luaL_ref pops the function, and the
    // reference goes straight into the plugin's refs, so FailPlugin and UnloadPlugin release it
    // even if a later step of the same registration fails.
    PushField(L, 1, field);
    if (!lua_isfunction(L, -1))
        RaiseError(L, std::string("plugin: \"") + field + "\" must be a function");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    EngineOf(L)->plugins[size_t(plugin)].refs.push_back(ref);
    return ref;
}

// Only a text result is passed on as the command's message; a number, table or nil still counts as
// success, with an empty message.
cmd::Result Outcome(bool ok, const Value& result, const std::string& error)
{
    if (!ok)
        return cmd::Result::Fail(error);
    return cmd::Result::Ok(result.kind == Value::Text ? result.text : std::string());
}

// Builds the command for both plugin.menu and plugin.command. The lambda holds copies of the
// owner, label and parameters instead of a reference to the Plugin, whose place in the vector can
// change. It also holds a bare Engine pointer, so the command must be gone from the registry
// before the engine is.
cmd::Command PluginCommandFor(Engine& engine, const Plugin& p, const std::string& name, const std::string& title,
                              const std::string& help, std::vector<cmd::Param> params, int ref)
{
    cmd::Command c;
    c.name = "plugin." + CommandSlug(p.id) + "_" + CommandSlug(name);
    c.title = title;
    c.description = help.empty() ? p.name + ": " + title + "." : help;
    c.params = std::move(params);
    c.recordable = true;
    Engine* e = &engine;
    std::string owner = "plugin:" + p.id, label = "Plugin: " + title;
    std::vector<cmd::Param> declared = c.params;
    c.run = [e, owner, label, declared, ref](const cmd::Args& args) {
        std::vector<Value> call;
        // Without declared settings the function is called with no arguments; with them it gets
        // one table keyed by setting name.
        if (!declared.empty()) {
            Value table;
            table.kind = Value::Fields;
            for (const cmd::Param& param : declared) {
                // A setting with neither a given value nor a default is left out, so the script
                // reads nil for it instead of a made-up 0 or "".
                if (!args.Has(param.name) && param.defaultText.empty())
                    continue;
                Value v;
                if (param.kind == cmd::ParamKind::WholeNumber || param.kind == cmd::ParamKind::Number) {
                    v.kind = Value::Number;
                    v.number = args.Number(param.name);
                } else if (param.kind == cmd::ParamKind::Bool) {
                    v.kind = Value::Boolean;
                    v.boolean = args.Flag(param.name);
                } else {
                    // Text and choice settings both arrive as strings.
                    v.kind = Value::Text;
                    v.text = args.Get(param.name);
                }
                table.fields.push_back({param.name, std::move(v)});
            }
            call.push_back(std::move(table));
        }
        Value result;
        std::string error;
        // The script gets 30 seconds, and its changes are labelled "Plugin: " plus the title for
        // undo.
        bool ok = e->CallFunction(ref, call, owner, 30, label, false, &result, error);
        return Outcome(ok, result, error);
    };
    return c;
}

// A menu item is a command without settings whose title is the label; the item keeps only the
// command's name to reach it by.
int PluginMenu(lua_State* L)
{
    int n = LoadingPlugin(L, "menu");
    luaL_checktype(L, 1, LUA_TTABLE);
    std::string label = TextField(L, "label", true), help = TextField(L, "help", false);
    int ref = FunctionField(L, "run", n);
    Engine& e = *EngineOf(L);
    Plugin& p = e.plugins[size_t(n)];
    cmd::Command c = PluginCommandFor(e, p, label, label, help, {}, ref);
    // The name is copied into the menu record before the command is moved away on the next step.
    p.menus.push_back({label, help, c.name});
    e.AddPluginCommand(std::move(c));
    return 0;
}

// A panel is known by its position in panels, the number CallPlugin takes. It starts open and with
// an empty error, which is what allows it to be drawn.
int PluginPanelFn(lua_State* L)
{
    int n = LoadingPlugin(L, "panel");
    luaL_checktype(L, 1, LUA_TTABLE);
    std::string title = TextField(L, "title", true);
    int ref = FunctionField(L, "draw", n);
    EngineOf(L)->plugins[size_t(n)].panels.push_back({title, ref, true, ""});
    return 0;
}

int PluginOn(lua_State* L)
{
    // Called only for its checks, which raise an error outside loading; the index it returns isn't
    // needed. The arguments are left untouched for On.
    LoadingPlugin(L, "on");
    return On(L);
}

// The setting's table is at the top of the stack.
cmd::Param ReadSetting(lua_State* L)
{
    // The position is fixed here because each PushField puts a value above the table.
    int t = lua_gettop(L);
    cmd::Param p;
    p.name = TextField(L, "name", true, t);
    std::string type = TextField(L, "type", false, t);
    // A missing or unknown type becomes Text.
    p.kind = type == "int"      ? cmd::ParamKind::WholeNumber
             : type == "number" ? cmd::ParamKind::Number
             : type == "bool"   ? cmd::ParamKind::Bool
             : type == "choice" ? cmd::ParamKind::Choice
                                : cmd::ParamKind::Text;
    p.description = TextField(L, "help", false, t);
    PushField(L, t, "default");
    // Booleans need their own branch since TextOf gives "" for them. A default of false thus
    // becomes "false", while no default stays "", which PluginCommandFor takes as not set.
    if (lua_isboolean(L, -1))
        p.defaultText = lua_toboolean(L, -1) ? "true" : "false";
    else
        p.defaultText = TextOf(L, -1);
    lua_pop(L, 1);
    PushField(L, t, "min");
    // lua_isnumber also accepts a string that reads as a number, so "5" works as a limit; anything
    // else leaves the parameter's own min.
    if (lua_isnumber(L, -1))
        p.min = lua_tonumber(L, -1);
    lua_pop(L, 1);
    PushField(L, t, "max");
    if (lua_isnumber(L, -1))
        p.max = lua_tonumber(L, -1);
    lua_pop(L, 1);
    PushField(L, t, "required");
    // Lua truthiness applies: nil and false mean not required, while 0 counts as required.
    p.required = lua_toboolean(L, -1);
    lua_pop(L, 1);
    PushField(L, t, "choices");
    if (lua_istable(L, -1)) {
        // Raw reads from 1 up to the first entry that is neither string nor number: {"a", 2, true,
        // "b"} gives "a" and "2", and "b" is never reached.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            int kind = lua_type(L, -1);
            if (kind != LUA_TSTRING && kind != LUA_TNUMBER) {
                lua_pop(L, 1);
                break;
            }
            p.choices.push_back(TextOf(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return p;
}

int PluginCommand(lua_State* L)
{
    int n = LoadingPlugin(L, "command");
    luaL_checktype(L, 1, LUA_TTABLE);
    std::string name = CommandSlug(TextField(L, "name", true));
    std::string title = TextField(L, "title", false), help = TextField(L, "help", false);
    // The fallback title is the name after CommandSlug, not the text the plugin wrote.
    if (title.empty())
        title = name;
    std::vector<cmd::Param> params;
    PushField(L, 1, "settings");
    // Settings are optional: a value that isn't a table gives no parameters, and the list ends at
    // the first entry that isn't a table.
    if (lua_istable(L, -1)) {
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            // ReadSetting leaves the setting's table on top, so one pop per round keeps the
            // settings table at -1.
            params.push_back(ReadSetting(L));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    int ref = FunctionField(L, "run", n);
    Engine& e = *EngineOf(L);
    e.AddPluginCommand(PluginCommandFor(e, e.plugins[size_t(n)], name, title, help, std::move(params), ref));
    return 0;
}

// --- the ui table

PluginUi& CurrentUi(lua_State* L)
{
    // currentUi is set only while CallPlugin runs a draw function, so a script that stored the ui
    // table and uses it from a task or handler gets this error.
    Engine& e = *EngineOf(L);
    if (!e.currentUi)
        RaiseError(L, "ui is only for drawing a plugin's panel.");
    return *e.currentUi;
}

std::string Label(lua_State* L)
{
    size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    return std::string(s, n);
}

int UiText(lua_State* L)
{
    PluginUi& ui = CurrentUi(L);
    // Any value can be shown, not only strings, since it is turned into text first.
    PushLuauText(L, 1);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    ui.Text(text);
    return 0;
}

int UiHeading(lua_State* L)
{
    PluginUi& ui = CurrentUi(L);
    ui.Heading(Label(L));
    return 0;
}

int UiButton(lua_State* L)
{
    PluginUi& ui = CurrentUi(L);
    lua_pushboolean(L, ui.Button(Label(L)));
    return 1;
}

int UiCheckbox(lua_State* L)
{
    // A missing state counts as false. The state after the call is returned, so a script keeps it
    // by assigning the result back to the variable it passed.
    bool state = lua_toboolean(L, 2);
    PluginUi& ui = CurrentUi(L);
    ui.Checkbox(Label(L), state);
    lua_pushboolean(L, state);
    return 1;
}

// Shared by slider and slider_int; the script's arguments are label, value, min, max.
int Slider(lua_State* L, bool whole)
{
    double value = luaL_checknumber(L, 2);
    PluginUi& ui = CurrentUi(L);
    double max = luaL_checknumber(L, 4), min = luaL_checknumber(L, 3);
    ui.Slider(Label(L), value, min, max, whole);
    // slider_int drops the fraction toward zero: 2.7 returns 2 and -2.7 returns -2.
    lua_pushnumber(L, whole ? std::trunc(value) : value);
    return 1;
}

int UiSlider(lua_State* L) { return Slider(L, false); }
int UiSliderInt(lua_State* L) { return Slider(L, true); }

int UiInput(lua_State* L)
{
    std::string text;
    // nil or no second argument starts with empty text, so a script needn't initialise its
    // variable; other values that aren't strings or numbers raise an argument error.
    if (!lua_isnoneornil(L, 2)) {
        size_t n = 0;
        const char* s = luaL_checklstring(L, 2, &n);
        text.assign(s, n);
    }
    PluginUi& ui = CurrentUi(L);
    ui.Input(Label(L), text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int UiChoice(lua_State* L)
{
    double given = luaL_checknumber(L, 2);
    // Scripts count choices from 1 and PluginUi from 0: 2.9 is cut to 2 and becomes index 1, and
    // an unchanged choice returns 2. Limiting the double before the cast keeps huge values within
    // int, and the lower bound leaves room for the subtraction.
    int index = int(std::clamp(std::trunc(given), -2147483647.0, 2147483647.0)) - 1;
    luaL_checktype(L, 3, LUA_TTABLE);
    std::vector<std::string> choices;
    for (int i = 1;; ++i) {
        lua_rawgeti(L, 3, i);
        int t = lua_type(L, -1);
        // The list ends at the first entry that is neither string nor number, as in ReadSetting.
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            lua_pop(L, 1);
            break;
        }
        choices.push_back(TextOf(L, -1));
        lua_pop(L, 1);
    }
    PluginUi& ui = CurrentUi(L);
    ui.Choice(Label(L), index, choices);
    lua_pushnumber(L, double(index) + 1);
    return 1;
}

int UiSeparator(lua_State* L)
{
    CurrentUi(L).Separator();
    return 0;
}

int UiSameLine(lua_State* L)
{
    CurrentUi(L).SameLine();
    return 0;
}

} // namespace

// Must run on the current state; the table is kept in its registry under uiRef for CallFunction's
// passUi.
void Engine::BuildUiTable()
{
    lua_State* L = state;
    lua_newtable(L);
    const std::pair<const char*, lua_CFunction> functions[] = {{"text", UiText}, {"heading", UiHeading},
        {"button", UiButton}, {"checkbox", UiCheckbox}, {"slider", UiSlider}, {"slider_int", UiSliderInt},
        {"input", UiInput}, {"choice", UiChoice}, {"separator", UiSeparator}, {"same_line", UiSameLine}};
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    // Read-only, like the libraries: one table serves every panel.
    PushSharedGlobals(L);
    lua_getfield(L, -1, "table");
    lua_getfield(L, -1, "freeze");
    // The stack here is ui, globals, the table library, freeze, so -4 is the ui table. The call
    // removes freeze and its argument, and the pop of 2 leaves ui on top for luaL_ref.
    lua_pushvalue(L, -4);
    lua_call(L, 1, 0);
    lua_pop(L, 2);
    uiRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Engine::DropPlugins()
{
    // Commands live in the registry, outside the Lua state, so they are removed one by one.
    // References aren't released here, as they belong to the state being given up.
    for (const Plugin& p : plugins)
        for (const std::string& name : p.commands)
            if (registry && registry->remove)
                registry->remove(name);
    plugins.clear();
    loadingPlugin = -1;
    currentUi = nullptr;
    uiRef = 0;
}

// The pointer goes into the plugins vector and is good only until a plugin is added or removed, so
// look it up again after running script code.
Plugin* Engine::FindPlugin(const std::string& id)
{
    for (Plugin& p : plugins)
        if (p.id == id)
            return &p;
    return nullptr;
}

bool Engine::LoadPlugin(const PluginInfo& info, const std::string& text)
{
    if (!state)
        NewState();
    // Refused before anything is unloaded, so a working plugin isn't lost.
    if (running || debugging) {
        // A plugin that is loaded keeps running with its record unchanged; only one that isn't
        // loaded, or is new to the list, shows the busy message.
        if (Plugin* p = FindPlugin(info.id); p && !p->loaded)
            p->error = kBusy;
        else if (!p) {
            plugins.push_back({info.id, info.name, info.version, info.author, info.description, info.main,
                               info.folder, false, kBusy, {}, {}, {}, {}, 0});
        }
        return false;
    }
    // Loading again replaces the old version: its handlers, tasks and commands go first, and the
    // new record is added at the end of the list.
    UnloadPlugin(info.id);
    plugins.push_back({info.id, info.name, info.version, info.author, info.description, info.main, info.folder,
                       false, "", {}, {}, {}, {}, 0});
    int n = int(plugins.size()) - 1;
    lua_State* L = state;
    lua_State* thread = lua_newthread(L);
    MarkScriptThread(L);
    // The registry reference keeps the thread from being collected, and with it the globals the
    // plugin's functions use later.
    plugins[size_t(n)].threadRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // The globals table stays on the thread's stack while the `plugin` table is built above it,
    // and the last lua_setfield stores that table in it as `plugin`.
    PushRunGlobals(thread);
    lua_newtable(thread);
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"menu", PluginMenu}, {"panel", PluginPanelFn}, {"on", PluginOn}, {"command", PluginCommand}};
    for (const auto& [name, fn] : functions) {
        // Each function carries the plugin's id as upvalue 1, which LoadingPlugin checks on every
        // call.
        lua_pushlstring(thread, info.id.data(), info.id.size());
        lua_pushcclosure(thread, fn, 1);
        lua_setfield(thread, -2, name);
    }
    lua_pushlstring(thread, info.id.data(), info.id.size());
    lua_setfield(thread, -2, "id");
    lua_pushlstring(thread, info.folder.data(), info.folder.size());
    lua_setfield(thread, -2, "folder");
    lua_setfield(thread, -2, "plugin");
    Translation t = Translate(text);
    if (!t.ok) {
        lua_settop(thread, 0);
        return FailPlugin(n, info.id + ":" + t.error);
    }
    if (!LoadTranslated(thread, t.lua, info.id)) {
        std::string message = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "main.luau couldn't be read.";
        lua_settop(thread, 0);
        return FailPlugin(n, message);
    }
    // From here until the reset after the resume, the plugin functions accept calls and what
    // main.luau makes is put down to this owner. ResumeThread reports errors as a status, so the
    // reset runs however the script ends. Loading gets 5 seconds.
    loadingPlugin = n;
    owner = "plugin:" + info.id;
    StartClock(5);
    int status = ResumeThread(thread, 0);
    running = false;
    owner.clear();
    loadingPlugin = -1;
    FlushReleases();
    // A yield means main.luau tried to wait. Nothing would resume this thread, so it counts as a
    // failed load.
    if (status == LUA_YIELD) {
        lua_settop(thread, 0);
        return FailPlugin(n, "main.luau can't wait while it loads: start a task with " + apiName + ".spawn.");
    }
    if (status != 0) {
        std::string message = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "main.luau failed.";
        lua_settop(thread, 0);
        return FailPlugin(n, message);
    }
    lua_settop(thread, 0);
    plugins[size_t(n)].loaded = true;
    return true;
}

// Undoes whatever the plugin had registered before it failed but keeps the record, so the error
// can be shown. It always returns false, so LoadPlugin can return its result directly.
bool Engine::FailPlugin(int n, const std::string& message)
{
    // Copied, since StopOwner can run stop handlers and the record may move or go meanwhile.
    std::string id = plugins[size_t(n)].id;
    StopOwner("plugin:" + id);
    Plugin* p = FindPlugin(id); // the stop handlers may have changed the list
    if (!p)
        return false;
    for (const std::string& name : p->commands)
        if (registry && registry->remove)
            registry->remove(name);
    if (state) {
        for (int ref : p->refs)
            ReleaseRef(ref);
        ReleaseRef(p->threadRef);
    }
    p->refs.clear();
    p->commands.clear();
    p->menus.clear();
    p->panels.clear();
    p->threadRef = 0;
    p->loaded = false;
    p->error = message;
    return false;
}

void Engine::UnloadPlugin(const std::string& id)
{
    if (!FindPlugin(id))
        return;
    StopOwner("plugin:" + id);
    // Searched for only after StopOwner, because an iterator taken before it could be stale by
    // now.
    auto it = std::find_if(plugins.begin(), plugins.end(), [&](const Plugin& p) { return p.id == id; });
    if (it == plugins.end())
        return;
    for (const std::string& name : it->commands)
        if (registry && registry->remove)
            registry->remove(name);
    if (state) {
        for (int ref : it->refs)
            ReleaseRef(ref);
        ReleaseRef(it->threadRef);
    }
    // Erasing moves later plugins down by one, so indexes held across an unload no longer match.
    plugins.erase(it);
}

void Engine::AddPluginCommand(cmd::Command command)
{
    // Outside a load there is no plugin to own the command, and it is dropped silently.
    if (loadingPlugin < 0 || loadingPlugin >= int(plugins.size()))
        return;
    Plugin& p = plugins[size_t(loadingPlugin)];
    // A name registered twice, such as by a menu item and a command with the same slug, is listed
    // once, so it is removed once; the registry still receives both.
    if (std::find(p.commands.begin(), p.commands.end(), command.name) == p.commands.end())
        p.commands.push_back(command.name);
    command.recordable = true;
    if (registry && registry->add)
        registry->add(std::move(command));
}

bool Engine::CallPlugin(const std::string& id, int panel, PluginUi& ui)
{
    Plugin* p = FindPlugin(id);
    // A panel that has failed once isn't called again until the plugin is reloaded, so a broken
    // draw function doesn't fail on every frame.
    if (!p || panel < 0 || panel >= int(p->panels.size()) || !p->panels[size_t(panel)].error.empty() || running ||
        debugging)
        return false;
    const PluginPanel& shown = p->panels[size_t(panel)];
    // The reference and the label are copied out before the call, because script code runs in
    // between and the panel record may not outlive it.
    int draw = shown.draw;
    std::string label = "Plugin: " + shown.title;
    currentUi = &ui;
    std::string error;
    // Drawing gets only half a second, as it holds up the user interface thread. The final true
    // hands the function the ui table.
    bool ok = CallFunction(draw, {}, "plugin:" + id, 0.5, label, false, nullptr, error, true);
    // Cleared at once on success and failure alike, since the PluginUi belongs to the caller and
    // may not exist after this returns.
    currentUi = nullptr;
    if (!ok) {
        // The text must not be empty: a non-empty error is what marks the panel as stopped, hence
        // the fallback. The plugin is looked up again in case the call changed the list.
        if (Plugin* again = FindPlugin(id); again && panel < int(again->panels.size()))
            again->panels[size_t(panel)].error = error.empty() ? "it failed" : error;
    }
    return ok;
}

} // namespace qv::script
