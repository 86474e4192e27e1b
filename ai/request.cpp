// The requests of the four dialects, and the user's turns in them.
#include "ai/conversation.h"

#include "core/base64.h"

namespace qv::ai {

namespace {

json::Value Str(std::string text) { return json::MakeString(std::move(text)); }

// The elements of an initializer list are const, so each value is copied into v even when the
// caller moved it into the list. A picture's base64 is therefore copied again for each Object
// wrapped around it.
json::Value Object(std::initializer_list<std::pair<const char*, json::Value>> members)
{
    json::Value v = json::MakeObject();
    for (const auto& [name, value] : members) v.Set(name, value);
    return v;
}

// Path pieces of a model id: anything but the unreserved bytes is escaped,
// so an id can't reach another path or a query.
std::string PathEscaped(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for those above 0x7F. A
    // slash becomes %2F, and a two-byte UTF-8 letter becomes two escapes such as %C3%A9.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
        if (plain) {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

// Inside the parentheses the names mean the parameters, outside them the members, so each argument
// is moved into the member of its name.
Conversation::Conversation(Account account, std::vector<Tool> tools, std::string system)
    : account(std::move(account)), tools(std::move(tools)), system(std::move(system))
{
}

// The type is fixed to PNG and the bytes aren't checked. The Anthropic and Google dialects don't
// use this: they send the base64 and the media type as separate members.
std::string PngDataUrl(const std::string& png) { return "data:image/png;base64," + Base64(png); }

// Adds one user turn in the provider's own format, so a conversation can't change its provider
// halfway. AddToolResults also comes here for pictures in the dialects whose tool results carry
// text only.
void Conversation::AddUser(const std::string& text, const std::string& picture)
{
    const bool hasPicture = !picture.empty();
    switch (account.provider) {
    case Provider::Anthropic: {
        json::Value content = json::MakeArray();
        if (hasPicture)
            content.Push(Object({{"type", Str("image")},
                {"source", Object({{"type", Str("base64")}, {"media_type", Str("image/png")}, {"data", Str(Base64(picture))}})}}));
        content.Push(Object({{"type", Str("text")}, {"text", Str(text)}}));
        messages.Push(Object({{"role", Str("user")}, {"content", std::move(content)}}));
        break;
    }
    case Provider::OpenAI: {
        json::Value content = json::MakeArray();
        content.Push(Object({{"type", Str("input_text")}, {"text", Str(text)}}));
        if (hasPicture) content.Push(Object({{"type", Str("input_image")}, {"image_url", Str(PngDataUrl(picture))}}));
        // This dialect collects in input rather than messages, and ReadOpenAi empties input once
        // an answer has been read.
        input.Push(Object({{"role", Str("user")}, {"content", std::move(content)}}));
        break;
    }
    case Provider::Google: {
        json::Value parts = json::MakeArray();
        parts.Push(Object({{"text", Str(text)}}));
        if (hasPicture)
            parts.Push(Object({{"inlineData", Object({{"mimeType", Str("image/png")}, {"data", Str(Base64(picture))}})}}));
        messages.Push(Object({{"role", Str("user")}, {"parts", std::move(parts)}}));
        break;
    }
    default: {
        // Without a picture the content is a plain string; the array form is kept for turns that
        // need it.
        if (!hasPicture) {
            messages.Push(Object({{"role", Str("user")}, {"content", Str(text)}}));
            break;
        }
        json::Value content = json::MakeArray();
        content.Push(Object({{"type", Str("text")}, {"text", Str(text)}}));
        content.Push(Object({{"type", Str("image_url")}, {"image_url", Object({{"url", Str(PngDataUrl(picture))}})}}));
        messages.Push(Object({{"role", Str("user")}, {"content", std::move(content)}}));
        break;
    }
    }
}

// Builds the whole request from the conversation and changes nothing, so it can be called again
// for a repeat. The turns must have been added before. None of the headers set here holds the key.
HttpCall Conversation::MakeRequest(bool stream) const
{
    HttpCall call;
    call.method = "POST";
    call.headers.emplace_back("Content-Type", "application/json");
    if (stream) call.headers.emplace_back("Accept", "text/event-stream");
    // Slashes at the end are dropped because each path below begins with one: a base ending in
    // "/v1/" would otherwise give "/v1//chat/completions".
    std::string base = BaseAddress(account);
    while (!base.empty() && base.back() == '/') base.pop_back();

    json::Value body = json::MakeObject();
    switch (account.provider) {
    case Provider::Anthropic: {
        // The version segment is added here for this dialect alone; the other three append their
        // paths straight to the base.
        call.url = base + "/v1/messages";
        call.headers.emplace_back("anthropic-version", "2023-06-01");
        body.Set("model", Str(account.model));
        // The Messages interface demands a limit. An answer that reaches it stops with
        // "max_tokens", which ReadAnthropic reports as cutShort.
        body.Set("max_tokens", json::MakeInt(8192));
        if (!system.empty()) body.Set("system", Str(system));
        body.Set("messages", messages);
        if (!tools.empty()) {
            json::Value list = json::MakeArray();
            for (const Tool& t : tools)
                list.Push(Object({{"name", Str(t.name)}, {"description", Str(t.description)}, {"input_schema", t.parameters}}));
            body.Set("tools", std::move(list));
        }
        if (stream) body.Set("stream", json::MakeBool(true));
        break;
    }
    case Provider::OpenAI: {
        call.url = base + "/responses";
        body.Set("model", Str(account.model));
        // Sent with each request, because the Responses interface doesn't carry instructions over
        // from the response named in previous_response_id.
        if (!system.empty()) body.Set("instructions", Str(system));
        body.Set("input", input);
        if (!previousResponseId.empty()) body.Set("previous_response_id", Str(previousResponseId));
        // The answer must be stored by the service, or the next request couldn't name it as
        // previous_response_id and would have to send all earlier turns.
        body.Set("store", json::MakeBool(true));
        // Strict is turned off because strict mode accepts only schemas that follow extra rules,
        // such as listing each property as required, and the tools' schemas are sent as they are.
        if (!tools.empty()) {
            json::Value list = json::MakeArray();
            for (const Tool& t : tools)
                list.Push(Object({{"type", Str("function")}, {"name", Str(t.name)}, {"description", Str(t.description)},
                    {"parameters", t.parameters}, {"strict", json::MakeBool(false)}}));
            body.Set("tools", std::move(list));
        }
        if (stream) body.Set("stream", json::MakeBool(true));
        break;
    }
    case Provider::Google: {
        // Model and streaming are chosen in the address here, not in the body. With alt=sse the
        // pieces come as the server-sent events StreamState reads; without it the service streams
        // one JSON array.
        call.url = base + "/models/" + PathEscaped(account.model)
            + (stream ? ":streamGenerateContent?alt=sse" : ":generateContent");
        if (!system.empty()) {
            json::Value parts = json::MakeArray();
            parts.Push(Object({{"text", Str(system)}}));
            body.Set("systemInstruction", Object({{"parts", std::move(parts)}}));
        }
        body.Set("contents", messages);
        // All functions go into a single tools entry, and their schemas pass through GeminiSchema
        // first.
        if (!tools.empty()) {
            json::Value declarations = json::MakeArray();
            for (const Tool& t : tools)
                declarations.Push(Object({{"name", Str(t.name)}, {"description", Str(t.description)},
                    {"parameters", GeminiSchema(t.parameters)}}));
            json::Value list = json::MakeArray();
            list.Push(Object({{"functionDeclarations", std::move(declarations)}}));
            body.Set("tools", std::move(list));
        }
        break;
    }
    default: {
        call.url = base + "/chat/completions";
        body.Set("model", Str(account.model));
        // The system text is put in front of a fresh list for each request and isn't stored in
        // messages, so it can't pile up there.
        json::Value turns = json::MakeArray();
        if (!system.empty()) turns.Push(Object({{"role", Str("system")}, {"content", Str(system)}}));
        for (const json::Value& turn : messages.items) turns.Push(turn);
        body.Set("messages", std::move(turns));
        if (!tools.empty()) {
            json::Value list = json::MakeArray();
            for (const Tool& t : tools)
                list.Push(Object({{"type", Str("function")}, {"function", Object({{"name", Str(t.name)},
                    {"description", Str(t.description)}, {"parameters", t.parameters}})}}));
            body.Set("tools", std::move(list));
        }
        if (stream) {
            body.Set("stream", json::MakeBool(true));
            // Without this option a streamed answer brings no usage, and ReadLocal would then
            // count 0 tokens.
            body.Set("stream_options", Object({{"include_usage", json::MakeBool(true)}}));
        }
        break;
    }
    }
    call.body = json::ToText(body);
    return call;
}

// Copies the schema level by level and leaves out three keywords that the functionDeclarations
// don't get. {"type":"object","additionalProperties":false} becomes {"type":"object"}. Texts,
// numbers and booleans come back unchanged.
json::Value GeminiSchema(const json::Value& schema)
{
    if (schema.type == json::TypeArray) {
        json::Value out = json::MakeArray();
        for (const json::Value& item : schema.items) out.Push(GeminiSchema(item));
        return out;
    }
    if (schema.type != json::TypeObject) return schema;
    json::Value out = json::MakeObject();
    for (size_t i = 0; i < schema.keys.size(); i++) {
        const std::string& key = schema.keys[i];
        if (key == "additionalProperties" || key == "default" || key == "$schema") continue;
        // These two hold plain values and names rather than schemas, so they are copied without
        // looking inside.
        bool asIs = key == "enum" || key == "required";
        // Appended, not Set: a schema's repeated names stay as they came.
        out.keys.push_back(key);
        // keys and values run in parallel: a pushed key needs its value at the same index.
        out.values.push_back(asIs ? schema.values[i] : GeminiSchema(schema.values[i]));
    }
    return out;
}

} // namespace qv::ai
