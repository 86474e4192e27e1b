// Server-sent events of the four dialects put back together into the one
// JSON reply the service would have sent without streaming, with the text
// so far for windows to show. Whether an answer is a stream is judged from
// its first bytes (a field of server-sent events), so error bodies, a
// proxy's error page and servers that ignore the stream flag are read as
// they came. No lock of its own: the job's lock guards it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "ai/provider.h"
#include "core/json.h"

namespace qv::ai {

// Larger answers are refused: an address that streams for ever can't fill memory.
inline constexpr size_t kMostAnswer = 64u * 1024 * 1024;
// Content blocks and tool calls past this index are ignored.
inline constexpr int64_t kMostIndex = 1023;

// What Finish gives when the answer broke off: {"error":{"message":...}}.
extern const char* const kIncompleteReply;
extern const char* const kTooLargeReply;

class StreamState {
public:
    explicit StreamState(Provider provider = Provider::Anthropic) : provider(provider) {}

    // One piece of the body as it arrived. False once the answer has grown
    // past kMostAnswer: the rest is not wanted.
    bool Feed(const char* bytes, size_t count);
    // The reply for the readers; the state is left as it was.
    std::string Finish();
    // Frees what only Finish needed once its reply is taken; the text stays.
    void Forget();
    // Whether anything but blanks has arrived.
    bool Began() const { return began; }
    bool TooLarge() const { return tooLarge; }

    Provider provider;
    std::string pending; // stream bytes after the last whole line
    std::string raw;     // a plain answer's bytes (a stream's are not kept once judged)
    std::string text;    // the visible text so far
    std::string event;   // the current event name
    bool decided = false; // judged plain or stream
    bool streamed = false;
    json::Value assembled;
    std::vector<std::string> toolInput; // Anthropic: each block's input pieces
    std::string errorReply;

private:
    void OnLine(std::string_view line);
    void OnEvent(const std::string& name, std::string_view data);
    void OnAnthropic(const std::string& kind, const json::Value& data, std::string_view dataText);
    void OnOpenAi(const std::string& kind, const json::Value& data);
    void OnGoogle(const json::Value& data);
    void OnLocal(const json::Value& data);

    bool began = false;
    bool finished = false;     // the dialect's last event came
    bool sawCandidate = false; // Google: a candidate arrived
    bool tooLarge = false;
    size_t received = 0;
};

} // namespace qv::ai
