/*
 * Builds the text an AI presenter works from and turns its action calls into run events. Tool
 * schemas are parsed from literals; a call that comes back goes through ToolCallToEvents, which
 * checks its arguments and gives one event or a message for the AI. The system prompt sets out the
 * whole plan, and each step prompt narrows it to one step, with room for the control names
 * UiMapText has filtered. Nothing is kept between calls, so no order is needed, but the tool names
 * must agree between the list, IsActionTool and ToolCallToEvents.
 */
#include "tutorial/presenter_tools.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace qv::tutorial {

namespace {

// The control property the pointing tools' schemas begin with.
constexpr const char* kControlStart = R"({"type":"object","properties":{"control":{"type":"string",)"
                                      R"("description":"The control's name from the UI map, such as \"Pupils/next\"."})";

ai::Tool MakeTool(const char* name, const char* description, const std::string& schema)
{
    ai::Tool tool;
    tool.name = name;
    tool.description = description;
    json::Parse(schema, tool.parameters);
    return tool;
}

// kControlStart closes the control property but leaves "properties" and the schema itself open. So
// end starts with a comma to add another property, or with a brace to close "properties", and must
// finish with the brace that closes the whole object.
std::string ControlSchema(const char* end)
{
    std::string schema = kControlStart;
    schema += end;
    return schema;
}

// Puts text in quotes ahead of after, so "control" and " is needed" make: "control" is needed. It
// returns false in every case, which lets a caller report and fail in one return statement.
bool Quoted(std::string& error, const std::string& text, const char* after)
{
    // Built whole and moved in: assigning a literal to error first gives
    // GCC 12 a false -Wrestrict once the optimiser inlines it.
    std::string quoted;
    // The 2 is for the pair of quote marks.
    quoted.reserve(text.size() + std::strlen(after) + 2);
    quoted.append(1, '"').append(text).append(1, '"').append(after);
    error = std::move(quoted);
    return false;
}

// For the two prefixes only the start is compared: whether the named panel or control exists isn't
// looked at. KnownShot in run.cpp accepts the same list, and the two must stay equal, or a shot
// taken here would be refused when the written run is read back.
bool IsShot(const std::string& shot)
{
    return shot == "wide" || shot == "follow" || shot == "auto" || shot == "off" || shot.starts_with("panel:")
        || shot.starts_with("control:");
}

// Empty text is not a number; without that test all_of would be true for it.
bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tells a numbered area from one named by its subject: "Report/section:12" is numbered,
// "Report/section:Maths" isn't and stays in the map.
bool NumberedArea(const std::string& name)
{
    if (!name.starts_with("Report/status:") && !name.starts_with("Report/section:"))
        return false;
    // One of the prefixes has matched by now, so there is a colon to find and the substr can't
    // start past the end.
    return AllDigits(std::string_view(name).substr(name.find(':') + 1));
}

// The size test goes with "/window", which is 7 characters long: that ending counts only when a
// window's name stands before it. A name ending in '/' has no label after its window, so it gives
// the AI nothing to ask for by name.
bool LeftOutOfMap(const std::string& name)
{
    return name.starts_with("Debug/") || name.find("tutorialbar") != std::string::npos
        || name.find('#') != std::string::npos || name.starts_with("WindowOverViewport") || name.ends_with('/')
        || (name.size() > 7 && name.ends_with("/window")) || NumberedArea(name);
}

} // namespace

// A tool added here that acts on the window also needs its name in IsActionTool and a branch in
// ToolCallToEvents, which otherwise turns it down as not a UI tool.
std::vector<ai::Tool> PresenterTools()
{
    return {
        MakeTool("say",
            "Show a caption (and speak it, if a voice is on) before an action: what you're about to do and why, at "
            "most 20 words.",
            R"({"type":"object","properties":{"text":{"type":"string"}},"required":["text"]})"),
        MakeTool("ui_point", "Move the cursor to a control and hover over it (its tooltip shows).",
            ControlSchema(R"(},"required":["control"]})")),
        MakeTool("ui_click", "Move the cursor to a control and click it (scrolling the page to it if need be).",
            ControlSchema(
                R"(,"button":{"type":"string","enum":["left","right"]},"double":{"type":"boolean"}},"required":["control"]})")),
        MakeTool("ui_type",
            "Click a text field or page section, then type into it a character at a time. If it's the control "
            "clicked last, the typing goes where the caret is.",
            ControlSchema(R"(,"text":{"type":"string"}},"required":["control","text"]})")),
        MakeTool("ui_key", R"(Press a shortcut or key, shown as a keycap: "Ctrl+Z", "Enter", "Ctrl+End", "Escape".)",
            R"({"type":"object","properties":{"keys":{"type":"string"}},"required":["keys"]})"),
        MakeTool("ui_drag", "Drag from one control to another with the button held.",
            R"({"type":"object","properties":{"from":{"type":"string"},"to":{"type":"string"}},"required":["from","to"]})"),
        MakeTool("highlight",
            R"(Dim everything but these controls and label them, to point something out; an empty list clears it. )"
            R"("window:Pupils" is a whole panel.)",
            R"({"type":"object","properties":{"controls":{"type":"array","items":{"type":"string"}},)"
            R"("text":{"type":"string"}},"required":["controls"]})"),
        MakeTool("camera",
            "Choose the shot: wide (the whole window), panel:<name>, control:<name>, follow (the cursor), auto (the "
            "default).",
            R"({"type":"object","properties":{"shot":{"type":"string"}},"required":["shot"]})"),
        MakeTool("ui_controls",
            "The names of the controls on screen now (the UI map), after the program has changed (a menu opened, "
            "another pupil).",
            R"({"type":"object","properties":{}})"),
        MakeTool("step_done", "Say this step is finished: the program checks it and tells you what's next.",
            R"({"type":"object","properties":{}})"),
    };
}

// The comparison is exact, case included, as it is in ToolCallToEvents.
bool IsActionTool(std::string_view name)
{
    for (const char* tool : {"say", "ui_point", "ui_click", "ui_type", "ui_key", "ui_drag", "highlight", "camera"})
        if (name == tool)
            return true;
    return false;
}

// An argument that is there but empty is refused just like a missing one.
bool RequireArgument(const json::Value& arguments, const std::string& name, std::string& error)
{
    if (!arguments.GetString(name).empty())
        return true;
    return Quoted(error, name, " is needed");
}

// On success events holds exactly one event; on failure it's empty and error says why. Time, pause
// and travel keep Event's defaults, so the event follows the one before it at the player's own
// pace.
bool ToolCallToEvents(const ai::ToolCall& call, std::vector<Event>& events, std::string& error)
{
    // Cleared before any check, so a refused call can't leave an earlier call's events behind.
    events.clear();
    const json::Value& a = call.arguments;
    Event e;
    const std::string& tool = call.name;
    if (tool == "say") {
        if (!RequireArgument(a, "text", error))
            return false;
        e.kind = KindCaption;
        e.text = a.GetString("text");
    } else if (tool == "ui_point" || tool == "ui_click" || tool == "ui_type") {
        if (!RequireArgument(a, "control", error))
            return false;
        e.control = a.GetString("control");
        if (tool == "ui_point") {
            e.kind = KindPoint;
        } else if (tool == "ui_click") {
            e.kind = KindClick;
            // Whatever isn't "right", in any case, becomes "left", a missing button included, so
            // an odd value from the AI still gives a usable click.
            e.button = ToLower(a.GetString("button")) == "right" ? "right" : "left";
            // Compared as text, so both the JSON value true and the string "true" make a double
            // click.
            e.doubleClick = a.GetString("double") == "true";
        } else {
            e.kind = KindType;
            e.text = a.GetString("text");
        }
    } else if (tool == "ui_key") {
        if (!RequireArgument(a, "keys", error))
            return false;
        e.kind = KindKey;
        e.keys = a.GetString("keys");
        // The chord is parsed only to test it and then dropped: the event keeps the keys as the AI
        // wrote them. ReadEvent makes the same test, so a key let through here also reads back
        // from a saved run.
        Chord chord;
        if (!ParseChord(e.keys, chord))
            return Quoted(error, e.keys, " isn't a key this program knows");
    } else if (tool == "ui_drag") {
        // The checks run left to right and stop at the first failure, so with both ends missing
        // the message names "from".
        if (!RequireArgument(a, "from", error) || !RequireArgument(a, "to", error))
            return false;
        e.kind = KindDrag;
        e.control = a.GetString("from");
        e.to = a.GetString("to");
    } else if (tool == "highlight") {
        e.kind = KindHighlight;
        // No RequireArgument here, because an empty list has a meaning of its own: it clears the
        // highlight.
        const json::Value& controls = a.Get("controls");
        if (controls.type == json::TypeArray)
            for (const json::Value& item : controls.items)
                e.controls.push_back(item.AsString());
        // The AI may send one name instead of a list: "window:Pupils" then counts as a list of
        // one.
        if (e.controls.empty() && controls.type != json::TypeArray && !controls.AsString().empty())
            e.controls.push_back(controls.AsString());
        e.text = a.GetString("text");
    } else if (tool == "camera") {
        if (!RequireArgument(a, "shot", error))
            return false;
        e.kind = KindCamera;
        e.text = a.GetString("shot");
        if (!IsShot(e.text)) {
            error = "the shot is wide, panel:<name>, control:<name>, follow or auto";
            return false;
        }
    } else {
        // ui_controls and step_done end up here as well, since neither makes an event; a caller
        // has to deal with them before this.
        error = "that isn't a UI tool";
        return false;
    }
    events.push_back(std::move(e));
    return true;
}

// The result may be shorter than bytes but never longer.
std::string TextHead(std::string_view text, size_t bytes)
{
    // This return also guards the loop below: past it, text[bytes] is inside the text.
    if (text.size() <= bytes)
        return std::string(text);
    // Looks at the first byte to be left out. If it continues a character (10xxxxxx), the cut
    // would split that character, so it moves back to the lead byte. With "aé", bytes 61 C3 A9,
    // and a limit of 2, A9 moves the cut to 1 and the result is "a".
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        bytes--;
    return std::string(text.substr(0, bytes));
}

// The answer is cut with TextHead, so a long one can't swamp the message or end in half a
// character.
std::string CheckRetryText(const PlanStep& step, const std::string& answer)
{
    std::string text = "The check didn't pass (" + step.command + " said: \"" + TextHead(answer, 200) + "\"";
    if (!step.contains.empty())
        text += "; it should contain \"" + step.contains + "\"";
    text += "). Try once more, then call step_done.";
    return text;
}

// The AI copies these names into its calls, so a control or panel renamed in the window has to be
// renamed here too.
std::string PresenterLayoutText()
{
    return "How the window is laid out (control names are \"Window/label\"; \"window:Name\" is a whole panel, for "
           "highlight and camera):\n"
           "- The toolbar along the top: toolbar/Manager (every pupil's progress), toolbar/GroupWriter (one section "
           "for several pupils), toolbar/Save, toolbar/Print, toolbar/Spellchecker, toolbar/Backups, toolbar/Admin, "
           "toolbar/View (appearance, zoom and panels), toolbar/Help, toolbar/Quit.\n"
           "- The Pupils panel (window:Pupils): Pupils/prev and Pupils/next move through the class; each pupil's row "
           "is named by the pupil (\"Pupils/Abbott, Hannah\"); the dot shows how far the report has got.\n"
           "- The report page (window:Report): one section per subject, Report/section:<subject> (click it to write, "
           "then type; Ctrl+End goes to the end of its text); Report/status:<subject> marks it finished; "
           "Report/assessment:<subject> sets the assessment. Report/undo and Report/redo are on its strip.\n"
           "- The Statements panel (window:Statements): ready-made sentences from statement banks; clicking one adds "
           "it to the section being written.\n"
           "- Text the teacher writes uses markup for names and pronouns, so it suits any pupil.\n";
}

// Level, goal and aims appear only when the plan has them, so no empty brackets or labels are
// left. A title "Basics" with level "Beginner" reads "The tutorial: Basics (Beginner)." The layout
// goes in last, unchanged.
std::string PresenterSystemPrompt(const Plan& plan, const std::string& program, const std::string& layout)
{
    std::string s = "You are presenting a tutorial inside ";
    s += program;
    s += ", a program teachers use to write school reports. You work the program as a person would, visibly, step "
         "by step, while someone watches: a drawn cursor follows your ui_ tools, and your say() captions are shown "
         "(and spoken).\n\nThe tutorial: ";
    s += plan.title;
    if (!plan.level.empty()) {
        s += " (";
        s += plan.level;
        s += ")";
    }
    s += ".\n";
    if (!plan.goal.empty()) {
        s += "Its goal: ";
        s += plan.goal;
        s += "\n";
    }
    s += "Its steps:\n";
    for (size_t i = 0; i < plan.steps.size(); i++) {
        // Counted from 1, the same numbers StepPrompt uses, so the AI can match a step prompt to
        // this list.
        s += std::to_string(i + 1);
        s += ". ";
        s += plan.steps[i].title;
        if (!plan.steps[i].aim.empty()) {
            s += ": ";
            s += plan.steps[i].aim;
        }
        s += "\n";
    }
    s += "\nRules:\n"
         "- Teach with the ui_ tools, so the viewer sees each control used, even where a command would be quicker. "
         "Use info_ questions only to check what's on screen.\n"
         "- Before each visible action, say() what you're about to do and why, in plain words (at most 20 words), for "
         "a teacher who is new to the program. No jargon without a short explanation.\n"
         "- One action a call; a few calls a turn is fine. Use only control names from the UI map; if a control isn't "
         "there, call ui_controls to see what is now.\n"
         "- When a step's aim is met, call step_done. The program checks it and tells you what's next.\n"
         "- This is the demonstration school: nothing is saved, so it's safe to type and click.\n\n";
    s += layout;
    return s;
}

// With index 0 of three steps it opens "Step 1 of 3: ". Each later part is left out when its text
// is empty.
std::string StepPrompt(const std::vector<PlanStep>& steps, size_t index, const std::string& uiMap,
    const std::string& now)
{
    // Also covers a plan without steps; the map and the now text are dropped, since there's
    // nothing left to work on.
    if (index >= steps.size())
        return kPresenterClosing;
    const PlanStep& step = steps[index];
    std::string s = "Step ";
    s += std::to_string(index + 1);
    s += " of ";
    s += std::to_string(steps.size());
    s += ": ";
    s += step.title;
    s += ".\n";
    if (!step.aim.empty()) {
        s += "Aim: ";
        s += step.aim;
        s += "\n";
    }
    if (!step.teach.empty()) {
        s += "Show: ";
        s += JoinList(step.teach);
        s += "\n";
    }
    // The expected text is mentioned only along with a command, because it describes that
    // command's answer.
    if (!step.command.empty()) {
        s += "It's checked with ";
        s += step.command;
        if (!step.contains.empty()) {
            s += ", whose answer should contain \"";
            s += step.contains;
            s += "\"";
        }
        s += ".\n";
    }
    if (!now.empty()) {
        s += "\nNow: ";
        s += now;
        s += "\n";
    }
    if (!uiMap.empty()) {
        s += "\nThe UI map (controls on screen now):\n";
        // No line feed is added, as UiMapText already ends each line with one.
        s += uiMap;
    }
    return s;
}

// "Pupils: next/prev" becomes "Pupils- next-prev.run". Going byte by byte can't harm UTF-8,
// because the characters replaced are ASCII and don't occur inside longer ones.
std::string PresentedRunFileName(const std::string& title)
{
    std::string name = title;
    for (char& c : name)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '-';
    name += ".run";
    return name;
}

std::string UiMapText(const std::vector<std::string>& names)
{
    std::string text;
    size_t listed = 0;
    for (const std::string& name : names) {
        if (LeftOutOfMap(name))
            continue;
        // Tested after the filter and before adding, so left-out names don't use up the limit, and
        // "(and more)" appears only when one more worthwhile name really follows the last one
        // listed.
        if (listed == kUiMapNames) {
            text += "(and more)\n";
            break;
        }
        text += name;
        text += "\n";
        listed++;
    }
    return text;
}

} // namespace qv::tutorial
