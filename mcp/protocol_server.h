// The Model Context Protocol server: one JSON-RPC 2.0 message, or a batch,
// in; the HTTP status and JSON text to send back out. It knows the handshake
// protocol versions (negotiated by "initialize", then carried in a header)
// and the stateless newest one (the version in every request's "_meta",
// repeated in headers). Runs only on the user-interface thread, one request
// at a time; it keeps nothing per client but the last client's name.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "mcp/command_registry.h"
#include "mcp/tools.h"

namespace qv::mcp {

inline constexpr const char* kStatelessVersion = "2026-07-28";
inline constexpr const char* kFallbackVersion = "2025-11-25";

// Newest first; all but the first are the handshake versions.
const std::vector<std::string>& SupportedVersions();
bool IsHandshakeVersion(std::string_view version); // byte for byte

// What the HTTP side tells the server about a request.
struct CallContext {
    bool overHttp = true; // false for the stdio bridge's requests
    bool hasProtocolVersion = false;
    std::string protocolVersion;
    std::string mcpMethod;
    std::string mcpName;
};

struct Answer {
    int status = 200; // 200, 202, 400 or 404
    std::string body; // compact JSON; empty with 202
};

// One tool call, for the AI log.
struct LogEntry {
    std::string program; // the client's name
    std::string call;    // the tool name as the client wrote it
    std::string result;  // the first line of the outcome
    bool ok = false;
};

// {"jsonrpc":"2.0","id":id or null,"error":{"code","message","data"}}; "data"
// only when data isn't null.
json::Value ErrorReply(const json::Value* id, int code, const std::string& message,
    const json::Value& data = json::Value::Null());
json::Value ResultReply(const json::Value& id, json::Value result);
json::Value Capabilities();
// "name version", the name alone, or "" for anything but an object.
std::string ClientName(const json::Value& clientInfo);
// "=?base64?...?=" decoded; anything else, or broken base64, unchanged.
std::string DecodeHeaderValue(const std::string& value);

class Server {
public:
    Server(cmd::Registry* registry, std::string name, std::string title, std::string version);

    int level = LevelEdit; // the access level in force; the owner sets it
    std::string instructions; // left out when empty
    std::string hint = "The person can change this in the program."; // after every refusal of a tool
    std::vector<Tool> tools; // extra tools, in the order added
    // Around a command that changes something; on every text going out in a
    // tool result and every text argument coming in; after every tool call.
    std::function<void(const cmd::Command&)> beforeCommand;
    std::function<void(const cmd::Command&, const cmd::Result&)> afterCommand;
    std::function<std::string(const std::string&)> hideNames;
    std::function<std::string(const std::string&)> restoreNames;
    std::function<void(const LogEntry&)> log;
    // A command's arguments as the client wrote them, before the names in its
    // texts are restored: where a text stands for exactly one pupil, the owner
    // may give that pupil by number instead.
    std::function<void(const cmd::Command&, cmd::Pairs&)> choosePupil;
    cmd::Registry* registry; // not owned
    std::string name, title, version;
    std::string clientName; // kept until a later request names another

    // The one entry: a request body and what its headers said.
    Answer Handle(std::string_view body, const CallContext& context);
    // One request that has an id; status starts at 200 and becomes 404 for
    // a method a stateless request can't have.
    json::Value Dispatch(const json::Value& request, bool stateless, int& status);
    json::Value ServerInfo() const;

    // The "tools/list" array, worked out afresh each time.
    json::Value ListTools() const;
    // The "tools/call" result; null when no tool has the name.
    json::Value CallTool(const json::Value& params);
    // "" when the command may be offered and run at the current level.
    std::string RefusalReason(const cmd::Command& command) const;
    // The result object of a call; hands the finished entry to the log hook.
    json::Value ToolResult(const ToolOutcome& outcome, LogEntry entry);

private:
    json::Value FinishResult(json::Value result, bool stateless, bool cacheable) const;
    ToolOutcome RunCommand(const cmd::Command& command, const json::Value& arguments);
};

} // namespace qv::mcp
