// The school's AI settings as its details variables carry them.
#include <gtest/gtest.h>

#include "ai/model_list.h"
#include "ai/school_ai.h"
#include "core/base64.h"
#include "core/sha.h"

namespace qv::ai {
namespace {

using Vars = std::map<std::string, std::string>;

TEST(SchoolAi, ReadingTheSevenVariables)
{
    SchoolAi none = ReadSchoolAi({}, "oakfield");
    EXPECT_FALSE(none.configured);
    EXPECT_EQ(none.account.name, "School AI");
    EXPECT_TRUE(none.ownAccounts);
    EXPECT_EQ(none.defaultLevel, 3);
    EXPECT_TRUE(none.levels.empty());

    // White space around values is dropped and the provider's case does not matter. A local
    // provider counts as configured without a key, and a missing model falls back to the
    // provider's default.
    SchoolAi local = ReadSchoolAi({{"aiprovider", " LOCAL \r\n"}, {"aiurl", " http://127.0.0.1:1/v1 "}}, "x");
    EXPECT_TRUE(local.configured);
    EXPECT_EQ(local.account.provider, Provider::Local);
    EXPECT_EQ(local.account.model, DefaultModel(Provider::Local));
    EXPECT_EQ(local.account.baseUrl, "http://127.0.0.1:1/v1");

    // "claude" is accepted as a name for Anthropic. Without a readable key the account is not
    // taken over: the provider is kept, but the given model "m" is dropped.
    SchoolAi claude = ReadSchoolAi({{"aiprovider", "claude"}, {"aimodel", "m"}, {"aikey", "qv1:AAAA"}}, "x");
    EXPECT_FALSE(claude.configured);
    EXPECT_EQ(claude.account.provider, Provider::Anthropic);
    EXPECT_EQ(claude.account.model, "");
    EXPECT_EQ(claude.key, "");
    // A named provider without a readable key is no account.
    EXPECT_FALSE(ReadSchoolAi({{"aiprovider", "openai"}, {"aikey", "plain-key"}}, "x").configured);

    // The level is held within 0 to 3, so 7 gives 3 and -2 gives 0. Digits at the front are enough
    // ("2x" gives 2), text without a number gives 0, and an empty value gives the default of 3.
    struct Level {
        const char* text;
        int want;
    } defaults[] = {{"7", 3}, {"-2", 0}, {"none", 0}, {"", 3}, {" 1 ", 1}, {"2x", 2}};
    for (const Level& c : defaults)
        EXPECT_EQ(ReadSchoolAi({{"aidefault", c.text}}, "x").defaultLevel, c.want) << c.text;
    // Own accounts are allowed unless the value says no; an empty or unexpected text leaves them
    // on.
    struct Own {
        const char* text;
        bool want;
    } owns[] = {{"0", false}, {"no", false}, {"2", true}, {"", true}};
    for (const Own& c : owns)
        EXPECT_EQ(ReadSchoolAi({{"aiown", c.text}}, "x").ownAccounts, c.want) << c.text;

    // Pairs are read from left to right and a later one wins, so 4 ends at 2, not 1. Keys 0 and -3
    // are dropped, as are "7", which has no colon, and the empty entry. 9:9 is held to 3, while
    // 12:0 stays, since 0 is a valid level.
    SchoolAi levels = ReadSchoolAi({{"ailevels", " 4:1 , 0:2,-3:1,7,,9:9, 4 : 2 ,12:0"}}, "x");
    EXPECT_EQ(levels.levels, (std::map<int, int>{{4, 2}, {9, 3}, {12, 0}}));
}

TEST(SchoolAi, WritingGivesTheSevenPairsAndTheKeyReadsBack)
{
    SchoolAi ai;
    ai.configured = true;
    ai.account.provider = Provider::Google;
    ai.account.model = "gem";
    ai.account.baseUrl = "https://g.example/v1";
    // At 42 bytes the key needs a second keystream block for its last 10, so a counter that never
    // moved on would show.
    ai.key = "sk-school-0123456789-0123456789-0123456789"; // past 32 bytes
    ai.ownAccounts = false;
    ai.defaultLevel = 1;
    // Given out of order; the map sorts them, so the text below starts with 3.
    ai.levels = {{12, 0}, {3, 2}};
    auto pairs = SchoolAiVariables(ai, "  OakField ");
    ASSERT_EQ(pairs.size(), 7u);
    std::vector<std::string> names;
    for (auto& [name, value] : pairs) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"aiprovider", "aimodel", "aiurl", "aikey", "aiown", "aidefault", "ailevels"}));
    EXPECT_EQ(pairs[0].second, "google");
    EXPECT_EQ(pairs[4].second, "0");
    EXPECT_EQ(pairs[5].second, "1");
    EXPECT_EQ(pairs[6].second, "3:2,12:0");
    // The check stops the test here if the prefix is missing, as the steps below build on that
    // form.
    ASSERT_TRUE(pairs[3].second.starts_with("qv1:"));
    EXPECT_EQ(pairs[3].second.find(ai.key), std::string::npos);

    Vars vars(pairs.begin(), pairs.end());
    // The licence is trimmed and lowered before use. Written under "  OakField ", the key has to
    // read back under any of these spellings.
    for (const char* licence : {"oakfield", "OAKFIELD", "\t oakfield\r\n"}) {
        SchoolAi read = ReadSchoolAi(vars, licence);
        EXPECT_TRUE(read.configured) << licence;
        EXPECT_EQ(read.key, ai.key) << licence;
        EXPECT_EQ(read.levels, ai.levels);
        EXPECT_FALSE(read.ownAccounts);
    }
    // Another licence gives other bytes, not an error. The length stays the same because XOR
    // changes bytes without adding any.
    const std::string other = ReadSchoolAi(vars, "elmwood").key;
    EXPECT_EQ(other.size(), ai.key.size());
    EXPECT_NE(other, ai.key);

    // The keystream, checked against SHA-256 directly: counter 0 for the first
    // 32 bytes, then 1.
    auto block = [](const std::string& text) {
        // SHA-256 in hex is 64 digits, and each pair becomes one byte, so a block is 32 raw bytes.
        std::string hex = Sha256Hex(text), bytes;
        for (size_t i = 0; i < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    };
    // 40 bytes take all 32 of block 0 and the first 8 of block 1.
    const std::string stream = SchoolKeystream(" OakField ", 40);
    EXPECT_EQ(stream, (block("Zoverodozud tide beacon Z oakfield 0") + block("Zoverodozud tide beacon Z oakfield 1")).substr(0, 40));
    EXPECT_EQ(SchoolKeystream("oakfield", 32), block("Zoverodozud tide beacon Z oakfield 0"));
    EXPECT_EQ(SchoolKeystream("oakfield", 0), "");
    // Scrambled by hand with the first 32 bytes of the stream, which checks the reading side
    // without leaning on SchoolAiVariables.
    std::string key32(32, 'k'), scrambled;
    for (size_t i = 0; i < 32; i++) scrambled += char(key32[i] ^ stream[i]);
    EXPECT_EQ(UnscrambleSchoolKey(" qv1:" + Base64(scrambled) + " ", "OAKFIELD"), key32);
    // Text that is no Base64, or that has another version prefix, gives an empty key instead of an
    // error.
    EXPECT_EQ(UnscrambleSchoolKey("qv1:*bad*", "oakfield"), "");
    EXPECT_EQ(UnscrambleSchoolKey("qv2:" + Base64(scrambled), "oakfield"), "");
    // Another phrase reads other bytes.
    EXPECT_NE(UnscrambleSchoolKey("qv1:" + Base64(scrambled), "oakfield", "another"), key32);

    // Not configured: the account goes.
    ai.configured = false;
    // The ai object still holds its provider, model, address and key, so the four empty values
    // come from the flag alone. The loop relies on the order of names checked above: the account's
    // values are the first four.
    pairs = SchoolAiVariables(ai, "oakfield");
    for (int i = 0; i < 4; i++) EXPECT_EQ(pairs[size_t(i)].second, "") << pairs[size_t(i)].first;
}

TEST(SchoolAi, SourceTextJoinsTheVariablesAsTheyStand)
{
    // Every variable has its place even when empty, and the count of separators stays at eight.
    // Two different sets of values therefore can't run together into the same text merely because
    // one is missing.
    EXPECT_EQ(SchoolAiSource({}, "oak"), "oak\x1F\x1F\x1F\x1F\x1F\x1F\x1F\x1F");
    // "aidefault" is the sixth variable, so six separators come before it and two after. Its
    // spaces are kept, unlike in ReadSchoolAi, and a variable that is not one of the seven is left
    // out.
    EXPECT_EQ(SchoolAiSource({{"aidefault", " 2 "}, {"other", "x"}}, "oak"), "oak\x1F\x1F\x1F\x1F\x1F\x1F 2 \x1F\x1F");
}

} // namespace
} // namespace qv::ai
