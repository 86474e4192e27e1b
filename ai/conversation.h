// A running exchange with one AI account: the turns so far, kept as the
// provider's own JSON so that what the service sent goes back unchanged,
// the request for the next answer in the provider's dialect, and the
// reading of its answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ai/http_call.h"
#include "ai/provider.h"
#include "core/json.h"

namespace qv::ai {

struct Tool {
    std::string name;
    std::string description;
    json::Value parameters; // a JSON schema object
};

struct ToolCall {
    std::string id; // "" when the dialect gives none
    std::string name;
    json::Value arguments; // always an object once read
};

struct Reply {
    bool ok = false;
    std::string text;
    std::vector<ToolCall> calls;
    int64_t inputTokens = 0;
    int64_t outputTokens = 0;
    std::string error;
    bool cutShort = false; // stopped at the token limit
};

struct ToolResult {
    std::string id;
    std::string name;
    std::string text;
    bool isError = false;
    std::string picture; // PNG bytes; "" for none
};

class Conversation {
public:
    Conversation(Account account, std::vector<Tool> tools, std::string system);

    // The teacher's words, with a PNG picture or "".
    void AddUser(const std::string& text, const std::string& picture);
    // The next request; the conversation is unchanged.
    HttpCall MakeRequest(bool stream) const;
    // Reads a finished request's answer and appends the AI's turn.
    Reply ReadReply(int status, const std::string& body);
    // One result per call, in the calls' order.
    void AddToolResults(const std::vector<ToolResult>& results);

    Account account;
    std::vector<Tool> tools;
    std::string system;
    json::Value messages = json::MakeArray(); // Anthropic, Google, local
    json::Value input = json::MakeArray();    // OpenAI: items not yet sent
    std::string previousResponseId;           // OpenAI: the last reply's id
    int replies = 0;
};

std::string PngDataUrl(const std::string& png);
// A tool schema without the members Google refuses, at every depth.
json::Value GeminiSchema(const json::Value& schema);

// The text parsed as JSON of any type, or fallback.
json::Value ParseOr(const std::string& text, const json::Value& fallback);
// A number's whole part; 0 for any other type.
int64_t IntOf(const json::Value& value);

} // namespace qv::ai
