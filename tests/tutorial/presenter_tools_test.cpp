// What an AI presenter is offered and told: the tools' texts and schemas,
// action calls as run events with the AI's usual mistakes, the prompts of
// small plans against texts kept as fixtures, the UI map's names, and the
// counting of a step's turns.
#include "tutorial/presenter_tools.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/text.h"
#include "tests/support/support.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/tutorial_state.h"

namespace {

using namespace qv::tutorial;

// Builds a tool call as if the AI had sent it, from JSON text. The checks here and in ReadOrFail
// are EXPECT because an ASSERT can't be used in a function that returns a value; after a failure
// the test goes on with what was parsed.
qv::ai::ToolCall Call(const std::string& name, const std::string& arguments)
{
    qv::ai::ToolCall call;
    call.id = "c1";
    call.name = name;
    EXPECT_TRUE(qv::json::Parse(arguments, call.arguments)) << arguments;
    return call;
}

Plan ReadOrFail(const std::string& text)
{
    Plan plan;
    std::string error;
    EXPECT_TRUE(ReadPlan(text, plan, error)) << error;
    return plan;
}

TEST(PresenterTools, TheTenToolsWithTheirSchemas)
{
    // The shared start of three schemas, left open on purpose: it ends inside "properties", and
    // each tool adds its own further properties, the closing braces and the list of required ones.
    const std::string control =
        R"({"type":"object","properties":{"control":{"type":"string","description":"The control's name from the UI map, such as \"Pupils/next\"."})";
    struct Want {
        const char* name;
        const char* description;
        std::string schema;
        // True for tools that turn into run events. The last two, ui_controls and step_done, are
        // answered another way and so are false.
        bool action;
    } want[] = {
        {"say", "Show a caption (and speak it, if a voice is on) before an action: what you're about to do and why, at most 20 words.",
            R"({"type":"object","properties":{"text":{"type":"string"}},"required":["text"]})", true},
        {"ui_point", "Move the cursor to a control and hover over it (its tooltip shows).",
            control + R"(},"required":["control"]})", true},
        {"ui_click", "Move the cursor to a control and click it (scrolling the page to it if need be).",
            control + R"(,"button":{"type":"string","enum":["left","right"]},"double":{"type":"boolean"}},"required":["control"]})", true},
        {"ui_type", "Click a text field or page section, then type into it a character at a time. If it's the control clicked last, the typing goes where the caret is.",
            control + R"(,"text":{"type":"string"}},"required":["control","text"]})", true},
        {"ui_key", R"(Press a shortcut or key, shown as a keycap: "Ctrl+Z", "Enter", "Ctrl+End", "Escape".)",
            R"({"type":"object","properties":{"keys":{"type":"string"}},"required":["keys"]})", true},
        {"ui_drag", "Drag from one control to another with the button held.",
            R"({"type":"object","properties":{"from":{"type":"string"},"to":{"type":"string"}},"required":["from","to"]})", true},
        {"highlight", R"(Dim everything but these controls and label them, to point something out; an empty list clears it. "window:Pupils" is a whole panel.)",
            R"({"type":"object","properties":{"controls":{"type":"array","items":{"type":"string"}},"text":{"type":"string"}},"required":["controls"]})", true},
        {"camera", "Choose the shot: wide (the whole window), panel:<name>, control:<name>, follow (the cursor), auto (the default).",
            R"({"type":"object","properties":{"shot":{"type":"string"}},"required":["shot"]})", true},
        {"ui_controls", "The names of the controls on screen now (the UI map), after the program has changed (a menu opened, another pupil).",
            R"({"type":"object","properties":{}})", false},
        {"step_done", "Say this step is finished: the program checks it and tells you what's next.",
            R"({"type":"object","properties":{}})", false},
    };
    std::vector<qv::ai::Tool> tools = PresenterTools();
    // The sizes must agree before the loop, which uses the same index for both lists. This also
    // fixes the order of the tools.
    ASSERT_EQ(tools.size(), std::size(want));
    for (size_t i = 0; i < tools.size(); i++) {
        EXPECT_EQ(tools[i].name, want[i].name);
        EXPECT_EQ(tools[i].description, want[i].description) << want[i].name;
        // The schemas are compared as text, so a change in the order of the keys fails as well as
        // a change in what they say.
        EXPECT_EQ(qv::json::ToText(tools[i].parameters), want[i].schema) << want[i].name;
        EXPECT_EQ(IsActionTool(want[i].name), want[i].action) << want[i].name;
    }
    // Names are matched exactly: "say" is an action tool and "Say" isn't.
    EXPECT_FALSE(IsActionTool("info_pupil"));
    EXPECT_FALSE(IsActionTool("Say"));
}

TEST(PresenterTools, ActionCallsBecomeEvents)
{
    // A slip that can be understood is put right, and a call that lacks something needed is
    // refused with words the AI can act on. Argument names are found in any case, "RIGHT" is taken
    // as right, and the unknown button "middle" becomes left. For "double" the text "true" counts
    // as true, while "yes" doesn't.
    struct Case {
        const char* tool;
        const char* arguments;
        const char* error; // "" when the call is good
        int kind;
        // Expected values of the event. The button is "left" even for tools that have none, as
        // that's the event's default, and a drag has its start in control and its end in to. Empty
        // text is refused for say but accepted for ui_type, which can simply click into the field.
        // In camera calls the shot is carried in text.
        std::string control, text, button, keys, to;
        bool doubleClick;
        // Filled by highlight alone. A single name given as text becomes a list of one, and a
        // missing or empty list is accepted, because that's how a highlight is cleared.
        std::vector<std::string> controls;
    } cases[] = {
        {"say", R"({"text":"Next, the pupils."})", "", KindCaption, "", "Next, the pupils.", "left", "", "", false, {}},
        {"say", R"({"TEXT":"Keys ignore case."})", "", KindCaption, "", "Keys ignore case.", "left", "", "", false, {}},
        {"say", R"({})", "\"text\" is needed", 0, "", "", "", "", "", false, {}},
        {"say", R"({"text":""})", "\"text\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_point", R"({})", "\"control\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_point", R"({"control":"toolbar/Manager"})", "", KindPoint, "toolbar/Manager", "", "left", "", "", false, {}},
        {"ui_click", R"({"control":"Pupils/next","button":"RIGHT","double":true})", "", KindClick, "Pupils/next", "",
            "right", "", "", true, {}},
        {"ui_click", R"({"control":"Pupils/next","button":"middle","double":"yes"})", "", KindClick, "Pupils/next", "",
            "left", "", "", false, {}},
        {"ui_click", R"({"control":"Pupils/next","double":"true"})", "", KindClick, "Pupils/next", "", "left", "", "",
            true, {}},
        {"ui_type", R"({"control":"Report/section:English","text":""})", "", KindType, "Report/section:English", "",
            "left", "", "", false, {}},
        {"ui_type", R"({"text":"Hello"})", "\"control\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_key", R"({"keys":"Ctrl+Shift+S"})", "", KindKey, "", "", "left", "Ctrl+Shift+S", "", false, {}},
        {"ui_key", R"({"keys":"Ctrl+Banana"})", "\"Ctrl+Banana\" isn't a key this program knows", 0, "", "", "", "",
            "", false, {}},
        {"ui_key", R"({})", "\"keys\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_drag", R"({"to":"b"})", "\"from\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_drag", R"({"from":"a"})", "\"to\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_drag", R"({"from":"a","to":"b"})", "", KindDrag, "a", "", "left", "", "b", false, {}},
        {"highlight", R"({"controls":["window:Pupils","Pupils/next"],"text":"Your class"})", "", KindHighlight, "",
            "Your class", "left", "", "", false, {"window:Pupils", "Pupils/next"}},
        {"highlight", R"({"controls":"window:Pupils"})", "", KindHighlight, "", "", "left", "", "", false,
            {"window:Pupils"}},
        {"highlight", R"({"controls":[]})", "", KindHighlight, "", "", "left", "", "", false, {}},
        {"highlight", R"({})", "", KindHighlight, "", "", "left", "", "", false, {}},
        {"camera", R"({"shot":"panel:Pupils"})", "", KindCamera, "", "panel:Pupils", "left", "", "", false, {}},
        {"camera", R"({"shot":"control:Pupils/next"})", "", KindCamera, "", "control:Pupils/next", "left", "", "", false,
            {}},
        {"camera", R"({"shot":"zoom"})", "the shot is wide, panel:<name>, control:<name>, follow or auto", 0, "", "",
            "", "", "", false, {}},
        {"camera", R"({})", "\"shot\" is needed", 0, "", "", "", "", "", false, {}},
        {"ui_controls", R"({})", "that isn't a UI tool", 0, "", "", "", "", "", false, {}},
        {"info_pupil", R"({})", "that isn't a UI tool", 0, "", "", "", "", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        // Starting with three events shows that old ones are cleared away, both when the call is
        // good and when it's refused.
        std::vector<Event> events(3); // emptied first
        std::string error;
        bool good = ToolCallToEvents(Call(c.tool, c.arguments), events, error);
        // A refused call is done after these checks, since there's no event whose fields could be
        // compared.
        if (*c.error) {
            EXPECT_FALSE(good);
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_TRUE(good) << error;
        // Stops the test here if there's no event, before the first one is used.
        ASSERT_EQ(events.size(), 1u);
        const Event& e = events[0];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.control, c.control);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.button, c.button);
        EXPECT_EQ(e.keys, c.keys);
        EXPECT_EQ(e.to, c.to);
        EXPECT_EQ(e.doubleClick, c.doubleClick);
        EXPECT_EQ(e.controls, c.controls);
        EXPECT_LT(e.t, 0); // played after the events before it
        EXPECT_LT(e.dur, 0);
    }
    // A caption over 20 words is shown as given: the limit is asked of the AI.
    std::string many(30 * 6, 'x');
    // A space at every sixth byte, from 5 to 179, makes 30 words of five letters. The last byte is
    // a space too, so the comparison below also shows that the text isn't trimmed.
    for (size_t i = 5; i < many.size(); i += 6)
        many[i] = ' ';
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(ToolCallToEvents(Call("say", R"({"text":")" + many + R"("})"), events, error));
    EXPECT_EQ(events[0].text, many);
}

TEST(PresenterTools, SystemPromptOfAMinimalPlan)
{
    // One step has an aim and the other doesn't, and the plan has no level or goal, so the fixture
    // shows how the prompt reads when those are left out.
    Plan plan = ReadOrFail(R"({"title":"Hello","steps":[{"title":"One"},{"title":"Two","aim":"Do the second thing."}]})");
    EXPECT_EQ(PresenterSystemPrompt(plan, "Quorvale", PresenterLayoutText()),
        qv::test::FileText(qv::test::FixturePath("tutorial/presenter_system_minimal.txt")));

    // Level and goal come on the tutorial's own lines.
    Plan tour = ReadOrFail(BuiltInPlans().front().text);
    std::string prompt = PresenterSystemPrompt(tour, "Quorvale", "LAYOUT\n");
    // The pieces are matched together with their line breaks, so a missing blank line or a changed
    // order fails too. The prompt is printed on failure, as it's too long to guess at.
    EXPECT_NE(prompt.find("\n\nThe tutorial: A tour of the window (beginner).\nIts goal: Show a teacher new to the "
                          "program where things are, and write and undo a sentence on a pupil's report.\nIts steps:\n"
                          "1. The pupils: Point out the class list, then move to the next pupil with the arrow.\n"),
        std::string::npos)
        << prompt;
    EXPECT_TRUE(prompt.ends_with("safe to type and click.\n\nLAYOUT\n")) << prompt;
}

TEST(PresenterTools, StepPrompts)
{
    Plan tour = ReadOrFail(BuiltInPlans().front().text);
    // The step is passed as a zero-based index, so 0 asks for what the prompt calls step 1. The
    // other two texts are the UI map and the state of the program at that moment.
    EXPECT_EQ(StepPrompt(tour.steps, 0, "Pupils/next\ntoolbar/View\n", "Pupil 1 of 12: Ann Adams."),
        qv::test::FileText(qv::test::FixturePath("tutorial/presenter_step_full.txt")));
    Plan bare = ReadOrFail(R"({"title":"T","steps":[{"title":"First"},{"title":"Second"},{"title":"c"},{"title":"d"}]})");
    // Leaving both texts empty and then filling them for the same step shows what each adds to the
    // prompt, with one fixture for either form.
    EXPECT_EQ(StepPrompt(bare.steps, 1, "", ""), qv::test::FileText(qv::test::FixturePath("tutorial/presenter_step_bare.txt")));
    EXPECT_EQ(StepPrompt(bare.steps, 1, "Pupils/prev\n", "Pupil 2."),
        qv::test::FileText(qv::test::FixturePath("tutorial/presenter_step_bare_now.txt")));
    // A check without contains names only the command.
    Plan checked = ReadOrFail(R"({"title":"T","steps":[{"title":"S","check":"info.class"}]})");
    EXPECT_EQ(StepPrompt(checked.steps, 0, "", ""), "Step 1 of 1: S.\nIt's checked with info.class.\n");
    // The plan has four steps, so 4 is the first index past the end. Going further past it gives
    // the same closing words, and the map and state that are passed don't appear in them.
    for (size_t past : {4u, 5u})
        EXPECT_EQ(StepPrompt(bare.steps, past, "map\n", "now"),
            "That was the last step. Close with one short say() thanking the viewer, then stop calling tools.");
}

TEST(PresenterTools, AFailedCheckQuotesItsAnswerCutAtACharacter)
{
    PlanStep step;
    step.command = "info.pupil";
    step.contains = "Ben";
    // The two bytes of "ë" fall either side of the 200th byte.
    const std::string answer = std::string(199, '.') + "\xC3\xAB Adams";
    // The answer is cut to at most 200 bytes. A plain cut there would keep the first byte of the
    // two-byte character, so the cut moves back to 199 and the character is dropped whole.
    const std::string text = CheckRetryText(step, answer);
    EXPECT_EQ(text, "The check didn't pass (info.pupil said: \"" + std::string(199, '.')
                        + "\"; it should contain \"Ben\"). Try once more, then call step_done.");
    // ValidUtf8 leaves the text as it is, which shows that no half character was left in the
    // message.
    EXPECT_EQ(qv::ValidUtf8(text), text);
    // With nothing required of the answer, the part saying what it should contain goes as well,
    // with its semicolon.
    step.contains.clear();
    EXPECT_EQ(CheckRetryText(step, "Pupil 1"),
        "The check didn't pass (info.pupil said: \"Pupil 1\"). Try once more, then call step_done.");
    // The limit is in bytes, and a character that doesn't fit is left out whole. The euro sign
    // takes three, so the five-byte text cut at 4 gives "ab" and at 5 is kept entire. A limit of 1
    // on a two-byte character leaves nothing.
    for (const auto& [whole, bytes, head] : std::vector<std::tuple<std::string, size_t, std::string>>{
             {"abc", 5, "abc"}, {"ab\xE2\x82\xAC", 4, "ab"}, {"ab\xE2\x82\xAC", 5, "ab\xE2\x82\xAC"}, {"\xC3\xAB", 1, ""}})
        EXPECT_EQ(TextHead(whole, bytes), head) << whole;
}

TEST(PresenterTools, TheUiMapLeavesOutWhatTheAiCantUse)
{
    // Pairs of names that look alike test where each rule stops. "Report/section:3" and
    // "Report/status:12" end in a bare number and go, while "section:3a" and "status:" with
    // nothing after it stay. "Pupils/window" goes and "/window" stays. A "#2" copy, the Debug
    // names, the tutorial's own bar, the viewport's window and a menu with no item after the slash
    // are left out too.
    std::vector<std::string> names = {"Pupils/next", "Pupils/next#2", "Debug/Show", "Report/section:English",
        "Report/section:3", "Report/status:12", "Report/status:", "Report/status:English", "Report/assessment:English",
        "Report/section:3a", "Pupils/window", "/window", "toolbar/tutorialbar/Stop", "WindowOverViewport_1/x",
        "menu/", "toolbar/Manager"};
    // The names that remain keep the order they came in, one to a line.
    EXPECT_EQ(UiMapText(names), "Pupils/next\nReport/section:English\nReport/status:\nReport/status:English\n"
                                "Report/assessment:English\nReport/section:3a\n/window\ntoolbar/Manager\n");

    // 301 usable names (with some left out among them): 300, then "(and more)".
    std::vector<std::string> many;
    std::string want;
    // Each usable name is followed by one that's left out, so 602 names go in. The limit of 300
    // must count the usable ones; counting them all would stop at row 149.
    for (int i = 0; i < 301; i++) {
        many.push_back("Pupils/row " + std::to_string(i));
        many.push_back("Debug/row " + std::to_string(i));
        if (i < 300)
            want += "Pupils/row " + std::to_string(i) + "\n";
    }
    want += "(and more)\n";
    EXPECT_EQ(UiMapText(many), want);
    // The last two entries are the Debug row and the usable row numbered 300, so both have to go
    // to leave exactly 300 usable names.
    many.pop_back();
    many.pop_back(); // exactly 300: no "(and more)"
    // The 11 bytes taken off are "(and more)" and its line break.
    EXPECT_EQ(UiMapText(many), want.substr(0, want.size() - 11));
    EXPECT_EQ(UiMapText({}), "");
}

TEST(PresenterTools, CountingTurns)
{
    PresenterState s;
    s.plan = ReadOrFail(R"({"title":"T","steps":[{"title":"a"},{"title":"b"}]})");
    // Set before the counting starts, so that its return to 0 shows up once the step is given up.
    s.failedChecks = 1;
    // With the limit left as it is, the first seven replies are counted and nothing else happens.
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(s.CountTurn(), PresenterState::CarryOn) << i;
    EXPECT_EQ(s.turnsOnStep, 7);
    // The eighth reply on a step gives it up; without a fallback, plainly.
    EXPECT_EQ(s.CountTurn(), PresenterState::GivenUp);
    // Giving up moves on to the next step and clears both counters, so the new step starts with
    // its full number of turns.
    EXPECT_EQ(s.step, 1u);
    EXPECT_EQ(s.turnsOnStep, 0);
    EXPECT_EQ(s.failedChecks, 0);
    // No fallback was there to play the step, so it isn't counted as one that came from it.
    EXPECT_EQ(s.stepsFromFallback, 0);
    s.hasFallback = true;
    // A limit of 2 gets to the end of the second step in two calls: the first carries on and the
    // second gives up.
    s.turnLimit = 2;
    EXPECT_EQ(s.CountTurn(), PresenterState::CarryOn);
    EXPECT_EQ(s.CountTurn(), PresenterState::GivenUpWithFallback);
    EXPECT_EQ(s.stepsFromFallback, 1);
    EXPECT_EQ(s.step, 2u);
    // The plan has two steps, so index 2 is past the end. The call says so and leaves the counter
    // at 0, which means that further replies can't give up a step that isn't there.
    EXPECT_EQ(s.CountTurn(), PresenterState::NoStep);
    EXPECT_EQ(s.turnsOnStep, 0);
}

} // namespace
