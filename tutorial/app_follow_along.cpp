// Follow-along: the user does a plan's steps, the program watches clicks,
// keys and commands, checks each step and shows it when asked.
#include "app/app.h"

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/files.h"
#include "speech/clip_player.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/follow_rules.h"
#include "tutorial/player_rules.h"

namespace qv {

namespace {

const char* const kSchoolRefusal =
    "Follow along works in the demonstration school, so practising never changes reports on the school's server. "
    "Sign out (Help > Sign out), choose Demonstration mode, then start it.";

} // namespace

bool App::StartFollowAlong(const std::string& text, const std::filesystem::path& folder, std::string& error)
{
    if (signedIn) {
        error = kSchoolRefusal;
        return false;
    }
    if (tutorial.playing || presenter.running || video.making || tutorialRecorder.recording) {
        error = "Another tutorial is running: stop it first.";
        return false;
    }
    tutorial::Plan plan;
    if (!tutorial::ReadPlan(text, plan, error)) {
        error = "The tutorial plan couldn't be read: " + error + ".";
        return false;
    }
    // The flag decides twice: which opening commands may run below, and what PlayTutorial is told
    // when a step is shown later.
    bool trusted = false;
    std::string runText = tutorial::FallbackRunText(plan.fallbackRun, folder, trusted);
    tutorial::Run fallback;
    std::string ignored;
    if (!runText.empty())
        tutorial::ReadRun(runText, fallback, ignored); // what was read before a fault still serves

    if (followAlong.active) {
        followAlong.active = false;
        StopTutorial("");
        StopTutorialVoice();
        if (!tutorialRecorder.recording)
            tutorial::StopControlsMap();
    }
    // A fresh state, so no step index, timer or click from an earlier plan carries over.
    followAlong = tutorial::FollowState{};
    // Piece 0 is what precedes the first chapter, and piece n + 1 demonstrates step n. The loop
    // below takes front(), so there must be a piece even when no fallback run was read.
    followAlong.demonstrations = tutorial::CutAtChapters(fallback.events);
    followAlong.trustedRun = trusted;
    // The opening piece's commands run at once to prepare for the first step; its other events are
    // passed over.
    for (const tutorial::Event& e : followAlong.demonstrations.front()) {
        if (e.kind != tutorial::KindRun)
            continue;
        // A refused command is left out without a message and the rest still run.
        if (!trusted && !tutorial::UntrustedRefusal(commands.Find(e.command)).empty())
            continue;
        RunCommand(e.command, e.args);
    }
    // Must come before the voice and the first step are started, since both read the plan from
    // followAlong; the local plan is empty of use after the move.
    followAlong.plan = std::move(plan);
    followAlong.active = true;
    tutorial::StartControlsMap();
    // Every instruction is spoken into the clip cache now, so each step's is
    // ready by the time the user reaches it.
    StartTutorialVoice(tutorial::InstructionsRun(followAlong.plan, 0), "");
    BeginFollowStep();
    SetStatus("Follow along: \"" + followAlong.plan.title + "\". Do each step yourself; Show me does it for you.");
    return true;
}

// Does nothing when no plan is followed, and an empty message leaves the status line as it is.
void App::StopFollowAlong(const std::string& message)
{
    if (!followAlong.active)
        return;
    followAlong.active = false;
    followAlong.showing = false;
    StopTutorial("");
    StopTutorialVoice();
    platform::StopClip();
    // The recorder uses the controls map as well, so it stays on during a recording.
    if (!tutorialRecorder.recording)
        tutorial::StopControlsMap();
    if (!message.empty())
        SetStatus(message);
}

// Clears what the last step left behind; -1 in doneAt and lastCheck means "not yet". A stepIndex
// equal to the step count is the finished state, which has only a closing message.
void App::BeginFollowStep()
{
    tutorial::FollowState& f = followAlong;
    f.done.clear();
    f.hintShown = false;
    f.spoken = false;
    f.message.clear();
    f.doneAt = -1;
    f.lastCheck = -1;
    f.stepStart = ImGui::GetTime();
    if (f.stepIndex < f.plan.steps.size()) {
        // An item with no control to be found is tried as a report section, so that it can come
        // into view.
        for (const std::string& item : f.plan.steps[f.stepIndex].teach)
            if (!tutorial::FindControl(item))
                RevealReportSection(item);
        return;
    }
    // StepFollowAlong ends the whole session once these four seconds have passed.
    f.finishAt = ImGui::GetTime() + 4;
    f.message = "You've finished \"" + f.plan.title + "\". Well done!";
}

// Plays one step's piece of the fallback run as a small tutorial of its own; StepFollowAlong
// notices when it ends and takes over again.
void App::ShowFollowStep()
{
    tutorial::FollowState& f = followAlong;
    // The run may have fewer chapters than the plan has steps: with three pieces, only steps 0 and
    // 1 can be shown.
    if (f.stepIndex >= f.plan.steps.size() || f.stepIndex + 1 >= f.demonstrations.size())
        return;
    tutorial::Run run;
    run.title = f.plan.title;
    // The plan's step title replaces the piece's own chapter events, so the demonstration has a
    // single chapter, named as the user sees it.
    tutorial::Event chapter;
    chapter.kind = tutorial::KindChapter;
    chapter.text = f.plan.steps[f.stepIndex].title;
    run.events.push_back(chapter);
    for (const tutorial::Event& e : f.demonstrations[f.stepIndex + 1])
        if (e.kind != tutorial::KindChapter)
            run.events.push_back(e);
    platform::StopClip();
    std::string error;
    // On failure showing stays false, so the user simply carries on with the step.
    if (!PlayTutorial(tutorial::WriteRun(run), error, f.trustedRun)) {
        SetStatus(error);
        return;
    }
    // Makes the counts those of the whole plan: for the third of eight steps, eight in total and
    // two already seen.
    tutorial.stepTotal = static_cast<int>(f.plan.steps.size());
    tutorial.chaptersSeen = static_cast<int>(f.stepIndex);
    f.showing = true;
}

// Meant to run once per ImGui frame, as it reads that frame's clicks and keys. It is in one of
// four states, tested in this order: showing a demonstration, finishing, pausing after a done
// step, or watching the user.
void App::StepFollowAlong()
{
    tutorial::FollowState& f = followAlong;
    if (!f.active)
        return;
    double now = ImGui::GetTime();
    if (f.showing) {
        if (tutorial.playing)
            return;
        f.showing = false;
        // The demonstration was a step of follow-along, not the tutorial the
        // tutorial window was opened for: no "finished" popup over the step.
        tutorialFinishedPending = false;
        tutorial::StartControlsMap();
        // The demonstration's own voice ended with it.
        StartTutorialVoice(tutorial::InstructionsRun(f.plan, f.stepIndex + 1), "");
        const tutorial::PlanStep& step = f.plan.steps[f.stepIndex];
        bool passed = false;
        // A demonstration stopped halfway isn't checked, so its step stays open. A step without a
        // command counts as having run, with an empty answer.
        if (tutorial.finished) {
            std::string answer;
            bool ran = step.command.empty() || tutorial::RunCheckCommand(commands, step.command, step.args, answer);
            passed = tutorial::CheckPassed(step, ran, answer);
        }
        if (passed) {
            f.message = "That's how it's done.";
            f.doneAt = now;
            platform::StopClip();
        } else {
            f.message = "Now you try.";
            // Restarts the 25 seconds before the hint, so watching the demonstration doesn't use
            // them up.
            f.stepStart = now;
        }
        return;
    }
    // Must be tested before the step is looked up below, because stepIndex is past the last step
    // by now.
    if (f.finishAt >= 0) {
        if (now > f.finishAt)
            StopFollowAlong("Follow along finished.");
        return;
    }
    // Leaves the feedback readable for 1.6 seconds; clicks and keys in that time aren't counted
    // for either step.
    if (f.doneAt >= 0) {
        if (now - f.doneAt > 1.6) {
            f.stepIndex++;
            BeginFollowStep();
        }
        return;
    }
    const tutorial::PlanStep& step = f.plan.steps[f.stepIndex];
    if (!f.spoken && tutorialVoice.on) {
        // A voice slower than five seconds is given up: the step shows only.
        tts::Clip clip;
        // Asked for again each frame until the clip arrives; an empty clip counts as spoken, so it
        // isn't asked for again.
        if (TutorialClip(tutorial::StepInstruction(step), clip)) {
            f.spoken = true;
            if (!clip.samples.empty() && clip.rate > 0)
                platform::PlayClip(clip);
        } else if (now - f.stepStart > 5) {
            f.spoken = true;
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    ImGuiWindow* bar = ImGui::FindWindowByName("Follow along###followbar");
    const std::vector<tutorial::Control>& controls = tutorial::Controls();
    for (int button = 0; button < 2; button++) {
        if (!ImGui::IsMouseClicked(button, false) || controls.empty())
            continue;
        ImVec2 m = io.MousePos;
        // Clicks on the follow bar are help, not part of the step. WasActive keeps the rectangle
        // of a bar that is no longer drawn from swallowing clicks.
        if (bar && bar->WasActive && m.x >= bar->Pos.x && m.y >= bar->Pos.y && m.x < bar->Pos.x + bar->Size.x &&
            m.y < bar->Pos.y + bar->Size.y)
            continue;
        if (const tutorial::Control* c = tutorial::ControlAt(controls, m.x, m.y, {"Debug/"}))
            f.done.push_back(c->name);
    }
    // Keys join the clicks in done, which grows until the step ends, so an expected list can be
    // met over many frames.
    for (std::string& key : tutorial::PressedKeyNames())
        f.done.push_back(std::move(key));

    bool passed = false;
    if (!step.command.empty()) {
        // The check runs a command, so it is limited to once in 0.4 seconds, the first time at
        // once. Frames between checks don't pass but still collect clicks and keys.
        if (f.lastCheck < 0 || now - f.lastCheck > 0.4) {
            f.lastCheck = now;
            std::string answer;
            bool ran = tutorial::RunCheckCommand(commands, step.command, step.args, answer);
            passed = tutorial::CheckPassed(step, ran, answer) &&
                     (step.expect.empty() || tutorial::AllExpected(step.expect, f.done));
        }
    } else {
        passed = tutorial::AllExpected(step.expect, f.done);
    }
    if (passed) {
        f.message = "Well done.";
        f.doneAt = now;
        platform::StopClip();
        return;
    }
    if (!f.hintShown && now - f.stepStart > 25)
        f.hintShown = true;
}

void App::RegisterFollowCommands()
{
    cmd::Command follow = cmd::MakeCommand("tutorial.follow", "Follow a tutorial along",
        "Shows a tutorial plan's steps for you to do yourself, checking each one, in the demonstration school.",
        {cmd::TextParam("name", "A built-in plan's id (tour).", false, ""),
            cmd::TextParam("file", "A .tutorial file instead.", false, "")},
        [this](const cmd::Args& a) {
            std::string text, error;
            std::filesystem::path folder;
            // A file wins when both arguments are given.
            if (a.Has("file")) {
                std::string file = a.Get("file");
                // Going through u8string makes the path read as UTF-8 instead of the system's own
                // narrow encoding.
                std::filesystem::path path(std::u8string(file.begin(), file.end()));
                if (!platform::ReadFile(path, text))
                    return cmd::Result::Fail("That file couldn't be read.");
                folder = path.parent_path();
            } else {
                std::string name = a.Get("name");
                // With neither argument the first built-in plan is used, so that list mustn't be
                // empty.
                if (name.empty())
                    name = tutorial::BuiltInPlans().front().name;
                const tutorial::BuiltIn* found = nullptr;
                // The loop doesn't stop at a match, so the last plan with that id or title is
                // taken.
                for (const tutorial::BuiltIn& b : tutorial::BuiltInPlans())
                    if (b.name == name || b.title == name)
                        found = &b;
                if (!found)
                    return cmd::Result::Fail("There's no built-in tutorial plan called \"" + name + "\".");
                text = found->text;
            }
            if (!StartFollowAlong(text, folder, error))
                return cmd::Result::Fail(error);
            return cmd::Result::Ok();
        });
    follow.opensWindow = true;
    commands.Add(std::move(follow));
    commands.Add(cmd::MakeCommand("tutorial.follow_stop", "Stop following the tutorial", "Ends Follow along.", {},
        [this](const cmd::Args&) {
            // StopFollowAlong would return silently, so the command reports the idle case itself.
            if (!followAlong.active)
                return cmd::Result::Fail("Nothing is being followed.");
            StopFollowAlong("Follow along stopped.");
            return cmd::Result::Ok();
        }));
}

} // namespace qv
