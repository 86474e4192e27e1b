// What follow-along and the recorder read of the user's input, apart from
// the App: the check of a step, the names of pressed keys, the control under
// a click, the demonstrations cut from a run, and the recorder's pauses,
// typing and file names.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/registry.h"
#include "core/controls_map.h"
#include "tutorial/plan.h"
#include "tutorial/run.h"

namespace qv::tutorial {

// Runs a step's check: only a read-only command, only when it is available,
// straight through its run function (nothing recorded, the observer not
// told). answer is the command's text or why it didn't run.
bool RunCheckCommand(const cmd::Registry& commands, const std::string& name,
    const std::map<std::string, std::string>& args, std::string& answer);

// "Ctrl+", then "Shift+", then "Alt+", for those held.
std::string ModifierPrefix(bool ctrl, bool shift, bool alt);
// The "key:" names of the keys pressed in this frame (no repeats).
std::vector<std::string> PressedKeyNames();

// The control a click at (x, y) acted on: popups win over the rest, then
// the smaller area; controls whose names begin with a skipped prefix never
// count. Null when none.
const Control* ControlAt(const std::vector<Control>& controls, float x, float y,
    const std::vector<std::string_view>& skipped);

// What a step says to do: its instruction, else its aim.
const std::string& StepInstruction(const PlanStep& step);
// A run of one caption per step from the step `from` on, in the plan's
// voice, so the tutorial voice speaks the instructions ahead of time.
Run InstructionsRun(const Plan& plan, size_t from);

// The run's events cut at its chapters: entry 0 holds those before the
// first chapter, entry n the n-th chapter and what follows it.
std::vector<std::vector<Event>> CutAtChapters(const std::vector<Event>& events);

// The pause a recorded event gets for a gap before the next: none up to
// 1.2 s, else the gap less 0.6 s to the nearest tenth, at most 4.
double RecordedPause(double gap);
// Removes the last UTF-8 character of text.
void EraseLastCharacter(std::string& text);
// A run's title as a file name: the characters no file name may hold become
// '-'. Empty gives "Recording " and the local date and time.
std::string RecordingName(const std::string& title);
// name + ".run" in folder, else name + " (2).run", " (3).run"... whichever
// is free first.
std::filesystem::path FreeRunFile(const std::filesystem::path& folder, const std::string& name);

} // namespace qv::tutorial
