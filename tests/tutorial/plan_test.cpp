// Tutorial plans: the reader's defaults and messages in their order, the
// step rules, the plan lists over a folder, the built-in plan, and the
// recorder's pure rules.
#include "tutorial/plan.h"

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "tests/support/support.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/follow_rules.h"
#include "tutorial/run.h"

namespace {

using qv::tutorial::Plan;
using qv::tutorial::PlanStep;
using qv::tutorial::ReadPlan;

TEST(TutorialPlan, ReadErrorsComeInTheirOrder)
{
    // Several cases have two things wrong, to fix which one is reported. An empty object lacks
    // both title and steps and the title is named; a plan without a title whose second step is bad
    // names the step. So step titles come first, then the plan's title, then the lack of steps.
    // Steps given as an object count as none.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"title": "T", "steps": []})", "the tutorial has no steps"},
        {R"({"steps": [{"title": "a"}]})", "the tutorial has no title"},
        {R"({})", "the tutorial has no title"},
        {R"({"title": "T", "steps": [{"title": "a"}, {"aim": "b"}]})", "step 2 has no title"},
        {R"({"steps": [{"title": "a"}, "text"]})", "step 2 has no title"},
        {R"([1, 2])", "it isn't a JSON object"},
        {R"("plan")", "it isn't a JSON object"},
        {R"({"title": "T", "steps": {"title": "a"}})", "the tutorial has no steps"},
    };
    for (const Case& c : cases) {
        Plan plan;
        std::string error;
        EXPECT_FALSE(ReadPlan(c.text, plan, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    Plan plan;
    std::string error;
    // Text that isn't JSON at all fails earlier, in the parser, so part of its message is checked
    // and not the whole wording.
    EXPECT_FALSE(ReadPlan("{", plan, error));
    EXPECT_NE(error.find("character"), std::string::npos) << error; // the JSON reader's own message
}

TEST(TutorialPlan, ReadsKeysInAnyCaseFirstWinningAndValuesAsText)
{
    Plan plan;
    std::string error;
    // Each step here gives its check in a different shape: plain text, an object, an empty object,
    // empty text, and an object with args placed beside it. Numbers and booleans stand where text
    // is expected, and some keys are repeated or in odd case.
    ASSERT_TRUE(ReadPlan(R"({"TITLE": 7, "title": "second", "Level": true, "fallbackrun": "tour", "voice": null,
        "STEPS": [
          {"Title": "one", "teach": "Pupils/next", "check": "info.pupil", "expect": ["a", null, 3]},
          {"title": "two", "check": {"Command": "info.report", "contains": "Ben",
                                      "args": {"n": 2.50, "b": true, "l": [1, 2], "n": 3}}},
          {"title": "three", "check": {}},
          {"title": "four", "check": ""},
          {"title": "five", "check": {"command": "x"}, "args": {"not": "here"}, "teach": ["Ctrl+Z"]}
        ]})",
        plan, error))
        << error;
    // "TITLE" comes before "title", so its number 7 wins over "second" and is kept as text.
    EXPECT_EQ(plan.title, "7");
    EXPECT_EQ(plan.level, "true");
    EXPECT_EQ(plan.fallbackRun, "tour");
    // A null reads as empty text, the same as leaving the key out would look to a caller.
    EXPECT_EQ(plan.voice, "");
    ASSERT_EQ(plan.steps.size(), 5u);
    // The first step gives teach as plain text instead of a list. It's ignored, not turned into a
    // list of one.
    EXPECT_TRUE(plan.steps[0].teach.empty());
    // A check written as plain text is the command itself, with nothing required of its answer.
    EXPECT_EQ(plan.steps[0].command, "info.pupil");
    EXPECT_EQ(plan.steps[0].contains, "");
    // The null keeps its place as an empty entry, so the list still has three items.
    EXPECT_EQ(plan.steps[0].expect, (std::vector<std::string>{"a", "", "3"}));
    EXPECT_EQ(plan.steps[1].command, "info.report");
    EXPECT_EQ(plan.steps[1].contains, "Ben");
    // Inside args a repeated name goes the other way from the plan's keys: "n" is 2.50 and then 3,
    // and the later 3 is kept. A list becomes its compact JSON text.
    EXPECT_EQ(plan.steps[1].args,
        (std::map<std::string, std::string>{{"b", "true"}, {"l", "[1,2]"}, {"n", "3"}}));
    EXPECT_EQ(plan.steps[2].command, "");
    EXPECT_EQ(plan.steps[3].command, "");
    // Arguments count inside the check object. These stand beside it in the step, so they aren't
    // picked up.
    EXPECT_TRUE(plan.steps[4].args.empty());
    EXPECT_TRUE(qv::tutorial::CheckPassed(plan.steps[2], false, "")); // no check: passed at once
}

TEST(TutorialPlan, ChecksExpectedActionsAndHints)
{
    PlanStep step;
    step.command = "info.pupil";
    step.contains = "Ben";
    // The wanted text is found whatever its case, so "Ben" matches "BEN Adams". A command that
    // didn't run fails even when its answer holds the text.
    struct Check {
        bool ran;
        const char* answer;
        bool passed;
    } checks[] = {{true, "Pupil 2: BEN Adams", true}, {true, "Pupil 1: Amy", false}, {false, "Ben", false}};
    for (const Check& c : checks)
        EXPECT_EQ(qv::tutorial::CheckPassed(step, c.ran, c.answer), c.passed) << c.answer;
    // With nothing to look for, it's enough that the command ran.
    step.contains.clear();
    EXPECT_TRUE(qv::tutorial::CheckPassed(step, true, "anything"));

    // Each expected action must be among those done, in whatever order and case, and others in
    // between do no harm. The first check below has both, reversed and in lower case; the next two
    // have one each.
    std::vector<std::string> expected = {"Report/section:English", "key:Ctrl+End"};
    using qv::tutorial::AllExpected;
    EXPECT_TRUE(AllExpected(expected, {"pupil.next", "key:ctrl+end", "report/section:english"}));
    EXPECT_FALSE(AllExpected(expected, {"key:Ctrl+End"}));
    EXPECT_FALSE(AllExpected(expected, {"Report/section:English"}));
    // An empty expectation gives false, not the true that "all of none" would suggest, so a step
    // that expects nothing isn't finished by the first action that comes along.
    EXPECT_FALSE(AllExpected({}, {"anything"}));

    // A step's own hint wins over one made from teach. Otherwise controls and panels turn into the
    // words about the yellow outline, and chords such as Ctrl+End are listed with commas.
    // "typing", an empty entry and "Enter" add nothing, so a step with just those gets the general
    // advice.
    struct Hint {
        std::vector<std::string> teach;
        std::string hint;
        std::string expected;
    } hints[] = {
        {{"Report/section:English", "Ctrl+End", "typing"}, "",
            "Look for what's outlined in yellow, and try Ctrl+End."},
        {{"Ctrl+Z"}, "", "Try Ctrl+Z."},
        {{"Ctrl+Z", "Shift+Tab"}, "", "Try Ctrl+Z, Shift+Tab."},
        {{"window:Pupils"}, "", "Look for what's outlined in yellow."},
        {{"typing", "", "Enter"}, "", "Read the step again, then try it. \"Show me\" does it for you."},
        {{"Ctrl+Z"}, "Hold Ctrl.", "Hold Ctrl."},
    };
    for (const Hint& h : hints) {
        PlanStep s;
        s.teach = h.teach;
        s.hint = h.hint;
        EXPECT_EQ(qv::tutorial::StepHint(s), h.expected);
    }
}

TEST(TutorialPlan, TheBuiltInPlanReadsAndItsRunHasAChapterAStep)
{
    Plan plan;
    std::string error;
    ASSERT_TRUE(ReadPlan(qv::tutorial::BuiltInPlans().front().text, plan, error)) << error;
    EXPECT_EQ(plan.id, "tour");
    EXPECT_EQ(plan.fallbackRun, "tour");
    qv::tutorial::Run run;
    ASSERT_TRUE(qv::tutorial::ReadRun(qv::tutorial::BuiltInRuns().front().text, run, error)) << error;
    // The first part holds what comes before the first chapter, so there's one part more than
    // there are steps, and step i matches part i + 1.
    auto parts = qv::tutorial::CutAtChapters(run.events);
    // This has to stop the test when it fails, since the loop indexes parts by the number of
    // steps.
    ASSERT_EQ(parts.size(), plan.steps.size() + 1);
    for (size_t i = 0; i < plan.steps.size(); i++)
        EXPECT_EQ(parts[i + 1].front().text, plan.steps[i].title);
}

TEST(TutorialPlan, InstructionsAreSpokenInThePlansVoiceFromAStepOn)
{
    Plan plan;
    std::string error;
    ASSERT_TRUE(ReadPlan(R"({"title": "T", "voice": "test:tones", "steps": [
        {"title": "A", "aim": "Aim one", "instruction": "Do one"},
        {"title": "B", "aim": "Aim two"},
        {"title": "C"}]})", plan, error)) << error;
    // The second argument is the zero-based step to begin at. Each step from there on gives one
    // caption.
    qv::tutorial::Run all = qv::tutorial::InstructionsRun(plan, 0);
    EXPECT_EQ(all.voice, "test:tones");
    ASSERT_EQ(all.events.size(), 3u);
    EXPECT_EQ(all.events[0].kind, qv::tutorial::KindCaption);
    EXPECT_EQ(all.events[0].text, "Do one");
    EXPECT_EQ(all.events[1].text, "Aim two") << "no instruction: the aim";
    // A step with neither instruction nor aim still gets its event, with empty text, so events
    // keep lining up with steps.
    EXPECT_EQ(all.events[2].text, "");
    qv::tutorial::Run rest = qv::tutorial::InstructionsRun(plan, 2);
    ASSERT_EQ(rest.events.size(), 1u);
    // Index 3 is one past the last step and gives an empty run, not an error.
    EXPECT_TRUE(qv::tutorial::InstructionsRun(plan, 3).events.empty());
}

TEST(TutorialPlan, ListsTheBuiltInPlanThenTutorialFilesOnly)
{
    qv::test::TempFolder data("qv_plans");
    // The override must be in place before TutorialsFolder is asked for, so that the files are
    // written and listed inside the temporary folder.
    qv::platform::SetDataFolderOverride(data.Path());
    std::filesystem::path folder = qv::tutorial::TutorialsFolder();
    // This text has no steps, so ReadPlan would refuse it, yet the file is still listed. Being
    // listed doesn't mean that a plan can be followed.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "a.tutorial", "{\"title\": \"A\"}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "B.TUTORIAL", "{}"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "notes.txt", "{}"));
    auto plans = qv::tutorial::ListPlans();
    // The built-in plan and a.tutorial make two. Neither notes.txt nor B.TUTORIAL, with its
    // capitals, is in the list.
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].name, "A tour of the window");
    // An empty folder marks the built-in plan, as it has no place on disk.
    EXPECT_TRUE(plans[0].folder.empty());
    // The name is the file's, without its extension, and not the title "A" inside it.
    EXPECT_EQ(plans[1].name, "a");
    EXPECT_EQ(plans[1].text, "{\"title\": \"A\"}");
    EXPECT_EQ(plans[1].folder, folder);
    auto follow = qv::tutorial::ListFollowPlans();
    ASSERT_EQ(follow.size(), 2u);
    EXPECT_EQ(follow[0].id, "tour");
    EXPECT_EQ(follow[0].path, "");
    EXPECT_EQ(follow[1].title, "a");
    EXPECT_EQ(follow[1].id, "");
    // The path is kept as UTF-8 text, so it's turned back into a filesystem path before the two
    // are compared.
    EXPECT_EQ(qv::test::Utf8Path(follow[1].path), folder / "a.tutorial");
    // The override outlives this test's folder unless it's cleared, and later tests in the same
    // process would then be pointed at it.
    qv::platform::SetDataFolderOverride({});
    EXPECT_FALSE(qv::tutorial::IsPlainFileName("../x.run"));
    EXPECT_FALSE(qv::tutorial::IsPlainFileName("sub/x.run"));
    // A drive letter needs no slash to lead out of the folder on Windows, so the colon has to be
    // refused as well.
    EXPECT_FALSE(qv::tutorial::IsPlainFileName("C:x.run"));
    EXPECT_TRUE(qv::tutorial::IsPlainFileName("My tour.run"));
}

TEST(TutorialRecorderRules, PausesTypingAndFileNames)
{
    // A gap of 1.2 s or less leaves no pause, with 1.2 itself on the short side. A longer one is
    // recorded shortened, 3.0 as 2.4, and a wait of 20 s comes down to 4.0.
    struct Pause {
        double gap, pause;
    } pauses[] = {{3.0, 2.4}, {1.2, 0}, {1.25, 0.7}, {20, 4.0}, {0.3, 0}};
    for (const Pause& p : pauses)
        EXPECT_DOUBLE_EQ(qv::tutorial::RecordedPause(p.gap), p.pause) << p.gap;

    // The last character takes two bytes. Both must go in one call, or half a character would be
    // left at the end of the text.
    std::string typed = "Hi\xC3\xA9";
    qv::tutorial::EraseLastCharacter(typed);
    EXPECT_EQ(typed, "Hi");
    qv::tutorial::EraseLastCharacter(typed);
    EXPECT_EQ(typed, "H");

    // The colon and the slash can't stand in a Windows file name, so each becomes a hyphen.
    EXPECT_EQ(qv::tutorial::RecordingName("Week 1: a/b"), "Week 1- a-b");
    // A find that may start at position 0 alone tests for a prefix. The rest of the made-up name
    // isn't checked.
    EXPECT_EQ(qv::tutorial::RecordingName("").rfind("Recording 20", 0), 0u);
    EXPECT_EQ(qv::tutorial::ModifierPrefix(true, true, true), "Ctrl+Shift+Alt+");
    EXPECT_EQ(qv::tutorial::ModifierPrefix(false, true, false), "Shift+");

    qv::test::TempFolder folder("qv_runs");
    // The plain name is given while it's free. With it and "(2)" both taken, the next number is 3.
    EXPECT_EQ(qv::tutorial::FreeRunFile(folder.Path(), "My tutorial"), folder / "My tutorial.run");
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "My tutorial.run", "x"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "My tutorial (2).run", "x"));
    EXPECT_EQ(qv::tutorial::FreeRunFile(folder.Path(), "My tutorial"), folder / "My tutorial (3).run");
}

TEST(TutorialRecorderRules, AClickNamesThePopupThenTheSmallerControl)
{
    using qv::tutorial::Control;
    // The four numbers before the flag are the left, top, right and bottom edges, and the flag
    // marks a control in a popup. The two sections share one rectangle on purpose, to test a tie.
    std::vector<Control> controls = {
        {"Report/page", 1, 0, 0, 500, 500, false},
        {"Report/section:English", 2, 10, 10, 200, 100, false},
        {"Report/section:Maths", 3, 10, 10, 200, 100, false},
        {"menu/View/Zoom", 4, 0, 0, 600, 600, true},
        {"Debug/Metrics", 5, 0, 0, 700, 700, true},
        {"Recording a tutorial/Add caption", 6, 650, 650, 700, 700, true},
    };
    // No control becomes "(none)", so a wrong result prints as a name instead of dereferencing
    // null.
    auto at = [&](float x, float y, std::vector<std::string_view> skipped) {
        const Control* c = qv::tutorial::ControlAt(controls, x, y, skipped);
        return c ? c->name : std::string("(none)");
    };
    // The point is inside the page, both sections and two popups. The section is far smaller than
    // the menu, but a popup comes first. Debug/Metrics is a popup too, and its prefix is skipped.
    EXPECT_EQ(at(50, 50, {"Debug/"}), "menu/View/Zoom");
    // The first three controls have no popup among them, which leaves the choice to size alone.
    std::vector<Control> page(controls.begin(), controls.begin() + 3);
    const Control* c = qv::tutorial::ControlAt(page, 50, 50, {});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "Report/section:English"); // smaller wins; equal areas keep the first
    // The top left corner counts as inside: this control starts at exactly 650, 650. The menu ends
    // at 600 and the page at 500, so skipping this one as well leaves nothing.
    EXPECT_EQ(at(650, 650, {"Debug/"}), "Recording a tutorial/Add caption");
    EXPECT_EQ(at(650, 650, {"Recording a tutorial/", "Debug/"}), "(none)");
    EXPECT_EQ(at(200, 100, {"Debug/", "menu/"}), "Report/page"); // max edges are outside
}

} // namespace
