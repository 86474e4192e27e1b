// Model lists: the product's list of suggested models and prices, fetched at
// most once a day and kept in "ai-models.json", and each own account's list
// of models from its service, asked for by the teacher or once a day.
#include <algorithm>

#include "ai/error_text.h"
#include "ai/model_list.h"
#include "ai/model_listing.h"
#include "app/app.h"
#include "core/today.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {

namespace {
// Keeps the suggested models and the accounts' own lists up to date without waiting on the
// network. RefreshProductModels and RefreshModels start jobs; PollAiModels collects the finished
// ones, stores what they brought and starts the next daily listing. The product's list has its own
// job slot, while listings and account tests share accountJob, with the accountJob fields saying
// which it is and for whom. A failed or unreadable reply leaves the earlier list and its date as
// they were.
std::filesystem::path ModelsCachePath() { return platform::LocalFolder() / "ai-models.json"; }
} // namespace

// The cached list is installed first, so there is one to use while the new one is fetched or if
// that fails.
void App::InitAiModels()
{
    LoadAiModelsCache();
    RefreshProductModels();
    const std::vector<ai::Account> accounts = UsableAiAccounts();
    // The saved default may name an account that is no longer usable; then the first usable one is
    // taken, or an empty name if there is none.
    const bool known = std::any_of(accounts.begin(), accounts.end(),
                                   [&](const ai::Account& a) { return a.name == settings.ai_default; });
    assistant.account = known ? settings.ai_default : accounts.empty() ? "" : accounts.front().name;
}

void App::LoadAiModelsCache()
{
    std::string text;
    ai::ModelList list;
    if (platform::ReadFile(ModelsCachePath(), text) && ai::ReadModelList(text, list))
        ai::InstallModelList(list);
}

void App::RefreshProductModels()
{
    // The date is stored only after a good reply, so a failed fetch is tried again at the next
    // call on the same day.
    if (assistant.modelsJob || settings.ai_models_checked == Today())
        return;
    const std::string url = ai::ProductModelsAddress();
    if (url.empty())
        return;
    ai::HttpCall call;
    call.method = "GET";
    call.url = url;
    // The local dialect: a JSON file comes back from the stream reader unchanged.
    assistant.modelsJob = StartAiJob(ai::Provider::Local, call);
}

// Returns true only if a request was started. False covers a request already running, an unknown
// name, an address CheckKeyAddress refuses and a missing key. With quiet set, no progress message
// is shown.
bool App::RefreshModels(const std::string& name, bool quiet)
{
    AssistantState& a = assistant;
    if (a.accountJob)
        return false; // one account request at a time
    const std::vector<ai::Account> accounts = OwnAiAccounts();
    auto found = std::find_if(accounts.begin(), accounts.end(), [&](const ai::Account& x) { return x.name == name; });
    // The address is checked before the key is loaded, so a refused address never has a key put in
    // a request for it.
    if (found == accounts.end() || !ai::CheckKeyAddress(*found))
        return false;
    std::string key;
    platform::LoadCredential(ai::CredentialName(*found), key);
    // A local model may run without a key; the other providers may not.
    if (key.empty() && found->provider != ai::Provider::Local)
        return false;
    ai::HttpCall call = ai::ModelListRequest(*found);
    ai::AddKeyHeader(found->provider, key, call);
    // The key now sits in the call's headers, so this copy is wiped at once; the headers follow
    // after StartAiJob has been given the call.
    ai::WipeSecret(key);
    // PollAiModels and TakeModelListing read these three to route and report the reply, so they
    // are set before the job exists.
    a.accountJobIsList = true;
    a.accountJobName = name;
    a.accountJobQuiet = quiet;
    a.accountJob = StartAiJob(found->provider, call);
    ai::WipeHeaders(call);
    if (!quiet)
        a.accountsMessage = std::string("Asking ") + ai::ProviderDisplayName(found->provider) + " for its models...";
    return true;
}

void App::PollAiModels()
{
    AssistantState& a = assistant;
    if (std::shared_ptr<AiJob> job = TakeFinished(a.modelsJob)) {
        ai::ModelList list;
        // Status and content must both pass before the cache file, the installed list or the date
        // changes.
        if (job->status == 200 && ai::ReadModelList(job->reply, list)) {
            // Kept as received, so LoadAiModelsCache can read it with the same parser.
            platform::WriteFileSafely(ModelsCachePath(), job->reply);
            ai::InstallModelList(list);
            settings.ai_models_checked = Today();
            SaveSettings();
        }
    }

    if (std::shared_ptr<AiJob> job = TakeFinished(a.accountJob)) {
        if (a.accountJobIsList)
            TakeModelListing(*job);
        else
            TakeAccountTest(*job);
    }

    // The daily refresh: one listing at a time, none while the assistant works.
    if (a.accountJob || a.job)
        return;
    const std::string today = Today();
    for (const ai::Account& account : OwnAiAccounts()) {
        if (account.modelsChecked == today || a.modelsTried.count(account.name))
            continue;
        // Marked before the attempt, so an account that can't be asked, or whose request fails,
        // isn't tried again on each poll. If RefreshModels returns false the loop moves on to the
        // next account.
        a.modelsTried.insert(account.name);
        if (RefreshModels(account.name, true))
            return;
    }
}

// Reads the accounts again, since they may have been edited while the request ran, and finds the
// one asked about by name. The list and date are saved only when at least one model came back.
void App::TakeModelListing(const AiJob& job)
{
    AssistantState& a = assistant;
    std::vector<ai::Account> accounts = OwnAiAccounts();
    auto found = std::find_if(accounts.begin(), accounts.end(),
                              [&](const ai::Account& x) { return x.name == a.accountJobName; });
    if (found == accounts.end())
        return; // renamed or removed meanwhile
    // A quiet daily listing still reports its result if the teacher has that very account open.
    const bool show = a.accountsOpen && a.accountsRow >= 0 && size_t(a.accountsRow) < accounts.size()
        && accounts[size_t(a.accountsRow)].name == a.accountJobName;
    const std::vector<std::string> models =
        job.status == 200 ? ai::ParseModelList(found->provider, job.reply) : std::vector<std::string>{};
    std::string message;
    if (models.empty()) {
        message = job.status == 200 ? "No models were listed."
                                    : ai::ErrorText(found->provider, job.status, job.reply, job.error);
    } else {
        auto listed = [](const std::vector<std::string>& list, const std::string& model) {
            return std::find(list.begin(), list.end(), model) != list.end();
        };
        // Worked out before the new list replaces the old. An account with no list yet counts as
        // listed, so its first listing can warn; a model that was already missing from the old
        // list brings no warning.
        const bool wasListed = found->models.empty() || listed(found->models, found->model);
        found->models = models;
        found->modelsChecked = Today();
        SaveOwnAiAccounts(accounts);
        message = std::to_string(models.size()) + " models, newest first: " + models.front() + ".";
        if (wasListed && !listed(models, found->model))
            message += " " + found->model + " isn't offered any more: choose another.";
    }
    if (!a.accountJobQuiet || show)
        a.accountsMessage = message;
}

} // namespace qv
