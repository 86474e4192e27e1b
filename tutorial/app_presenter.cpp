// An AI presenting a tutorial plan by working the program: starting, the
// frame's step through its replies and calls, sending, and stopping. All on
// the user-interface thread; only the request runs on a worker.
#include "app/app.h"

#include <algorithm>

#include "ai/command_tools.h"
#include "ai/error_text.h"
#include "imgui.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/follow_rules.h"
#include "tutorial/player_rules.h"
#include "tutorial/presenter_tools.h"

namespace qv {

namespace {

// Counted per presentation in p.turns: the 80th request is still sent, and an attempt at another
// stops the presentation.
constexpr int kMaxRequests = 80;
// Limits how much of the info.pupil answer goes into the first message.
constexpr size_t kNowBytes = 400;
// Sent when a reply calls no tool although its step is still open.
constexpr const char* kCarryOn = "Carry on with the step using the tools, and call step_done when its aim is met.";

} // namespace

// The refusals come first, so a failed check leaves the presenter's earlier state alone. Nothing
// is sent to the AI here: this starts the opening run and prepares the conversation, and
// StepTutorialPresenter sends the first message once that run has played.
bool App::StartPresenter(const std::string& planText, const std::filesystem::path& folder, const std::string& account,
    std::string& error)
{
    if (presenter.running) {
        error = "An AI is presenting a tutorial already.";
        return false;
    }
    if (signedIn) {
        error = "AI tutorials are presented in the demonstration school, so they never change reports on the "
                "school's server. Sign out (Help > Sign out), choose Demonstration mode, then start it.";
        return false;
    }
    tutorial::Plan plan;
    if (!tutorial::ReadPlan(planText, plan, error)) {
        error = "The tutorial plan couldn't be read: " + error + ".";
        return false;
    }
    const std::vector<ai::Account> accounts = UsableAiAccounts();
    auto chosen = std::find_if(accounts.begin(), accounts.end(), [&](const ai::Account& a) { return a.name == account; });
    if (chosen == accounts.end()) {
        error = "There's no AI account called \"" + account + "\": add one in View > AI assistants.";
        return false;
    }
    bool trusted = false;
    tutorial::Run fallback;
    std::string ignored;
    std::string fallbackText = tutorial::FallbackRunText(plan.fallbackRun, folder, trusted);
    if (!fallbackText.empty())
        tutorial::ReadRun(fallbackText, fallback, ignored); // what was read before a fault still serves

    // Replies abandoned by an earlier presentation are still counted.
    auto late = std::move(presenter.late);
    // A fresh object clears every counter and flag of the last presentation at once; the late
    // replies are moved out first and back after, or they would be lost with it.
    presenter = AiPresenter{};
    presenter.late = std::move(late);
    // Group 0 supplies the opening and group n + 1 belongs to plan step n, which is why
    // hasFallback asks for more than one group.
    presenter.fallbackGroups = tutorial::CutAtChapters(fallback.events);
    presenter.accountName = chosen->name;
    presenter.title = plan.title;

    tutorial::Run opening;
    opening.title = plan.title + " (AI)";
    opening.description = plan.description;
    opening.voice = plan.voice;
    // Only the run events of the part before the first chapter are used. front() needs at least
    // one group, even when no recorded run was read.
    for (const tutorial::Event& e : presenter.fallbackGroups.front())
        if (e.kind == tutorial::KindRun)
            opening.events.push_back(e);
    // With no such events, one automatic camera event keeps the opening run from being empty.
    if (opening.events.empty()) {
        tutorial::Event camera;
        camera.kind = tutorial::KindCamera;
        camera.text = "auto";
        opening.events.push_back(camera);
    }
    if (!PlayTutorial(tutorial::WriteRun(opening), error, trusted))
        return false;
    // tutorial.failures is keyed by event index. The presenter uses it to tell the AI what went
    // wrong and to leave failed events out of the saved run.
    tutorial.collectFailures = true;
    tutorial.stepTotal = static_cast<int>(plan.steps.size());

    std::vector<ai::Tool> tools = tutorial::PresenterTools();
    // Questions only: the AI shows the program through its controls.
    for (ai::Tool& tool : ai::CommandTools(commands, {"info."}, 1))
        if (tool.name.starts_with("info_"))
            tools.push_back(std::move(tool));
    std::string system = tutorial::PresenterSystemPrompt(plan, "Quorvale", tutorial::PresenterLayoutText());
    presenter.conversation = std::make_unique<ai::Conversation>(*chosen, std::move(tools), std::move(system));
    presenter.state = std::make_unique<tutorial::PresenterState>();
    presenter.state->hasFallback = presenter.fallbackGroups.size() > 1;
    // Moved last: the step total and the system prompt above still read the plan.
    presenter.state->plan = std::move(plan);
    presenter.running = true;
    // The AI works the program's own controls, so a command its clicks set
    // off can't be told from the teacher's: none may reach files meanwhile.
    commands.gate = [this](const cmd::Command& command) {
        // An empty string lets the command through. A refusal is noted only while a call's events
        // are playing, so that it is reported as that call's result; at other times the command is
        // just refused.
        std::string refusal = presenter.running ? tutorial::PresentingRefusal(command) : "";
        if (!refusal.empty() && presenter.waiting)
            presenter.refusals.push_back(refusal);
        return refusal;
    };
    SetStatus("An AI is presenting \"" + presenter.title + "\" with " + presenter.accountName
        + ": Esc stops, Space pauses.");
    return true;
}

// Moves the presentation on by at most one stage a frame and never blocks: it waits for the
// opening, then for a reply, then for the reply's calls to play, and at the end for the closing
// words. Late replies are collected first, since they must be counted even when nothing is being
// presented.
void App::StepTutorialPresenter()
{
    TakeLatePresenterReplies();
    AiPresenter& p = presenter;
    if (!p.running)
        return;
    if (!tutorial.playing) { // stopped by the user, or by the player itself
        StopPresenter("");
        return;
    }
    // A pause holds the conversation too: a reply that arrives meanwhile stays in its job until
    // the tutorial goes on.
    if (tutorial.paused)
        return;
    tutorial::PresenterState& s = *p.state;
    if (!p.begun) {
        // The first message describes the screen, so it waits until there are controls to list and
        // the opening has played. With one opening event, eventIndex must have reached 1.
        if (tutorial::Controls().empty() || tutorial.eventIndex < tutorial.run.events.size())
            return;
        p.begun = true;
        ShowPlanStep();
        const std::string now = tutorial::TextHead(RunCommand("info.pupil", {}).text, kNowBytes);
        p.conversation->AddUser("Begin. " + tutorial::StepPrompt(s.plan.steps, 0, UiMapText(), now), "");
        SendPresenterTurn();
        return;
    }
    if (p.job) {
        std::shared_ptr<AiJob> done = TakeFinished(p.job);
        if (!done)
            return;
        ai::Reply reply;
        // A status of 0 means there was no HTTP answer to read, so the message is made from the
        // job's own error.
        if (done->status != 0)
            reply = p.conversation->ReadReply(done->status, done->reply);
        else
            reply.error = ai::ErrorText(p.conversation->account.provider, 0, "", done->error);
        if (!reply.ok) {
            StopPresenter("The AI couldn't go on: " + reply.error);
            return;
        }
        p.inputTokens += reply.inputTokens;
        p.outputTokens += reply.outputTokens;
        ReportAiTokens(reply.inputTokens + reply.outputTokens);
        if (reply.calls.empty()) {
            // Once the steps are over, a reply without calls is taken as the end. Before that it
            // counts as a turn on the step, so an AI that only talks can't hold a step open for
            // good.
            if (p.finished || !s.HasStep()) {
                p.closing = true;
                return;
            }
            std::string message = kCarryOn;
            const int outcome = s.CountTurn();
            // By now s.step is already the next step, so the one given up is s.step - 1: giving up
            // step 2 leaves 3 there and plays for step 2. Its events must be queued before
            // ShowPlanStep adds the next chapter.
            if (outcome == tutorial::PresenterState::GivenUpWithFallback)
                PlayFallbackStep(s.step - 1);
            if (outcome == tutorial::PresenterState::GivenUpWithFallback || outcome == tutorial::PresenterState::GivenUp) {
                if (s.HasStep()) {
                    ShowPlanStep();
                    message = "That step has been shown for you. " + tutorial::StepPrompt(s.plan.steps, s.step, UiMapText(), "");
                } else {
                    p.finished = true;
                    message = tutorial::kPresenterClosing;
                }
            }
            p.conversation->AddUser(message, "");
            SendPresenterTurn();
            return;
        }
        // Kept in the presenter, not in a local, because working through the calls can take many
        // frames.
        p.calls = std::move(reply.calls);
        p.nextCall = 0;
        p.results.clear();
    }
    if (p.closing) {
        // What is queued must finish playing, and then the speech, or the ending would be cut off.
        // The run is saved before StopPresenter, which stops the tutorial it is copied from.
        if (tutorial.eventIndex < tutorial.run.events.size())
            return;
        if (tutorialVoice.on && tutorialVoice.speechEnds > tutorial.clock)
            return;
        tutorial.finished = true;
        SavePresentedRun();
        StopPresenter("The AI's tutorial is finished.");
        return;
    }
    HandlePresenterCalls();
}

// Can be left and taken up again: nextCall marks the call in hand. A call that acts on the screen
// queues its events and returns; later frames find waiting set and finish that same call before
// the next begins. The results go back together, after the last call.
void App::HandlePresenterCalls()
{
    AiPresenter& p = presenter;
    tutorial::PresenterState& s = *p.state;
    if (p.calls.empty())
        return;
    while (p.nextCall < p.calls.size()) {
        const ai::ToolCall& call = p.calls[p.nextCall];
        ai::ToolResult result;
        if (p.waiting) {
            if (tutorial.eventIndex < p.endEvent)
                return;
            // One frame more, so that what the last event set off (a
            // click's command) has run and been refused or not.
            if (p.playedFrame < 0 || ImGui::GetFrameCount() <= p.playedFrame) {
                // If the events are found played on frame 100, that number is stored and the
                // method returns; it goes on from frame 101. -1 means not yet played.
                if (p.playedFrame < 0)
                    p.playedFrame = ImGui::GetFrameCount();
                return;
            }
            p.waiting = false;
            p.playedFrame = -1;
            // Stored under the call's last event, the first refusal is picked up by the loop over
            // events, so the loop over refusals starts at 1.
            if (!p.refusals.empty() && p.endEvent > p.firstEvent && !tutorial.failures.count(p.endEvent - 1))
                tutorial.failures[p.endEvent - 1] = p.refusals.front(); // left out of the saved run too
            std::string failures;
            for (size_t i = p.firstEvent; i < p.endEvent; i++)
                if (auto f = tutorial.failures.find(i); f != tutorial.failures.end()) {
                    if (!failures.empty())
                        failures += " ";
                    failures += f->second;
                }
            for (size_t i = 1; i < p.refusals.size(); i++) {
                failures += " ";
                failures += p.refusals[i];
            }
            p.refusals.clear();
            if (failures.empty()) {
                result.text = "Done.";
            } else {
                result.text = "That couldn't be done: " + failures + " (ui_controls lists what's on screen now).";
                result.isError = true;
            }
        } else if (tutorial::IsActionTool(call.name)) {
            std::vector<tutorial::Event> events;
            std::string error;
            if (tutorial::ToolCallToEvents(call, events, error)) {
                // The call's events are those from firstEvent up to but not including endEvent. If
                // the run has 12 events and the call adds 3, they are 12 to 14, and the wait lasts
                // until eventIndex reaches 15.
                p.firstEvent = tutorial.run.events.size();
                for (tutorial::Event& e : events) {
                    // The caption's text has to be read before the event is moved into the run.
                    if (e.kind == tutorial::KindCaption)
                        PrepareSpokenCaption(e.text);
                    tutorial.run.events.push_back(std::move(e));
                }
                p.endEvent = tutorial.run.events.size();
                p.waiting = true;
                p.playedFrame = -1;
                p.refusals.clear();
                return;
            }
            // Arguments that can't be turned into events give an error result at once, with
            // nothing queued, and the loop goes on to the next call.
            result.text = error;
            result.isError = true;
        } else if (call.name == "ui_controls") {
            result.text = UiMapText();
        } else if (call.name == "step_done") {
            result.text = CheckPresentedStep();
        } else {
            result = ai::RunToolCall(commands, 1, call, {});
        }
        // The identifier ties the result to its call. The reference stays valid because p.calls
        // isn't changed until the loop is over.
        result.id = call.id;
        result.name = call.name;
        p.results.push_back(std::move(result));
        p.nextCall++;
    }
    // One turn is counted for the whole reply, however many calls it held. When step_done has just
    // ended the last step, finished is set and nothing is counted.
    if (!p.finished && s.HasStep()) {
        const int outcome = s.CountTurn();
        if (outcome == tutorial::PresenterState::GivenUpWithFallback)
            PlayFallbackStep(s.step - 1);
        if (outcome == tutorial::PresenterState::GivenUpWithFallback || outcome == tutorial::PresenterState::GivenUp) {
            std::string next;
            if (s.HasStep()) {
                ShowPlanStep();
                next = tutorial::StepPrompt(s.plan.steps, s.step, UiMapText(), "");
            } else {
                p.finished = true;
                next = tutorial::kPresenterClosing;
            }
            // The notice rides on the last result instead of being a message of its own. There is
            // one, since an empty list of calls returned at the top.
            std::string& last = p.results.back().text;
            last += " (That step took too many turns, so it has been shown for you. ";
            last += next;
            last += ")";
        }
    }
    p.conversation->AddToolResults(p.results);
    // With the list empty, this method does nothing until the next reply brings calls.
    p.calls.clear();
    p.results.clear();
    p.nextCall = 0;
    SendPresenterTurn();
}

// The caller adds its message or results to the conversation first. Each failed check below stops
// the presentation, which would otherwise wait for a reply that was never asked for.
void App::SendPresenterTurn()
{
    AiPresenter& p = presenter;
    if (!p.conversation)
        return;
    if (p.turns >= kMaxRequests) {
        StopPresenter("The AI used all its turns (" + std::to_string(kMaxRequests) + "), so the tutorial stopped.");
        return;
    }
    const ai::Account& account = p.conversation->account;
    std::string error;
    if (!ai::CheckKeyAddress(account, &error)) {
        StopPresenter(error);
        return;
    }
    // The one lookup the assistant uses: the school's key for its account,
    // else the credential store's.
    std::string key = AiAccountKey(account);
    // A local provider may work without a key; the others can't go on.
    if (key.empty() && account.provider != ai::Provider::Local) {
        StopPresenter("There's no key for " + account.name + ": store one in View > AI assistants.");
        return;
    }
    ai::HttpCall call = p.conversation->MakeRequest(false);
    ai::AddKeyHeader(account.provider, key, call);
    // The header has the key now, so this copy is cleared before the job starts.
    ai::WipeSecret(key);
    p.job = StartAiJob(account.provider, call);
    ai::WipeHeaders(call); // the job holds its own copy
    p.turns++;
}

// Does nothing unless a presentation is running, and clears running first, so a second call
// returns at once. A job in flight moves to the late list with a copy of the conversation, which
// is needed to read its reply.
void App::StopPresenter(const std::string& message)
{
    AiPresenter& p = presenter;
    if (!p.running)
        return;
    p.running = false;
    p.waiting = false;
    // Without this, the program's commands would still pass through the presenter's check.
    commands.gate = nullptr;
    // A reply in flight is let finish: the school is still told its tokens.
    if (p.job && p.conversation)
        p.late.emplace_back(std::move(p.job), *p.conversation);
    p.job.reset();
    if (tutorial.playing)
        StopTutorial(message);
    else if (!message.empty())
        SetStatus(message);
    if (p.inputTokens + p.outputTokens <= 0)
        return;
    // The account is looked up again by name. If it is no longer there, the plain message stands;
    // otherwise the new status repeats the message with the usage added.
    for (const ai::Account& account : UsableAiAccounts())
        if (account.name == p.accountName) {
            SetStatus((message.empty() ? std::string("The AI's tutorial ended") : message) + " ("
                + ai::UsageText(account, p.inputTokens, p.outputTokens) + ").");
            break;
        }
}

void App::TakeLatePresenterReplies()
{
    auto& late = presenter.late;
    // The index moves only past jobs still running. If entry 1 of three is finished and erased,
    // the old entry 2 becomes 1 and is looked at next. A job with no HTTP answer is dropped
    // uncounted.
    for (size_t i = 0; i < late.size();) {
        std::shared_ptr<AiJob> done = TakeFinished(late[i].first);
        if (!done) {
            i++;
            continue;
        }
        if (done->status != 0) {
            ai::Reply reply = late[i].second.ReadReply(done->status, done->reply);
            if (reply.ok)
                ReportAiTokens(reply.inputTokens + reply.outputTokens);
        }
        late.erase(late.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::string App::UiMapText() const
{
    std::vector<std::string> names;
    for (const tutorial::Control& c : tutorial::Controls())
        names.push_back(c.name);
    return tutorial::UiMapText(names);
}

} // namespace qv
