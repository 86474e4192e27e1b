// The teacher's own AI accounts in the settings.
#include <gtest/gtest.h>

#include "app/app.h"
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

} // namespace
} // namespace qv
