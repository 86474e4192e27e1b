/*
 * Finds plugins on disk, creates new ones and supplies starting source text for them. ReadPlugins
 * goes through the subfolders of a folder and has ReadOne turn each plugin.json into a PluginInfo;
 * a plugin that can't be used stays in the list with its problem filled in. CreatePlugin goes the
 * other way and writes the files that ReadOne expects. The rest is text work on names and lists.
 * Nothing here runs a plugin, and failures come back as messages, empty results or false.
 */
#include "script/plugin_folders.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "core/file_names.h"
#include "core/json.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv::script {

namespace {

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Letters and digits in lower case, every other run of bytes as one filler.
std::string Reduce(const std::string& text, char filler, const char* empty)
{
    // "My  Plugin!" with '-' becomes "my-plugin": a run gives one filler, and none is left at
    // either end. Bytes outside ASCII count as filler too, so a name written wholly in another
    // script comes out as the fallback in empty.
    std::string out;
    for (char c : text) {
        if (IsAsciiAlnum(static_cast<unsigned char>(c)))
            out += AsciiLower(c);
        else if (!out.empty() && out.back() != filler)
            out += filler;
    }
    while (!out.empty() && out.back() == filler)
        out.pop_back();
    return out.empty() ? std::string(empty) : out;
}

PluginInfo ReadOne(const std::filesystem::path& dir, const std::string& json)
{
    // The id is the folder's name and the name starts out the same, so an entry that fails early
    // can still be shown. A filled problem marks the failure, and each return before the read at
    // the end leaves the source unread.
    PluginInfo p;
    p.id = PathToUtf8(dir.filename());
    p.folder = PathToUtf8(dir);
    p.name = p.id;
    p.json = json;
    json::Value v;
    std::string reason;
    if (!json::Parse(json, v, &reason)) {
        p.problem = "plugin.json couldn't be read: " + reason + ".";
        return p;
    }
    if (v.type != json::TypeObject) {
        p.problem = "plugin.json couldn't be read: it isn't a JSON object.";
        return p;
    }
    std::string name = v.GetString("name"), main = v.GetString("main");
    if (!name.empty())
        p.name = name;
    p.version = v.GetString("version");
    p.author = v.GetString("author");
    p.description = v.GetString("description");
    // An empty "main" keeps the value PluginInfo starts with.
    if (!main.empty())
        p.main = main;
    if ((p.main.size() >= 2 && p.main.find("..") != std::string::npos) || p.main.find('/') != std::string::npos ||
        p.main.find('\\') != std::string::npos) {
        p.problem = "\"main\" must be a file in the plugin's own folder.";
        return p;
    }
    // The settings that name plugins join ids with "," and "|": such an id
    // could never be turned off again, so it isn't loaded at all.
    if (p.id.find_first_of(",|") != std::string::npos) {
        p.problem = "Its folder's name can't hold \",\" or \"|\": rename the folder.";
        return p;
    }
    if (!platform::ReadFile(dir / std::filesystem::u8path(p.main), p.source)) {
        // Drops whatever a failed read may have left, so an entry with this problem has no source.
        p.source.clear();
        p.problem = p.main + " isn't there.";
    }
    return p;
}

} // namespace

std::filesystem::path PluginsFolder()
{
    // Made on demand. A failure is ignored and the path returned anyway; ReadPlugins then finds no
    // directory there and gives an empty list.
    std::filesystem::path folder = platform::SettingsFolder() / "plugins";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string PathToUtf8(const std::filesystem::path& path) { return Utf8FromPath(path); }

std::vector<PluginInfo> ReadPlugins(const std::filesystem::path& folder)
{
    std::vector<PluginInfo> list;
    // The overloads that take an error code report through it instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return list;
    std::filesystem::directory_iterator it(folder, error), end;
    // An error while stepping ends the walk but keeps the plugins read so far.
    for (; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_directory(ignored))
            continue;
        std::string json;
        // A folder without a readable plugin.json is taken not to be a plugin and skipped
        // silently, whereas one with a malformed plugin.json is listed with its problem.
        if (!platform::ReadFile(it->path() / "plugin.json", json))
            continue;
        list.push_back(ReadOne(it->path(), json));
    }
    // Directory order isn't specified, so the list is put in order by displayed name.
    std::sort(list.begin(), list.end(), PluginNameLess);
    return list;
}

bool PluginNameLess(const PluginInfo& a, const PluginInfo& b)
{
    // Compares byte by byte with only ASCII letters folded. As unsigned values, the bytes of
    // accented letters sort after ASCII. When one name begins the other, the shorter comes first:
    // "Plan" before "plans". Names that differ only in ASCII case are equal here, and std::sort
    // may leave them in either order.
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(AsciiLower(a.name[i])), y = static_cast<unsigned char>(AsciiLower(b.name[i]));
        if (x != y)
            return x < y;
    }
    return a.name.size() < b.name.size();
}

std::string PluginFolderName(const std::string& name) { return Reduce(name, '-', "plugin"); }
// The folder "class-progress" becomes "class_progress", the form the example plugin's comments use
// in command names.
std::string CommandSlug(const std::string& text) { return Reduce(text, '_', "item"); }

std::string PluginJson(const std::string& name, const std::string& description)
{
    // The name and description go through Quote, so a quotation mark in them can't end the string
    // early. The "main" written below must stay the file name that CreatePlugin uses.
    std::string out = "{\n  \"name\": ";
    out += json::Quote(name);
    out += ",\n  \"version\": \"1.0\",\n  \"author\": \"\",\n  \"description\": ";
    out += json::Quote(description);
    out += ",\n  \"main\": \"main.luau\"\n}\n";
    return out;
}

bool CreatePlugin(const std::filesystem::path& pluginsFolder, const std::string& folderName, const std::string& name,
                  const std::string& description, const std::string& mainText, std::string& error)
{
    std::filesystem::path dir = pluginsFolder / std::filesystem::u8path(folderName);
    std::error_code ec;
    // symlink_status looks at a link itself, so even a link that leads nowhere counts as taken.
    // Only a path reported as not found goes on, which keeps an existing folder from being written
    // into.
    if (std::filesystem::symlink_status(dir, ec).type() != std::filesystem::file_type::not_found) {
        error = "There's already a plugin called " + folderName + ".";
        return false;
    }
    // Looking up an absent path may have left an error in ec, though that is the wanted outcome.
    ec.clear();
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "The folder couldn't be made: " + ec.message();
        return false;
    }
    // main.luau is tried only once plugin.json has been written.
    if (!platform::WriteFileSafely(dir / "plugin.json", PluginJson(name, description)) ||
        !platform::WriteFileSafely(dir / "main.luau", mainText)) {
        error = "The plugin's files couldn't be written.";
        return false;
    }
    return true;
}

const char* const kExamplePluginDescription =
    "A panel showing how far the class's reports have got, a menu item to go to the next unfinished section, and a "
    "command that marks long sections finished.";

const std::string& ExamplePluginSource()
{
    // The text is a raw literal, so a C++ comment put inside it would become part of the plugin.
    // In it, the change and class events only set stale, and the next draw counts once however
    // many came before. nextUnfinished wraps round: with 5 pupils and the fourth selected it looks
    // at 4, 5, 1, 2, 3. The panel returns early when there are no sections, which also keeps the
    // percentage from dividing by zero; adding 0.5 before floor rounds it, so 2 of 3 shows 67%.
    static const std::string text = R"LUAU(-- Class progress: an example plugin, to read and to change.
-- Plugins are Luau, like scripts, and use the same report.* commands and helpers.
-- This file runs once when the plugin loads; what it registers with plugin.* stays.
-- plugin.panel{ title, draw = function(ui) ... end }: a panel in View > Plugins, drawn every frame.
-- plugin.menu{ label, help, run = function() ... end }: an item in the Plugins menu, and a command.
-- plugin.command{ name, title, help, settings, run }: a command with settings for the palette, scripts and macros.
-- plugin.on(event, function(...) ... end): an event: frame, key, pupil, section, class, change, saved, stop.
-- Its commands are named plugin.<folder>_<name>, so that a script can call
-- report.plugin.class_progress_finish_long{ words = 60 }.

local counts = { pupils = 0, sections = 0, finished = 0, started = 0, words = 0 }
local stale = true
local sliderWords = 40

-- Counts every section of every pupil in the open class.
local function count()
    local c = report.class_info()
    counts = { pupils = c.pupils, sections = 0, finished = 0, started = 0, words = 0 }
    for n = 1, c.pupils do
        local p = report.get_pupil(n)
        for s = 1, p.sections do
            local section = report.get_section(n, s)
            counts.sections += 1
            counts.words += section.words
            if section.state == "finished" then
                counts.finished += 1
            elseif section.state == "started" then
                counts.started += 1
            end
        end
    end
    stale = false
end

-- Anything written, or another class: count again when the panel next draws.
plugin.on("change", function()
    stale = true
end)
plugin.on("class", function()
    stale = true
end)

-- Selects the first section that isn't finished, from the selected pupil on.
local function nextUnfinished()
    local c = report.class_info()
    local here = report.selected()
    for step = 0, c.pupils - 1 do
        local n = (here.pupil - 1 + step) % c.pupils + 1
        local p = report.get_pupil(n)
        for s = 1, p.sections do
            local section = report.get_section(n, s)
            if section.state ~= "finished" then
                report.pupil.select({ pupil = n })
                report.section.select({ section = s })
                return p.name .. ": " .. section.title
            end
        end
    end
    return "Everything is finished."
end

plugin.menu({
    label = "Next unfinished section",
    help = "Goes to the next section that isn't finished.",
    run = nextUnfinished,
})

-- Marks finished every open section with at least this many words.
local function finishLong(words)
    local c = report.class_info()
    local marked = 0
    for n = 1, c.pupils do
        local p = report.get_pupil(n)
        for s = 1, p.sections do
            local section = report.get_section(n, s)
            if section.words >= words and section.state ~= "finished" and not section.locked then
                report.section.finish({ pupil = n, section = s })
                marked += 1
            end
        end
    end
    return marked .. " sections marked finished."
end

plugin.command({
    name = "finish_long",
    title = "Finish long sections",
    help = "Marks every section with at least this many words finished.",
    settings = {
        {
            name = "words",
            type = "int",
            help = "The fewest words a finished section has.",
            default = 40,
            min = 1,
            max = 1000,
        },
    },
    run = function(settings)
        return finishLong(settings.words)
    end,
})

plugin.panel({
    title = "Class progress",
    draw = function(ui)
        if stale then
            count()
        end
        if counts.sections == 0 then
            ui.text("No reports are open.")
            return
        end
        ui.heading(math.floor(counts.finished * 100 / counts.sections + 0.5) .. "% finished")
        ui.text(counts.finished .. " of " .. counts.sections .. " sections finished, " .. counts.started .. " started")
        ui.text(counts.words .. " words, " .. math.floor(counts.words / math.max(counts.pupils, 1)) .. " a pupil")
        ui.separator()
        if ui.button("Next unfinished") then
            nextUnfinished()
        end
        ui.same_line()
        if ui.button("Count again") then
            stale = true
        end
        sliderWords = ui.slider_int("Words", sliderWords, 10, 200)
        if ui.button("Finish sections with " .. sliderWords .. " words or more") then
            print(finishLong(sliderWords))
        end
    end,
})
)LUAU";
    return text;
}

namespace {

// A Luau string literal of the text, so any name compiles.
std::string LuauQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // As a signed char a UTF-8 byte above 0x7F would be negative and pass for a control
        // character; unsigned, it is copied unchanged below.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            // Three digits are needed because Luau reads up to three after the backslash. A
            // newline followed by '1' gives \0101, read as 10 and then '1'; without the padding,
            // \101 would be the letter 'e'. The buffer needs five bytes with the terminator.
            std::snprintf(escape, sizeof escape, "\\%03u", unsigned(u));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string OneLine(const std::string& text)
{
    // The result goes into a "--" comment, which a line break would end, leaving the rest of the
    // name to be read as code.
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

} // namespace

std::string NewPluginSource(const std::string& name)
{
    // The name appears twice and needs a different treatment each time: flattened to one line in
    // the comment, quoted as a literal in the panel's title.
    std::string out = "-- ";
    out += OneLine(name);
    out += ": a plugin. This file runs once when the plugin loads (and again on Reload).\n";
    out += "-- See the scripting reference (in the script console, Help > Save the scripting reference...) for "
           "report.*, and Class progress for an example.\n\n";
    // clicks stands outside draw, so it keeps its value from frame to frame and returns to 0 when
    // the file runs again.
    out += "local clicks = 0\n\n";
    out += "plugin.panel{ title = ";
    out += LuauQuote(name);
    out += ", draw = function(ui)\n";
    out += "    ui.text(\"Hello from \" .. plugin.id)\n";
    out += "    if ui.button(\"Click me\") then\n";
    out += "        clicks += 1\n";
    out += "    end\n";
    out += "    ui.text(\"Clicked \" .. clicks .. \" times\")\n";
    out += "end }\n\n";
    out += "plugin.menu{ label = \"Say hello\", run = function()\n";
    out += "    local c = report.class_info()\n";
    out += "    return \"Hello, \" .. c.class\n";
    out += "end }\n";
    return out;
}

std::vector<std::string> SplitList(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    // An empty separator would be found at start itself and never move it on, so the loop would
    // not end. The text is returned whole instead.
    if (separator.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    // start may equal the size after a trailing separator; find then gives npos and the loop stops
    // without adding a piece. Empty pieces are dropped: "a,,b," with "," gives "a" and "b".
    while (start <= text.size()) {
        size_t at = text.find(separator, start);
        size_t stop = at == std::string::npos ? text.size() : at;
        if (stop > start)
            pieces.push_back(text.substr(start, stop - start));
        if (at == std::string::npos)
            break;
        start = at + separator.size();
    }
    return pieces;
}

std::string JoinList(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string out;
    // Pieces aren't escaped, so SplitList gives back the same list only if no piece is empty or
    // contains the separator. ReadOne refuses ids with "," or "|" for that reason.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += separator;
        out += pieces[i];
    }
    return out;
}

} // namespace qv::script
