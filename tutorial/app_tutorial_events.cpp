// Playing a run's events: each frame the current event moves on by a phase
// or finishes; input goes through the UI library's queue as a user's would.
#include "app/app.h"

#include <cmath>

#include "core/controls_map.h"
#include "imgui.h"
#include "speech/clip_player.h"
#include "tutorial/player_rules.h"

namespace qv {

namespace {

// Enters a phase with its timer at zero, so the time limits in the event methods count from the
// phase's own start.
void SetPhase(tutorial::PlayerState& p, int phase)
{
    p.phase = phase;
    p.phaseTime = 0;
}

// The numbers are the ones ImGui takes for mouse buttons. An empty or unknown name gives 0, the
// left button.
int ButtonOf(const std::string& name)
{
    if (name == "right")
        return 1;
    if (name == "middle")
        return 2;
    return 0;
}

// Aims at the control's centre, but for typing no more than 24 in from its left edge. A control
// from x 100 to 500 is clicked at 300 and typed into at 124; one from 100 to 130 is aimed at 115
// either way.
void TargetPoint(const tutorial::Event& e, const tutorial::Control& c, float& x, float& y)
{
    x = (c.minX + c.maxX) / 2;
    y = (c.minY + c.maxY) / 2;
    if (e.kind == tutorial::KindType)
        x = std::min(x, c.minX + 24);
}

} // namespace

// Loops so that events needing no time can follow each other within one frame. It returns as soon
// as an event or a pause needs more time, the run ends, or the frame's limit is reached.
void App::PlayTutorialEvents(double dt)
{
    int finished = 0;
    for (;;) {
        // The pause after the last event uses up dt. Once it runs out, the next event starts in
        // this same frame.
        if (tutorial.pauseLeft > 0) {
            tutorial.pauseLeft -= dt;
            if (tutorial.pauseLeft > 0)
                return;
        }
        if (tutorial.eventIndex >= tutorial.run.events.size()) {
            // A run that collects failures isn't ended here: it stays playing past its last event.
            if (tutorial.collectFailures)
                return;
            if (tutorialVoice.on && tutorialVoice.speechEnds > tutorial.clock)
                return; // the last caption is heard to its end
            tutorial.caption.clear();
            tutorial.highlighted.clear();
            tutorial.finished = true;
            StopTutorial(video.making ? "" : "Tutorial finished.");
            return;
        }
        // A copy: an event may stop the run, and the run may grow meanwhile.
        tutorial::Event e = tutorial.run.events[tutorial.eventIndex];
        // A negative time means "straight after the previous event". A set time holds back only
        // phase 0, so an event under way isn't stopped by it.
        if (tutorial.phase == 0 && e.t >= 0 && e.t > tutorial.clock)
            return;
        double hold = e.pause;
        tutorial.stepFailed = false;
        bool done = PlayTutorialEvent(e, dt, hold);
        // The event may have stopped the run itself, for instance through StopTutorialStep, and
        // then the place in the run must not move on.
        if (!tutorial.playing)
            return;
        // With failures collected, StopTutorialStep only notes the failure and the event returns
        // false. Here that becomes "done" with no pause, or the same event would be tried again
        // next frame. A button still down from a half-done click or drag is let go first.
        if (tutorial.stepFailed) {
            if (tutorial.buttonDown) {
                ImGui::GetIO().AddMouseButtonEvent(tutorial.button, false);
                tutorial.buttonDown = false;
            }
            tutorial.stepFailed = false;
            done = true;
            hold = 0;
        }
        if (!done)
            return;
        tutorial.eventIndex++;
        SetPhase(tutorial, 0);
        tutorial.controlWait = 0;
        tutorial.pauseLeft = hold;
        // At most 32 events finish in a frame, so a long row of instant ones can't hold it up: 100
        // of them take four frames.
        if (++finished >= 32)
            return;
    }
}

// Returns true when the event is over and false to be called again next frame. False also comes
// back after a failure, which the caller tells apart by playing and stepFailed.
bool App::PlayTutorialEvent(tutorial::Event& e, double dt, double& hold)
{
    tutorial::PlayerState& p = tutorial;
    switch (e.kind) {
    case tutorial::KindChapter:
        p.chapter = e.text;
        p.chaptersSeen++;
        // Only the targets change, to zoom 1 at the middle of the view; a frozen camera keeps the
        // ones it has.
        if (!p.camera.frozen) {
            p.camera.targetZoom = 1;
            p.camera.targetX = (p.camera.viewMinX + p.camera.viewMaxX) / 2;
            p.camera.targetY = (p.camera.viewMinY + p.camera.viewMaxY) / 2;
        }
        return true;
    case tutorial::KindHighlight:
        // Controls not found are asked to come into view, but the highlight doesn't wait for them
        // or fail without them, unlike pointer events.
        for (const std::string& c : e.controls)
            if (!tutorial::FindControl(c)) {
                RevealReportSection(c);
                tutorial::ShowBackTab(c);
            }
        p.highlighted = e.controls;
        p.highlightText = e.text;
        return true;
    case tutorial::KindWait:
        // The phase stays 0 throughout; the timer starts from zero because it was reset when the
        // previous event finished.
        p.phaseTime += dt;
        return p.phaseTime >= e.seconds;
    case tutorial::KindCamera:
        p.cameraShot = e.text;
        return true;
    case tutorial::KindRun:
    case tutorial::KindCheck:
        return PlayCommandEvent(e);
    case tutorial::KindCaption:
        return PlayCaptionEvent(e, dt, hold);
    case tutorial::KindKey:
        return PlayKeyEvent(e, dt);
    default:
        return PlayPointerEvent(e, dt);
    }
}

bool App::PlayCaptionEvent(tutorial::Event& e, double dt, double& hold)
{
    if (tutorialVoice.on && !e.text.empty()) {
        // One caption is heard at a time, and each waits a while for its clip.
        if (tutorialVoice.speechEnds > tutorial.clock)
            return false;
        tts::Clip clip;
        // Waits about 15 seconds at most for the clip. After that the caption is shown anyway, and
        // without samples it is held as a silent one.
        if (!TutorialClip(e.text, clip) && tutorialVoice.waited + dt < 15) {
            tutorialVoice.waited += dt;
            return false;
        }
        tutorialVoice.waited = 0;
        tutorial.caption = e.text;
        if (!clip.samples.empty() && clip.rate > 0) {
            if (video.making) // heard in the video's sound track, at the video's time
                video.soundPieces.push_back({VideoSeconds(), clip});
            else
                platform::PlayClip(clip);
            // Measured on the tutorial's clock, which stands still during a pause and follows a
            // fixed step when one is set.
            tutorialVoice.speechEnds = tutorial.clock + clip.Seconds();
            // The next event may begin while the voice finishes: a 5 second clip holds for 4
            // seconds, a 0.4 second one for 0.5. A pause set on the event itself wins, and the
            // next caption still waits for speechEnds.
            if (hold <= 0)
                hold = std::max(0.8 * clip.Seconds(), 0.5);
        }
    } else {
        tutorial.caption = e.text;
    }
    // Reached without a hold when the voice is off or no clip came. An empty text clears the
    // caption and adds no hold.
    if (hold <= 0 && !e.text.empty())
        hold = tutorial::SilentCaptionHold(e.text);
    return true;
}

bool App::PlayCommandEvent(tutorial::Event& e)
{
    CommitTyping();
    // A run not marked trusted has its command looked up first, and a non-empty refusal ends the
    // step before the command runs.
    if (!tutorial.trusted) {
        std::string refusal = tutorial::UntrustedRefusal(commands.Find(e.command));
        if (!refusal.empty()) {
            StopTutorialStep(e, refusal);
            return false;
        }
    }
    cmd::Result r = commands.Run(e.command, e.args);
    if (!r.ok) {
        StopTutorialStep(e, r.text);
        return false;
    }
    // The match is a plain, case-sensitive search: "3 pupils" is found in "13 pupils". A check
    // with no expected text passes whenever its command succeeds.
    if (e.kind == tutorial::KindCheck && !e.contains.empty() && r.text.find(e.contains) == std::string::npos) {
        StopTutorialStep(e, "the check " + e.command + " expected \"" + e.contains + "\".");
        return false;
    }
    return true;
}

// Phase 0 presses the chord, phase 1 releases it after 0.08 seconds, and the last phase waits
// until 0.35 seconds from the press. Press and release fall in different frames, so the UI sees
// the keys held.
bool App::PlayKeyEvent(tutorial::Event& e, double dt)
{
    tutorial::PlayerState& p = tutorial;
    ImGuiIO& io = ImGui::GetIO();
    switch (p.phase) {
    case 0: {
        tutorial::Chord chord;
        tutorial::ParseChord(e.keys, chord);
        // Kept in the player's state, not locally, so that StopTutorial can release the keys if
        // the run ends mid-chord.
        p.heldKeys = tutorial::ChordKeys(chord);
        if (io.AppAcceptingEvents)
            for (int key : p.heldKeys)
                io.AddKeyAnalogEvent(static_cast<ImGuiKey>(key), true, 1.0f);
        p.chordText = e.keys;
        p.chordAge = 0;
        SetPhase(p, 1);
        return false;
    }
    case 1:
        p.phaseTime += dt;
        if (p.phaseTime > 0.08) {
            if (io.AppAcceptingEvents)
                for (auto key = p.heldKeys.rbegin(); key != p.heldKeys.rend(); ++key)
                    io.AddKeyAnalogEvent(static_cast<ImGuiKey>(*key), false, 0.0f);
            p.heldKeys.clear();
            p.phase = 2; // the hold's time goes on
        }
        return false;
    default:
        p.phaseTime += dt;
        return p.phaseTime > 0.35;
    }
}

// The phases are: 0 find the control, 1 move, 2 rest and press, 3 hold, 4 released, 5 drag, 6
// type, 7 a closing rest. A point event ends in phase 2; clicks, drags and typing end in the last.
bool App::PlayPointerEvent(tutorial::Event& e, double dt)
{
    tutorial::PlayerState& p = tutorial;
    ImGuiIO& io = ImGui::GetIO();
    auto press = [&] {
        p.button = ButtonOf(e.button);
        io.AddMouseButtonEvent(p.button, true);
        p.buttonDown = true;
        p.ripples.push_back({p.pointerX, p.pointerY, 0.0, p.button});
    };
    auto startTyping = [&] {
        SetPhase(p, 6);
        p.typedBytes = 0;
        p.nextCharDelay = 0.15;
    };
    switch (p.phase) {
    case 0: {
        // Typing into the control clicked last needs no new move or click, as long as the keyboard
        // is still in its window.
        if (e.kind == tutorial::KindType && (e.control.empty() || e.control == p.lastControl)) {
            if (tutorial::KeyboardInWindowOf(e.control)) {
                startTyping();
                return false;
            }
            // Another window took the keyboard: bring this one forward and click the control first.
            tutorial::FocusWindowOf(e.control);
            // For a named control this makes the test above fail next frame, so the event takes
            // the ordinary way through a move and a click.
            p.lastControl.clear();
            return false;
        }
        std::optional<tutorial::Control> c = FindTutorialControl(e.control, dt);
        if (!c)
            return false;
        // Back to zero so that a drag's second control gets its own full wait.
        p.controlWait = 0;
        p.moveFromX = p.pointerX;
        p.moveFromY = p.pointerY;
        TargetPoint(e, *c, p.moveToX, p.moveToY);
        double distance = std::hypot(p.moveToX - p.moveFromX, p.moveToY - p.moveFromY);
        // A duration of 0 arrives at once; a negative one means none was given, and the distance
        // and the control's size decide.
        p.moveDuration = e.dur >= 0 ? e.dur : tutorial::MoveDuration(distance, c->maxX - c->minX, c->maxY - c->minY);
        p.reaimed = false;
        SetPhase(p, 1);
        [[fallthrough]];
    }
    case 1: {
        p.phaseTime += dt;
        // The share of the move done, from 0 to 1: 0.3 seconds into a 0.6 second move is 0.5. A
        // zero duration counts as arrived, which also avoids dividing by zero.
        double v = p.moveDuration > 0 ? std::clamp(p.phaseTime / p.moveDuration, 0.0, 1.0) : 1.0;
        tutorial::BowedPoint(p.moveFromX, p.moveFromY, p.moveToX, p.moveToY, tutorial::Ease(v), p.pointerX, p.pointerY);
        if (v >= 1)
            SetPhase(p, 2);
        return false;
    }
    case 2:
        p.phaseTime += dt;
        if (e.kind == tutorial::KindPoint)
            return p.phaseTime > 0.9;
        if (p.phaseTime >= 0.14) {
            // The control may have moved since it was found, as when a page scrolls. If its aim
            // point is now over 3 away, the pointer moves again, but only once, so a control that
            // keeps moving can't put off the press for ever.
            if (std::optional<tutorial::Control> c = tutorial::FindControl(e.control); c && !p.reaimed) {
                float x = 0, y = 0;
                TargetPoint(e, *c, x, y);
                if (std::hypot(x - p.pointerX, y - p.pointerY) > 3) {
                    p.reaimed = true;
                    p.moveFromX = p.pointerX;
                    p.moveFromY = p.pointerY;
                    p.moveToX = x;
                    p.moveToY = y;
                    p.moveDuration = 0.25;
                    SetPhase(p, 1);
                    return false;
                }
            }
            press();
            p.pressCount = 1;
            p.lastControl = e.control;
            SetPhase(p, 3);
        }
        return false;
    case 3:
        p.phaseTime += dt;
        // The drop target is looked up with the button already down. If it never appears, the
        // button is released where the failure is handled.
        if (e.kind == tutorial::KindDrag) {
            std::optional<tutorial::Control> to = FindTutorialControl(e.to, dt);
            if (!to)
                return false;
            p.moveFromX = p.pointerX;
            p.moveFromY = p.pointerY;
            p.moveToX = (to->minX + to->maxX) / 2;
            p.moveToY = (to->minY + to->maxY) / 2;
            p.moveDuration = e.dur >= 0 ? e.dur : 0.6;
            SetPhase(p, 5);
            return false;
        }
        if (p.phaseTime >= 0.07) {
            io.AddMouseButtonEvent(p.button, false);
            p.buttonDown = false;
            SetPhase(p, 4);
        }
        return false;
    case 4:
        p.phaseTime += dt;
        // The second press comes about 0.13 seconds after the first (0.07 held, 0.06 up), within
        // ImGui's default double-click time of 0.3. The press count stops a third.
        if (e.doubleClick && e.kind == tutorial::KindClick && p.pressCount < 2) {
            if (p.phaseTime > 0.06) {
                press();
                p.pressCount = 2;
                SetPhase(p, 3);
            }
            return false;
        }
        // The click gets a moment to take effect before the keyboard's place is checked.
        if (p.phaseTime >= 0.1) {
            if (e.kind == tutorial::KindType) {
                if (!tutorial::KeyboardInWindowOf(e.control)) { // never type into another window
                    StopTutorialStep(e, "the control \"" + e.control + "\" didn't take the keyboard, so nothing was typed.");
                    return false;
                }
                startTyping();
            } else
                SetPhase(p, 7);
        }
        return false;
    case 5: {
        p.phaseTime += dt;
        double u = p.moveDuration > 0 ? std::clamp(p.phaseTime / p.moveDuration, 0.0, 1.0) : 1.0;
        // A drag goes in a straight line at a steady speed, without the bow and easing of phase 1.
        p.pointerX = static_cast<float>(p.moveFromX + (p.moveToX - p.moveFromX) * u);
        p.pointerY = static_cast<float>(p.moveFromY + (p.moveToY - p.moveFromY) * u);
        if (u >= 1) {
            io.AddMouseButtonEvent(p.button, false);
            p.buttonDown = false;
            SetPhase(p, 7);
        }
        return false;
    }
    case 6:
        p.phaseTime += dt;
        if (p.typedBytes < e.text.size()) {
            if (p.phaseTime >= p.nextCharDelay) {
                // One whole character at a time, at most one a frame. The position counts bytes,
                // so "é" moves it on by 2 and no character is split.
                std::string_view rest = std::string_view(e.text).substr(p.typedBytes);
                size_t n = tutorial::Utf8CharLength(rest);
                std::string one(rest.substr(0, n));
                p.typedBytes += n;
                if (io.AppAcceptingEvents) {
                    // A line break goes in as the Enter key, pressed and released, rather than as
                    // text.
                    if (one == "\n") {
                        io.AddKeyEvent(ImGuiKey_Enter, true);
                        io.AddKeyEvent(ImGuiKey_Enter, false);
                    } else {
                        io.AddInputCharactersUTF8(one.c_str());
                    }
                }
                p.phaseTime = 0;
                p.nextCharDelay = tutorial::NextTypingDelay(p.typingSeed);
            }
            return false;
        }
        SetPhase(p, 7);
        return false;
    default:
        p.phaseTime += dt;
        return p.phaseTime > 0.25;
    }
}

} // namespace qv
