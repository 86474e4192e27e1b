// The assistant: a conversation with the teacher's own AI account that acts
// on the open class through the program's commands as tools. One question
// may take several requests, one for each round of tools.
#include <algorithm>

#include "ai/command_tools.h"
#include "ai/error_text.h"
#include "ai/pupil_names.h"
#include "app/app.h"
#include "mcp/instructions.h"
#include "platform/credentials.h"

namespace qv {

namespace {

// Ends in a blank line because mcp::AssistantInstructions() is joined straight on to it.
constexpr const char* kSystemPrompt =
    "You are the AI assistant inside the program, talking with the teacher who is using it. Answer briefly and "
    "plainly, in British English. When the teacher asks you to change something, do it with the tools rather than "
    "describing how; when they ask a question, look with the tools first. Say what you changed. Don't make up facts "
    "about pupils: use what the reports and the teacher's notes say.\n\n";
// Not one of the program's commands: StartAssistantRequest adds it to the tools and
// RunAssistantTools picks it out by this name.
constexpr const char* kViewReport = "view_report";
// Both numbers are optional and count from 1; RunAssistantTools takes 1 off and fills in the
// defaults promised here.
constexpr const char* kViewReportSchema =
    R"({"type":"object","properties":{"pupil":{"type":"integer","minimum":1,"description":"Pupil number (default: )"
    R"(the selected pupil)."},"page":{"type":"integer","minimum":1,"description":"Page number, from 1 (default 1)."}}})";
// Held against the conversation's count of replies after each round of tools; once it reaches 12,
// no further request goes out.
constexpr int kMaxReplies = 12;
constexpr const char* kClassLeft =
    "Another class or report set was opened, so the next question starts a new conversation about it.";
constexpr const char* kClassLeftAsking =
    "Stopped: another class or report set was opened, so the next question starts a new conversation about it.";
constexpr int kPictureWidth = 900;

ai::Tool AssistantPageTool()
{
    ai::Tool tool;
    tool.name = kViewReport;
    tool.description = "A picture of one page of a pupil's report exactly as it will print. Use it to check how text "
                       "looks and fits.";
    json::Parse(kViewReportSchema, tool.parameters);
    return tool;
}

// Keeps a stored setting within the levels 1 to 3: 0 becomes 1 and 7 becomes 3.
int AccessLevel(int setting) { return std::clamp(setting, 1, 3); }

} // namespace

// Tells the model what "this pupil" or "this section" means at the time of asking. Empty when
// nobody is signed in or the class has no pupils.
std::string App::AssistantContext() const
{
    if (signInScreen != SignInScreen::SignedIn || view.pupils.empty())
        return "";
    const int p = pupil, s = section;
    std::string text = "\n\n(In front of the teacher: ";
    text += view.className;
    text += ", ";
    text += view.reportName;
    if (view.past)
        text += ", read-only";
    text += "; pupil ";
    text += std::to_string(p + 1);
    text += " is selected";
    const std::vector<ReportSection>& titles = view.LayoutForRow(p).sections;
    if (s >= 0 && size_t(s) < titles.size()) {
        text += ", section ";
        text += std::to_string(s + 1);
        text += " (";
        text += titles[size_t(s)].title;
        text += ")";
        // For a colleague's section under the hidden lock, the title is still given, but neither
        // its text nor whether it is empty.
        const bool hidden = view.LockModeForRow(p) == kLockHidden && view.IsOthersSection(p, s);
        // The row may hold fewer sections than the layout lists; one that isn't there is told as
        // empty.
        const Section* own = p >= 0 && size_t(p) < view.rows.size() && size_t(s) < view.rows[size_t(p)].sections.size()
            ? &view.rows[size_t(p)].sections[size_t(s)]
            : nullptr;
        if (!hidden) {
            if (!own || own->text.empty()) {
                text += ", which is empty";
            } else {
                text += ", whose text is: ";
                text += own->text;
            }
        }
    }
    text += ")";
    // Converted as one string, so the class name, the titles and the section's text all pass
    // TextForAi.
    return TextForAi(text);
}

// Starts one question; the later rounds of tools run from PollAssistant. While a request is
// running, a new question is ignored.
void App::StartAssistantRequest(const std::string& text)
{
    AssistantState& a = assistant;
    if (a.job || text.empty())
        return;
    // Must come before the conversation is looked at below, or a question about this class would
    // join one about the last.
    FollowAssistantClass();
    const std::vector<ai::Account> accounts = UsableAiAccounts();
    if (accounts.empty()) {
        a.lines.push_back({AssistantLine::Error, "There's no AI account yet: add one in View > AI assistants.", false});
        return;
    }
    auto picked = std::find_if(accounts.begin(), accounts.end(), [&](const ai::Account& x) { return x.name == a.account; });
    const ai::Account& account = picked == accounts.end() ? accounts.front() : *picked;
    CommitTyping(); // the tools see the latest text
    const int level = AccessLevel(settings.ai_access);
    // Account and tools are fixed when a conversation is made, so a change of either starts a new
    // one. A change of access level alone doesn't: the tool list stays, while RunAssistantTools
    // reads the level afresh for each round.
    if (!a.conversation || a.conversation->account.name != account.name || a.conversationTools != a.tools) {
        std::vector<ai::Tool> tools = ai::CommandTools(commands, a.tools, level);
        tools.push_back(AssistantPageTool());
        a.conversationTools = a.tools;
        a.conversation = std::make_unique<ai::Conversation>(account, std::move(tools),
            kSystemPrompt + mcp::AssistantInstructions());
        // What FollowAssistantClass compares with the view to notice that another class was
        // opened.
        a.form = view.form;
        a.report = view.report;
        a.usageIn = a.usageOut = 0;
        a.hidden.clear();
    }
    std::string png;
    if (settings.ai_picture) {
        std::string description, error;
        // A page that can't be drawn doesn't stop the question; it goes without a picture.
        if (!RenderPageForAi(pupil, 0, kPictureWidth, png, description, error))
            png.clear();
    }
    // The window shows the question as typed; only the message to the model is converted.
    a.lines.push_back({AssistantLine::You, text, true});
    std::string message = TextForAi(text);
    // Added after the conversion above, as AssistantContext has already done its own.
    message += AssistantContext();
    // Gathered over the whole conversation, not replaced, since an answer may come back to a pupil
    // from an earlier question.
    a.hidden.merge(ai::HiddenPupilNumbers(view.pupils, message));
    if (!png.empty())
        a.hidden.insert(pupil + 1); // the page shows the pupil as their number
    a.conversation->AddUser(message, png);
    a.question = text;
    // The first change for this question then opens an undo step of its own instead of joining the
    // last question's.
    a.changed = false;
    a.follow = true;
    SendAssistantTurn();
}

// The school's account takes its key from the school's settings, all others from the credential
// store. Callers refuse an empty key unless the provider is Local, and wipe their copy after use.
std::string App::AiAccountKey(const ai::Account& account) const
{
    std::string key;
    if (account.name == ai::kSchoolAiName && SchoolAi().configured)
        key = SchoolAi().key;
    else
        platform::LoadCredential(ai::CredentialName(account), key);
    return key;
}

// Sends whatever the conversation holds by now: the question at first, then the results of each
// round of tools. The answer is picked up by PollAssistant.
void App::SendAssistantTurn()
{
    AssistantState& a = assistant;
    if (!a.conversation)
        return;
    const ai::Account& account = a.conversation->account;
    std::string error;
    if (!ai::CheckKeyAddress(account, &error)) {
        a.lines.push_back({AssistantLine::Error, error, false});
        return;
    }
    std::string key = AiAccountKey(account);
    if (key.empty() && account.provider != ai::Provider::Local) {
        a.lines.push_back({AssistantLine::Error,
            "There's no key for " + account.name + ": store one in View > AI assistants.", false});
        return;
    }
    ai::HttpCall call = a.conversation->MakeRequest(settings.ai_stream);
    ai::AddKeyHeader(account.provider, key, call);
    ai::WipeSecret(key);
    a.job = StartAiJob(account.provider, call);
    ai::WipeHeaders(call); // the job holds its own copy
}

void App::StopAssistant()
{
    AssistantState& a = assistant;
    if (!a.job)
        return;
    a.job.reset(); // the last reference: cancels the request and waits for it
    a.lines.push_back({AssistantLine::Note, "Stopped.", true});
    // The question was left without an answer, so the next one starts a new conversation.
    a.conversation.reset();
}

// Its pupils are numbered, named and changed as that class's: an answer on
// its way is never read in another, so none of its tool calls runs there.
void App::FollowAssistantClass()
{
    AssistantState& a = assistant;
    if (!a.conversation || (a.form == view.form && a.report == view.report))
        return;
    // Noted before the job is dropped, as the wording of the note depends on it.
    const bool asking = a.job != nullptr;
    a.job.reset(); // the last reference: cancels the request and waits for it
    a.conversation.reset();
    // These numbers belong to the old class: its pupil 3 is somebody else in the new one.
    a.hidden.clear();
    a.follow = true;
    a.lines.push_back({AssistantLine::Note, asking ? kClassLeftAsking : kClassLeft, true});
}

void App::PollAssistant()
{
    PollAiWriting();
    PollAiModels();
    AssistantState& a = assistant;
    FollowAssistantClass(); // also when the view changed without a class being opened
    // Taken only after the class check, so an answer that finished just as the class changed is
    // dropped unread.
    std::shared_ptr<AiJob> job = TakeFinished(a.job);
    if (!job || !a.conversation)
        return;
    ai::Reply reply;
    if (job->status != 0)
        reply = a.conversation->ReadReply(job->status, job->reply);
    else
        reply.error = ai::ErrorText(a.conversation->account.provider, 0, "", job->error);
    a.follow = true;
    // A failed request ends the conversation, and the next question starts afresh.
    if (!reply.ok) {
        a.lines.push_back({AssistantLine::Error, reply.error, false});
        a.conversation.reset();
        return;
    }
    // Added up over every round, so one question with three requests counts all three.
    a.usageIn += reply.inputTokens;
    a.usageOut += reply.outputTokens;
    ReportAiTokens(reply.inputTokens + reply.outputTokens);
    if (!reply.text.empty())
        a.lines.push_back({AssistantLine::Answer,
            RestoreAssistantNames(reply.text), true});
    if (reply.cutShort)
        a.lines.push_back({AssistantLine::Note, "(The answer was cut short: it ran out of room.)", true});
    // A reply may hold both text and calls. With calls the question goes on to another request;
    // without them it is finished.
    if (!reply.calls.empty())
        RunAssistantTools(reply.calls);
}

// Runs the calls of one reply in order, then sends all the results back together. A command may
// open another class, which drops the conversation, so that is checked before each call and once
// more after the last.
void App::RunAssistantTools(const std::vector<ai::ToolCall>& calls)
{
    AssistantState& a = assistant;
    const int level = AccessLevel(settings.ai_access);
    bool changedNow = false;
    uint64_t mark = 0;
    ai::ToolHooks hooks;
    // The same conversion that answers get before they are shown, here for text in the calls.
    hooks.convertText = [this](const std::string& text) { return RestoreAssistantNames(text); };
    hooks.before = [&](const cmd::Command&) {
        // The count before the command; after compares with it to see whether anything was added
        // to undo.
        mark = undo.changeCount;
        const std::string label = "AI: " + a.question;
        // a.changed is false for the question's first change and true afterwards, so three edits
        // for one question make one undo step.
        undo.BeginGroup(label, a.changed, label);
    };
    hooks.after = [&](const cmd::Command&, const cmd::Result& result) {
        undo.EndGroup();
        const bool added = undo.changeCount != mark;
        if (added)
            undo.canMerge = true; // the question's next change joins this step
        // A command that succeeds counts as a change even if undo has nothing new.
        if (added || result.ok) {
            a.changed = true;
            changedNow = true;
        }
    };
    std::vector<ai::ToolResult> results;
    for (const ai::ToolCall& call : calls) {
        if (!a.conversation)
            return; // a call opened another class: the rest were meant for the one it left
        ai::ToolResult result;
        std::string label;
        if (call.name == kViewReport) {
            const json::Value* pupilArg = call.arguments.Find("pupil");
            const json::Value* pageArg = call.arguments.Find("page");
            // From the tool's numbering to rows: pupil 3 is row 2. With no pupil given, the
            // selected one is used, which already counts from 0.
            const int row = pupilArg ? int(call.arguments.GetInt("pupil", 0) - 1) : pupil;
            const int page = pageArg ? int(call.arguments.GetInt("page", 1) - 1) : 0;
            result.id = call.id;
            result.name = call.name;
            std::string png, description, error;
            if (RenderPageForAi(row, page, kPictureWidth, png, description, error)) {
                result.text = description;
                result.picture = std::move(png);
                a.hidden.insert(row + 1);
            } else {
                result.text = error;
                result.isError = true;
            }
            label = "Looked at the page";
        } else {
            result = ai::RunToolCall(commands, level, call, hooks);
            label = call.name;
            // The teacher sees the command's title; the tool's name stays only if no command
            // matches.
            for (const cmd::Command& command : commands.commands)
                if (ai::ToolName(command) == call.name) {
                    label = command.title;
                    break;
                }
        }
        AssistantLine line{AssistantLine::Tool, label, !result.isError};
        // Adds the first line of the result, or all of it if it has one line. A successful info_
        // call shows its title alone.
        if (result.isError || !call.name.starts_with("info_"))
            line.text += ": " + result.text.substr(0, result.text.find('\n'));
        a.lines.push_back(std::move(line));
        // Done after the line for the window is made: the teacher reads the result as it is, the
        // model the converted text.
        result.text = TextForAi(result.text);
        a.hidden.merge(ai::HiddenPupilNumbers(view.pupils, result.text));
        results.push_back(std::move(result));
    }
    if (!a.conversation)
        return;
    // After a change the model gets the selected pupil's first page to check, attached to the last
    // result unless that already has a picture.
    if (changedNow && settings.ai_picture && !results.empty() && results.back().picture.empty()) {
        std::string png, description, error;
        if (RenderPageForAi(pupil, 0, kPictureWidth, png, description, error)) {
            results.back().picture = std::move(png);
            a.hidden.insert(pupil + 1);
        }
    }
    a.conversation->AddToolResults(results);
    if (a.conversation->replies < kMaxReplies) {
        SendAssistantTurn();
        return;
    }
    a.lines.push_back({AssistantLine::Note,
        "Stopped after " + std::to_string(kMaxReplies) + " rounds of tools: ask again to carry on.", true});
    // No reply will follow these results, so the conversation can't be carried on.
    a.conversation.reset();
}

// With names shown there is nothing to put back. Otherwise the numbers gathered in
// assistant.hidden are passed along, so each text or picture sent has to add its pupils there.
std::string App::RestoreAssistantNames(const std::string& text) const
{
    return settings.mcp_show_names ? text : ai::RestorePupilNames(view.pupils, text, &assistant.hidden);
}

} // namespace qv
