/*
 * Takes an HTTP body piece by piece and rebuilds from a stream the single JSON answer that
 * Conversation::ReadReply reads. Feed decides from the first bytes whether the body is an event
 * stream and cuts it into lines; OnLine hands each data line to OnEvent, and that to the method of
 * the provider. Those methods collect the visible words in text and the whole answer in assembled.
 * Finish comes after the last Feed and returns the answer, the plain body or an error. Forget
 * drops the buffers, so it must come after Finish.
 */
#include "ai/stream_state.h"

#include "ai/conversation.h"

namespace qv::ai {

// Both texts hold an "error" object and no status, so IsErrorAnswer takes them for errors with
// each provider, even when the HTTP status was 200.
const char* const kIncompleteReply = "{\"error\":{\"message\":\"The answer stopped before it was complete.\"}}";
const char* const kTooLargeReply = "{\"error\":{\"message\":\"The reply was too large.\"}}";

namespace {

bool Has(const json::Value& object, std::string_view name) { return object.Find(name) != nullptr; }
std::string TextOf(const json::Value& object, std::string_view name) { return object.GetExact(name).AsString(); }

// The object's member of exactly that name, appended as null when missing.
json::Value& Member(json::Value& object, std::string_view name)
{
    if (json::Value* found = object.FindExact(name)) return *found;
    object.Set(std::string(name), json::Value());
    // Set appends a new name at the end, so this is the member just added. Adding another member
    // to the same object may move it, so OnGoogle and OnLocal add outer members only once they are
    // done with the inner references.
    return object.values.back();
}

// Whatever stands in the way is converted: a value that isn't an object is replaced by an empty
// one, and a member that isn't a string becomes its text before the piece is added.
void AppendText(json::Value& object, std::string_view name, const std::string& text)
{
    if (object.type != json::TypeObject) object = json::MakeObject();
    if (json::Value* found = object.FindExact(name)) {
        if (found->type != json::TypeString) *found = json::MakeString(found->AsString());
        found->text += text;
    } else {
        object.Set(std::string(name), json::MakeString(text));
    }
}

// Makes sure there is an items[0] to return, replacing a value that isn't an array.
json::Value& FirstItem(json::Value& array)
{
    if (array.type != json::TypeArray) array = json::MakeArray();
    if (array.items.empty()) array.items.push_back(json::MakeObject());
    return array.items[0];
}

// 1 when the body begins with a field of server-sent events, 0 when it
// can't (JSON, and error pages of proxies in HTML or plain text), -1 while
// too little has come to tell.
int Judge(std::string_view head)
{
    int judged = 0;
    for (std::string_view field : {"data:", "event:", "id:", "retry:", ":"}) {
        if (head.starts_with(field)) return 1;
        // One field that could still match is enough to wait: "da" gives -1, "data: x" gives 1,
        // and "{" or "<html" gives 0.
        if (head.size() < field.size() && field.starts_with(head)) judged = -1;
    }
    return judged;
}

// The index comes from the server and decides how far arrays grow, so without the upper limit one
// small event could ask for a huge allocation.
bool GoodIndex(int64_t index) { return index >= 0 && index <= kMostIndex; }

} // namespace

// False means the answer has passed kMostAnswer, and each later call says so again. A piece may
// end anywhere, even inside a line.
bool StreamState::Feed(const char* bytes, size_t count)
{
    if (tooLarge) return false;
    received += count;
    // The limit counts the bytes received, event framing included, not the size of the finished
    // answer.
    if (received > kMostAnswer) {
        tooLarge = true;
        raw.clear();
        raw.shrink_to_fit();
        pending.clear();
        return false;
    }
    if (!decided) {
        raw.append(bytes, count);
        size_t first = raw.find_first_not_of(" \t\r\n");
        // Only blanks so far. They are kept in raw and the question stays open, as it does below
        // when Judge gives -1.
        if (first == std::string::npos) return true;
        began = true;
        int judged = Judge(std::string_view(raw).substr(first));
        if (judged < 0) return true;
        decided = true;
        streamed = judged > 0;
        if (!streamed) return true;
        // A stream's bytes live on only in what is made of them.
        pending = std::move(raw);
        // A moved-from string has no promised content, so it is emptied explicitly.
        raw.clear();
    } else if (!streamed) {
        raw.append(bytes, count);
        return true;
    } else {
        pending.append(bytes, count);
    }
    // Only whole lines are handled: from "data: a\ndat" the first goes to OnLine and "dat" waits
    // for the next piece. The lines are views into pending, so the erase has to come after the
    // loop.
    size_t start = 0;
    for (size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1) {
        std::string_view line(pending.data() + start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        OnLine(line);
    }
    pending.erase(0, start);
    return true;
}

// An event name holds until the next empty line. Each data line is handled as an event of its own
// and isn't joined with the next, so it must hold complete JSON. The fields "id:" and "retry:" are
// passed over.
void StreamState::OnLine(std::string_view line)
{
    if (line.empty()) {
        event.clear();
    } else if (line[0] == ':') {
        // a comment
    } else if (line.starts_with("event:")) {
        line.remove_prefix(6);
        while (!line.empty() && line[0] == ' ') line.remove_prefix(1);
        event = std::string(line);
    } else if (line.starts_with("data:")) {
        line.remove_prefix(5);
        if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
        OnEvent(event, line);
    }
}

void StreamState::OnEvent(const std::string& name, std::string_view dataText)
{
    // Checked before parsing, because this end mark isn't JSON. Only the local dialect takes it as
    // the end; the others finish by their own events.
    if (dataText == "[DONE]") {
        if (provider == Provider::Local) finished = true;
        return;
    }
    json::Value data;
    // Data that can't be read is skipped without an error. If it was the closing event, finished
    // stays false and Finish reports the answer as incomplete.
    if (!json::Parse(dataText, data) || data.type != json::TypeObject) return;
    if (provider != Provider::Anthropic && data.GetExact("error").type == json::TypeObject) {
        errorReply = std::string(dataText);
        return;
    }
    std::string kind = TextOf(data, "type");
    // The type inside the data goes before the name on the event line, which serves only when
    // there is none.
    if (kind.empty()) kind = name;
    switch (provider) {
    case Provider::Anthropic: OnAnthropic(kind, data, dataText); break;
    case Provider::OpenAI: OnOpenAi(kind, data); break;
    case Provider::Google: OnGoogle(data); break;
    default: OnLocal(data); break;
    }
}

// message_start brings the message without its blocks, the content_block events fill content by
// index, and message_delta adds the stop reason and the final usage. Only message_stop sets
// finished.
void StreamState::OnAnthropic(const std::string& kind, const json::Value& data, std::string_view dataText)
{
    if (kind == "error") {
        errorReply = std::string(dataText);
        return;
    }
    if (kind == "message_start") {
        assembled = data.GetExact("message");
        if (assembled.type != json::TypeObject) assembled = json::MakeObject();
        assembled.Set("content", json::MakeArray());
        return;
    }
    // Events without a message_start before them still get an object to build in.
    if (assembled.type != json::TypeObject) assembled = json::MakeObject();
    json::Value& content = Member(assembled, "content");
    if (content.type == json::TypeNull) content = json::MakeArray();
    if (kind == "message_stop") {
        finished = true;
        return;
    }
    int64_t index = IntOf(data.GetExact("index"));
    // Deltas and stops for a block that hasn't been started are ignored, which also keeps the
    // accesses to content.items within bounds.
    bool inRange = GoodIndex(index) && (size_t)index < content.items.size();
    if (kind == "content_block_start") {
        if (!GoodIndex(index)) return;
        // A skipped index is filled with empty objects: index 2 on an empty content gives three
        // items. toolInput is kept as long, since it uses the same index.
        if (content.type != json::TypeArray) content = json::MakeArray();
        while (content.items.size() < (size_t)index + 1) content.items.push_back(json::MakeObject());
        content.items[index] = data.GetExact("content_block");
        if (toolInput.size() < (size_t)index + 1) toolInput.resize(index + 1);
        toolInput[index].clear();
    } else if (kind == "content_block_delta" && inRange) {
        const json::Value& delta = data.GetExact("delta");
        std::string deltaKind = TextOf(delta, "type");
        json::Value& block = content.items[index];
        if (deltaKind == "text_delta") {
            std::string piece = TextOf(delta, "text");
            AppendText(block, "text", piece);
            text += piece;
        } else if (deltaKind == "input_json_delta") {
            if (toolInput.size() < (size_t)index + 1) toolInput.resize(index + 1);
            // The pieces aren't valid JSON one by one, so they are joined as text and parsed when
            // the block stops: {"a": and 1} give {"a":1}. Without any piece, the input from
            // content_block_start stays.
            toolInput[index] += TextOf(delta, "partial_json");
        } else if (deltaKind == "thinking_delta") {
            // Thinking and its signature are gathered in the block, since ReadAnthropic keeps the
            // whole turn for the next request, but they don't go into text.
            AppendText(block, "thinking", TextOf(delta, "thinking"));
        } else if (deltaKind == "signature_delta") {
            AppendText(block, "signature", TextOf(delta, "signature"));
        }
    } else if (kind == "content_block_stop" && inRange) {
        if ((size_t)index < toolInput.size() && !toolInput[index].empty()) {
            json::Value& block = content.items[index];
            if (block.type != json::TypeObject) block = json::MakeObject();
            block.Set("input", ParseOr(toolInput[index], json::MakeObject()));
        }
    } else if (kind == "message_delta") {
        const json::Value& delta = data.GetExact("delta");
        if (Has(delta, "stop_reason")) assembled.Set("stop_reason", delta.GetExact("stop_reason"));
        const json::Value& usage = data.GetExact("usage");
        if (usage.type == json::TypeObject) {
            json::Value& into = Member(assembled, "usage");
            if (into.type != json::TypeObject) into = json::MakeObject();
            // Merged name by name, so counts given at the start survive: {input 20, output 1}
            // followed by {output 57} gives 20 and 57.
            for (size_t i = 0; i < usage.keys.size(); i++) into.Set(usage.keys[i], usage.values[i]);
        }
    }
}

// The deltas serve only the visible text. The closing event brings the whole response, which
// becomes assembled as it is. An incomplete one counts as finished too, and ReadOpenAi then
// reports it as cut short.
void StreamState::OnOpenAi(const std::string& kind, const json::Value& data)
{
    if (kind == "response.output_text.delta") {
        text += TextOf(data, "delta");
    } else if (kind == "response.completed" || kind == "response.incomplete") {
        assembled = data.GetExact("response");
        finished = true;
    } else if (kind == "response.failed") {
        const json::Value& error = data.GetExact("response").GetExact("error");
        json::Value reply = json::MakeObject();
        // Without an error object an empty one is used, because IsErrorAnswer looks for an object.
        reply.Set("error", error.type == json::TypeObject ? error : json::MakeObject());
        errorReply = json::ToText(reply);
    } else if (kind == "error") {
        json::Value reply = json::MakeObject();
        // This event carries its message at the top level, so it is wrapped to look like the other
        // error answers.
        reply.Set("error", data);
        errorReply = json::ToText(reply);
    }
}

// Each event is a small answer of the same shape as the whole one. Their first candidates are
// merged into a single candidate, whose frame is made on the first event.
void StreamState::OnGoogle(const json::Value& data)
{
    if (assembled.type != json::TypeObject) {
        json::Value content = json::MakeObject();
        content.Set("role", json::MakeString("model"));
        content.Set("parts", json::MakeArray());
        json::Value candidate = json::MakeObject();
        candidate.Set("content", std::move(content));
        json::Value candidates = json::MakeArray();
        candidates.Push(std::move(candidate));
        assembled = json::MakeObject();
        assembled.Set("candidates", std::move(candidates));
    }
    json::Value& target = FirstItem(Member(assembled, "candidates"));
    json::Value& targetContent = Member(target, "content");
    if (targetContent.type != json::TypeObject) targetContent = json::MakeObject();
    json::Value& parts = Member(targetContent, "parts");
    if (parts.type != json::TypeArray) parts = json::MakeArray();

    const json::Value& candidates = data.GetExact("candidates");
    if (candidates.type == json::TypeArray && !candidates.items.empty()) {
        const json::Value& candidate = candidates.items[0];
        sawCandidate = true;
        for (const json::Value& p : candidate.GetExact("content").GetExact("parts").items) {
            // A part with a signature is kept as it came, so that its signature isn't parted from
            // its text.
            bool plain = Has(p, "text") && !Has(p, "thoughtSignature") && !Has(p, "thought_signature");
            std::string thought = TextOf(p, "thought");
            if (plain && thought != "true") text += TextOf(p, "text");
            bool joined = false;
            if (plain && !parts.items.empty()) {
                json::Value& last = parts.items.back();
                // Neighbouring text parts grow together: "Hel" and "lo" become one part "Hello". A
                // thought and an answer text stay separate, as does text that follows a function
                // call or a signed part.
                if (Has(last, "text") && !Has(last, "thoughtSignature") && !Has(last, "thought_signature")
                    && !Has(last, "functionCall") && TextOf(last, "thought") == thought) {
                    AppendText(last, "text", TextOf(p, "text"));
                    joined = true;
                }
            }
            if (!joined) parts.Push(p);
        }
        if (Has(candidate, "finishReason")) {
            const json::Value& reason = candidate.GetExact("finishReason");
            target.Set("finishReason", reason);
            if (!reason.AsString().empty()) finished = true;
        }
    }
    // Replaced rather than added, so the counts of the last event that has any stand.
    if (Has(data, "usageMetadata")) assembled.Set("usageMetadata", data.GetExact("usageMetadata"));
    if (Has(data, "promptFeedback")) {
        assembled.Set("promptFeedback", data.GetExact("promptFeedback"));
        // A refused question ends the stream with its reason and no candidate.
        if (!TextOf(data.GetExact("promptFeedback"), "blockReason").empty()) finished = true;
    }
}

// Builds one message from the deltas of the first choice. The message starts with an empty
// content, so Finish finds one to look at even when only tool calls come.
void StreamState::OnLocal(const json::Value& data)
{
    if (assembled.type != json::TypeObject) {
        json::Value message = json::MakeObject();
        message.Set("role", json::MakeString("assistant"));
        message.Set("content", json::MakeString(""));
        json::Value choice = json::MakeObject();
        choice.Set("message", std::move(message));
        json::Value choices = json::MakeArray();
        choices.Push(std::move(choice));
        assembled = json::MakeObject();
        assembled.Set("choices", std::move(choices));
    }
    json::Value& first = FirstItem(Member(assembled, "choices"));
    json::Value& msg = Member(first, "message");
    if (msg.type != json::TypeObject) msg = json::MakeObject();

    const json::Value& choices = data.GetExact("choices");
    if (choices.type == json::TypeArray && !choices.items.empty()) {
        const json::Value& choice = choices.items[0];
        const json::Value& delta = choice.GetExact("delta");
        if (std::string piece = TextOf(delta, "content"); !piece.empty()) {
            AppendText(msg, "content", piece);
            text += piece;
        }
        for (const json::Value& tc : delta.GetExact("tool_calls").items) {
            int64_t i = IntOf(tc.GetExact("index"));
            if (!GoodIndex(i)) continue;
            json::Value& calls = Member(msg, "tool_calls");
            if (calls.type != json::TypeArray) calls = json::MakeArray();
            // Missing calls are put in as empty frames up to this index, so pieces of several
            // calls may come mixed and still reach their own.
            while (calls.items.size() < (size_t)i + 1) {
                json::Value fn = json::MakeObject();
                fn.Set("name", json::MakeString(""));
                fn.Set("arguments", json::MakeString(""));
                json::Value call = json::MakeObject();
                call.Set("id", json::MakeString(""));
                call.Set("type", json::MakeString("function"));
                call.Set("function", std::move(fn));
                calls.Push(std::move(call));
            }
            json::Value& call = calls.items[i];
            // Usually only the first piece of a call has an id, so an empty one mustn't overwrite
            // it.
            if (!TextOf(tc, "id").empty()) call.Set("id", tc.GetExact("id"));
            const json::Value& fn = tc.GetExact("function");
            json::Value& into = Member(call, "function");
            if (std::string name = TextOf(fn, "name"); !name.empty()) AppendText(into, "name", name);
            // Pieces are joined as text, and ReadLocal parses the whole: {"q" and :1} give
            // {"q":1}.
            AppendText(into, "arguments", TextOf(fn, "arguments"));
        }
        // Chunks before the last carry a null here, which doesn't end the answer.
        if (Has(choice, "finish_reason") && choice.GetExact("finish_reason").type != json::TypeNull) {
            first.Set("finish_reason", choice.GetExact("finish_reason"));
            finished = true;
        }
    }
    // Read outside the choices block, because with include_usage the counts come in a last chunk
    // whose choices are empty.
    if (Has(data, "usage") && data.GetExact("usage").type == json::TypeObject)
        assembled.Set("usage", data.GetExact("usage"));
}

// The flags, text and errorReply stay. With assembled gone, a Finish after this can't return the
// answer.
void StreamState::Forget()
{
    assembled = json::Value();
    toolInput = {};
    pending = {};
    raw = {};
}

// The order of the checks matters: an error reported midway wins over the part of the answer that
// came before it.
std::string StreamState::Finish()
{
    if (tooLarge) return kTooLargeReply;
    // A body that wasn't a stream goes back byte for byte, so ReadReply judges plain JSON and
    // error pages itself.
    if (!streamed) return raw;
    if (!errorReply.empty()) return errorReply;
    // A stream that ended without its last event broke off: never a whole answer.
    if (assembled.type != json::TypeObject || !finished) return kIncompleteReply;
    if (provider == Provider::Google && !sawCandidate) {
        // Only a refusal came: no empty candidate, so its reason is read.
        json::Value copy = assembled;
        // ReadGoogle reads the blockReason only when there are no candidates, so the empty frame
        // made by OnGoogle has to go. It is removed from a copy, which leaves assembled unchanged.
        for (size_t i = 0; i < copy.keys.size(); i++)
            if (copy.keys[i] == "candidates") {
                copy.keys.erase(copy.keys.begin() + (long)i);
                copy.values.erase(copy.values.begin() + (long)i);
                break;
            }
        return json::ToText(copy);
    }
    if (provider == Provider::Local) {
        // Written with the content swapped for null and put back, not from a
        // copy: a long answer isn't held twice more.
        json::Value* choices = assembled.FindExact("choices");
        json::Value* msg = choices && !choices->items.empty() ? choices->items[0].FindExact("message") : nullptr;
        // Applies only to a message with tool calls: when its content is still empty, null is
        // written, as the chat format has it for an answer made of calls alone.
        json::Value* content = msg && msg->FindExact("tool_calls") ? msg->FindExact("content") : nullptr;
        if (content && content->AsString().empty()) {
            json::Value kept = std::move(*content);
            *content = json::Value();
            // Must stand between the swap and the putting back, so that the null is in the text
            // while assembled ends up as it was.
            std::string text = json::ToText(assembled);
            *content = std::move(kept);
            return text;
        }
    }
    return json::ToText(assembled);
}

} // namespace qv::ai
