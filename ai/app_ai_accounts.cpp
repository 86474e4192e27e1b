// The teacher's own AI accounts, one JSON text each under "ai_account".
#include "app/app.h"

#include "ai/provider.h"

namespace qv {

std::vector<ai::Account> App::OwnAiAccounts() const
{
    std::vector<ai::Account> accounts;
    for (const std::string& text : settings.ai_account) {
        ai::Account account;
        if (ai::AccountFromJson(text, account) && account.name != ai::kSchoolAiName) accounts.push_back(std::move(account));
    }
    return accounts;
}

void App::SaveOwnAiAccounts(const std::vector<ai::Account>& accounts)
{
    settings.ai_account.clear();
    for (const ai::Account& account : accounts) settings.ai_account.push_back(ai::AccountToJson(account));
    SaveSettings(); // not in the throw-away tutorial window
}

} // namespace qv
