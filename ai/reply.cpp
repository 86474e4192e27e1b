// Reading an answer in each dialect, and sending tool results back.
#include "ai/conversation.h"

#include "ai/error_text.h"
#include "core/base64.h"

namespace qv::ai {

namespace {

json::Value Str(std::string text) { return json::MakeString(std::move(text)); }

// Only a member of exactly this name is read, whatever its type. AsString turns a true into the
// text "true", which the test of "thought" in ReadGoogle relies on.
std::string TextOf(const json::Value& object, std::string_view name) { return object.GetExact(name).AsString(); }

// An error is told by the type "error" or by an "error" member that is an object, so "error": null
// passes. For OpenAI an error object beside "completed" is let through, while one beside any other
// status counts.
bool IsErrorAnswer(Provider provider, const json::Value& v)
{
    if (TextOf(v, "type") == "error") return true;
    if (v.GetExact("error").type != json::TypeObject) return false;
    // The Responses interface sends "error": null or an object beside a
    // completed answer.
    return provider != Provider::OpenAI || TextOf(v, "status") != "completed";
}

// Text blocks are joined in order and tool_use blocks become calls. Blocks of other types add
// nothing to the reply but stay in the turn, because MakeRequest sends the whole of messages back
// with the next question.
void ReadAnthropic(Conversation& c, json::Value& v, Reply& reply)
{
    const json::Value& content = v.GetExact("content");
    if (content.type == json::TypeArray) {
        for (const json::Value& block : content.items) {
            std::string type = TextOf(block, "type");
            if (type == "text") reply.text += TextOf(block, "text");
            else if (type == "tool_use") reply.calls.push_back({TextOf(block, "id"), TextOf(block, "name"), block.GetExact("input")});
        }
        // An answer without blocks leaves messages as it was, so no assistant turn with an empty
        // content is sent later.
        if (!content.items.empty()) {
            // Moved, not copied: the answer is read once and dropped.
            json::Value turn = json::MakeObject();
            turn.Set("role", Str("assistant"));
            // content refers into v, so this move must come after the loop that reads the blocks.
            // FindExact can't give null here: the type check above has shown that the member is
            // there.
            turn.Set("content", std::move(*v.FindExact("content")));
            c.messages.Push(std::move(turn));
        }
    }
    reply.cutShort = TextOf(v, "stop_reason") == "max_tokens";
    const json::Value& usage = v.GetExact("usage");
    // Anthropic counts cached input apart from input_tokens, so the three are added: 20 fresh,
    // 1000 read from the cache and 0 written to it give 1020.
    reply.inputTokens = IntOf(usage.GetExact("input_tokens")) + IntOf(usage.GetExact("cache_read_input_tokens"))
        + IntOf(usage.GetExact("cache_creation_input_tokens"));
    reply.outputTokens = IntOf(usage.GetExact("output_tokens"));
}

// The server holds the earlier turns. Remembering the id and emptying input means the next request
// carries only what AddUser and AddToolResults add after this answer. ReadReply gets here only for
// a readable answer, so after a failed one input still holds the unanswered items.
void ReadOpenAi(Conversation& c, const json::Value& v, Reply& reply)
{
    c.previousResponseId = TextOf(v, "id");
    c.input = json::MakeArray();
    const json::Value& output = v.GetExact("output");
    for (const json::Value& item : output.items) {
        std::string type = TextOf(item, "type");
        if (type == "message") {
            for (const json::Value& part : item.GetExact("content").items)
                if (TextOf(part, "type") == "output_text") reply.text += TextOf(part, "text");
        } else if (type == "function_call") {
            // The call_id is kept because AddToolResults must send the same one back to pair the
            // output with its call. Arguments come as JSON text here, and text that doesn't parse
            // becomes an empty object.
            reply.calls.push_back({TextOf(item, "call_id"), TextOf(item, "name"),
                ParseOr(TextOf(item, "arguments"), json::MakeObject())});
        }
    }
    reply.cutShort = TextOf(v, "status") == "incomplete";
    const json::Value& usage = v.GetExact("usage");
    reply.inputTokens = IntOf(usage.GetExact("input_tokens"));
    reply.outputTokens = IntOf(usage.GetExact("output_tokens"));
}

// Only the first candidate is read. With none, reply.error is set, false is returned and messages
// stays untouched, so the question has no model turn after it.
bool ReadGoogle(Conversation& c, json::Value& v, Reply& reply)
{
    const json::Value& candidates = v.GetExact("candidates");
    if (candidates.type != json::TypeArray || candidates.items.empty()) {
        // A blockReason of SAFETY gives "Gemini gave no answer (blocked: SAFETY)."; without a
        // reason the sentence just ends.
        std::string reason = TextOf(v.GetExact("promptFeedback"), "blockReason");
        reply.error = "Gemini gave no answer" + (reason.empty() ? std::string(".") : " (blocked: " + reason + ").");
        return false;
    }
    // Looked up again as mutable, because its content is moved out below. The finishReason and
    // usageMetadata lie outside that content, so they can still be read afterwards.
    json::Value& candidate = v.FindExact("candidates")->items[0];
    json::Value turn;
    if (json::Value* content = candidate.FindExact("content"); content && content->type == json::TypeObject)
        turn = std::move(*content);
    else
        turn = json::MakeObject();
    // Role and parts are put right even when the content was missing, since this turn goes back to
    // the service among the contents of the next request.
    turn.Set("role", Str("model"));
    if (turn.GetExact("parts").type != json::TypeArray) turn.Set("parts", json::MakeArray());
    for (const json::Value& part : turn.GetExact("parts").items) {
        if (part.Find("functionCall")) {
            const json::Value& call = part.GetExact("functionCall");
            reply.calls.push_back({TextOf(call, "id"), TextOf(call, "name"), call.GetExact("args")});
        } else if (part.Find("text")) {
            // Thoughts are left out of the text for the user but remain in the turn.
            if (TextOf(part, "thought") != "true") reply.text += TextOf(part, "text");
        }
    }
    c.messages.Push(std::move(turn));
    reply.cutShort = TextOf(candidate, "finishReason") == "MAX_TOKENS";
    const json::Value& usage = v.GetExact("usageMetadata");
    reply.inputTokens = IntOf(usage.GetExact("promptTokenCount"));
    // Thinking is counted apart from the answer and both are output: 300 and 120 give 420.
    reply.outputTokens = IntOf(usage.GetExact("candidatesTokenCount")) + IntOf(usage.GetExact("thoughtsTokenCount"));
    return true;
}

// Works like ReadGoogle, on the chat completions format: the first choice becomes the assistant
// turn, and an answer without choices sets reply.error and adds nothing.
bool ReadLocal(Conversation& c, json::Value& v, Reply& reply)
{
    const json::Value& choices = v.GetExact("choices");
    if (choices.type != json::TypeArray || choices.items.empty()) {
        reply.error = "The server gave no answer.";
        return false;
    }
    json::Value& choice = v.FindExact("choices")->items[0];
    json::Value message;
    if (json::Value* m = choice.FindExact("message"); m && m->type == json::TypeObject)
        message = std::move(*m);
    else
        message = json::MakeObject();
    message.Set("role", Str("assistant"));
    reply.text = TextOf(message, "content");
    for (const json::Value& item : message.GetExact("tool_calls").items) {
        const json::Value& fn = item.GetExact("function");
        const json::Value& arguments = fn.GetExact("arguments");
        // Arguments are taken both as a ready object and as JSON text.
        reply.calls.push_back({TextOf(item, "id"), TextOf(fn, "name"),
            arguments.type == json::TypeObject ? arguments : ParseOr(arguments.AsString(), json::MakeObject())});
    }
    // Pushed only after the loop, which reads the calls out of message.
    c.messages.Push(std::move(message));
    reply.cutShort = TextOf(choice, "finish_reason") == "length";
    const json::Value& usage = v.GetExact("usage");
    reply.inputTokens = IntOf(usage.GetExact("prompt_tokens"));
    reply.outputTokens = IntOf(usage.GetExact("completion_tokens"));
    return true;
}

} // namespace

// Only text that fails to parse gives the fallback. Valid JSON of another type, such as 5, is
// returned as it is, which is why ReadReply still checks the type of each call's arguments.
json::Value ParseOr(const std::string& text, const json::Value& fallback)
{
    json::Value v;
    return json::Parse(text, v) ? v : fallback;
}

// Reads the leading whole number from the number's own text, without floating point: 12.9 gives
// 12, and anything that isn't a JSON number gives 0.
int64_t IntOf(const json::Value& value)
{
    if (value.type != json::TypeNumber) return 0;
    const std::string& t = value.text;
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    // Counts are far below the limit; a longer run of digits stops growing.
    uint64_t n = 0;
    // Before a step n is at most 922337203685477579, so the step gives at most
    // 9223372036854775799. That fits int64_t and can be negated without overflow.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; i++)
        if (n < (uint64_t)INT64_MAX / 10) n = n * 10 + (uint64_t)(t[i] - '0');
    return negative ? -(int64_t)n : (int64_t)n;
}

// Sorts out failures first, then lets the provider's reader fill the reply and add the assistant's
// turn. A failed answer is counted in replies too, but leaves messages, input and
// previousResponseId as they were.
Reply Conversation::ReadReply(int status, const std::string& body)
{
    replies++;
    Reply reply;
    json::Value v;
    bool object = json::Parse(body, v) && v.type == json::TypeObject;
    bool errorAnswer = object && IsErrorAnswer(account.provider, v);
    if (status != 200 || !object || errorAnswer) {
        // An error object that came with status 200 is passed on as 400, so ErrorText doesn't see
        // a success. A 200 whose body isn't a JSON object keeps its 200.
        reply.error = ErrorText(account.provider, status == 200 && errorAnswer ? 400 : status, body, "");
        return reply;
    }
    switch (account.provider) {
    case Provider::Anthropic: ReadAnthropic(*this, v, reply); break;
    case Provider::OpenAI: ReadOpenAi(*this, v, reply); break;
    case Provider::Google:
        if (!ReadGoogle(*this, v, reply)) return reply;
        break;
    default:
        if (!ReadLocal(*this, v, reply)) return reply;
        break;
    }
    // Whoever runs a tool can count on an object: a missing input, or arguments that parsed to a
    // number, become an empty one.
    for (ToolCall& call : reply.calls)
        if (call.arguments.type != json::TypeObject) call.arguments = json::MakeObject();
    reply.ok = true;
    return reply;
}

// Belongs after the ReadReply that gave the calls, since each result is paired with its call by
// id, or by name for Google. No results add no turn at all.
void Conversation::AddToolResults(const std::vector<ToolResult>& results)
{
    if (results.empty()) return;
    // For the two dialects whose result items get no error mark of their own; the failure has to
    // be told in the text.
    auto errorText = [](const ToolResult& r) { return r.isError ? "Error: " + r.text : r.text; };
    switch (account.provider) {
    case Provider::Anthropic: {
        json::Value blocks = json::MakeArray();
        for (const ToolResult& r : results) {
            json::Value content = json::MakeArray();
            json::Value text = json::MakeObject();
            text.Set("type", Str("text"));
            text.Set("text", Str(r.text));
            content.Push(std::move(text));
            // A tool_result can hold pictures itself, so the picture stays beside the text of the
            // call that made it.
            if (!r.picture.empty()) {
                json::Value source = json::MakeObject();
                source.Set("type", Str("base64"));
                source.Set("media_type", Str("image/png"));
                source.Set("data", Str(Base64(r.picture)));
                json::Value image = json::MakeObject();
                image.Set("type", Str("image"));
                image.Set("source", std::move(source));
                content.Push(std::move(image));
            }
            json::Value block = json::MakeObject();
            block.Set("type", Str("tool_result"));
            block.Set("tool_use_id", Str(r.id));
            block.Set("content", std::move(content));
            if (r.isError) block.Set("is_error", json::MakeBool(true));
            blocks.Push(std::move(block));
        }
        json::Value turn = json::MakeObject();
        turn.Set("role", Str("user"));
        turn.Set("content", std::move(blocks));
        messages.Push(std::move(turn));
        break;
    }
    case Provider::OpenAI:
        for (const ToolResult& r : results) {
            json::Value item = json::MakeObject();
            item.Set("type", Str("function_call_output"));
            item.Set("call_id", Str(r.id));
            item.Set("output", Str(errorText(r)));
            input.Push(std::move(item));
        }
        // Pictures follow in a second loop, as user messages, so that none comes between two
        // outputs. Two results with one picture give output, output, user message.
        for (const ToolResult& r : results)
            if (!r.picture.empty()) AddUser("The picture " + r.name + " gave:", r.picture);
        break;
    case Provider::Google: {
        json::Value parts = json::MakeArray();
        for (const ToolResult& r : results) {
            json::Value response = json::MakeObject();
            response.Set(r.isError ? "error" : "result", Str(r.text));
            json::Value fr = json::MakeObject();
            fr.Set("name", Str(r.name));
            // Sent only when the call came with an id; otherwise the name alone ties the response
            // to it.
            if (!r.id.empty()) fr.Set("id", Str(r.id));
            fr.Set("response", std::move(response));
            json::Value part = json::MakeObject();
            part.Set("functionResponse", std::move(fr));
            parts.Push(std::move(part));
        }
        // The pictures go into the same turn, after all the function responses.
        for (const ToolResult& r : results)
            if (!r.picture.empty()) {
                json::Value data = json::MakeObject();
                data.Set("mimeType", Str("image/png"));
                data.Set("data", Str(Base64(r.picture)));
                json::Value part = json::MakeObject();
                part.Set("inlineData", std::move(data));
                parts.Push(std::move(part));
            }
        json::Value turn = json::MakeObject();
        turn.Set("role", Str("user"));
        turn.Set("parts", std::move(parts));
        messages.Push(std::move(turn));
        break;
    }
    default:
        for (const ToolResult& r : results) {
            json::Value turn = json::MakeObject();
            turn.Set("role", Str("tool"));
            turn.Set("tool_call_id", Str(r.id));
            turn.Set("content", Str(errorText(r)));
            messages.Push(std::move(turn));
        }
        // The chat format wants the tool turns directly after the assistant turn that made the
        // calls, so the user turns with pictures must wait until all of them are in.
        for (const ToolResult& r : results)
            if (!r.picture.empty()) AddUser("The picture " + r.name + " gave:", r.picture);
        break;
    }
}

} // namespace qv::ai
