// The Model Context Protocol server: one JSON-RPC 2.0 message, or a batch,
// in; the HTTP status and JSON text to send back out. It knows the handshake
// protocol versions (negotiated by "initialize", then carried in a header)
// and the stateless newest one (the version in every request's "_meta",
// repeated in headers). Runs only on the user-interface thread, one request
// at a time; it keeps nothing per client but the last client's name.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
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

// Requests one batch may hold, and the most an answer may carry: a batch of
// millions, or one whose answers add up to hundreds of megabytes, would
// hold the program up for seconds and take gigabytes.
inline constexpr size_t kMaxBatch = 64;
inline constexpr size_t kMaxReplyBytes = size_t(32) << 20;
// What a body may take once read, beside its own text: a value takes about
// a hundred bytes however briefly it is written, so a body of many small
// ones would take sixty times its size. Past this much it isn't read; real
// requests need a small part of it.
inline constexpr size_t kReadFloorBytes = size_t(4) << 20;
inline constexpr size_t kReadBytesPerByte = 1;
inline constexpr const char* kTooManyValues = "The request holds too many values to be read: send fewer at once.";

// A picture an answer carries, made off the user-interface thread: encoding
// one takes far longer than drawing it. The body holds place, a JSON string,
// where the picture's content item goes.
struct PendingPicture {
    std::string place;
    std::function<std::string()> make; // the PNG in base64; any thread
    size_t bytes = 0;                  // the most it can come to
    std::shared_ptr<void> token;       // counts it among the server's pictures pending
};

struct Answer {
    int status = 200; // 200, 202, 400 or 404
    std::string body; // compact JSON; empty with 202
    std::vector<PendingPicture> pictures; // in body order
};

// Makes the answer's pictures and puts each in its place; one that would
// take the body past kMaxReplyBytes is left out with a sentence instead.
void FinishAnswer(Answer& answer);
// A tool result's content item for a PNG in base64.
json::Value ImageItem(std::string data);
// What stands in an answer's body for its nth picture not made yet.
std::string PicturePlace(size_t n);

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

class Server;

// One request body answered, perhaps over several frames: a single message
// in one step, a batch an element at a time, so that a long batch leaves
// the window drawing between its steps.
class Exchange {
public:
    // Reads the body; touches no server, so it may run on any thread.
    Exchange(std::string_view body, CallContext context);
    // Answers more on the server's thread: at least one element, then more
    // while more() says so (always, when it is empty). True once answer is
    // ready.
    bool Step(Server& server, const std::function<bool()>& more = {});
    Answer answer;

private:
    bool StepBatch(Server& server, const std::function<bool()>& more);
    Answer Single(Server& server);
    CallContext context_;
    json::Value message_;
    bool done_ = false;
    size_t next_ = 0;    // the batch element to answer next
    size_t replies_ = 0; // replies written to the batch's body so far
};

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

    // The one entry: a request body and what its headers said, answered at
    // once (an Exchange taken to its end, its pictures made).
    Answer Handle(std::string_view body, const CallContext& context);
    // Pictures made for answers and not yet encoded, on any thread.
    int PicturesPending() const { return *picturesPending_; }
    // Called, from any thread, when a pending picture is done with.
    std::function<void()> pictureDone;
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
    friend class Exchange;
    json::Value FinishResult(json::Value result, bool stateless, bool cacheable) const;
    ToolOutcome RunCommand(const cmd::Command& command, const json::Value& arguments);
    // While an Exchange answers: where the pictures of its tool results go
    // (made at once when none).
    std::vector<PendingPicture>* pictures_ = nullptr;
    std::shared_ptr<std::atomic<int>> picturesPending_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace qv::mcp
