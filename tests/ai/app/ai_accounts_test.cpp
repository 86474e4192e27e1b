// The teacher's own AI accounts in the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/conversation.h"
#include "app/app.h"
#include "tests/support/ai_service.h"
#include "tests/support/support.h"

namespace qv {
namespace {

TEST(AiAccountsApp, OwnAccountsSkipWhatIsNoAccountAndTheSchoolsName)
{
    test::TempFolder data("qv_ai_accounts");
    App app;
    app.settingsPath = data / "settings.ini";
    app.settings.ai_account = {R"({"name":"Mine","provider":"openai","model":"gpt-x"})", "not json",
        R"({"name":"School AI","provider":"google"})", R"({"provider":"local"})",
        R"({"name":"Elsewhere","provider":"acme"})", R"({"name":"Home","provider":"local","baseUrl":"http://localhost:1234/v1"})"};
    std::vector<ai::Account> own = app.OwnAiAccounts();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].name, "Mine");
    EXPECT_EQ(own[1].name, "Home");
    EXPECT_EQ(own[1].model, "llama3.2");

    app.SaveOwnAiAccounts(own);
    EXPECT_EQ(app.settings.ai_account, (std::vector<std::string>{R"({"name":"Mine","provider":"openai","model":"gpt-x"})",
                                           R"({"name":"Home","provider":"local","model":"llama3.2","baseUrl":"http://localhost:1234/v1"})"}));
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
    a.baseUrl = "http://ai.invalid" + script.Prefix(); // reached only through the proxy
    ai::Conversation c(a, {}, "");
    c.AddUser("Hi", "");
    std::shared_ptr<AiJob> job = app.StartAiJob(a.provider, c.MakeRequest(true));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!job->done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::shared_ptr<AiJob> done = TakeFinished(job);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->status, 200) << done->error;
    EXPECT_EQ(c.ReadReply(done->status, done->reply).text, "Via the proxy.");
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].GetString("proxied"), "true");
}

} // namespace
} // namespace qv
