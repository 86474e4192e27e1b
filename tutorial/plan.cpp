/*
 * Parses tutorial plans from JSON, gathers the text of the built-in plans and of those in the
 * tutorials folder, and decides when a step is done and what hint it gives. The two listing
 * functions return unparsed text, so a broken plan file is still listed and fails only when its
 * text goes through ReadPlan. A plan's folder travels with its text, because FallbackRunText needs
 * it to find a run beside the plan; built-in plans have an empty folder.
 */
#include "tutorial/plan.h"

#include <algorithm>

#include "core/json.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tutorial/built_in_runs.h"

namespace qv::tutorial {

namespace {

// Anything but an array gives an empty list, not an error.
std::vector<std::string> TextList(const json::Value& v)
{
    std::vector<std::string> out;
    if (v.type == json::TypeArray)
        for (const json::Value& item : v.items)
            out.push_back(item.AsString());
    return out;
}

// A check is either plain text, which is the command alone, or an object with a command, arguments
// and the text its answer must contain. In the plain form contains stays empty, so CheckPassed
// asks only that the command ran.
void ReadCheck(const json::Value& check, PlanStep& step)
{
    if (check.type != json::TypeObject) {
        step.command = check.AsString();
        return;
    }
    step.command = check.GetString("command");
    step.contains = check.GetString("contains");
    const json::Value& args = check.Get("args");
    if (args.type == json::TypeObject)
        for (size_t i = 0; i < args.keys.size(); i++)
            step.args[args.keys[i]] = args.values[i].AsString();
}

PlanStep ReadStep(const json::Value& v)
{
    PlanStep s;
    // The blank step has no title, so ReadPlan turns it down and names its number.
    if (v.type != json::TypeObject)
        return s;
    s.title = v.GetString("title");
    s.aim = v.GetString("aim");
    s.shot = v.GetString("shot");
    s.teach = TextList(v.Get("teach"));
    ReadCheck(v.Get("check"), s);
    s.instruction = v.GetString("instruction");
    s.hint = v.GetString("hint");
    s.expect = TextList(v.Get("expect"));
    return s;
}

// The folder's ".tutorial" files, by name, each with its text.
template <typename Add> void EachPlanFile(Add add)
{
    std::filesystem::path folder = TutorialsFolder();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error-code forms are used so that a missing or unreadable folder ends the loop instead
    // of throwing. The extension is compared exactly, so ".TUTORIAL" isn't picked up.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension().u8string() == u8".tutorial")
            files.push_back(it->path());
    // Directory order is unspecified; sorting gives the same list each time.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::string text;
        if (!platform::ReadFile(file, text))
            continue;
        add(file, std::move(text));
    }
}

// Copies the UTF-8 bytes unchanged; only the character type differs.
std::string Utf8(const std::u8string& s) { return std::string(s.begin(), s.end()); }

} // namespace

bool ReadPlan(std::string_view text, Plan& plan, std::string& error)
{
    // Clears what an earlier read left, so old steps can't mix with new ones.
    plan = Plan{};
    json::Value root;
    if (!json::Parse(text, root, &error))
        return false;
    if (root.type != json::TypeObject) {
        error = "it isn't a JSON object";
        return false;
    }
    plan.id = root.GetString("id");
    plan.title = root.GetString("title");
    plan.level = root.GetString("level");
    plan.description = root.GetString("description");
    plan.goal = root.GetString("goal");
    plan.voice = root.GetString("voice");
    plan.fallbackRun = root.GetString("fallbackRun");
    const json::Value& steps = root.Get("steps");
    if (steps.type == json::TypeArray)
        for (size_t i = 0; i < steps.items.size(); i++) {
            PlanStep step = ReadStep(steps.items[i]);
            if (step.title.empty()) {
                // Steps are counted from 1 in the message. They are checked before the plan's own
                // title, so a plan lacking both reports the step.
                error = "step " + std::to_string(i + 1) + " has no title";
                return false;
            }
            plan.steps.push_back(std::move(step));
        }
    if (plan.title.empty()) {
        error = "the tutorial has no title";
        return false;
    }
    if (plan.steps.empty()) {
        error = "the tutorial has no steps";
        return false;
    }
    return true;
}

std::filesystem::path TutorialsFolder() { return platform::SettingsFolder() / "tutorials"; }

// Built-in plans come first, then files by path. A file is listed under its name without the
// extension, not under the title in its JSON, and equal names are all kept.
std::vector<PlanEntry> ListPlans()
{
    std::vector<PlanEntry> out;
    for (const BuiltIn& b : BuiltInPlans())
        out.push_back({b.title, b.text, {}});
    EachPlanFile([&](const std::filesystem::path& file, std::string text) {
        out.push_back({Utf8(file.stem().u8string()), std::move(text), file.parent_path()});
    });
    return out;
}

// The same order as ListPlans, but each entry also says where it came from: id is filled only for
// built-in plans and path only for files.
std::vector<FollowPlanEntry> ListFollowPlans()
{
    std::vector<FollowPlanEntry> out;
    for (const BuiltIn& b : BuiltInPlans())
        out.push_back({b.title, b.text, {}, b.name, ""});
    EachPlanFile([&](const std::filesystem::path& file, std::string text) {
        out.push_back(
            {Utf8(file.stem().u8string()), std::move(text), file.parent_path(), "", Utf8(file.u8string())});
    });
    return out;
}

std::string FallbackRunText(const std::string& name, const std::filesystem::path& folder, bool& trusted)
{
    trusted = false;
    if (name.empty())
        return "";
    // Built-in runs are looked up first, so a file of the same name in the plan's folder can't
    // take their place. This is the only branch that sets trusted.
    for (const BuiltIn& b : BuiltInRuns())
        if (b.name == name) {
            trusted = true;
            return b.text;
        }
    // Anything else would let a plan reach any file on the computer.
    std::string text;
    // With an empty folder the joined path would be just the name, looked up in the program's
    // working directory, so it is refused.
    if (folder.empty() || !IsPlainFileName(name))
        return "";
    if (!platform::ReadFile(folder / std::filesystem::path(std::u8string(name.begin(), name.end())), text))
        return "";
    return text;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += ", ";
        out += item;
    }
    return out;
}

// A step without a command passes at once, even if ran is false. Otherwise the command must have
// run, and contains, if given, must occur in the answer in either case: "Saved" is found in "file
// saved".
bool CheckPassed(const PlanStep& step, bool ran, std::string_view answer)
{
    if (step.command.empty())
        return true;
    if (!ran)
        return false;
    if (step.contains.empty())
        return true;
    return ToLower(std::string(answer)).find(ToLower(step.contains)) != std::string::npos;
}

bool AllExpected(const std::vector<std::string>& expected, const std::vector<std::string>& done)
{
    // Without this test the loop would find nothing missing, and a step that expects nothing would
    // count as done straight away.
    if (expected.empty())
        return false;
    for (const std::string& want : expected) {
        std::string lower = ToLower(want);
        // Order and repeats don't matter: one entry in done satisfies every equal entry in
        // expected.
        if (std::none_of(done.begin(), done.end(), [&](const std::string& d) { return ToLower(d) == lower; }))
            return false;
    }
    return true;
}

// The step's own hint wins; otherwise one is built from teach. Items with a "+" and no "/" are
// taken as keys, items with a "/" or starting with "window:" as controls, and the rest are
// ignored. "Ctrl+S" with "File/Save" gives "Look for what's outlined in yellow, and try Ctrl+S."
std::string StepHint(const PlanStep& step)
{
    if (!step.hint.empty())
        return step.hint;
    std::vector<std::string> keys;
    bool controls = false;
    for (const std::string& item : step.teach) {
        bool slash = item.find('/') != std::string::npos;
        if (item.find('+') != std::string::npos && !slash)
            keys.push_back(item);
        else if (slash || item.rfind("window:", 0) == 0)
            controls = true;
    }
    if (!controls && keys.empty())
        return "Read the step again, then try it. \"Show me\" does it for you.";
    if (!controls)
        return "Try " + JoinList(keys) + ".";
    std::string out = "Look for what's outlined in yellow";
    if (!keys.empty()) {
        out += ", and try ";
        out += JoinList(keys);
    }
    out += ".";
    return out;
}

// Refuses whatever could lead out of a folder: separators, a colon as in a drive letter, and ".."
// anywhere, so "a..b" fails as well. c is unsigned so that UTF-8 bytes from 0x80 up aren't taken
// for negative numbers and refused as control characters.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

} // namespace qv::tutorial
