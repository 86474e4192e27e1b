// What an AI presenting a tutorial is offered and told: the ten tools with
// their schemas, an action call turned into run events, the system prompt
// with the window's layout, each step's prompt, and the names of the
// controls on screen as the AI sees them. Pure text work, no state.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ai/conversation.h"
#include "core/json.h"
#include "tutorial/plan.h"
#include "tutorial/run.h"

namespace qv::tutorial {

// Past the last step the step prompt is this alone.
inline constexpr const char* kPresenterClosing =
    "That was the last step. Close with one short say() thanking the viewer, then stop calling tools.";

// "say", "ui_point", "ui_click", "ui_type", "ui_key", "ui_drag",
// "highlight", "camera", "ui_controls", "step_done", in that order.
std::vector<ai::Tool> PresenterTools();
// The eight that become run events: all but ui_controls and step_done.
bool IsActionTool(std::string_view name);
// False with the message for the AI (lower case, no full stop) when an
// argument is missing or wrong, or the tool isn't an action tool.
bool ToolCallToEvents(const ai::ToolCall& call, std::vector<Event>& events, std::string& error);
// Arguments are matched ignoring case and read as text.
bool RequireArgument(const json::Value& arguments, const std::string& name, std::string& error);

// How the main window is laid out, in the names the controls map gives.
std::string PresenterLayoutText();
std::string PresenterSystemPrompt(const Plan& plan, const std::string& program, const std::string& layout);
std::string StepPrompt(const std::vector<PlanStep>& steps, size_t index, const std::string& uiMap,
    const std::string& now);

// At most bytes bytes of the text, cut back to the start of a UTF-8 character.
std::string TextHead(std::string_view text, size_t bytes);
// What the AI is told when a step's check didn't pass and it may try again:
// the check's answer, at most 200 bytes of it, and what it should contain.
std::string CheckRetryText(const PlanStep& step, const std::string& answer);

// The file a presented run is saved as: the title with the characters no
// file name may hold made '-', then ".run".
std::string PresentedRunFileName(const std::string& title);

// At most this many names go to the AI, then "(and more)".
inline constexpr size_t kUiMapNames = 300;
// The names worth telling an AI, in order, each with a line feed: never the
// debug window's, the tutorial bar's, duplicates ("#2"), the viewport's,
// windows' own, or numbered report areas.
std::string UiMapText(const std::vector<std::string>& names);

} // namespace qv::tutorial
