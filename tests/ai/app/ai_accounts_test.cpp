// The teacher's own AI accounts in the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "ai/conversation.h"
#include "app/app.h"
#include "platform/credentials.h"
#include "tests/support/ai_service.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv {
namespace {

// What secret-tool finds under the target in the Secret Service, when the
// test runs under one (tests/platform/with_keyring.sh); nullopt otherwise.
std::optional<std::string> KeyringHolds(const std::string& target)
{
    // Both this and an empty string mean no key was seen, but for different reasons: nullopt means
    // there is no keyring to ask, so callers skip their check, while "" means the keyring was
    // asked and held nothing.
    if (!std::getenv("QV_EXPECT_SECRET_SERVICE"))
        return std::nullopt;
    std::string out;
    // The program's own result isn't looked at: a target with no entry just leaves the output
    // empty, which the checks after a rename and a removal compare with "".
    test::RunProgram({"/usr/bin/secret-tool", "lookup", "target", target}, out);
    return out;
}

TEST(AiAccountsApp, OwnAccountsSkipWhatIsNoAccountAndTheSchoolsName)
{
    test::TempFolder data("qv_ai_accounts");
    App app;
    app.settingsPath = data / "settings.ini";
    // Six entries go in and two come out: the second isn't JSON, the third has the school's name,
    // the fourth has no name and the fifth names an unknown provider.
    app.settings.ai_account = {R"({"name":"Mine","provider":"openai","model":"gpt-x"})", "not json",
        R"({"name":"School AI","provider":"google"})", R"({"provider":"local"})",
        R"({"name":"Elsewhere","provider":"acme"})", R"({"name":"Home","provider":"local","baseUrl":"http://localhost:1234/v1"})"};
    std::vector<ai::Account> own = app.OwnAiAccounts();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].name, "Mine");
    EXPECT_EQ(own[1].name, "Home");
    // Home's entry gives no model, so reading it filled in this one.
    EXPECT_EQ(own[1].model, "llama3.2");

    // Saving rewrites the whole list, so the four skipped entries are gone from the settings, and
    // Home's filled-in model is now written out. Mine has no baseUrl, so none is written for it.
    app.SaveOwnAiAccounts(own);
    EXPECT_EQ(app.settings.ai_account, (std::vector<std::string>{R"({"name":"Mine","provider":"openai","model":"gpt-x"})",
                                           R"({"name":"Home","provider":"local","model":"llama3.2","baseUrl":"http://localhost:1234/v1"})"}));
    // A second Settings reads the file back, which shows the list reached the disk and not just
    // the memory.
    Settings read;
    read.Load(data / "settings.ini");
    EXPECT_EQ(read.ai_account, app.settings.ai_account);
}

TEST(AiJobsApp, GoThroughTheTeachersProxy)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"Via the proxy."})")));
    App app;
    const std::string& site = test::AiService();
    app.settings.proxy_on = true;
    app.settings.proxy_host = "127.0.0.1";
    app.settings.proxy_port = std::stoi(site.substr(site.rfind(':') + 1));
    ai::Account a;
    a.name = "Local";
    a.provider = ai::Provider::Local;
    a.model = "m";
    // Names under .invalid never resolve, so a request that ignored the proxy settings would fail
    // instead of reaching the service directly.
    a.baseUrl = "http://ai.invalid" + script.Prefix(); // reached only through the proxy
    ai::Conversation c(a, {}, "");
    c.AddUser("Hi", "");
    std::shared_ptr<AiJob> job = app.StartAiJob(a.provider, c.MakeRequest(true));
    // The job finishes on its own, so the test waits for its done flag. The limit makes a stuck
    // request fail the test, not hang it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!job->done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::shared_ptr<AiJob> done = TakeFinished(job);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->status, 200) << done->error;
    EXPECT_EQ(c.ReadReply(done->status, done->reply).text, "Via the proxy.");
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].GetString("proxied"), "true");
}

// Adding names the account afresh and makes the first one the default; a
// rename takes the key with it; removing the default passes it on.
TEST(AiAccountsApp, AddRenameAndRemoveKeepTheKeyAndTheDefaultInStep)
{
    test::TempFolder data("qv_ai_accounts_edit");
    App app;
    app.settingsPath = data / "settings.ini";
    std::vector<ai::Account> accounts;
    // The second account finds "My AI" taken and gets a number. The selected row moves to the new
    // account, but the default stays with the first.
    app.AddAiAccount(accounts);
    app.AddAiAccount(accounts);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].name, "My AI");
    EXPECT_EQ(accounts[1].name, "My AI 2");
    EXPECT_EQ(accounts[1].provider, ai::Provider::Anthropic);
    EXPECT_EQ(app.assistant.accountsRow, 1);
    EXPECT_EQ(app.settings.ai_default, "My AI");
    EXPECT_EQ(app.assistant.account, "My AI");

    const std::string secret = "sk-test-7c1e";
    ASSERT_TRUE(platform::SaveCredential(ai::CredentialName(accounts[0]), secret));
    // Asking through a separate program checks what the keyring itself holds, not just what
    // LoadCredential reports.
    if (auto held = KeyringHolds("Quorvale AI: My AI")) {
        EXPECT_EQ(*held, secret);
    }
    EXPECT_FALSE(app.RenameAiAccount(accounts, 0, "My AI 2")) << "taken";
    EXPECT_FALSE(app.RenameAiAccount(accounts, 0, ""));
    // The school's account's name is refused in any case: the account would vanish.
    for (const char* reserved : {"School AI", "school ai", " SCHOOL AI "}) {
        EXPECT_FALSE(app.RenameAiAccount(accounts, 0, reserved)) << reserved;
        EXPECT_EQ(accounts[0].name, "My AI");
        EXPECT_EQ(app.assistant.accountsMessage, "\"School AI\" is the school's account: choose another name.");
    }
    EXPECT_EQ(app.settings.ai_default, "My AI");
    // The key is stored under the account's name, and the default and the assistant's choice are
    // names too, so a rename must carry all three along.
    ASSERT_TRUE(app.RenameAiAccount(accounts, 0, "Work"));
    std::string key;
    EXPECT_TRUE(platform::LoadCredential("Quorvale AI: Work", key));
    EXPECT_EQ(key, secret);
    EXPECT_FALSE(platform::LoadCredential("Quorvale AI: My AI", key)) << "the key moved";
    if (auto held = KeyringHolds("Quorvale AI: Work")) {
        EXPECT_EQ(*held, secret);
        EXPECT_EQ(KeyringHolds("Quorvale AI: My AI"), "");
    }
    EXPECT_EQ(app.settings.ai_default, "Work");
    EXPECT_EQ(app.assistant.account, "Work");

    app.assistant.accountsRow = 0;
    // The other account moves up to row 0, so the second removal uses index 0 again. With none
    // left, the default is empty and the row is -1.
    app.RemoveAiAccount(accounts, 0);
    EXPECT_FALSE(platform::LoadCredential("Quorvale AI: Work", key));
    if (auto held = KeyringHolds("Quorvale AI: Work")) {
        EXPECT_EQ(*held, "") << "Remove forgets the key";
    }
    EXPECT_EQ(app.settings.ai_default, "My AI 2");
    EXPECT_EQ(app.assistant.account, "My AI 2");
    app.RemoveAiAccount(accounts, 0);
    EXPECT_EQ(app.settings.ai_default, "");
    EXPECT_EQ(app.assistant.accountsRow, -1);
}

// Test: a tiny request, read in the account's dialect, its answer quoted.
TEST(AiAccountsApp, TestSaysWhatTheModelAnswered)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"OK"})")));
    test::TempFolder data("qv_ai_accounts_test");
    App app;
    app.settingsPath = data / "settings.ini";
    ai::Account a;
    a.name = "Here";
    a.provider = ai::Provider::Local;
    a.model = "m1";
    a.baseUrl = script.Url();
    app.SaveOwnAiAccounts({a});
    // A listing would be a request too, and the test expects exactly one.
    app.assistant.modelsTried.insert(a.name); // no daily listing in between
    app.TestAiAccount(a);
    EXPECT_EQ(app.assistant.accountsMessage, "Asking m1...");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polling is what takes in the answer and clears accountJob, as frames would do. If time runs
    // out, the message still says "Asking m1..." and the next check fails.
    while (app.assistant.accountJob && std::chrono::steady_clock::now() < until) {
        app.PollAiModels();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.assistant.accountsMessage, "m1 answered: \"OK\". It works.");
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_NE(script.Requests()[0].GetString("body").find("Say OK."), std::string::npos);
}

} // namespace
} // namespace qv
