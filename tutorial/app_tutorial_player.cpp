// The tutorial player: starting and stopping a run, the frame's step, and
// the user's own input while a run plays.
#include "app/app.h"

#include <cmath>
#include <cstdlib>

#include "commands/command_line.h"
#include "core/controls_map.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tutorial/player_rules.h"

namespace qv {

// Starts a run from its text. On false the reason is in error, and a run already playing goes on
// untouched, because the new text is read before anything is stopped.
bool App::PlayTutorial(const std::string& text, std::string& error, bool trusted)
{
    if (signedIn) {
        error = "Tutorials play in the demonstration school, so they never change reports on the school's server. "
                "Sign out (Help > Sign out), choose Demonstration mode, then play it.";
        return false;
    }
    tutorial::Run run;
    if (!tutorial::ReadRun(text, run, error))
        return false;
    // Must come before the state is replaced: the old state holds the record of which keys and
    // button are still down.
    StopTutorial("");
    advancedMenus = false;

    double now = SteadySeconds();
    tutorial = tutorial::PlayerState{};
    tutorial.run = std::move(run);
    tutorial.playing = true;
    tutorial.trusted = trusted;
    tutorial.cameraShot = tutorial.run.camera;
    tutorial.cameraOn = settings.tutorial_camera;
    // Starts the frame timing here, so the first step covers only the time since the run began.
    tutorial.lastFrameTime = now;
    tutorial.graceStart = now;
    ImGuiViewport* vp = ImGui::GetMainViewport();
    // Screen coordinates, so the viewport's position is added to half its size.
    tutorial.pointerX = vp->Pos.x + vp->Size.x / 2;
    tutorial.pointerY = vp->Pos.y + vp->Size.y / 2;

    tutorial::StartControlsMap();
    // Keeps ImGui's backend from changing the system's mouse cursor. Stopping or pausing the run
    // takes the flag off, and resuming sets it again.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    if (!video.making) {
        StartTutorialVoice(tutorial.run, "");
        std::string title = tutorial.run.title.empty() ? "a tutorial" : tutorial.run.title;
        SetStatus("Playing \"" + title + "\": Esc stops, Space pauses, moving the mouse takes over.");
    }
    return true;
}

// Used both when a run stops and when a start command fails in RunTutorialStartHooks.
void App::WriteTutorialResult(const std::string& line)
{
    platform::WriteFileSafely(platform::LocalFolder() / "tutorial-result.txt", line + "\n");
}

// Ends the run and undoes what it left in the UI. Calling it when nothing plays does nothing, so
// callers needn't check. The run, its place and its failures stay readable afterwards.
void App::StopTutorial(const std::string& result)
{
    if (!tutorial.playing)
        return;
    ImGuiIO& io = ImGui::GetIO();
    // Without these releases the UI would go on seeing the button and keys as held.
    if (tutorial.buttonDown)
        io.AddMouseButtonEvent(tutorial.button, false);
    tutorial.buttonDown = false;
    for (int key : tutorial.heldKeys)
        io.AddKeyEvent(static_cast<ImGuiKey>(key), false);
    tutorial.heldKeys.clear();
    tutorial.playing = false;
    tutorial.paused = false;
    // PlayTutorial doesn't start the voice while a video is made, so it isn't stopped here either.
    if (!video.making)
        StopTutorialVoice();
    tutorial::Camera& c = tutorial.camera;
    c = tutorial::Camera{};
    io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    // The recorder needs the controls map too, so it stays on while a recording goes on.
    if (!tutorialRecorder.recording)
        tutorial::StopControlsMap();
    tutorial.result = result;
    tutorial.finishedAt = SteadySeconds();
    // Written even when the result is empty, as when one run replaces another.
    if (std::getenv("QV_RUN_COMMAND") && !video.making)
        WriteTutorialResult(result);
    if (!result.empty())
        SetStatus(result);
    if (IsGuest() && !video.making && !tutorialRecorder.recording)
        tutorialFinishedPending = true;
}

// One frame of the player. The start hooks run even with no tutorial playing, and before that is
// tested, so a run they start takes its first step in this frame.
void App::StepTutorial()
{
    tutorial::CommitControls();
    RunTutorialStartHooks();
    if (!tutorial.playing)
        return;
    double now = SteadySeconds();
    // Real time is capped at 0.1 seconds: after a frame that took 2 seconds the run moves on by
    // 0.1, so moves and waits aren't jumped over. A fixed step ignores real time.
    double dt = tutorial.fixedStep > 0 ? tutorial.fixedStep : std::min(now - tutorial.lastFrameTime, 0.1);
    tutorial.lastFrameTime = now;

    for (tutorial::Ripple& r : tutorial.ripples)
        r.age += dt;
    std::erase_if(tutorial.ripples, [](const tutorial::Ripple& r) { return r.age > 0.6; });
    // A negative age means no chord is shown. Ripples and chords age before the pause test, so
    // they fade even while paused.
    if (tutorial.chordAge >= 0)
        tutorial.chordAge += dt;
    if (tutorial.paused)
        return;

    // The backends report the real pointer each frame while the window has the
    // focus; only the tutorial's pointer may move the UI while a run plays, and
    // it is in place before any press this frame.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Goes backwards so that erasing an entry doesn't shift those still to be looked at. Only
    // positions are removed; buttons and keys stay queued.
    for (int i = g.InputEventsQueue.Size - 1; i >= 0; i--)
        if (g.InputEventsQueue[i].Type == ImGuiInputEventType_MousePos)
            g.InputEventsQueue.erase(g.InputEventsQueue.Data + i);
    ImGui::GetIO().AddMousePosEvent(tutorial.pointerX, tutorial.pointerY);

    tutorial.clock += dt;
    PlayTutorialEvents(dt);
    // The events may have ended the run; if not, the pointer's new place is queued after this
    // frame's moves.
    if (tutorial.playing) {
        UpdateTutorialCamera(dt);
        ImGui::GetIO().AddMousePosEvent(tutorial.pointerX, tutorial.pointerY);
    }
}

// The mouse anchor is dropped and the grace time starts afresh, so mouse movement from before the
// pause doesn't count towards taking over.
void App::ResumeTutorial()
{
    tutorial.paused = false;
    tutorial.anchorOn = false;
    double now = SteadySeconds();
    tutorial.graceStart = now;
    tutorial.lastFrameTime = now;
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

void App::TutorialInput(void*, TakenInput kind, float x, float y, int key)
{
    if (video.making) {
        // Nothing the user does reaches the recording; Esc ends it.
        if (kind == TakenInput::Key && key == 27) {
            video.stopReason = "stopped with Esc";
            StopTutorial("");
            FinishVideo();
        }
        return;
    }
    // While paused, keys and mouse belong to the user, so Space doesn't resume from here.
    if (!tutorial.playing || tutorial.paused)
        return;
    if (kind == TakenInput::Key) {
        if (key == 27) {
            StopTutorial("Tutorial stopped.");
        } else if (key == 32) {
            tutorial.paused = true;
            tutorial::Camera& c = tutorial.camera;
            // The targets are centred only if the camera isn't frozen and the view has a width.
            // The camera then jumps to its targets with no speed left, because StepTutorial
            // doesn't move it during a pause.
            if (!c.frozen && c.viewMaxX > c.viewMinX) {
                c.targetZoom = 1;
                c.targetX = (c.viewMinX + c.viewMaxX) / 2;
                c.targetY = (c.viewMinY + c.viewMaxY) / 2;
            }
            c.zoom = c.targetZoom;
            c.centreX = c.targetX;
            c.centreY = c.targetY;
            c.velocityX = c.velocityY = c.zoomVelocity = 0;
            ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
        } else if (key == 67) {
            tutorial.cameraOn = !tutorial.cameraOn;
        }
        return;
    }
    if (kind != TakenInput::MouseMove)
        return;
    // MouseTakesOver works on this copy of the anchor, so the changed values are stored back
    // below, whatever it answers. The limit grows with the display scale: 225 at a scale of 1.5.
    tutorial::TakeOver t{tutorial.anchorOn, tutorial.anchorX, tutorial.anchorY, tutorial.anchorTime};
    float limit = 150.0f * (host ? host->DpiScale() : 1.0f);
    bool takes = tutorial::MouseTakesOver(t, tutorial.graceStart, SteadySeconds(), x, y, limit);
    tutorial.anchorOn = t.anchorOn;
    tutorial.anchorX = t.anchorX;
    tutorial.anchorY = t.anchorY;
    tutorial.anchorTime = t.anchorTime;
    if (takes)
        StopTutorial("You've taken over: carry on from here.");
}

// Returns nothing while the control is awaited; callers then return false and ask again next
// frame. After 2.5 seconds the step fails through StopTutorialStep.
std::optional<tutorial::Control> App::FindTutorialControl(const std::string& name, double dt)
{
    std::optional<tutorial::Control> found = tutorial::FindControl(name);
    if (found)
        return found;
    // True only on the first miss, so the page is asked to scroll once and not on each frame of
    // the wait.
    if (tutorial.controlWait == 0)
        RevealReportSection(name);
    tutorial::ShowBackTab(name); // a pane docked behind another's tab is brought forward
    tutorial.controlWait += dt;
    if (tutorial.controlWait > 2.5 && tutorial.eventIndex < tutorial.run.events.size())
        StopTutorialStep(tutorial.run.events[tutorial.eventIndex],
            "the control \"" + name + "\" isn't on screen (the program may have changed).");
    return std::nullopt;
}

// Either stops the whole run with the message, or notes it under the current event's index and
// lets the run go on. The index must still be this event's, so it is moved on only afterwards, in
// PlayTutorialEvents.
void App::StopTutorialStep(const tutorial::Event& e, const std::string& message)
{
    if (!tutorial.collectFailures) {
        StopTutorial("The tutorial stopped at line " + std::to_string(e.line) + ": " + message);
        return;
    }
    tutorial.failures[tutorial.eventIndex] = message;
    tutorial.stepFailed = true;
}

// Asks the page to scroll to the section a control's name points to, by title or by number from 1:
// "Report/section:2" gives index 1. Names without one of these prefixes do nothing.
void App::RevealReportSection(const std::string& name)
{
    std::string rest;
    for (const char* prefix : {"Report/section:", "Report/status:", "Report/assessment:"})
        if (name.rfind(prefix, 0) == 0)
            rest = name.substr(std::string_view(prefix).size());
    if (rest.empty() || view.pupils.empty())
        return;
    const ReportLayout& layout = view.LayoutForRow(pupil);
    for (size_t i = 0; i < layout.sections.size(); i++)
        if (layout.sections[i].title == rest || std::to_string(i + 1) == rest)
            pageScrollToSection = static_cast<int32_t>(i);
}

} // namespace qv
