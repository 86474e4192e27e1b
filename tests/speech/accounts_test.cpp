/*
 * Checks the text form of the voice accounts: one account a line, its fields split by "|" in the
 * order engine, name, region, model, key id. ParseAccounts reads such text leniently and drops the
 * lines it can't use, while FormatAccounts writes the strict form that reads back the same.
 */
#include "speech/accounts.h"

#include <gtest/gtest.h>

using namespace qv::tts;

TEST(VoiceAccounts, LinesAreReadLeniently)
{
    // Four of the eight lines are kept. Dropped are the engine that takes no account, the line
    // without a name, the one without bars and the empty one. The engine may be in any case, and
    // fields after the fifth are ignored.
    const std::vector<Account> accounts = ParseAccounts("OpenAI|Mine\n"
                                                        "piper|Offline\n"
                                                        "azure||uksouth\n"
                                                        "no bars here\n"
                                                        "\n"
                                                        "  POLLY|School|eu-west-1|m|AKID|six|seven \r\n"
                                                        "azure|Speech|westeurope\n"
                                                        "Google|Last");
    ASSERT_EQ(accounts.size(), 4u);
    EXPECT_EQ(accounts[0].engine, Engine::OpenAi);
    EXPECT_EQ(accounts[0].name, "Mine");
    EXPECT_EQ(accounts[0].region + accounts[0].model + accounts[0].keyId, "");
    EXPECT_EQ(accounts[1].engine, Engine::Polly);
    EXPECT_EQ(accounts[1].name, "School");
    EXPECT_EQ(accounts[1].region, "eu-west-1");
    EXPECT_EQ(accounts[1].model, "m");
    EXPECT_EQ(accounts[1].keyId, "AKID");
    EXPECT_EQ(accounts[2].engine, Engine::Azure);
    EXPECT_EQ(accounts[2].region, "westeurope");
    EXPECT_EQ(accounts[2].model + accounts[2].keyId, "");
    EXPECT_EQ(accounts[3].engine, Engine::Google);
    EXPECT_EQ(accounts[3].name, "Last") << "a last line without a line feed is read";
    for (const char* word : {"windows", "kokoro", "nonsense"})
        EXPECT_TRUE(ParseAccounts(std::string(word) + "|Name").empty()) << word;
}

TEST(VoiceAccounts, WrittenOneLineEachAndReadBackTheSame)
{
    // A "|" left in a value would shift the fields after it, and a line feed would split the
    // account in two, so both are removed on writing.
    Account a{"Mine", Engine::ElevenLabs, "", "eleven|turbo\nv2\r", ""};
    Account b{"School voices", Engine::Polly, "eu-west-2", "", "AKIA|X"};
    const std::string text = FormatAccounts({a, b});
    EXPECT_EQ(text, "elevenlabs|Mine||eleventurbov2|\npolly|School voices|eu-west-2||AKIAX\n");
    const std::vector<Account> back = ParseAccounts(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].model, "eleventurbov2");
    EXPECT_EQ(back[1].keyId, "AKIAX");
    EXPECT_EQ(StripSeparators("a|b\r\nc"), "abc");
    EXPECT_EQ(CredentialName(a), "Quorvale voice: Mine");
}
