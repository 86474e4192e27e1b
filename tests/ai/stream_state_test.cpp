// Streams of the four dialects put back together, in pieces of every size.
#include <gtest/gtest.h>

#include <random>

#include "ai/conversation.h"
#include "ai/stream_state.h"

namespace qv::ai {
namespace {

// One answer in three forms: the bytes as they arrive, the plain reply that Finish has to build
// from them, and the text collected while streaming. The tests below share these rows, so a change
// to one reaches several of them.
struct Dialect {
    Provider provider;
    std::string stream, reply, text;
};

// Built once, on the first call, and shared by reference. Anthropic's usage is merged: input stays
// 10 while output goes from 1 to 12. OpenAI's reply is the response inside its completed event.
// Google's neighbouring plain texts join, but a call, a thought or a signature keeps parts apart.
// Local tool calls arrive with index 1 before 0 and come out in index order, with the argument
// pieces "{\"a\"" and ":1}" joined.
const std::vector<Dialect>& Dialects()
{
    static const std::vector<Dialect> dialects = {
        {Provider::Anthropic,
            "event: message_start\n"
            R"(data: {"type":"message_start","message":{"id":"m1","type":"message","role":"assistant","model":"c","content":[],)"
            R"("stop_reason":null,"usage":{"input_tokens":10,"output_tokens":1}}})" "\n\n"
            ": a comment\nevent: ping\ndata: {\"type\":\"ping\"}\n\n"
            R"(data: {"type":"content_block_start","index":0,"content_block":{"type":"thinking","thinking":"","signature":""}})" "\n"
            R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"Hmm"}})" "\n"
            R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"signature_delta","signature":"sig"}})" "\n"
            R"(data: {"type":"content_block_stop","index":0})" "\n"
            R"(data: {"type":"content_block_start","index":1,"content_block":{"type":"text","text":""}})" "\n"
            R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"Hello "}})" "\n"
            R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"there"}})" "\n"
            R"(data: {"type":"content_block_stop","index":1})" "\n"
            R"(data: {"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"t1","name":"f","input":{}}})" "\n"
            R"(data: {"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"{\"a\":"}})" "\n"
            R"(data: {"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"1}"}})" "\n"
            R"(data: {"type":"content_block_stop","index":2})" "\n"
            R"(data: {"type":"message_delta","delta":{"stop_reason":"tool_use","stop_sequence":null},"usage":{"output_tokens":12}})" "\n"
            "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n",
            R"({"id":"m1","type":"message","role":"assistant","model":"c","content":[{"type":"thinking","thinking":"Hmm",)"
            R"("signature":"sig"},{"type":"text","text":"Hello there"},{"type":"tool_use","id":"t1","name":"f","input":{"a":1}}],)"
            R"("stop_reason":"tool_use","usage":{"input_tokens":10,"output_tokens":12}})",
            "Hello there"},
        {Provider::OpenAI,
            "event: response.created\n"
            R"(data: {"type":"response.created","response":{"id":"r1","status":"in_progress","output":[]}})" "\n\n"
            "event: response.output_text.delta\n"
            R"(data: {"type":"response.output_text.delta","delta":"Hello "})" "\n\n"
            "event: response.function_call_arguments.delta\n"
            R"(data: {"type":"response.function_call_arguments.delta","delta":"{}"})" "\n\n"
            "event: response.output_text.delta\ndata: {\"delta\":\"there\"}\n\n"
            "event: response.completed\n"
            R"(data: {"type":"response.completed","response":{"id":"r1","status":"completed","output":[{"type":"message",)"
            R"("content":[{"type":"output_text","text":"Hello there"}]}],"usage":{"input_tokens":3,"output_tokens":2}}})" "\n\n",
            R"({"id":"r1","status":"completed","output":[{"type":"message","content":[{"type":"output_text","text":"Hello there"}]}],)"
            R"("usage":{"input_tokens":3,"output_tokens":2}})",
            "Hello there"},
        {Provider::Google,
            R"(data: {"candidates":[{"content":{"parts":[{"text":"Plan","thought":true}],"role":"model"}}]})" "\n\n"
            R"(data: {"candidates":[{"content":{"parts":[{"text":"Hello "}],"role":"model"}}]})" "\n\n"
            R"(data: {"candidates":[{"content":{"parts":[{"text":"there"}],"role":"model"}}]})" "\n\n"
            R"(data: {"candidates":[{"content":{"parts":[{"functionCall":{"name":"f","args":{"a":1}}}],"role":"model"}}]})" "\n\n"
            R"(data: {"candidates":[{"content":{"parts":[{"text":"!"},{"text":"?","thoughtSignature":"s"}],"role":"model"},)"
            R"("finishReason":"STOP"}],"usageMetadata":{"promptTokenCount":4,"candidatesTokenCount":3}})" "\n\n",
            R"({"candidates":[{"content":{"role":"model","parts":[{"text":"Plan","thought":true},{"text":"Hello there"},)"
            R"({"functionCall":{"name":"f","args":{"a":1}}},{"text":"!"},{"text":"?","thoughtSignature":"s"}]},"finishReason":"STOP"}],)"
            R"("usageMetadata":{"promptTokenCount":4,"candidatesTokenCount":3}})",
            "Hello there!"},
        {Provider::Local,
            R"(data: {"choices":[{"index":0,"delta":{"role":"assistant","content":""},"finish_reason":null}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{"content":"Hello "},"finish_reason":null}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{"content":"there"},"finish_reason":null}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{"tool_calls":[{"index":1,"id":"c2","type":"function","function":{"name":"g","arguments":""}}]}}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"c1","function":{"name":"f","arguments":"{\"a\""}}]}}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":":1}"}}]}}]})" "\n\n"
            R"(data: {"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})" "\n\n"
            R"(data: {"choices":[],"usage":{"prompt_tokens":5,"completion_tokens":6}})" "\n\n"
            "data: [DONE]\n\n",
            R"({"choices":[{"message":{"role":"assistant","content":"Hello there","tool_calls":[{"id":"c1","type":"function",)"
            R"("function":{"name":"f","arguments":"{\"a\":1}"}},{"id":"c2","type":"function","function":{"name":"g","arguments":""}}]},)"
            R"("finish_reason":"tool_calls"}],"usage":{"prompt_tokens":5,"completion_tokens":6}})",
            "Hello there"},
    };
    return dialects;
}

// Gives the same stream with the other line ending. Fed a byte at a time, the CR and the LF then
// arrive in separate pieces.
std::string WithCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Feeds everything in one call and leaves Finish to the caller, who can still look at the state or
// feed more.
StreamState Fed(Provider provider, const std::string& bytes)
{
    StreamState s(provider);
    s.Feed(bytes.data(), bytes.size());
    return s;
}

// Where the pieces are cut must not matter, as a network may split anywhere, even inside a field
// name or a JSON string. Each dialect runs with both line endings.
TEST(AiStream, EachDialectComesBackAsItsPlainReplyInAnyPieces)
{
    // A fixed seed gives the same cuts on every run, so a failure can be repeated.
    std::mt19937 random(47);
    for (const Dialect& d : Dialects())
        for (const std::string& stream : {d.stream, WithCrlf(d.stream)})
            for (int round = 0; round < 40; round++) {
                StreamState s(d.provider);
                size_t at = 0;
                while (at < stream.size()) {
                    // Round 0 feeds single bytes, which tries every possible cut. The other rounds
                    // take 1 to 40 bytes, never more than are left.
                    size_t n = std::min(stream.size() - at, (size_t)(round == 0 ? 1 : 1 + random() % 40));
                    EXPECT_TRUE(s.Feed(stream.data() + at, n));
                    at += n;
                    // After each piece the text has to be a prefix of the final one. A reader may
                    // already have shown it, so nothing may be taken back or reordered.
                    EXPECT_EQ(d.text.substr(0, s.text.size()), s.text) << "text only grows";
                }
                EXPECT_EQ(s.Finish(), d.reply) << (int)d.provider;
                EXPECT_EQ(s.text, d.text);
            }
}

TEST(AiStream, AnsweredStreamsReadLikePlainReplies)
{
    for (const Dialect& d : Dialects()) {
        Account a;
        a.provider = d.provider;
        Conversation c(a, {}, "");
        // Joins the two halves: the reply rebuilt from the stream goes through the same ReadReply
        // as a plain answer and has to be accepted as one.
        Reply r = c.ReadReply(200, Fed(d.provider, d.stream).Finish());
        EXPECT_TRUE(r.ok) << r.error;
        // A Google text part with a signature isn't shown while streaming, but is read.
        EXPECT_EQ(r.text, d.provider == Provider::Google ? d.text + "?" : d.text);
        EXPECT_GT(r.inputTokens, 0);
    }
}

TEST(AiStream, PlainBodiesAndBlanksAreReturnedAsTheyCame)
{
    // Bodies that are no stream: an object after blanks, an array, blanks alone, and nothing. They
    // return byte for byte, leading white space included.
    for (std::string body : {std::string("  \r\n{\"a\":1}"), std::string("[1]"), std::string(" \t\r\n"), std::string()}) {
        StreamState s = Fed(Provider::Local, body);
        EXPECT_EQ(s.Finish(), body);
        EXPECT_EQ(s.text, "");
    }
    // A proxy's error page or plain text is no stream either, whatever its first letter.
    for (std::string body : {std::string("<html><body>Bad gateway</body></html>"), std::string("error code: 1015"),
             std::string("Forbidden")}) {
        StreamState s(Provider::Google);
        // A byte at a time is the hard case, since the choice between stream and plain body has to
        // be made from a beginning. "error code" starts with the same letter as "event", so the
        // first letter can't settle it.
        for (char c : body) s.Feed(&c, 1);
        EXPECT_FALSE(s.streamed);
        EXPECT_EQ(s.Finish(), body);
    }
    StreamState split(Provider::Local);
    // "da" may still grow into "data:", so the choice has to wait.
    split.Feed("da", 2);
    EXPECT_FALSE(split.decided) << "two bytes can't tell yet";
    // The rest completes the field name, and with it the body is known to be a stream.
    split.Feed("ta: [DONE]\n", 11);
    EXPECT_TRUE(split.streamed);
    // A server that ignored the stream flag: its JSON, read as such.
    EXPECT_EQ(Fed(Provider::Anthropic, "{\"content\":[]}").Finish(), "{\"content\":[]}");
}

TEST(AiStream, LinesFieldsAndEventNames)
{
    // The last line has no LF: never handled.
    StreamState s = Fed(Provider::OpenAI, "event: response.output_text.delta\ndata: {\"delta\":\"a\"}\n"
                                          "data:{\"delta\":\"b\"}\n\n"
                                          "data: {\"delta\":\"c\"}\n" // no name, no type
                                          "event:    response.output_text.delta\ndata: {\"delta\":\"d\"}");
    // "a" counts through its event name. "b" follows under the same name, with no space after its
    // colon. The blank line then ends the event and its name, so "c" has neither name nor type and
    // is dropped.
    EXPECT_EQ(s.text, "ab");
    // The event line before it was complete and is already handled; just the unfinished data line
    // waits here.
    EXPECT_EQ(s.pending, "data: {\"delta\":\"d\"}");
    // The line end alone releases "d", which still belongs to the event name read before it.
    s.Feed("\n", 1);
    EXPECT_EQ(s.text, "abd");

    // "[DONE]" is taken with or without the space, and id and retry lines are passed over. These
    // lines prove a stream, but they hold no answer.
    StreamState done = Fed(Provider::Local, "data:[DONE]\ndata: [DONE]\nid: 1\nretry: 5\n");
    EXPECT_TRUE(done.streamed);
    EXPECT_EQ(done.Finish(), kIncompleteReply) << "nothing set a reply up";
    // Pins the length of the message, so a change to its wording has to be made here as well.
    EXPECT_EQ(std::string(kIncompleteReply).size(), 66u);
}

TEST(AiStream, AnthropicIndexesAndToolInput)
{
    const std::string start = R"(data: {"type":"message_start","message":{"id":"m"}})" "\n";
    // Ends the answer. Without it Finish would give kIncompleteReply and the blocks could not be
    // compared.
    const std::string stop = "data: {\"type\":\"message_stop\"}\n";
    // Index 0 never starts and is filled with {}, so that the block at 1 keeps its place. That
    // block's input arrives as the unfinished {"a": and becomes {}, replacing the {"k":0} of its
    // start. Block 2 gets no input pieces and keeps its {"k":0}. Indexes 5000 and -1 are ignored,
    // so a number in the stream can't make the list grow at will.
    StreamState s = Fed(Provider::Anthropic,
        start + R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"early"}})" "\n"
                R"(data: {"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"t","name":"f","input":{"k":0}}})" "\n"
                R"(data: {"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\"a\":"}})" "\n"
                R"(data: {"type":"content_block_stop","index":1})" "\n"
                R"(data: {"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"u","name":"g","input":{"k":0}}})" "\n"
                R"(data: {"type":"content_block_stop","index":2})" "\n"
                R"(data: {"type":"content_block_start","index":5000,"content_block":{"type":"text","text":""}})" "\n"
                R"(data: {"type":"content_block_start","index":-1,"content_block":{"type":"text","text":""}})" "\n"
                R"(data: {"type":"content_block_delta","index":-1,"delta":{"type":"text_delta","text":"x"}})" "\n"
            + stop);
    EXPECT_EQ(s.text, "") << "a delta before its block's start is ignored";
    EXPECT_EQ(s.Finish(), R"({"id":"m","content":[{},{"type":"tool_use","id":"t","name":"f","input":{}},)"
                          R"({"type":"tool_use","id":"u","name":"g","input":{"k":0}}]})");
}

TEST(AiStream, LocalToolCallIndexesOutsideTheRangeAreIgnored)
{
    // 100000 and -2 leave no trace, not even a gap in the list. The call without an index is taken
    // as the first, and its missing type is filled in as "function". Content is null because no
    // text came. There is no [DONE] either: a finish_reason is enough to end the answer.
    StreamState s = Fed(Provider::Local,
        R"(data: {"choices":[{"delta":{"tool_calls":[{"index":100000,"id":"x","function":{"name":"big"}},{"index":-2}]}}]})" "\n"
        R"(data: {"choices":[{"delta":{"tool_calls":[{"id":"c","function":{"name":"f","arguments":"{}"}}]},"finish_reason":"tool_calls"}]})" "\n");
    EXPECT_EQ(s.Finish(), R"({"choices":[{"message":{"role":"assistant","content":null,"tool_calls":[{"id":"c","type":"function",)"
                          R"("function":{"name":"f","arguments":"{}"}}]},"finish_reason":"tool_calls"}]})");
}

TEST(AiStream, WithoutItsLastEventAStreamIsIncompleteButItsTextStays)
{
    for (const Dialect& d : Dialects()) {
        // Everything up to the last event that ends the answer.
        std::string cut = d.stream;
        // Tried in turn until one is found, and each dialect's stream holds just one of them.
        // rfind takes the last place it occurs.
        for (const char* end : {"event: message_stop", "event: response.completed", "data: [DONE]", "\"finishReason\""}) {
            size_t at = cut.rfind(end);
            if (at == std::string::npos) continue;
            // Goes back to the start of the line, because Google's finishReason stands in the
            // middle of its data. Cutting right there would leave half an event instead of
            // removing the whole one.
            cut = cut.substr(0, cut.rfind('\n', at) + 1);
            break;
        }
        // Local streams end in two ways, and taking away [DONE] alone would leave the
        // finish_reason, which already completes the answer. Both have to go.
        if (d.provider == Provider::Local) cut = cut.substr(0, cut.find(R"(data: {"choices":[{"index":0,"delta":{},"finish_reason")"));
        StreamState s = Fed(d.provider, cut);
        EXPECT_EQ(s.Finish(), kIncompleteReply) << (int)d.provider;
        // What was streamed before the break stays readable in text, even though Finish reports
        // the reply as incomplete.
        EXPECT_FALSE(s.text.empty());
    }
}

TEST(AiStream, ErrorEventsBecomeTheReply)
{
    // Anthropic and Google errors come back with the event's own spacing. An OpenAI error event is
    // wrapped in an "error" member, while a failed response has its inner error lifted out, or {}
    // if it has none. That gives ReadReply the shape it knows from plain error answers. In the
    // last row a normal end follows the error, and the error still wins.
    struct Case {
        Provider provider;
        std::string stream, reply;
    } cases[] = {
        {Provider::Anthropic,
            "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{}}\n\nevent: error\n"
            "data: {\"type\": \"error\", \"error\": {\"message\": \"Overloaded\"}}\n\n",
            "{\"type\": \"error\", \"error\": {\"message\": \"Overloaded\"}}"},
        {Provider::OpenAI, "event: error\ndata: {\"type\":\"error\",\"code\":\"server_error\",\"message\":\"Busy\"}\n\n",
            R"({"error":{"type":"error","code":"server_error","message":"Busy"}})"},
        {Provider::OpenAI, "data: {\"type\":\"response.failed\",\"response\":{\"error\":{\"message\":\"Failed\"}}}\n",
            R"({"error":{"message":"Failed"}})"},
        {Provider::OpenAI, "data: {\"type\":\"response.failed\",\"response\":{}}\n", R"({"error":{}})"},
        {Provider::Google, "data: {\"error\": {\"code\": 503, \"message\": \"Busy\"}}\n", "{\"error\": {\"code\": 503, \"message\": \"Busy\"}}"},
        {Provider::Local, "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\ndata: {\"error\":{\"message\":\"Gone\"}}\n"
            "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n",
            R"({"error":{"message":"Gone"}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fed(c.provider, c.stream).Finish(), c.reply) << c.stream;
}

TEST(AiStream, AGoogleQuestionRefusedInAStreamIsReadAsBlocked)
{
    // No candidate ever arrives, yet the stream is not incomplete: the feedback is kept in the
    // reply, and ReadReply gives the same message as for a plain blocked answer.
    StreamState s = Fed(Provider::Google, "data: {\"promptFeedback\":{\"blockReason\":\"SAFETY\"},\"usageMetadata\":{}}\n\n");
    Account a;
    a.provider = Provider::Google;
    Conversation c(a, {}, "");
    EXPECT_EQ(c.ReadReply(200, s.Finish()).error, "Gemini gave no answer (blocked: SAFETY).");
}

TEST(AiStream, AnAnswerPastItsLimitIsRefused)
{
    StreamState s(Provider::Local);
    // A little over 1 MiB a line: 2^20 letters plus the JSON around them.
    const std::string line = "data: {\"choices\":[{\"delta\":{\"content\":\"" + std::string(1 << 20, 'x') + "\"}}]}\n";
    bool more = true;
    int pieces = 0;
    // The cap of 100 ends the loop if the limit never takes hold, so the test fails instead of
    // filling memory.
    while (more && pieces < 100) {
        more = s.Feed(line.data(), line.size());
        pieces++;
    }
    EXPECT_FALSE(more);
    // 63 lines are taken and the 64th is refused; by then the letters alone come to 64 MiB.
    EXPECT_EQ(pieces, 64);
    EXPECT_EQ(s.Finish(), kTooLargeReply);
    // The refusal is final: after it even a single byte is turned down, so a caller can stop
    // reading at the first false.
    EXPECT_FALSE(s.Feed("x", 1));
}

} // namespace
} // namespace qv::ai
