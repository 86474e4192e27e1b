// Providers, accounts, the key's address rule, usage texts and the model list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "ai/key_move.h"
#include "ai/model_list.h"
#include "ai/provider.h"

namespace qv::ai {
namespace {

Account At(const std::string& baseUrl, Provider provider = Provider::Local)
{
    Account a;
    a.name = "Mine";
    a.provider = provider;
    a.baseUrl = baseUrl;
    return a;
}

TEST(AiProviders, TableOfNamesAddressesAndKeyHeaders)
{
    struct Case {
        Provider provider;
        const char *text, *display, *address, *header, *value;
    } cases[] = {
        {Provider::Anthropic, "anthropic", "Anthropic (Claude)", "https://api.anthropic.com", "x-api-key", "k1"},
        {Provider::OpenAI, "openai", "OpenAI", "https://api.openai.com/v1", "Authorization", "Bearer k1"},
        {Provider::Google, "google", "Google Gemini", "https://generativelanguage.googleapis.com/v1beta", "x-goog-api-key", "k1"},
        {Provider::Local, "local", "Local (Ollama, LM Studio...)", "http://localhost:11434/v1", "Authorization", "Bearer k1"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ProviderTextName(c.provider), c.text);
        EXPECT_STREQ(ProviderDisplayName(c.provider), c.display);
        EXPECT_EQ(BaseAddress(At("", c.provider)), c.address);
        EXPECT_TRUE(CheckKeyAddress(At("", c.provider))) << c.text;
        HttpCall call;
        AddKeyHeader(c.provider, "k1", call);
        ASSERT_EQ(call.headers.size(), 1u);
        EXPECT_EQ(call.headers[0].first, c.header);
        EXPECT_EQ(call.headers[0].second, c.value);
        AddKeyHeader(c.provider, "", call);
        EXPECT_EQ(call.headers.size(), 1u) << "an empty key adds nothing";
    }
    EXPECT_EQ(BaseAddress(At("http://127.0.0.1:1234/v1/")), "http://127.0.0.1:1234/v1/");
    EXPECT_EQ(CredentialName(At("")), "Quorvale AI: Mine");
}

TEST(AiProviders, KeysGoOnlyOverHttpsOrToThisComputer)
{
    struct Case {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://api.example.org/v1", true},
        {"HTTPS://API.EXAMPLE.ORG", true},
        {"http://localhost", true},
        {"http://localhost:11434/v1", true},
        {"http://LOCALHOST:8080", true},
        {"http://127.0.0.1/v1", true},
        {"http://[::1]:8080/v1", true},
        {"http://localhost8080/v1", false},             // the colon forgotten
        {"http://localhost.example.org/v1", false},     // only begins like it
        {"http://192.168.1.20:11434/v1", false},        // another computer
        {"http://localhost:80@evil.example/v1", false}, // user-info: the host is evil.example
        {"http://127.0.0.1@evil.example", false},
        {"https://user@api.example.org", false},
        {"http://localhost:80x/v1", false},
        {"ftp://localhost/", false},
        {"localhost:11434", false},
    };
    for (const Case& c : cases) {
        std::string error = "untouched";
        EXPECT_EQ(CheckKeyAddress(At(c.address), &error), c.allowed) << c.address;
        if (c.allowed) EXPECT_EQ(error, "untouched");
        else
            EXPECT_EQ(error, std::string("Keys are only sent over https (or to this computer): the address ") + c.address
                    + " isn't.");
    }
    EXPECT_FALSE(CheckKeyAddress(At("http://10.0.0.1")));
}

TEST(AiAccounts, JsonKeepsItsMemberOrderAndLeavesOutWhatIsUnset)
{
    Account a = At("");
    a.provider = Provider::OpenAI;
    a.model = "gpt-x";
    EXPECT_EQ(AccountToJson(a), R"({"name":"Mine","provider":"openai","model":"gpt-x"})");
    a.baseUrl = "https://proxy.example/v1";
    a.priceIn = 1.25;
    a.priceOut = 10;
    a.models = {"b", "a"};
    a.modelsChecked = "2026-05-01";
    std::string text = AccountToJson(a);
    EXPECT_EQ(text, R"({"name":"Mine","provider":"openai","model":"gpt-x","baseUrl":"https://proxy.example/v1",)"
                    R"("priceIn":1.25,"priceOut":10,"models":["b","a"],"modelsChecked":"2026-05-01"})");
    Account back;
    ASSERT_TRUE(AccountFromJson(text, back));
    EXPECT_EQ(AccountToJson(back), text);
    a.model = "";
    EXPECT_EQ(AccountToJson(a).find(R"("model":"")") != std::string::npos, true) << "model is always written";
}

TEST(AiAccounts, ReadingFillsDefaultsAndRefusesWhatIsNoAccount)
{
    Account a;
    ASSERT_TRUE(AccountFromJson(R"({"name":"Claude","priceIn":"3","priceOut":"x","models":["m",1,""]})", a));
    EXPECT_EQ(a.provider, Provider::Anthropic) << "a missing provider reads as Anthropic";
    EXPECT_EQ(a.model, "claude-sonnet-5-5");
    EXPECT_EQ(a.priceIn, 3);
    EXPECT_EQ(a.priceOut, 0);
    EXPECT_EQ(a.models, (std::vector<std::string>{"m", "1", ""}));

    ASSERT_TRUE(AccountFromJson(R"({"name":"L","provider":"local"})", a));
    EXPECT_EQ(a.model, "llama3.2");

    a.name = "kept";
    EXPECT_FALSE(AccountFromJson("not json", a));
    EXPECT_FALSE(AccountFromJson("[1]", a));
    EXPECT_EQ(a.name, "kept") << "a text that is no object leaves the account";
    EXPECT_FALSE(AccountFromJson(R"({"provider":"openai"})", a)) << "no name";
    // A provider this program doesn't know would send the key to another company.
    EXPECT_FALSE(AccountFromJson(R"({"name":"X","provider":"OpenAI"})", a));
    EXPECT_FALSE(AccountFromJson(R"({"name":"X","provider":"mistral"})", a));
}

TEST(AiAccounts, UsageTextGroupsThousandsAndShowsTheCostWhenPriced)
{
    Account a = At("");
    EXPECT_EQ(UsageText(a, 12345, 678), "12,345 in, 678 out");
    a.priceIn = 3;
    a.priceOut = 15;
    EXPECT_EQ(UsageText(a, 12345, 678), "12,345 in, 678 out (about 0.047)");
    a.priceIn = 0;
    EXPECT_EQ(UsageText(a, 0, 1000000), "0 in, 1,000,000 out (about 15.000)");
    for (auto [n, text] : std::vector<std::pair<int64_t, const char*>>{
             {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}})
        EXPECT_EQ(GroupThousands(n), text);
}

TEST(AiModelList, ReadsDefaultsSuggestionsAndPrices)
{
    ModelList list;
    ASSERT_TRUE(ReadModelList(R"({"providers":{"anthropic":{"default":"claude-x","suggested":["claude-y","","claude-x"]},)"
                              R"("local":{"default":"llama3.2","suggested":[]}},)"
                              R"("prices":{"gpt-5.5":[1.25,10],"one":[1],"three":[1,2,3],"claude-y":["3","15"]}})",
        list));
    EXPECT_EQ(list.defaultModels[0], "claude-x");
    EXPECT_EQ(list.defaultModels[1], "");
    EXPECT_EQ(list.suggested[0], (std::vector<std::string>{"claude-y", "claude-x"}));
    ASSERT_EQ(list.prices.size(), 2u);
    EXPECT_EQ(list.prices[0].model, "gpt-5.5");
    EXPECT_EQ(list.prices[0].priceIn, 1.25);
    EXPECT_EQ(list.prices[1].priceOut, 15);

    ModelList kept = list;
    EXPECT_FALSE(ReadModelList("[]", list));
    EXPECT_FALSE(ReadModelList("{", list));
    EXPECT_EQ(list.prices.size(), kept.prices.size());

    EXPECT_EQ(DefaultModel(Provider::OpenAI), "gpt-5.5") << "nothing installed yet";
    InstallModelList(list);
    EXPECT_EQ(DefaultModel(Provider::Anthropic), "claude-x");
    EXPECT_EQ(DefaultModel(Provider::Google), "gemini-3.6-flash") << "an empty default keeps the built-in one";
    EXPECT_EQ(SuggestedModels(Provider::Anthropic), (std::vector<std::string>{"claude-y", "claude-x"}));
    EXPECT_EQ(SuggestedModels(Provider::Google), (std::vector<std::string>{"gemini-3.6-flash"}));
    list.suggested[3] = {"qwen3"};
    InstallModelList(list);
    EXPECT_EQ(SuggestedModels(Provider::Local), (std::vector<std::string>{"llama3.2", "qwen3"}));
    InstallModelList(ModelList());
}

TEST(Accounts, NewAccountsTakeTheFirstFreeName)
{
    auto named = [](std::vector<const char*> names) {
        std::vector<Account> accounts;
        for (const char* name : names) {
            Account account;
            account.name = name;
            accounts.push_back(account);
        }
        return accounts;
    };
    EXPECT_EQ(NewAccountName({}), "My AI");
    EXPECT_EQ(NewAccountName(named({"My AI", "My AI 2"})), "My AI 3");
    EXPECT_EQ(NewAccountName(named({"My AI 2"})), "My AI");
    EXPECT_EQ(NewAccountName(named({"My AI", "My AI 3"})), "My AI 2");
}

TEST(Accounts, ATestQuotesAtMostEightyBytesOfWholeCharacters)
{
    EXPECT_EQ(TestAnswerText("m1", "OK"), "m1 answered: \"OK\". It works.");
    EXPECT_EQ(TestAnswerText("m1", ""), "m1 answered. It works.");
    EXPECT_EQ(TestAnswerText("m1", std::string(200, 'a')), "m1 answered: \"" + std::string(80, 'a') + "\". It works.");
    // "é" is two bytes across the 80th: the cut goes back before it.
    const std::string text = std::string(79, 'a') + "\xC3\xA9" + "bc";
    EXPECT_EQ(TestAnswerText("m", text), "m answered: \"" + std::string(79, 'a') + "\". It works.");
    EXPECT_EQ(TestAnswerText("m", std::string(78, 'a') + "\xC3\xA9"), "m answered: \"" + std::string(78, 'a') + "\xC3\xA9\". It works.");
}

// A store that refuses the new name keeps the key under the old one.
TEST(Accounts, AKeyMovesOnlyOnceItIsStoredUnderTheNewName)
{
    std::map<std::string, std::string, std::less<>> held;
    bool refuse = false;
    const KeyStore store{
        [&](std::string_view target, std::string& secret) {
            auto found = held.find(target);
            if (found == held.end()) return false;
            secret = found->second;
            return true;
        },
        [&](std::string_view target, std::string_view secret) {
            if (refuse) return false;
            held[std::string(target)] = secret;
            return true;
        },
        [&](std::string_view target) {
            if (auto found = held.find(target); found != held.end()) held.erase(found);
            return true;
        }};
    held["old"] = "sk-1";
    refuse = true;
    EXPECT_FALSE(MoveKey(store, "old", "new"));
    EXPECT_EQ(held, (std::map<std::string, std::string, std::less<>>{{"old", "sk-1"}})) << "the key is kept";
    refuse = false;
    EXPECT_TRUE(MoveKey(store, "old", "new"));
    EXPECT_EQ(held, (std::map<std::string, std::string, std::less<>>{{"new", "sk-1"}}));
    EXPECT_TRUE(MoveKey(store, "none", "other")) << "no key: nothing to move";
    EXPECT_EQ(held.size(), 1u);
}

} // namespace
} // namespace qv::ai
