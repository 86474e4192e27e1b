// Answers read in each dialect, and tool results sent back.
#include <gtest/gtest.h>

#include "ai/conversation.h"

namespace qv::ai {
namespace {

// No tools and an empty system text, so whatever later stands in messages or input was put there
// by the call under test. The account's base address is left as it is by default, since reading
// answers needs none here.
Conversation Make(Provider provider)
{
    Account a;
    a.name = "A";
    a.provider = provider;
    a.model = "m";
    return Conversation(a, {}, "");
}

// Needs at least one turn, because back() on an empty list is undefined. It looks at messages, so
// it is of no use for OpenAI, whose new items are kept in input instead.
std::string Last(const Conversation& c) { return json::ToText(c.messages.items.back()); }

TEST(AiReplies, AnthropicTextToolsTokensAndTurn)
{
    Conversation c = Make(Provider::Anthropic);
    // One string serves both as the answer's content and as the expected turn below, which shows
    // that the content goes back as it came. The second call's input is a string on purpose: the
    // parsed call gets {} while the stored turn still holds "oops".
    const std::string content = R"([{"type":"text","text":"Let me look."},{"type":"tool_use","id":"t1","name":"a","input":{"x":1}},)"
                                R"({"type":"tool_use","id":"t2","name":"b","input":"oops"}])";
    Reply r = c.ReadReply(200, R"({"id":"msg","content":)" + content + R"(,"stop_reason":"max_tokens","usage":{"input_tokens":10,)"
                                   R"("cache_read_input_tokens":5,"cache_creation_input_tokens":2,"output_tokens":7}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "Let me look.");
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].id, "t1");
    EXPECT_EQ(json::ToText(r.calls[0].arguments), R"({"x":1})");
    EXPECT_EQ(json::ToText(r.calls[1].arguments), "{}") << "arguments that are no object become one";
    // 10 fresh tokens + 5 read from the cache + 2 written to it = 17. Counting input_tokens alone
    // would give 10.
    EXPECT_EQ(r.inputTokens, 17) << "cache reads and writes count as input";
    EXPECT_EQ(r.outputTokens, 7);
    // Follows from the stop_reason "max_tokens"; the text and both calls are read all the same.
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(Last(c), R"({"role":"assistant","content":)" + content + "}");
    EXPECT_EQ(c.replies, 1);

    // The answer also lacks a usage member, and that is no error either. The size of 1 below is
    // the turn left by the first read.
    Reply empty = c.ReadReply(200, R"({"content":[],"stop_reason":"end_turn"})");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(c.messages.items.size(), 1u) << "an empty answer appends no turn";
}

// This dialect's state is the id of the last good answer plus the items not yet sent. A good read
// stores the id and empties input, while a failed one leaves both, so the same question can go out
// again.
TEST(AiReplies, OpenAiMessagesCallsAndStatus)
{
    Conversation c = Make(Provider::OpenAI);
    // Puts one item into input; without it, the check that input is empty after the read would
    // hold even if nothing were cleared.
    c.AddUser("Hi", "");
    // The status decides, not the presence of an error member: with "completed" the error is
    // passed over. The two output_text parts join to "AB" across the refusal between them, and the
    // reasoning item adds neither text nor a call.
    Reply r = c.ReadReply(200, R"({"id":"resp_1","status":"completed","error":{"message":"ignored"},"output":[)"
                                   R"({"type":"reasoning","summary":[]},{"type":"message","content":[{"type":"output_text","text":"A"},)"
                                   R"({"type":"refusal","refusal":"no"},{"type":"output_text","text":"B"}]},)"
                                   R"({"type":"function_call","call_id":"c1","name":"f","arguments":"{\"n\":2}"},)"
                                   R"({"type":"function_call","call_id":"c2","name":"g","arguments":""}],)"
                                   R"("usage":{"input_tokens":3,"output_tokens":4}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "AB");
    ASSERT_EQ(r.calls.size(), 2u);
    // Arguments arrive here as JSON inside a string and are parsed a second time. The second
    // call's empty string does not parse and becomes {}.
    EXPECT_EQ(json::ToText(r.calls[0].arguments), R"({"n":2})");
    EXPECT_EQ(json::ToText(r.calls[1].arguments), "{}");
    EXPECT_EQ(r.inputTokens, 3);
    EXPECT_EQ(c.previousResponseId, "resp_1");
    EXPECT_TRUE(c.input.items.empty());

    // This item has to outlive the failed read below, where input is still expected to hold one
    // entry.
    c.AddUser("Again", "");
    Reply failed = c.ReadReply(200, R"({"id":"resp_2","status":"failed","error":{"message":"Server trouble"}})");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "OpenAI said: Server trouble (400).") << "an error in a 200 answer reads as 400";
    EXPECT_EQ(c.previousResponseId, "resp_1") << "a failed read changes nothing";
    EXPECT_EQ(c.input.items.size(), 1u);
    // The counter moves on a failed read too: 1 after the first answer, 2 after this one. It is
    // the exception to what a failure leaves alone.
    EXPECT_EQ(c.replies, 2);
    // An "incomplete" status is still read as an answer, but one that was cut short.
    EXPECT_TRUE(c.ReadReply(200, R"({"id":"resp_3","status":"incomplete","output":[]})").cutShort);
}

TEST(AiReplies, GoogleThoughtsCallsBlocksAndTurn)
{
    Conversation c = Make(Provider::Google);
    // Four kinds of part: a thought, which is kept out of the text; one whose key is "TEXT", which
    // does not count because keys are matched by exact case; signed text, which is shown; and a
    // call. The role "x" is there to be replaced.
    Reply r = c.ReadReply(200, R"({"candidates":[{"content":{"role":"x","parts":[{"text":"thinking","thought":true},)"
                                   R"({"TEXT":"no exact text"},{"text":"Answer","thoughtSignature":"s"},{"functionCall":{"name":"f","args":{"a":"b"}}}]},)"
                                   R"("finishReason":"MAX_TOKENS"}],"usageMetadata":{"promptTokenCount":5,"candidatesTokenCount":6,"thoughtsTokenCount":4}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "Answer");
    ASSERT_EQ(r.calls.size(), 1u);
    // The answer gave the call no id, and none is made up. Results for this dialect are matched by
    // name, as the tool result test shows.
    EXPECT_EQ(r.calls[0].id, "");
    // 6 candidate tokens + 4 thought tokens = 10.
    EXPECT_EQ(r.outputTokens, 10) << "thought tokens count as output";
    EXPECT_TRUE(r.cutShort);
    // All four parts return in their order, including the thought, the signature and the part that
    // gave no text. The role alone differs: "model" is written whatever the answer said.
    EXPECT_EQ(Last(c), R"({"role":"model","parts":[{"text":"thinking","thought":true},{"TEXT":"no exact text"},)"
                       R"({"text":"Answer","thoughtSignature":"s"},{"functionCall":{"name":"f","args":{"a":"b"}}}]})");

    // A candidate without content is a valid, empty answer and still appends a turn with no parts.
    // The Anthropic dialect differs here: its empty answer appends nothing.
    EXPECT_TRUE(c.ReadReply(200, R"({"candidates":[{"finishReason":"STOP"}]})").ok);
    EXPECT_EQ(Last(c), R"({"role":"model","parts":[]})");

    // Counted before the two refused answers, so the last check shows that neither of them left a
    // turn behind.
    size_t turns = c.messages.items.size();
    EXPECT_EQ(c.ReadReply(200, R"({"promptFeedback":{"blockReason":"SAFETY"}})").error, "Gemini gave no answer (blocked: SAFETY).");
    EXPECT_EQ(c.ReadReply(200, R"({"candidates":[]})").error, "Gemini gave no answer.");
    EXPECT_EQ(c.messages.items.size(), turns);
}

TEST(AiReplies, LocalContentToolCallsAndNoChoices)
{
    Conversation c = Make(Provider::Local);
    // Arguments in the three forms a server may send: JSON inside a string, a plain object, and
    // text that does not parse. They read as {"a":1}, {"b":2} and {}. A null content reads as
    // empty text.
    Reply r = c.ReadReply(200, R"({"choices":[{"message":{"role":"x","content":null,"tool_calls":[{"id":"c1","function":)"
                                   R"({"name":"f","arguments":"{\"a\":1}"}},{"id":"c2","function":{"name":"g","arguments":{"b":2}}},)"
                                   R"({"id":"c3","function":{"name":"h","arguments":"not json"}}]},"finish_reason":"length"}],)"
                                   R"("usage":{"prompt_tokens":8,"completion_tokens":9}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "");
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(json::ToText(r.calls[0].arguments), R"({"a":1})");
    EXPECT_EQ(json::ToText(r.calls[1].arguments), R"({"b":2})");
    EXPECT_EQ(json::ToText(r.calls[2].arguments), "{}");
    // "length" is this dialect's finish_reason for an answer that ran into its token limit.
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(r.inputTokens, 8);
    // The stored turn keeps content as null instead of turning it into "", and the role "x"
    // becomes "assistant". A fragment is searched for, so the form of the stored calls is left
    // open here.
    EXPECT_NE(Last(c).find(R"("role":"assistant","content":null,"tool_calls")"), std::string::npos) << Last(c);
    EXPECT_EQ(c.ReadReply(200, R"({"choices":[]})").error, "The server gave no answer.");
}

TEST(AiReplies, ErrorAnswersInEveryDialect)
{
    // An error object in a 200 answer is reported as 400, even where the body names its own code,
    // as the Google row does with 500. Other statuses stand as they are, and 404 and 429 add a
    // sentence of advice. A body that is no JSON object is quoted whole with the status it came
    // with, so "[1,2]" reads as an error although it parses.
    struct Case {
        Provider provider;
        int status;
        std::string body, error;
    } cases[] = {
        {Provider::Anthropic, 200, R"({"type":"error","error":{"message":"Overloaded"}})", "Anthropic said: Overloaded (400)."},
        {Provider::Anthropic, 429, R"({"type":"error","error":{"message":"Rate limited"}})",
            "Anthropic said: Rate limited (429). Too many requests, or no credit left: wait a minute, or check the "
            "account's credit and limits."},
        {Provider::Google, 200, R"({"error":{"code":500,"message":"Internal"}})", "Gemini said: Internal (400)."},
        {Provider::Local, 200, "not json", "The local server said: not json (200)."},
        {Provider::Local, 200, "[1,2]", "The local server said: [1,2] (200)."},
        {Provider::OpenAI, 404, R"({"error":{"message":"No such model"}})",
            "OpenAI said: No such model (404). Check the model's name (Refresh models gives the ones this key can use) "
            "and the address."},
    };
    for (const Case& c : cases) {
        // A fresh conversation for each row, so that a turn wrongly stored by one case can't be
        // taken for another's.
        Conversation conversation = Make(c.provider);
        Reply r = conversation.ReadReply(c.status, c.body);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(conversation.messages.items.empty());
    }
}

TEST(AiToolResults, EachDialectsForm)
{
    // The first result succeeds, has an id and carries a picture; the second fails, has no id and
    // no picture. The picture is four bytes, which Base64 turns into "iVBORw==". The hex escape
    // ends at the P, as that is no hex digit.
    const std::vector<ToolResult> results = {{"c1", "view_report", "Page 1", false, "\x89PNG"}, {"", "pupil_next", "No", true, ""}};
    Conversation a = Make(Provider::Anthropic);
    a.AddToolResults(results);
    // The picture sits inside its own result, next to the text, and a failure is told by is_error.
    // The empty id is written out, not dropped.
    EXPECT_EQ(Last(a), R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"c1","content":[{"type":"text","text":)"
                       R"("Page 1"},{"type":"image","source":{"type":"base64","media_type":"image/png","data":"iVBORw=="}}]},)"
                       R"({"type":"tool_result","tool_use_id":"","content":[{"type":"text","text":"No"}],"is_error":true}]})");

    Conversation o = Make(Provider::OpenAI);
    o.AddToolResults(results);
    // The output member holds text alone, so the picture follows in a user item that names the
    // tool. It comes after both outputs, not between them. A failure is told by the "Error: " put
    // before the text.
    EXPECT_EQ(json::ToText(o.input), R"([{"type":"function_call_output","call_id":"c1","output":"Page 1"},)"
                                     R"({"type":"function_call_output","call_id":"","output":"Error: No"},)"
                                     R"({"role":"user","content":[{"type":"input_text","text":"The picture view_report gave:"},)"
                                     R"({"type":"input_image","image_url":"data:image/png;base64,iVBORw=="}]}])");

    Conversation g = Make(Provider::Google);
    g.AddToolResults(results);
    // Results are matched by name, so an empty id is left out. A failure puts its text under
    // "error" instead of "result". The picture is a part of the same turn, placed after the
    // responses.
    EXPECT_EQ(Last(g), R"({"role":"user","parts":[{"functionResponse":{"name":"view_report","id":"c1","response":{"result":)"
                       R"("Page 1"}}},{"functionResponse":{"name":"pupil_next","response":{"error":"No"}}},)"
                       R"({"inlineData":{"mimeType":"image/png","data":"iVBORw=="}}]})");

    Conversation l = Make(Provider::Local);
    // Two pictures show the order: both tool messages come first, at 0 and 1, then a user message
    // for each picture, at 2 and 3. Writing each picture straight after its result would part the
    // second tool message from the first.
    std::vector<ToolResult> two = {{"c1", "p", "A", false, "\x89PNG"}, {"c2", "q", "B", false, "\x89PNG"}};
    l.AddToolResults(two);
    ASSERT_EQ(l.messages.items.size(), 4u);
    EXPECT_EQ(json::ToText(l.messages.items[0]), R"({"role":"tool","tool_call_id":"c1","content":"A"})");
    EXPECT_EQ(json::ToText(l.messages.items[1]), R"({"role":"tool","tool_call_id":"c2","content":"B"})");
    EXPECT_EQ(l.messages.items[2].GetExact("content").items[0].GetString("text"), "The picture p gave:");
    EXPECT_EQ(l.messages.items[3].GetExact("content").items[0].GetString("text"), "The picture q gave:");

    // No results must append nothing at all, not even an empty turn.
    l.AddToolResults({});
    EXPECT_EQ(l.messages.items.size(), 4u);
}

TEST(AiReplies, IntOfAndParseOr)
{
    json::Value v;
    // The integer is read from the front of a number: 4.9 gives 4, and 1e3 gives 1 because the
    // exponent is not applied. A conversion through double would give 1000 there. A string gives 0
    // even when it holds digits, and so does null.
    ASSERT_TRUE(json::Parse(R"([12,-3,4.9,"7",null,1e3])", v));
    EXPECT_EQ(IntOf(v.items[0]), 12);
    EXPECT_EQ(IntOf(v.items[1]), -3);
    EXPECT_EQ(IntOf(v.items[2]), 4);
    EXPECT_EQ(IntOf(v.items[3]), 0);
    EXPECT_EQ(IntOf(v.items[4]), 0);
    EXPECT_EQ(IntOf(v.items[5]), 1);
    // The fallback is for text that does not parse, not for a type other than the fallback's own:
    // "[1]" stays an array, while "{" gives the object back.
    EXPECT_EQ(ParseOr("[1]", json::MakeObject()).type, json::TypeArray);
    EXPECT_EQ(ParseOr("{", json::MakeObject()).type, json::TypeObject);
}

} // namespace
} // namespace qv::ai
