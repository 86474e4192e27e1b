// The tools: listing them for the access level, calling one, and the shape
// of a call's result.
#include "mcp/tools.h"

#include <map>
#include <set>

#include "mcp/protocol_server.h"

namespace qv::mcp {

using json::MakeArray;
using json::MakeBool;
using json::MakeObject;
using json::MakeString;
using json::Value;

const char* LevelName(int level)
{
    switch (level) {
    case LevelRead: return "Read";
    case LevelEdit: return "Edit";
    case LevelFiles: return "Files";
    default: return "Off";
    }
}

ToolOutcome TextOutcome(std::string text, bool isError)
{
    ToolOutcome outcome;
    outcome.isError = isError;
    outcome.parts.push_back({std::move(text), ""});
    return outcome;
}

// Two commands can end up with one tool name: "a.b" and "a-b" both give "a_b". CallTool then runs
// whichever was registered first.
std::string ToolName(const std::string& commandName)
{
    std::string name = commandName;
    for (char& c : name)
        if (c == '.' || c == '-')
            c = '_';
    return name;
}

std::string FirstLine(const std::string& text)
{
    size_t feed = text.find('\n');
    return feed == std::string::npos ? text : text.substr(0, feed) + " ...";
}

// An empty string means allowed. ListTools and CallTool both ask here, so what is listed and what
// may run follow one rule.
std::string Server::RefusalReason(const cmd::Command& command) const
{
    return cmd::AiRefusal(command, level);
}

// The test for LevelOff isn't covered by the comparison: a tool whose own level is 0 would
// otherwise pass at level 0.
static bool ToolAllowed(int level, const Tool& tool)
{
    return level != LevelOff && level >= tool.level;
}

// Built anew from the current level at each call, commands first and then the extra tools. A
// command that RefusalReason turns down is left out altogether.
Value Server::ListTools() const
{
    Value list = MakeArray();
    if (registry)
        for (const cmd::Command& command : registry->commands) {
            if (!RefusalReason(command).empty())
                continue;
            Value schema;
            json::Parse(cmd::ParamSchema(command.params), schema);
            Value annotations = MakeObject();
            annotations.Set("readOnlyHint", MakeBool(command.readOnly));
            // MCP clients take a missing destructiveHint as true, so a command that changes
            // something states false outright. For a read-only tool the hint has no meaning.
            if (!command.readOnly)
                annotations.Set("destructiveHint", MakeBool(false));
            Value tool = MakeObject();
            tool.Set("name", MakeString(ToolName(command.name)));
            tool.Set("title", MakeString(command.title));
            tool.Set("description", MakeString(command.description));
            tool.Set("inputSchema", std::move(schema));
            tool.Set("annotations", std::move(annotations));
            list.Push(std::move(tool));
        }
    for (const Tool& extra : tools) {
        if (!ToolAllowed(level, extra))
            continue;
        Value annotations = MakeObject();
        annotations.Set("readOnlyHint", MakeBool(extra.level == LevelRead));
        Value tool = MakeObject();
        tool.Set("name", MakeString(extra.name));
        tool.Set("title", MakeString(extra.title));
        tool.Set("description", MakeString(extra.description));
        tool.Set("inputSchema", extra.inputSchema);
        tool.Set("annotations", std::move(annotations));
        list.Push(std::move(tool));
    }
    return list;
}

// Looks among the extra tools first, so one of them hides a command with the same tool name. A
// refusal or a bad argument comes back as a result with isError set, which the client can read; an
// unknown name gives a null Value and no log entry.
Value Server::CallTool(const Value& params)
{
    std::string toolName = params.GetExact("name").AsString();
    const Value& arguments = params.GetExact("arguments");
    bool hasArguments = arguments.type != json::TypeNull;
    LogEntry entry{clientName, toolName, "", false};

    if (hasArguments && arguments.type != json::TypeObject)
        return ToolResult(TextOutcome("The arguments must be an object of settings.", true), entry);

    for (const Tool& extra : tools) {
        if (extra.name != toolName)
            continue;
        if (!ToolAllowed(level, extra))
            return ToolResult(TextOutcome(extra.title + " needs AI access set to " + LevelName(extra.level) + ". " + hint,
                true), entry);
        // Works on a copy because params is const. Names are restored in the top-level text
        // values; text inside nested objects or arrays reaches the handler as it came.
        Value restored = hasArguments ? arguments : MakeObject();
        if (restoreNames)
            for (Value& value : restored.values)
                if (value.type == json::TypeString)
                    value.text = restoreNames(value.text);
        return ToolResult(extra.handler(restored), entry);
    }

    const cmd::Command* found = nullptr;
    if (registry)
        for (const cmd::Command& command : registry->commands)
            if (ToolName(command.name) == toolName) {
                found = &command;
                break;
            }
    if (!found)
        return Value();
    std::string reason = RefusalReason(*found);
    if (!reason.empty())
        return ToolResult(TextOutcome(reason + " " + hint, true), entry);
    // A copy: the command may register commands again while it runs.
    cmd::Command command = *found;
    return ToolResult(RunCommand(command, arguments), entry);
}

// Turns the JSON members into the text pairs a command takes, runs it and makes its result a text
// outcome. A nested object or array is refused before beforeCommand is called, so nothing has been
// opened by then.
ToolOutcome Server::RunCommand(const cmd::Command& command, const Value& arguments)
{
    cmd::Pairs pairs;
    std::set<std::string> texts; // the members given as text, whose names are restored
    for (size_t i = 0; i < arguments.keys.size() && i < arguments.values.size(); i++) {
        const Value& value = arguments.values[i];
        const std::string& key = arguments.keys[i];
        switch (value.type) {
        case json::TypeNull:
            break; // the command's default applies
        case json::TypeString:
            pairs[key] = value.text;
            texts.insert(key);
            break;
        case json::TypeBool:
        case json::TypeNumber:
            pairs[key] = value.text;
            // If a key comes twice, the later value wins: after text and then a number, the key
            // must no longer count as text or the number would go through restoreNames.
            texts.erase(key);
            break;
        default:
            return TextOutcome("The setting \"" + key + "\" must be a number, true/false or text.", true);
        }
    }
    // Runs before the names are restored. A key it adds isn't in texts, so its value is left as
    // set here.
    if (choosePupil)
        choosePupil(command, pairs);
    if (restoreNames)
        for (auto& [key, text] : pairs)
            if (texts.count(key))
                text = restoreNames(text);

    if (!command.readOnly && beforeCommand)
        beforeCommand(command);
    // Raised around the run and lowered after the catch, so a command that throws can't leave the
    // depth one too high.
    registry->macroDepth++;
    cmd::AskedBy asked(*registry, cmd::Asker::Assistant, level == LevelFiles);
    cmd::Result result;
    try {
        result = registry->Run(command.name, pairs);
    } catch (...) {
        // The undo group opened above must still close.
        result = {false, ""};
    }
    registry->macroDepth--;
    if (!command.readOnly && afterCommand)
        afterCommand(command, result);

    std::string text = result.text;
    // An empty text would tell the client nothing, so the outcome itself is put into words.
    if (text.empty())
        text = result.ok ? "Done." : "It failed.";
    return TextOutcome(std::move(text), !result.ok);
}

// Builds the content array in the order of the parts and logs the call. Text goes through
// hideNames before it is used, so the log entry gets the hidden form too.
Value Server::ToolResult(const ToolOutcome& outcome, LogEntry entry)
{
    Value content = MakeArray();
    bool resultSet = false;
    for (const ToolPart& part : outcome.parts) {
        Value item = MakeObject();
        if (!part.image.empty() || part.makeImage) {
            if (!part.makeImage) {
                item = ImageItem(part.image);
            } else if (!pictures_) {
                // With no list to collect pictures in, the picture is made here and now, on the
                // calling thread.
                item = ImageItem(part.makeImage());
            } else {
                // Made when the answer is sent, on its connection's thread.
                auto pending = picturesPending_;
                ++*pending;
                // A shared_ptr runs its deleter even for a null pointer, when the last copy goes.
                // The count therefore drops once per picture, whether it was made or thrown away
                // unsent. The deleter holds its own copy of pending and of pictureDone, so it
                // doesn't reach back into the server.
                std::shared_ptr<void> token(nullptr, [pending, done = pictureDone](void*) {
                    --*pending;
                    if (done)
                        done();
                });
                // The place is numbered by the list's size before the push, so it equals the
                // picture's index: the first gets 0.
                PendingPicture picture{PicturePlace(pictures_->size()), part.makeImage, part.imageBytes, std::move(token)};
                item = MakeString(picture.place);
                pictures_->push_back(std::move(picture));
            }
            // Stands in until a text part comes. Picture then text logs the text's first line;
            // text then picture keeps the text.
            if (!resultSet && entry.result.empty())
                entry.result = "(a picture)";
        } else {
            std::string text = hideNames ? hideNames(part.text) : part.text;
            if (!resultSet) {
                entry.result = FirstLine(text);
                resultSet = true;
            }
            item.Set("type", MakeString("text"));
            item.Set("text", MakeString(std::move(text)));
        }
        content.Push(std::move(item));
    }
    Value result = MakeObject();
    result.Set("content", std::move(content));
    result.Set("isError", MakeBool(outcome.isError));
    entry.ok = !outcome.isError;
    if (log)
        log(entry);
    return result;
}

} // namespace qv::mcp
