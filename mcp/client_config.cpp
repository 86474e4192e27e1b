/*
 * Adds one server entry to a client's JSON settings text and lists the settings files to edit.
 * AddToClientConfig works on text alone: it parses the old text, falls back to merging objects
 * pasted one after another, sets the entry's command and args, and writes the whole document out
 * again. The caller gets the outcome through ok, changed and message. ClaudeDesktopConfigsIn
 * checks folders, not files, so a path it gives may name a file that doesn't exist yet.
 */
#include "mcp/client_config.h"

#include <algorithm>
#include <system_error>

#include "core/file_names.h"

namespace qv::mcp {

namespace fs = std::filesystem;

static constexpr const char* kServers = "mcpServers";
static constexpr const char* kFileName = "claude_desktop_config.json";

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static bool OnlyBlanks(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsBlank);
}

static size_t SkipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        at++;
    return at;
}

// The end (one past the closing bracket) of the object or array that starts
// at text[start]; npos when the text ends first. Brackets inside strings
// don't count.
static size_t ContainerEnd(std::string_view text, size_t start)
{
    // Both kinds of bracket share one count, so mismatched pairs pass here and are left for the
    // JSON parser to refuse. For {"a":"}"} from 0, the brace at 6 is inside a string and the one
    // at 8 brings the count to 0, giving 9.
    int depth = 0;
    for (size_t i = start; i < text.size(); i++) {
        char c = text[i];
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote doesn't end the
            // string.
            for (i++; i < text.size() && text[i] != '"'; i++)
                if (text[i] == '\\')
                    i++;
            continue;
        }
        if (c == '{' || c == '[')
            depth++;
        else if ((c == '}' || c == ']') && --depth == 0)
            return i + 1;
    }
    return std::string_view::npos;
}

// Hand-edited files sometimes hold two objects pasted one after the other,
// with or without a comma between them: read them as one, merged.
static bool ReadPastedObjects(std::string_view text, json::Value& merged)
{
    bool first = true;
    size_t at = 0;
    for (;;) {
        // Succeeds only after at least one object. Past this check a non-blank character is left,
        // so text[at] below is in range.
        if (OnlyBlanks(text.substr(at)))
            return !first;
        at = SkipBlanks(text, at);
        if (text[at] == ',') {
            // After a comma another object must follow: {"a":1}, with nothing behind it is
            // refused.
            at = SkipBlanks(text, at + 1);
            if (at == text.size())
                return false;
        }
        if (text[at] != '{')
            return false;
        size_t end = ContainerEnd(text, at);
        if (end == std::string_view::npos)
            return false;
        json::Value object;
        if (!json::Parse(text.substr(at, end - at), object) || object.type != json::TypeObject)
            return false;
        if (first)
            merged = std::move(object);
        else
            MergeObject(merged, object);
        first = false;
        at = end;
    }
}

void MergeObject(json::Value& target, const json::Value& source)
{
    // Server lists are joined one level deep: {"mcpServers":{"a":1}} and {"mcpServers":{"b":2}}
    // keep both a and b, while a server named in both takes source's value whole.
    for (size_t i = 0; i < source.keys.size(); i++) {
        const std::string& key = source.keys[i];
        const json::Value& value = source.values[i];
        json::Value* mine = target.FindExact(key);
        if (mine && key == kServers && mine->type == json::TypeObject && value.type == json::TypeObject) {
            for (size_t j = 0; j < value.keys.size(); j++)
                mine->Set(value.keys[j], value.values[j]);
        } else {
            target.Set(key, value);
        }
    }
}

std::string JsonErrorPlace(std::string_view text, size_t offset, std::string_view message)
{
    offset = std::min(offset, text.size());
    int line = 1, column = 1;
    for (size_t i = 0; i < offset; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            line++;
            column = 1;
        } else if (c < 0x80 || c > 0xBF) {
            // Bytes 0x80 to 0xBF continue a UTF-8 character and add no column: after "é", two
            // bytes, the column is 2, not 3.
            column++;
        }
    }
    // The parser's own position is cut off, since line and column replace it. The text sought is
    // 13 characters long, so shorter messages can't hold it.
    if (message.size() > 12)
        if (size_t cut = message.find(" at character"); cut != std::string_view::npos)
            message = message.substr(0, cut);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + std::string(message) + ")";
}

ConfigEdit AddToClientConfig(std::string_view oldText, const std::string& name, const std::string& command,
    const std::vector<std::string>& args)
{
    ConfigEdit edit;
    json::Value document = json::MakeObject();
    if (!OnlyBlanks(oldText)) {
        std::string error;
        size_t stop = 0;
        json::Value parsed;
        // error and stop stay those of this first parse, so a failure is placed in the whole text
        // even after the pasted reading was tried.
        if (json::Parse(oldText, parsed, &error, &stop)) {
            if (parsed.type != json::TypeObject) {
                edit.message = "Claude Desktop's settings file isn't a JSON object, so it was left alone.";
                return edit;
            }
            document = std::move(parsed);
        } else if (ReadPastedObjects(oldText, document)) {
            edit.joined = true;
        } else {
            edit.message = "Claude Desktop's settings file isn't valid JSON at " + JsonErrorPlace(oldText, stop, error)
                + ", so it was left alone. Fix it (or delete it to start again), then try once more.";
            return edit;
        }
    }

    json::Value* servers = document.FindExact(kServers);
    if (servers && servers->type != json::TypeObject) {
        edit.message = std::string("Claude Desktop's settings file has \"") + kServers
            + "\" that isn't an object, so it was left alone.";
        return edit;
    }
    if (!servers) {
        document.Set(kServers, json::MakeObject());
        servers = document.FindExact(kServers);
    }

    json::Value argsJson = json::MakeArray();
    for (const std::string& arg : args)
        argsJson.Push(json::MakeString(arg));

    json::Value* entry = servers->FindExact(name);
    const bool had = entry != nullptr;
    if (entry && entry->type == json::TypeObject) {
        const json::Value* oldArgs = entry->FindExact("args");
        // Compared before the Sets below overwrite the old values. Args are compared as JSON text,
        // so their order counts.
        edit.changed = entry->GetExact("command").AsString() != command || !oldArgs
            || json::ToText(*oldArgs) != json::ToText(argsJson);
        // Other members of the entry, such as "env", are kept.
        entry->Set("command", json::MakeString(command));
        entry->Set("args", argsJson);
    } else {
        json::Value fresh = json::MakeObject();
        fresh.Set("command", json::MakeString(command));
        fresh.Set("args", argsJson);
        servers->Set(name, std::move(fresh));
        edit.changed = true;
    }
    // Joined text must be written even when the entry was already right, because the file still
    // holds the separate blocks.
    edit.changed = edit.changed || edit.joined;

    json::WritePretty(edit.text, document);
    edit.text += '\n';
    edit.ok = true;
    const char* word = !edit.changed ? "Already set up:" : had ? "Updated" : "Added";
    edit.message = std::string(word) + " \"" + name + "\" in Claude Desktop's settings"
        + (edit.joined ? " (two blocks pasted one after the other were joined)" : "") + ".";
    return edit;
}

static bool IsFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<fs::path> ClaudeDesktopConfigsIn(const fs::path& roaming, const fs::path& packages)
{
    std::vector<fs::path> files;
    if (IsFolder(roaming / "Claude"))
        files.push_back(roaming / "Claude" / kFileName);
    if (!packages.empty()) {
        std::error_code ec;
        // A folder that can't be opened or read ends the loop through ec, and the files found so
        // far are kept.
        for (fs::directory_iterator it(packages, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string folder = Utf8FromPath(it->path().filename());
            const fs::path claude = it->path() / "LocalCache" / "Roaming" / "Claude";
            if (folder.starts_with("Claude_") && IsFolder(claude))
                files.push_back(claude / kFileName);
        }
    }
    if (files.empty())
        files.push_back(roaming / "Claude" / kFileName);
    return files;
}

} // namespace qv::mcp
