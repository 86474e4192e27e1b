// The presenter's steps: showing one, playing one from the recorded run,
// checking one the AI says is done, and saving what was shown.
#include "app/app.h"

#include "platform/files.h"
#include "tutorial/follow_rules.h"
#include "tutorial/presenter_tools.h"

namespace qv {

// Adds the step's chapter, then its camera if it has one, to the end of the run being played.
// s.step must already point at the step to show.
void App::ShowPlanStep()
{
    const tutorial::PresenterState& s = *presenter.state;
    if (!s.HasStep())
        return;
    const tutorial::PlanStep& step = s.plan.steps[s.step];
    tutorial::Event chapter;
    chapter.kind = tutorial::KindChapter;
    chapter.text = step.title;
    tutorial.run.events.push_back(std::move(chapter));
    if (!step.shot.empty()) {
        tutorial::Event camera;
        camera.kind = tutorial::KindCamera;
        camera.text = step.shot;
        tutorial.run.events.push_back(std::move(camera));
    }
}

// Step 0 plays group 1. With three groups, step 2 would need group 3, so nothing is added.
// Chapters are skipped because ShowPlanStep has already added the step's own.
void App::PlayFallbackStep(size_t step)
{
    if (step + 1 >= presenter.fallbackGroups.size())
        return;
    for (const tutorial::Event& e : presenter.fallbackGroups[step + 1]) {
        if (e.kind == tutorial::KindChapter)
            continue;
        if (e.kind == tutorial::KindCaption)
            PrepareSpokenCaption(e.text);
        tutorial.run.events.push_back(e);
    }
}

// With checkRetries at 2, the first two failures ask the AI to try again and the third moves on.
std::string App::CheckPresentedStep()
{
    tutorial::PresenterState& s = *presenter.state;
    if (!s.HasStep())
        return tutorial::kPresenterClosing;
    const tutorial::PlanStep& step = s.plan.steps[s.step];
    std::string answer;
    // A step without a command counts as run, with an empty answer for CheckPassed to judge.
    bool ran = step.command.empty() || tutorial::RunCheckCommand(commands, step.command, step.args, answer);
    if (tutorial::CheckPassed(step, ran, answer)) {
        s.step++;
        s.turnsOnStep = s.failedChecks = 0;
        s.stepsPassed++;
        return "The check passed. " + NextStepMessage();
    }
    if (++s.failedChecks <= s.checkRetries)
        return tutorial::CheckRetryText(step, answer);
    // Keeps the old index, since s.step moves on here. The recorded events are queued before
    // NextStepMessage adds the next chapter.
    const size_t given = s.step++;
    s.turnsOnStep = s.failedChecks = 0;
    if (!s.hasFallback)
        return "Moving on. " + NextStepMessage();
    s.stepsFromFallback++;
    PlayFallbackStep(given);
    return "That step is being shown from the recorded tutorial instead. " + NextStepMessage();
}

// Expects s.step to be moved on already. After the last step it sets finished, so that a reply
// without calls ends the presentation.
std::string App::NextStepMessage()
{
    tutorial::PresenterState& s = *presenter.state;
    if (!s.HasStep()) {
        presenter.finished = true;
        return tutorial::kPresenterClosing;
    }
    ShowPlanStep();
    return tutorial::StepPrompt(s.plan.steps, s.step, UiMapText(), "");
}

void App::SavePresentedRun()
{
    tutorial::Run run;
    run.title = tutorial.run.title;
    run.level = tutorial.run.level;
    run.description = tutorial.run.description;
    run.camera = tutorial.run.camera;
    run.voice = tutorial.run.voice;
    run.speed = tutorial.run.speed;
    // Failures are keyed by position in the played run, so good events are copied out; erasing in
    // place would shift the indexes.
    for (size_t i = 0; i < tutorial.run.events.size(); i++)
        if (!tutorial.failures.count(i))
            run.events.push_back(tutorial.run.events[i]);
    const std::filesystem::path folder = tutorial::TutorialsFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string name = tutorial::PresentedRunFileName(run.title);
    // A failure to write isn't reported: the presentation itself went well.
    platform::WriteFileSafely(folder / std::filesystem::path(std::u8string(name.begin(), name.end())), tutorial::WriteRun(run));
}

} // namespace qv
