// The teacher's own AI accounts, one JSON text each under "ai_account",
// and what adding, renaming and removing one does.
#include <algorithm>

#include "app/app.h"

#include "ai/key_move.h"
#include "ai/model_list.h"
#include "ai/provider.h"
#include "core/text.h"
#include "platform/credentials.h"

namespace qv {

// Parses the stored texts afresh at each call, so a caller edits a copy and must pass it to
// SaveOwnAiAccounts to keep a change. A text that doesn't parse, or one bearing the school
// account's name, is left out.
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

// Changes the caller's list and the selection, but not settings.ai_account: saving the list is
// left to the caller.
void App::AddAiAccount(std::vector<ai::Account>& accounts)
{
    AssistantState& a = assistant;
    ai::Account account;
    account.name = ai::NewAccountName(accounts);
    account.provider = ai::Provider::Anthropic;
    account.model = ai::DefaultModel(account.provider);
    accounts.push_back(account);
    // The new account is the last row: with two accounts before it, the row becomes 2.
    a.accountsRow = int(accounts.size()) - 1;
    a.accountsName.clear();
    a.accountsMessage.clear();
    a.accountsKeyKnown = false;
    if (settings.ai_default.empty())
        settings.ai_default = account.name;
    if (a.account.empty())
        a.account = account.name;
}

bool App::RenameAiAccount(std::vector<ai::Account>& accounts, size_t index, const std::string& name)
{
    AssistantState& a = assistant;
    if (index >= accounts.size() || name.empty())
        return false;
    // The school's account goes by that name: an own account called so
    // would be taken for it and vanish from the list.
    if (ToLower(Trim(name)) == ToLower(ai::kSchoolAiName)) {
        a.accountsMessage = "\"School AI\" is the school's account: choose another name.";
        return false;
    }
    // The loop meets the account itself too, so an unchanged name also returns false, without a
    // message.
    for (const ai::Account& other : accounts)
        if (other.name == name)
            return false;
    ai::Account& account = accounts[index];
    // CredentialName takes an account, so a renamed copy gives the new key name while the list
    // still holds the old one.
    ai::Account renamed = account;
    renamed.name = name;
    // The key goes with the name it is stored under.
    const ai::KeyStore store{platform::LoadCredential, platform::SaveCredential, platform::DeleteCredential};
    if (!ai::MoveKey(store, ai::CredentialName(account), ai::CredentialName(renamed))) {
        a.accountsMessage = "The key couldn't be stored under the new name, so the account keeps its old one.";
        return false;
    }
    // Both places refer to the account by name, so they are compared before account.name is
    // overwritten.
    if (settings.ai_default == account.name)
        settings.ai_default = name;
    if (a.account == account.name)
        a.account = name;
    account.name = name;
    a.accountsName = name;
    a.accountsKeyKnown = false;
    return true;
}

void App::RemoveAiAccount(std::vector<ai::Account>& accounts, size_t index)
{
    AssistantState& a = assistant;
    if (index >= accounts.size())
        return;
    // Copied because the entry is gone when the name is compared below. The key is deleted before
    // the erase, as its name is made from the entry.
    const std::string name = accounts[index].name;
    platform::DeleteCredential(ai::CredentialName(accounts[index]));
    accounts.erase(accounts.begin() + std::ptrdiff_t(index));
    if (settings.ai_default == name)
        settings.ai_default = accounts.empty() ? "" : accounts.front().name;
    if (a.account == name) {
        a.account = settings.ai_default;
        a.conversation.reset();
    }
    // Removing row 2 of three gives min(2, 1) = 1, the new last row; removing the sole account
    // gives -1, no row.
    a.accountsRow = std::min(a.accountsRow, int(accounts.size()) - 1);
    a.accountsName.clear();
    a.accountsKeyKnown = false;
}

} // namespace qv
