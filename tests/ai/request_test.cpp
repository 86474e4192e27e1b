// The requests of the four dialects, byte for byte.
#include <gtest/gtest.h>

#include "ai/conversation.h"

namespace qv::ai {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Holds "default" and "additionalProperties" on purpose. The other three dialects send the schema
// as it stands, while the Google request has to lose both, which is why its expected body spells
// the schema out.
const char* kSchema = R"({"type":"object","properties":{"count":{"type":"integer","default":"1"}},"required":[],"additionalProperties":false})";
const std::string kPicture = "\x89PNG";

// The model depends on the provider because it shows up in the expected bytes, in the path for
// Google and in the body for the others. An empty baseUrl stands for the provider's usual address.
Conversation Make(Provider provider, const std::string& system, bool tools, const std::string& baseUrl = "")
{
    Account a;
    a.name = "A";
    a.provider = provider;
    a.model = provider == Provider::Anthropic ? "claude-sonnet-5-5"
        : provider == Provider::OpenAI        ? "gpt-5.5"
        : provider == Provider::Google        ? "gemini-3.6-flash"
                                              : "llama3.2";
    a.baseUrl = baseUrl;
    std::vector<Tool> list;
    if (tools) {
        // Starts with empty parameters, which Parse then fills from the schema text, so the schema
        // goes through the same JSON code that writes it out again.
        Tool t{"pupil_next", "Next pupil.", {}};
        json::Parse(kSchema, t.parameters);
        list.push_back(t);
    }
    return Conversation(a, list, system);
}

// Whole bodies are compared as text, so the order of members counts as much as their values.
// Moving a member in one dialect's writer breaks its rows even though the JSON would mean the
// same.
TEST(AiRequests, GoldenBytesForEachDialect)
{
    // Two rows for each dialect, which between them switch system text, tools, picture and
    // streaming on and off. An absent part leaves no member behind, not an empty one. Anthropic
    // puts the picture before the text, the others after it. Local content is a plain string until
    // a picture turns it into an array. Google asks for a stream through the address alone, so its
    // body has no stream member.
    struct Case {
        Provider provider;
        std::string system;
        bool tools, picture, stream;
        std::string baseUrl, url;
        // Compared as a list, so order matters: the content type first, Accept when streaming, and
        // the key's header last.
        Headers headers;
        std::string body;
    } cases[] = {
        {Provider::Anthropic, "Be brief.", true, true, true, "", "https://api.anthropic.com/v1/messages",
            {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"anthropic-version", "2023-06-01"},
                {"x-api-key", "K"}},
            R"({"model":"claude-sonnet-5-5","max_tokens":8192,"system":"Be brief.","messages":[{"role":"user","content":)"
            R"([{"type":"image","source":{"type":"base64","media_type":"image/png","data":"iVBORw=="}},{"type":"text",)"
            R"("text":"Hi"}]}],"tools":[{"name":"pupil_next","description":"Next pupil.","input_schema":)"
                + std::string(kSchema) + R"(}],"stream":true})"},
        {Provider::Anthropic, "", false, false, false, "http://127.0.0.1:9/x/", "http://127.0.0.1:9/x/v1/messages",
            {{"Content-Type", "application/json"}, {"anthropic-version", "2023-06-01"}, {"x-api-key", "K"}},
            R"({"model":"claude-sonnet-5-5","max_tokens":8192,"messages":[{"role":"user","content":[{"type":"text","text":"Hi"}]}]})"},
        {Provider::OpenAI, "", false, true, false, "", "https://api.openai.com/v1/responses",
            {{"Content-Type", "application/json"}, {"Authorization", "Bearer K"}},
            R"({"model":"gpt-5.5","input":[{"role":"user","content":[{"type":"input_text","text":"Hi"},)"
            R"({"type":"input_image","image_url":"data:image/png;base64,iVBORw=="}]}],"store":true})"},
        {Provider::OpenAI, "Be brief.", true, false, true, "", "https://api.openai.com/v1/responses",
            {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"Authorization", "Bearer K"}},
            R"({"model":"gpt-5.5","instructions":"Be brief.","input":[{"role":"user","content":[{"type":"input_text",)"
            R"("text":"Hi"}]}],"store":true,"tools":[{"type":"function","name":"pupil_next","description":"Next pupil.",)"
            R"("parameters":)" + std::string(kSchema) + R"(,"strict":false}],"stream":true})"},
        {Provider::Google, "Be brief.", true, true, true, "",
            "https://generativelanguage.googleapis.com/v1beta/models/gemini-3.6-flash:streamGenerateContent?alt=sse",
            {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"x-goog-api-key", "K"}},
            R"({"systemInstruction":{"parts":[{"text":"Be brief."}]},"contents":[{"role":"user","parts":[{"text":"Hi"},)"
            R"({"inlineData":{"mimeType":"image/png","data":"iVBORw=="}}]}],"tools":[{"functionDeclarations":[{"name":)"
            R"("pupil_next","description":"Next pupil.","parameters":{"type":"object","properties":{"count":{"type":)"
            R"("integer"}},"required":[]}}]}]})"},
        {Provider::Google, "", false, false, false, "", "https://generativelanguage.googleapis.com/v1beta/models/gemini-3.6-flash:generateContent",
            {{"Content-Type", "application/json"}, {"x-goog-api-key", "K"}},
            R"({"contents":[{"role":"user","parts":[{"text":"Hi"}]}]})"},
        {Provider::Local, "Be brief.", true, false, true, "http://localhost:11434/v1//", "http://localhost:11434/v1/chat/completions",
            {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"Authorization", "Bearer K"}},
            R"({"model":"llama3.2","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"Hi"}],)"
            R"("tools":[{"type":"function","function":{"name":"pupil_next","description":"Next pupil.","parameters":)"
                + std::string(kSchema) + R"(}}],"stream":true,"stream_options":{"include_usage":true}})"},
        {Provider::Local, "", false, true, false, "", "http://localhost:11434/v1/chat/completions",
            {{"Content-Type", "application/json"}, {"Authorization", "Bearer K"}},
            R"({"model":"llama3.2","messages":[{"role":"user","content":[{"type":"text","text":"Hi"},{"type":"image_url",)"
            R"("image_url":{"url":"data:image/png;base64,iVBORw=="}}]}]})"},
    };
    for (const Case& c : cases) {
        Conversation conversation = Make(c.provider, c.system, c.tools, c.baseUrl);
        // An empty string means no picture, and then no picture part is written.
        conversation.AddUser("Hi", c.picture ? kPicture : "");
        HttpCall call = conversation.MakeRequest(c.stream);
        // The key goes in after the request is built, under a header name that depends on the
        // provider: x-api-key, x-goog-api-key, or Authorization with "Bearer " before the key.
        // That is also why it ends each expected list.
        AddKeyHeader(c.provider, "K", call);
        EXPECT_EQ(call.method, "POST");
        EXPECT_EQ(call.url, c.url);
        EXPECT_EQ(call.headers, c.headers) << c.url;
        EXPECT_EQ(call.body, c.body) << c.url;
    }
}

TEST(AiRequests, OpenAiSendsOnlyWhatIsNewAndTheLastAnswersId)
{
    Conversation c = Make(Provider::OpenAI, "", false);
    c.AddUser("One", "");
    // With no answer read yet there is no id to go on from, and the member has to be absent, not
    // empty.
    EXPECT_EQ(c.MakeRequest(false).body.find("previous_response_id"), std::string::npos);
    // The output is empty, yet the read is good: it stores "resp_7" and clears "One" from input.
    // The next request depends on both.
    Reply r = c.ReadReply(200, R"({"id":"resp_7","status":"completed","output":[]})");
    ASSERT_TRUE(r.ok);
    c.AddUser("Two", "");
    // "One" is gone because the id stands for everything up to that answer. Sending it again would
    // put the question into the conversation twice.
    EXPECT_EQ(c.MakeRequest(false).body, R"({"model":"gpt-5.5","input":[{"role":"user","content":[{"type":"input_text",)"
                                         R"("text":"Two"}]}],"previous_response_id":"resp_7","store":true})");
    EXPECT_EQ(c.messages.items.size(), 0u) << "the Responses dialect keeps no turns of its own";
}

TEST(AiRequests, GoogleSchemasLoseRefusedMembersAtEveryDepth)
{
    // Refused names are placed at the top, inside a property and inside an array's items.
    // "default" also stands as a property's name, as an enum value and in the required list.
    json::Value schema;
    ASSERT_TRUE(json::Parse(R"({"$schema":"x","type":"object","properties":{"default":{"type":"string"},"list":{"type":)"
                            R"("array","items":{"type":"object","additionalProperties":false,"properties":{"a":{"type":)"
                            R"("string","default":"z","enum":["default","b"]}}}}},"required":["default"]})",
        schema));
    // Members go by their name alone, at any depth, so the property called "default" goes as well.
    // Strings inside arrays are values, not members, and therefore "default" stays in both enum
    // and required.
    EXPECT_EQ(json::ToText(GeminiSchema(schema)),
        R"({"type":"object","properties":{"list":{"type":"array","items":{"type":"object","properties":{"a":{"type":)"
        R"("string","enum":["default","b"]}}}}},"required":["default"]})");
}

TEST(AiRequests, GoogleModelIsEscapedInThePath)
{
    // A base address that already ends in a version is used as given; no second "/v1beta" is
    // added.
    Conversation c = Make(Provider::Google, "", false, "https://g.example/v1beta");
    // Set after the conversation was made: the address is put together when MakeRequest runs, from
    // the account as it is then.
    c.account.model = "tuned/a b?x";
    // Left as they are, the slash would start a new path segment and the question mark a query.
    // The colon before generateContent belongs to the address itself and stays unescaped.
    EXPECT_EQ(c.MakeRequest(false).url, "https://g.example/v1beta/models/tuned%2Fa%20b%3Fx:generateContent");
}

TEST(AiRequests, PngDataUrl)
{
    // Six bytes fill two Base64 groups exactly, so there is no padding, unlike the four byte
    // picture above. Empty input leaves the bare prefix.
    EXPECT_EQ(PngDataUrl("\x89PNG\r\n"), "data:image/png;base64,iVBORw0K");
    EXPECT_EQ(PngDataUrl(""), "data:image/png;base64,");
}

} // namespace
} // namespace qv::ai
