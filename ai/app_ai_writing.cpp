// The one road of every AI writing request: the school's credits on a web
// school, or one of the teacher's usable accounts as a one-turn
// conversation on a thread of its own. Whatever goes out passes TextForAi.
#include <algorithm>

#include "ai/error_text.h"
#include "ai/prompts.h"
#include "ai/pupil_names.h"
#include "app/app.h"

namespace qv {

namespace ai {
// The value of "kind" in a school-credit request; a kind with no case of its own goes out as
// "rewrite".
const char* WritingKindName(WritingKind kind)
{
    switch (kind) {
    case WritingKind::NewText: return "new_text";
    case WritingKind::Variants: return "variants";
    case WritingKind::WholeReport: return "whole_report";
    default: return "rewrite";
    }
}
} // namespace ai

namespace {

constexpr const char* kNoAccount = "There's no AI account yet: add one in View > AI assistants.";

std::string Credits(int64_t n) { return std::to_string(n) + " credit" + (n == 1 ? "" : "s"); }

} // namespace

// With credits usable, a teacher's own account still comes first unless ai_use_credits is set;
// with no usable account the credits are taken whatever the setting.
bool App::UsesSchoolCredits() const
{
    return signedIn && webSchool && !offline && client && credits.known && !credits.banned
        && !credits.allowedTiers.empty() && (settings.ai_use_credits || UsableAiAccounts().empty());
}

// Checks in order: the access level, then a road to send by, then that nothing is running, so the
// teacher hears the most basic obstacle first. error may be null when only the yes or no matters.
bool App::AiReady(std::string* error, int level) const
{
    auto refuse = [&](const char* text) {
        if (error)
            *error = text;
        return false;
    };
    if (!AiAllowed(level))
        return refuse("The school hasn't given you this much AI (ask the administrator: Admin > School AI).");
    if (UsableAiAccounts().empty() && !UsesSchoolCredits()) {
        if (credits.banned)
            return refuse("The school doesn't use AI.");
        // Only someone who can act on it is told to add an account; other teachers are sent to the
        // administrator.
        if (IsAdministrator() || SchoolAi().ownAccounts)
            return refuse(kNoAccount);
        return refuse("The school's AI isn't set up yet: ask the administrator (Admin > School AI).");
    }
    // job is the mark of an own-account request, creditsBusy of a school-credit one. Both roads
    // share one status and one answer, so either blocks the next request.
    if (aiWriting.job || aiWriting.creditsBusy)
        return refuse("The AI is still working on the last request.");
    return true;
}

// Empty when the teacher's own account would pay. A tier without a listed cost counts as 1 credit
// a comment, and fewer than one comment as one: at cost 3, 0 comments give "about 3 credits" and 4
// give "about 12 credits".
std::string App::CreditEstimate(int comments) const
{
    if (!UsesSchoolCredits())
        return {};
    auto it = credits.costs.find(settings.ai_credit_tier);
    const int64_t cost = it == credits.costs.end() ? 1 : it->second;
    return "about " + Credits(std::max(comments, 1) * cost);
}

// True means the request is on its way, not answered: the result reaches HandleAiAnswer later,
// from the callback below or from PollAiWriting. False leaves the reason in the status. A request
// already running isn't looked for here; AiReady does that.
bool App::SendAiText(const std::string& prompt, int comments)
{
    AiWritingState& w = aiWriting;
    if (UsesSchoolCredits()) {
        json::Value body = json::MakeObject();
        body.Set("tier", json::MakeString(settings.ai_credit_tier));
        body.Set("system", json::MakeString(ai::kWritingSystemPrompt));
        const std::string hidden = TextForAi(prompt);
        w.hidden = ai::HiddenPupilNumbers(view.pupils, hidden);
        body.Set("prompt", json::MakeString(hidden));
        body.Set("kind", json::MakeString(ai::WritingKindName(w.kind)));
        body.Set("comments", json::MakeInt(std::max(comments, 1)));
        // The callback keeps this number. Sent as 5 and then stopped, the counter stands at 6, so
        // the late answer is dropped before it touches creditsBusy or the balances.
        const int sequence = ++w.sequence;
        w.creditsBusy = true;
        w.status = "Asking (school credits, " + settings.ai_credit_tier + ")...";
        w.answer.clear();
        // A write: the server charges for it, so it is never sent twice.
        client->Send("aigenerate", json::ToText(body), 1, [this, sequence](legacy::Reply& answer) {
            if (sequence != aiWriting.sequence)
                return; // stopped, or another request since
            aiWriting.creditsBusy = false;
            ai::Reply reply;
            std::string note;
            if (!answer.ok) {
                reply.error = answer.message;
            } else {
                reply.ok = true;
                reply.text = answer.json.Get("text").AsString();
                const json::Value& usage = answer.json.Get("usage");
                reply.inputTokens = usage.GetInt("input_tokens", 0);
                reply.outputTokens = usage.GetInt("output_tokens", 0);
                const json::Value& charge = answer.json.Get("credits");
                note = Credits(charge.GetInt("charged", 0));
                const json::Value& balances = charge.Get("balances");
                // The known balances change only when the server sends new ones; a part absent
                // from them then counts as 0.
                if (balances.type == json::TypeObject) {
                    credits.included = balances.GetInt("included", 0);
                    credits.purchased = balances.GetInt("purchased", 0);
                    credits.gifted = balances.GetInt("gifted", 0);
                    credits.personal = balances.GetInt("personal", 0);
                }
            }
            HandleAiAnswer(reply, note);
        });
        return true;
    }

    std::vector<ai::Account> accounts = UsableAiAccounts();
    if (accounts.empty()) {
        w.status = kNoAccount;
        return false;
    }
    // The default account is found by name; if it was renamed or is no longer usable, the first
    // one serves. The list isn't empty here, so front() is valid.
    auto chosen = std::find_if(accounts.begin(), accounts.end(),
                               [&](const ai::Account& a) { return a.name == settings.ai_default; });
    const ai::Account account = chosen == accounts.end() ? accounts.front() : *chosen;
    std::string error;
    // The address is checked before the key is read, so a refused address ends the request without
    // the key being loaded.
    if (!ai::CheckKeyAddress(account, &error)) {
        w.status = error;
        return false;
    }
    std::string key = AiAccountKey(account);
    if (key.empty() && account.provider != ai::Provider::Local) {
        w.status = "There's no key for " + account.name + ": store one in View > AI assistants.";
        return false;
    }
    // No tools, and nothing from earlier requests. It is kept until the job ends because
    // PollAiWriting needs it to read the reply.
    w.conversation = std::make_shared<ai::Conversation>(account, std::vector<ai::Tool>{}, ai::kWritingSystemPrompt);
    const std::string hidden = TextForAi(prompt);
    w.hidden = ai::HiddenPupilNumbers(view.pupils, hidden);
    w.conversation->AddUser(hidden, "");
    ai::HttpCall call = w.conversation->MakeRequest(settings.ai_stream);
    ai::AddKeyHeader(account.provider, key, call);
    // The key is in the call's headers by now, so this copy can go; the headers in turn are wiped
    // only after the job has started.
    ai::WipeSecret(key);
    w.job = StartAiJob(account.provider, call);
    ai::WipeHeaders(call); // the job holds its own copy
    w.status = "Asking " + account.name + "...";
    w.answer.clear();
    return true;
}

// Finishes own-account requests only; school credits end in their own callback. PollAssistant
// calls it.
void App::PollAiWriting()
{
    std::shared_ptr<AiJob> job = TakeFinished(aiWriting.job);
    if (!job)
        return;
    std::shared_ptr<ai::Conversation> conversation = std::move(aiWriting.conversation);
    aiWriting.conversation.reset();
    if (!conversation)
        return;
    ai::Reply reply;
    // Status 0 means no HTTP answer came, so the job's own error is told. Any other status, a
    // failure too, is for the conversation to read.
    if (job->status != 0) {
        reply = conversation->ReadReply(job->status, job->reply);
    } else {
        reply.error = ai::ErrorText(conversation->account.provider, 0, "", job->error);
    }
    std::string note;
    if (reply.ok) {
        ReportAiTokens(reply.inputTokens + reply.outputTokens);
        note = ai::UsageText(conversation->account, reply.inputTokens, reply.outputTokens);
    }
    HandleAiAnswer(reply, note);
}

void App::ReportAiTokens(int64_t tokens)
{
    // Tokens that can't be reported now are dropped, not kept for later.
    if (tokens <= 0 || !signedIn || offline || !client)
        return;
    legacy::Request request = LoginRequest();
    request.AddText("increment", std::to_string(tokens));
    // A write: a request repeated after the server counted it would count twice.
    client->Send("updatetokens", request.Body(), 1, [](legacy::Reply&) {});
}

void App::SetAiAsking(std::string text)
{
    SetStatus(std::move(text));
    // Read back from statusText rather than from text, which has been moved away; ForgetAiAsking
    // compares the two.
    aiWriting.asking = statusText;
}

void App::ForgetAiAsking()
{
    // A message shown since then is left alone.
    if (!aiWriting.asking.empty() && statusText == aiWriting.asking)
        statusText.clear();
    aiWriting.asking.clear();
}

void App::StopAiWriting()
{
    ForgetAiAsking();
    aiWriting.job.reset(); // cancels it
    aiWriting.conversation.reset();
    aiWriting.creditsBusy = false;
    // Makes the credits callback ignore its answer. That callback then never clears creditsBusy,
    // which is why it is cleared here.
    aiWriting.sequence++;
    aiWriting.status = "Stopped.";
}

} // namespace qv
