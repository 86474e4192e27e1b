// Follow-along and the recorder inside the application object on the
// windowless host, driven by synthetic mouse and keys at the rectangles the
// controls map gives, on the demonstration school.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "core/controls_map.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/app_demo_school.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"
#include "tutorial/follow_rules.h"
#include "tutorial/plan.h"

namespace {

// Nothing in the application moves here until app.Frame() is called, so each helper queues input
// or tests a condition and then runs frames. Centre turns a control's name into a point from the
// controls map, and MouseTo, Button and Click build on that. Until waits on the state in
// app.followAlong. There a step that passes sets doneAt, the next one opens with a higher
// stepIndex and doneAt below 0, and the last one leads to finishAt and then to active going false.
// The recorder tests use the same input helpers and read the events from app.tutorialRecorder.
class Follow : public qv::test::DemoSchoolApp {
protected:
    Follow() : DemoSchoolApp("qv_tutorial_follow") {}
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            app.Frame();
    }
    // Frames until done() holds, at most limit; whether it did.
    template <typename Done> bool Until(Done done, int limit = 600)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is called once more for the result and so must have no side effects.
        for (int i = 0; i < limit && !done(); i++)
            app.Frame();
        return done();
    }
    // Gives the control up to 60 frames to appear on the map. If it doesn't, the failure is
    // recorded and (0, 0) returned, so the test goes on without reading an empty result. Edges at
    // 10 and 50 give 30.
    ImVec2 Centre(const std::string& name)
    {
        EXPECT_TRUE(Until([&] { return qv::tutorial::FindControl(name).has_value(); }, 60)) << name;
        auto c = qv::tutorial::FindControl(name);
        return c ? ImVec2((c->minX + c->maxX) / 2, (c->minY + c->maxY) / 2) : ImVec2(0, 0);
    }
    // The frame lets the application see the pointer in its new place before a button event
    // follows.
    void MouseTo(ImVec2 at)
    {
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        Frames(1);
    }
    // Button 0 is the left one. Press and release each get a frame of their own, so neither is
    // missed.
    void Button(bool down)
    {
        ImGui::GetIO().AddMouseButtonEvent(0, down);
        Frames(1);
    }
    // With times at 2 the presses come a few frames apart at the same point, which makes a double
    // click. The last two frames let the application act on it.
    void Click(const std::string& name, int times = 1)
    {
        MouseTo(Centre(name));
        for (int i = 0; i < times; i++) {
            Button(true);
            Button(false);
        }
        Frames(2);
    }
    // The six frames give the queued keys time to be taken in before the test looks at the result.
    void Chord(ImGuiKeyChord chord)
    {
        qv::test::QueueChord(chord);
        Frames(6);
    }
    // Reads the selected pupil through a command, so tests can tell whether the selection really
    // moved.
    std::string Pupil() { return app.RunCommand("info.pupil", {}).text; }
    // The step open after the last one's 1.6 seconds.
    bool NextStep(size_t index)
    {
        // At 60 frames a second 1.6 seconds is 96 frames, so 200 leaves about double. Checking
        // doneAt as well makes sure the new step is open and not already passed.
        return Until([&] { return app.followAlong.stepIndex == index && app.followAlong.doneAt < 0; }, 200);
    }

};

// Both features use the controls map. Listing the controls must not switch it off while a step
// still needs it for its outline.
TEST_F(Follow, ListingTheControlsLeavesTheMapOnForTheStep)
{
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {}).ok);
    ASSERT_TRUE(app.RunCommand("tutorial.controls", {}).ok);
    // The list is written during later frames, not by the command itself, so the test waits for
    // the file.
    ASSERT_TRUE(Until([&] { return std::filesystem::exists(data.Path() / "Local" / "controls.txt"); }, 60));
    // A few frames more, so that a map switched off after the listing would show up in the checks
    // below.
    Frames(3);
    EXPECT_TRUE(qv::tutorial::ControlsMapOn());
    EXPECT_TRUE(qv::tutorial::FindControl("Pupils/next").has_value()) << "the step's outline needs the map";
    app.StopFollowAlong("");
}

// Walks the tour's four steps in order with real input, and tries at each of the middle ones
// something that must not pass it.
TEST_F(Follow, TheTourIsFollowedStepByStep)
{
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {}).ok);
    EXPECT_EQ(app.statusText,
        "Follow along: \"A tour of the window\". Do each step yourself; Show me does it for you.");
    // A reference, so the checks below see the state as each frame leaves it.
    qv::tutorial::FollowState& f = app.followAlong;
    ASSERT_TRUE(f.active);
    // One more than the four steps, just as the one-step plan with a fallback run further down has
    // two.
    EXPECT_EQ(f.demonstrations.size(), 5u);
    EXPECT_EQ(Pupil().find("Ben"), std::string::npos) << Pupil(); // the set-up selected the first pupil
    // The bar must have been drawn before a missing Done button proves anything.
    Frames(3);
    EXPECT_FALSE(qv::tutorial::FindControl("followbar/Done")) << "the step has a check";

    Click("Pupils/next");
    ASSERT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));
    EXPECT_EQ(f.message, "Well done.");
    // Pressed while the step is done: it mustn't count for the next.
    Chord(ImGuiMod_Ctrl | ImGuiKey_End);
    ASSERT_TRUE(NextStep(1));
    // The commands noted during the last step are cleared when the next one opens, which is why
    // the early Ctrl+End can't count.
    EXPECT_TRUE(f.done.empty());

    Click("Report/section:English");
    // Half a second in which the click alone could wrongly pass the step.
    Frames(30);
    EXPECT_LT(f.doneAt, 0) << "Ctrl+End hasn't been pressed in this step";
    Chord(ImGuiMod_Ctrl | ImGuiKey_End);
    ASSERT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));
    ASSERT_TRUE(NextStep(2));

    Chord(ImGuiKey_Z); // Z alone names nothing
    EXPECT_LT(f.doneAt, 0);
    Chord(ImGuiMod_Ctrl | ImGuiKey_Z);
    ASSERT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));
    ASSERT_TRUE(NextStep(3));

    Click("toolbar/View");
    ASSERT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));
    // After the last step no further index opens; finishAt is set instead, once the same 1.6
    // seconds are over.
    ASSERT_TRUE(Until([&] { return f.finishAt >= 0; }, 200));
    EXPECT_EQ(f.message, "You've finished \"A tour of the window\". Well done!");
    // The closing message stays up for a while before following ends; 300 frames allow it five
    // seconds.
    ASSERT_TRUE(Until([&] { return !f.active; }, 300));
    EXPECT_EQ(app.statusText, "Follow along finished.");
}

// The step is judged by the command that ran, not by the click, so running pupil.next directly
// passes it as well.
TEST_F(Follow, StepOnePassesByThePaletteToo)
{
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {{"name", "A tour of the window"}}).ok);
    Frames(2);
    ASSERT_TRUE(app.RunCommand("pupil.next", {}).ok);
    // Stops the test here if nothing was noted, since back() on an empty list is undefined.
    ASSERT_FALSE(app.followAlong.done.empty());
    EXPECT_EQ(app.followAlong.done.back(), "pupil.next");
    ASSERT_TRUE(Until([&] { return app.followAlong.doneAt >= 0; }, 60));
    EXPECT_EQ(app.followAlong.message, "Well done.");
    ASSERT_TRUE(app.RunCommand("tutorial.follow_stop", {}).ok);
    EXPECT_EQ(app.statusText, "Follow along stopped.");
    // A second stop is harmless and says so.
    EXPECT_EQ(app.RunCommand("tutorial.follow_stop", {}).text, "Nothing is being followed.");
}

// Covers both ends of a demonstration: broken off, it leaves the step open for the user; played
// through, it does the step's work itself.
TEST_F(Follow, ShowMeThenEscapeHandsBack)
{
    app.startOptions.guest = true; // as in the tutorial window, whose own tutorial's end shows a popup
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {}).ok);
    Frames(3);
    // In ImGui the part from ### on makes the window's id, so the title shown before it doesn't
    // affect the lookup.
    qv::test::PressItem(qv::test::ItemId("Follow along###followbar", {"Show me"}));
    ASSERT_TRUE(Until([&] { return app.tutorial.playing; }, 10));
    EXPECT_TRUE(app.followAlong.showing);
    EXPECT_EQ(app.tutorial.stepTotal, 4);
    // Waits for the step's own chapter, so that Esc breaks off a demonstration already under way.
    ASSERT_TRUE(Until([&] { return app.tutorial.chapter == "The pupils"; }, 60));
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27); // Esc, as the host hands it over
    ASSERT_TRUE(Until([&] { return !app.followAlong.showing; }, 60));
    EXPECT_EQ(app.followAlong.message, "Now you try.");
    EXPECT_FALSE(app.tutorialFinishedPending) << "a demonstration's end isn't the tutorial window's";
    EXPECT_EQ(app.followAlong.stepIndex, 0u);
    EXPECT_LT(app.followAlong.doneAt, 0);

    // Played to its end, the demonstration does the step.
    app.ShowFollowStep();
    ASSERT_TRUE(app.tutorial.playing);
    // Each frame now moves the demonstration on by 0.02 seconds, so the 3000 frames below cover a
    // minute of it.
    app.tutorial.fixedStep = 1.0 / 50;
    ASSERT_TRUE(Until([&] { return !app.followAlong.showing; }, 3000));
    EXPECT_EQ(app.followAlong.message, "That's how it's done.") << app.tutorial.result;
    // The set-up left a pupil other than Ben selected, so finding Ben shows the demonstration
    // really moved on.
    EXPECT_NE(Pupil().find("Ben"), std::string::npos) << Pupil();
}

// Follows the voice through its life: speaking ahead at the start, handing over to a
// demonstration, starting again, being given up, and being let go at the stop.
TEST_F(Follow, InstructionsAreSpokenAheadOrGivenUpAfterFiveSeconds)
{
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    app.settings.tutorial_voice = "test:tones";
    ASSERT_TRUE(app.RunCommand("tutorial.follow", {}).ok);
    qv::tutorial::FollowState& f = app.followAlong;
    ASSERT_TRUE(app.tutorialVoice.on);
    ASSERT_TRUE(app.tutorialVoice.work);
    EXPECT_EQ(app.tutorialVoice.work->total, 4) << "one caption a step";
    // The worker speaks while no frame passes, so the clip is found long
    // before the five seconds are up.
    for (int i = 0; i < 6000 && !app.TutorialVoiceReady(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(app.TutorialVoiceReady());
    // One frame is enough for the step to pick up the finished clip.
    Frames(1);
    EXPECT_TRUE(f.spoken);

    // A demonstration has a voice of its own; afterwards the steps still
    // to come are spoken ahead again.
    qv::test::PressItem(qv::test::ItemId("Follow along###followbar", {"Show me"}));
    ASSERT_TRUE(Until([&] { return app.tutorial.chapter == "The pupils"; }, 600));
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27);
    ASSERT_TRUE(Until([&] { return !f.showing; }, 60));
    ASSERT_TRUE(app.tutorialVoice.on);
    ASSERT_TRUE(app.tutorialVoice.work);
    // Four steps less the one already open.
    EXPECT_EQ(app.tutorialVoice.work->total, 3);

    // A voice that hasn't spoken the next step's instruction in five
    // seconds is given up, and the step works without it.
    Click("Pupils/next");
    ASSERT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));
    // No worker stands behind this object, so it never finishes. It is put in after the first step
    // passes and before the second opens, so the second step is the one left waiting.
    auto stalled = std::make_shared<qv::VoiceWork>();
    stalled->total = 1;
    app.tutorialVoice.work = stalled;
    ASSERT_TRUE(NextStep(1));
    Frames(270); // 4.5 s at the windowless host's 60 frames a second
    EXPECT_FALSE(f.spoken);
    // The 270 frames before and up to 60 here make 330, or 5.5 seconds, so the five-second limit
    // must fall in between. The flag also turns true when the voice is given up; it means the step
    // no longer waits.
    EXPECT_TRUE(Until([&] { return f.spoken; }, 60));
    Click("Report/section:English");
    Chord(ImGuiMod_Ctrl | ImGuiKey_End);
    EXPECT_TRUE(Until([&] { return f.doneAt >= 0; }, 60));

    ASSERT_TRUE(app.RunCommand("tutorial.follow_stop", {}).ok);
    // Stopping must also let go of the stalled work, not only of a voice that finished.
    EXPECT_FALSE(app.tutorialVoice.on);
    EXPECT_FALSE(app.tutorialVoice.work);
}

// A step without a check can be ended only by the user, so the bar offers Done for it. The second
// half tries which fallback runs a plan may name.
TEST_F(Follow, DoneShowsOnlyOnAStepWithNothingToCheck)
{
    std::filesystem::path folder = qv::tutorial::TutorialsFolder();
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "Mine.tutorial",
        R"({"title": "Mine", "fallbackRun": "../outside.run", "steps": [{"title": "Look", "instruction": "Look."}]})"));
    // The outside run is really written, so the count below tests the refusal and not just a
    // missing file.
    ASSERT_TRUE(qv::test::WriteWholeFile(data.Path() / "Settings" / "outside.run", "{\"chapter\": \"x\"}\n"));
    qv::cmd::Result r = app.RunCommand("tutorial.follow", {{"file", (folder / "Mine.tutorial").generic_string()}});
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(app.followAlong.demonstrations.size(), 1u) << "a run outside the plan's folder isn't read";
    ASSERT_TRUE(Until([] { return qv::tutorial::FindControl("followbar/Done").has_value(); }, 10));
    Frames(60);
    EXPECT_LT(app.followAlong.doneAt, 0) << "such a step never passes by itself";
    qv::test::PressItem(qv::test::ItemId("Follow along###followbar", {"Done"}));
    ASSERT_TRUE(Until([&] { return app.followAlong.doneAt >= 0; }, 5));
    EXPECT_EQ(app.followAlong.message, "Well done.");
    // The plan has a single step, so passing it leads straight to the finish.
    ASSERT_TRUE(Until([&] { return app.followAlong.finishAt >= 0; }, 200));

    // A plain name in the plan's own folder is its fallback run.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "inside.run", "{\"chapter\": \"Look\"}\n{\"wait\": 0.1}\n"));
    std::string error;
    // The plan comes as text here, so the folder is passed along to say where its fallback run is
    // looked for.
    ASSERT_TRUE(app.StartFollowAlong(
        R"({"title": "Mine", "fallbackRun": "inside.run", "steps": [{"title": "Look"}]})", folder, error));
    EXPECT_EQ(app.followAlong.demonstrations.size(), 2u);
}

TEST_F(Follow, RefusalsAndReadOnlyChecks)
{
    // A plan is found by its full title; part of it, as here, isn't enough.
    EXPECT_EQ(app.RunCommand("tutorial.follow", {{"name", "Tour"}}).text,
        "There's no built-in tutorial plan called \"Tour\".");
    EXPECT_EQ(app.RunCommand("tutorial.follow", {{"file", (data.Path() / "none.tutorial").generic_string()}}).text,
        "That file couldn't be read.");
    std::string error;
    // This is valid JSON, so the refusal comes from the plan's own rules, and the reason is added
    // to the message.
    EXPECT_FALSE(app.StartFollowAlong("{\"title\": \"x\"}", {}, error));
    EXPECT_EQ(error, "The tutorial plan couldn't be read: the tutorial has no steps.");
    // Only the flag is set, with no real sign-in, and it is put back before the checks that
    // follow.
    app.signedIn = true;
    EXPECT_EQ(app.RunCommand("tutorial.follow", {}).text,
        "Follow along works in the demonstration school, so practising never changes reports on the school's "
        "server. Sign out (Help > Sign out), choose Demonstration mode, then start it.");
    app.signedIn = false;

    // A check that would change things never runs, and never passes.
    std::string before = Pupil(), answer;
    EXPECT_FALSE(qv::tutorial::RunCheckCommand(app.commands, "pupil.next", {}, answer));
    EXPECT_EQ(answer, "pupil.next changes things, so it can't check a step");
    EXPECT_EQ(Pupil(), before);
    EXPECT_FALSE(qv::tutorial::RunCheckCommand(app.commands, "no.such", {}, answer));
    EXPECT_EQ(answer, "there's no command no.such");
    // A command that only reads may run as a check, and its text comes back in answer.
    EXPECT_TRUE(qv::tutorial::RunCheckCommand(app.commands, "info.pupil", {}, answer));
    EXPECT_EQ(answer, before);
}

// Feeds in seven actions that should come out as five events: a double click, a drag, a click, one
// piece of typing and a key chord. It then saves, reads back and throws away recordings.
TEST_F(Follow, TheRecorderNamesClicksDragsTypingAndKeys)
{
    ASSERT_TRUE(app.RunCommand("tutorial.record", {}).ok);
    Frames(3);
    Click("Pupils/next", 2);
    // A drag of 20 pixels onto another control.
    ImVec2 from = Centre("Pupils/next");
    MouseTo(from);
    Button(true);
    // A small move comes first, so the pointer passes through a point between press and target as
    // a real drag does.
    MouseTo(ImVec2(from.x, from.y + 4));
    ImVec2 to = Centre("Pupils/prev");
    MouseTo(to);
    Button(false);
    Frames(2);
    // A section scrolled out of sight couldn't be clicked, so it is brought into view first.
    app.RevealReportSection("Report/section:English");
    Click("Report/section:English");
    qv::test::QueueText("Hi");
    Frames(4);
    // Backspace edits the typing gathered so far: "Hi" becomes "H", and the "o" below makes it
    // "Ho", recorded as one event.
    qv::test::QueueChord(ImGuiKey_Backspace);
    Frames(4);
    qv::test::QueueText("o");
    Frames(4);
    // A chord is an event of its own, so the pending text has to be recorded before it to keep the
    // order.
    Chord(ImGuiMod_Ctrl | ImGuiKey_Z);
    qv::cmd::Result r = app.RunCommand("tutorial.record_stop", {});
    ASSERT_TRUE(r.ok);
    const std::vector<qv::tutorial::Event>& events = app.tutorialRecorder.run.events;
    ASSERT_EQ(events.size(), 5u) << qv::tutorial::WriteRun(app.tutorialRecorder.run);
    EXPECT_EQ(events[0].kind, qv::tutorial::KindClick);
    EXPECT_EQ(events[0].control, "Pupils/next");
    EXPECT_TRUE(events[0].doubleClick);
    EXPECT_EQ(events[1].kind, qv::tutorial::KindDrag);
    EXPECT_EQ(events[1].to, "Pupils/prev");
    EXPECT_EQ(events[2].control, "Report/section:English");
    EXPECT_EQ(events[3].kind, qv::tutorial::KindType);
    EXPECT_EQ(events[3].text, "Ho");
    EXPECT_EQ(events[3].control, "Report/section:English");
    EXPECT_EQ(events[4].keys, "Ctrl+Z");
    std::filesystem::path saved = qv::tutorial::TutorialsFolder() / "My tutorial.run";
    // The message holds UTF-8. Path::string() could give another encoding on Windows, so the path
    // is converted through u8string.
    std::u8string full = saved.u8string();
    EXPECT_EQ(r.text, "Saved as " + std::string(full.begin(), full.end()) + ".");
    qv::tutorial::Run back;
    std::string error;
    // Reading the file back shows that the saved form keeps the title and the five events.
    ASSERT_TRUE(qv::tutorial::ReadRun(qv::test::FileText(saved), back, error)) << error;
    EXPECT_EQ(back.title, "My tutorial");
    EXPECT_EQ(back.events.size(), 5u);

    ASSERT_TRUE(app.RunCommand("tutorial.record", {}).ok);
    Click("Pupils/next");
    // The first name is taken by the recording above, so the second gets a number instead of
    // replacing it.
    std::u8string second = (qv::tutorial::TutorialsFolder() / "My tutorial (2).run").u8string();
    EXPECT_EQ(app.StopRecording(true), std::string(second.begin(), second.end()));
    EXPECT_EQ(app.statusText, "Saved \"My tutorial (2).run\": it's in Help > Tutorials.");
    ASSERT_TRUE(app.RunCommand("tutorial.record", {}).ok);
    // A recording without events is dropped, even when it is stopped in a way that would save it.
    EXPECT_EQ(app.RunCommand("tutorial.record_stop", {}).text, "Thrown away.");
    ASSERT_TRUE(app.RunCommand("tutorial.record", {}).ok);
    EXPECT_EQ(app.StopRecording(true), "");
    EXPECT_EQ(app.statusText, "Recording thrown away.");
    EXPECT_EQ(app.RunCommand("tutorial.record_stop", {}).text, "Nothing is being recorded.");
}

// Sets the recorder's last control and pending text by hand, then flushes them. What was typed
// into the password box must not reach the run; "demo" takes its place.
TEST_F(Follow, APasswordIsRecordedAsTheDemonstrationOne)
{
    ASSERT_TRUE(app.RunCommand("tutorial.record", {}).ok);
    app.tutorialRecorder.lastControl = "signin/password";
    app.tutorialRecorder.typing = "my real password";
    app.FlushRecordedTyping();
    ASSERT_EQ(app.tutorialRecorder.run.events.size(), 1u);
    EXPECT_EQ(app.tutorialRecorder.run.events[0].text, "demo");
    app.StopRecording(false);
}

} // namespace
