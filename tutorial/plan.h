// Tutorial plans: a tutorial told by its goal and its steps (one JSON
// object), read with every default, listed from the built-in ones and the
// tutorials folder, and the small step rules follow-along and the AI
// presenter share.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tutorial {

struct PlanStep {
    std::string title;
    std::string aim;
    std::string shot;
    std::vector<std::string> teach;
    std::string command; // the check; empty: none
    std::map<std::string, std::string> args;
    std::string contains;
    std::string instruction;
    std::string hint;
    std::vector<std::string> expect;
};

struct Plan {
    std::string id;
    std::string title;
    std::string level;
    std::string description;
    std::string goal;
    std::string voice;
    std::string fallbackRun;
    std::vector<PlanStep> steps;
};

struct PlanEntry {
    std::string name;
    std::string text;
    std::filesystem::path folder; // where its fallback run file is looked for
};

// One plan follow-along can start.
struct FollowPlanEntry {
    std::string title;
    std::string text;
    std::filesystem::path folder;
    std::string id;   // a built-in plan's
    std::string path; // a file's, UTF-8
};

// False with one message (lower case, no full stop); plan then holds what
// was read so far.
bool ReadPlan(std::string_view text, Plan& plan, std::string& error);
// The "tutorials" folder of the settings folder.
std::filesystem::path TutorialsFolder();
std::vector<PlanEntry> ListPlans();
std::vector<FollowPlanEntry> ListFollowPlans();
std::string JoinList(const std::vector<std::string>& items);
bool CheckPassed(const PlanStep& step, bool ran, std::string_view answer);
// Never true for an empty list; compared ignoring ASCII case.
bool AllExpected(const std::vector<std::string>& expected, const std::vector<std::string>& done);
std::string StepHint(const PlanStep& step);
// A fallback run may only be a plain file name in the plan's own folder.
bool IsPlainFileName(std::string_view name);
// The fallback run's text: a built-in run of that name, else a plain file
// name inside the plan's own folder; "" when neither. trusted: it is one of
// ours, so its commands may reach files.
std::string FallbackRunText(const std::string& name, const std::filesystem::path& folder, bool& trusted);

} // namespace qv::tutorial
