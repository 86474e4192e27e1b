// Reading each service's list of models: what can chat, newest first.
#include <gtest/gtest.h>

#include "ai/model_list.h"
#include "ai/model_listing.h"
#include "tests/support/support.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Slashes at the end of the base address are dropped however many there are, so the path never
// begins with two. Anthropic's base lacks the version, so /v1 is added; the others bring their
// own.
TEST(ModelListing, RequestsAskForAThousandModels)
{
    struct Case {
        ai::Provider provider;
        const char* base;
        const char* url;
    } cases[] = {
        {ai::Provider::Anthropic, "https://a.example//", "https://a.example/v1/models?limit=1000"},
        {ai::Provider::Google, "https://g.example/v1beta", "https://g.example/v1beta/models?pageSize=1000"},
        {ai::Provider::OpenAI, "https://o.example/v1/", "https://o.example/v1/models"},
        {ai::Provider::Local, "http://127.0.0.1:11434/v1", "http://127.0.0.1:11434/v1/models"},
    };
    for (const Case& c : cases) {
        ai::Account account;
        account.provider = c.provider;
        account.baseUrl = c.base;
        ai::HttpCall call = ai::ModelListRequest(account);
        EXPECT_EQ(call.method, "GET");
        EXPECT_EQ(call.url, c.url);
        EXPECT_TRUE(call.body.empty());
        // The account holds no key, so the request comes without one. Anthropic's single header is
        // there even so, and the caller adds the key afterwards.
        EXPECT_EQ(call.headers.size(), c.provider == ai::Provider::Anthropic ? 1u : 0u);
    }
}

// Names are judged by the words in them, at the start or further in, as in "gpt-4o-audio", and
// whatever their case, as in "Whisper-1". An empty name is never a chat model.
TEST(ModelListing, ChatModelsOnly)
{
    for (const char* name : {"text-embedding-3", "tts-1", "Whisper-1", "dall-e-3", "gpt-image-1", "gpt-4o-audio",
             "gpt-4o-transcribe", "omni-moderation", "gpt-realtime", "speech-x", "imagen-4", "veo-3", "aqa", ""})
        EXPECT_FALSE(ai::IsChatModel(name)) << name;
    // A name that matches none of the excluded words counts as chat, so new and unfamiliar models
    // are offered, down to a single letter.
    for (const char* name : {"gpt-4.1", "claude-x", "e", "gemini-2.5-pro"})
        EXPECT_TRUE(ai::IsChatModel(name)) << name;
}

TEST(ModelListing, NaturalOrderComparesDigitRunsByValueAtAnyLength)
{
    // Plain text order would put "model-9" after "model-10", because 9 is greater than 1; by
    // value, 10 is greater. Equal texts give false, which sorting requires. The byte c3 is -61
    // when signed, so it comes below "a" at 97. A run of 20 nines doesn't fit in 64 bits, so runs
    // can't simply be turned into integers.
    struct Case {
        const char* a;
        const char* b;
        bool greater;
    } cases[] = {
        {"model-10", "model-9", true},
        {"model-9", "model-10", false},
        {"2025-01-02", "2024-12-31", true},
        {"a", "a", false},
        {"ab", "a", true},
        {"a007", "a7", true}, // equal values: the longer text is greater
        {"a7", "a007", false},
        {"b", "a99", true},
        {"\xc3", "a", false}, // bytes compare as signed
        // Runs beyond what 64 bits hold, and leading zeros before them.
        {"v123456789012345678901", "v99999999999999999999", true},
        {"v0000000000000000000000002", "v1", true},
        {"v99999999999999999999", "v123456789012345678901", false},
        {"v123456789012345678902", "v123456789012345678901", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ai::NaturalGreater(c.a, c.b), c.greater) << c.a << " vs " << c.b;
}

TEST(ModelListing, EachDialectSortsNewestFirst)
{
    // Google gives no dates here, so natural order decides, and "x" is greater than "2". The
    // "models/" prefix is removed. One entry drops out by its name although it can generate
    // content, the other because it only embeds.
    EXPECT_EQ(ai::ParseModelList(ai::Provider::Google,
                  R"({"models":[{"name":"models/gemini-x","supportedGenerationMethods":["countTokens","generateContent"]},)"
                  R"({"name":"models/text-embed-1","supportedGenerationMethods":["generateContent"]},)"
                  R"({"name":"models/emb","supportedGenerationMethods":["embedContent"]},)"
                  R"({"name":"models/gemini-2","supportedGenerationMethods":["generateContent"]}]})"),
              (Names{"gemini-x", "gemini-2"}));
    // The newest entry of all, tts-1, is dropped since it can't chat. "new" is listed twice and
    // kept once, with its first date: had the later date of 1 counted, "old" would come first.
    EXPECT_EQ(ai::ParseModelList(ai::Provider::OpenAI,
                  R"({"data":[{"id":"old","created":1600000000},{"id":"tts-1","created":1800000000},)"
                  R"({"id":"new","created":1700000000},{"id":"whisper-1","created":1750000000},{"id":"new","created":1}]})"),
              (Names{"new", "old"}));
    // Two models share a date, so natural order settles them and puts 10 before 9. The older
    // claude-a comes last whatever its name.
    EXPECT_EQ(ai::ParseModelList(ai::Provider::Anthropic,
                  R"({"data":[{"id":"claude-a","created_at":"2024-10-22T00:00:00Z"},)"
                  R"({"id":"model-9","created_at":"2025-02-01T00:00:00Z"},)"
                  R"({"id":"model-10","created_at":"2025-02-01T00:00:00Z"}]})"),
              (Names{"model-10", "model-9", "claude-a"}));
    // A local server's list stays in its order, under "data" or "models".
    EXPECT_EQ(ai::ParseModelList(ai::Provider::Local,
                  R"({"models":[{"name":"b:1","modified_at":"2024-01-01"},{"name":"a:2","modified_at":"2025-01-01"}]})"),
              (Names{"b:1", "a:2"}));
    EXPECT_EQ(ai::ParseModelList(ai::Provider::Local, R"({"data":[{"id":"z"},{"id":"y"}]})"), (Names{"z", "y"}));
    // Without any dates the service's order stands.
    EXPECT_EQ(ai::ParseModelList(ai::Provider::OpenAI, R"({"data":[{"id":"m1"},{"id":"m3"},{"id":"m2"}]})"),
              (Names{"m1", "m3", "m2"}));
    // A body that isn't JSON gives an empty list, so callers need no separate error path for it.
    EXPECT_TRUE(ai::ParseModelList(ai::Provider::OpenAI, "not json").empty());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The product's list comes from the site the program was built with, or
// from the address QV_AI_MODELS_URL gives; an empty value is ignored.
TEST(ModelListing, TheProductsListComesFromTheBuiltSiteOrTheEnvironment)
{
    {
        // The inner block ends this setting before the next one begins, so the two don't overlap.
        // An empty value must act as if none were set.
        test::ScopedEnv unset("QV_AI_MODELS_URL", "");
        const std::string address = ai::ProductModelsAddress();
        EXPECT_TRUE(address.starts_with("https://")) << address;
        EXPECT_TRUE(address.ends_with("/downloads/ai/models.json")) << address;
        // Catches a site address ending in a slash being joined to a path that starts with one.
        // The two slashes after "https:" don't match, because the site's name follows them.
        EXPECT_EQ(address.find("//downloads"), std::string::npos) << address;
    }
    test::ScopedEnv chosen("QV_AI_MODELS_URL", "http://127.0.0.1:9/list.json");
    EXPECT_EQ(ai::ProductModelsAddress(), "http://127.0.0.1:9/list.json");
}

} // namespace
} // namespace qv
