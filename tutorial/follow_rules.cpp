/*
 * Answers the small questions that following and recording a tutorial raise: whether a step's
 * check holds, which keys or control the user hit, how a plan or run is divided, and how a
 * recording is paused and named. The functions keep no state between calls; ImGui, the clock and
 * the disk are read where needed. PressedKeyNames has to run within an ImGui frame, as it reports
 * that frame's keys.
 */
#include "tutorial/follow_rules.h"

#include <cmath>
#include <ctime>

#include "imgui.h"

namespace qv::tutorial {

bool RunCheckCommand(const cmd::Registry& commands, const std::string& name,
    const std::map<std::string, std::string>& args, std::string& answer)
{
    const cmd::Command* command = commands.Find(name);
    if (!command || !command->run) {
        answer = "there's no command " + name;
        return false;
    }
    // A check runs every 0.4 s: a command that changes things would repeat
    // its change over and over, so only one that reads may check a step.
    if (!command->readOnly) {
        answer = name + " changes things, so it can't check a step";
        return false;
    }
    // The function is optional, and an empty reason means that the command is available.
    if (command->unavailable) {
        std::string reason = command->Unavailable();
        if (!reason.empty()) {
            answer = reason;
            return false;
        }
    }
    cmd::Args bound;
    if (!cmd::BindArgs(*command, args, bound, answer))
        return false;
    cmd::Result r = command->run(bound);
    answer = r.text;
    // False can also mean that the command ran and reported failure; answer then holds its own
    // text.
    return r.ok;
}

std::string ModifierPrefix(bool ctrl, bool shift, bool alt)
{
    std::string out;
    if (ctrl)
        out += "Ctrl+";
    if (shift)
        out += "Shift+";
    if (alt)
        out += "Alt+";
    return out;
}

std::vector<std::string> PressedKeyNames()
{
    static const std::pair<ImGuiKey, const char*> named[] = {{ImGuiKey_Enter, "Enter"},
        {ImGuiKey_Escape, "Escape"}, {ImGuiKey_Tab, "Tab"}, {ImGuiKey_Backspace, "Backspace"},
        {ImGuiKey_Delete, "Delete"}, {ImGuiKey_Home, "Home"}, {ImGuiKey_End, "End"}, {ImGuiKey_PageUp, "PageUp"},
        {ImGuiKey_PageDown, "PageDown"}, {ImGuiKey_LeftArrow, "Left"}, {ImGuiKey_RightArrow, "Right"},
        {ImGuiKey_UpArrow, "Up"}, {ImGuiKey_DownArrow, "Down"}, {ImGuiKey_Insert, "Insert"}};
    ImGuiIO& io = ImGui::GetIO();
    std::string prefix = "key:" + ModifierPrefix(io.KeyCtrl, io.KeyShift, io.KeyAlt);
    std::vector<std::string> out;
    for (const auto& [key, name] : named)
        if (ImGui::IsKeyPressed(key, false))
            out.push_back(prefix + name);
    // ImGui numbers F1 to F12 in a row, as it does A to Z, so an offset picks the key.
    for (int f = 0; f < 12; f++)
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_F1 + f), false))
            out.push_back(prefix + "F" + std::to_string(f + 1));
    // Letters count only with Ctrl or Alt, since alone or with Shift they are typing. S with Ctrl
    // and Shift gives "key:Ctrl+Shift+S".
    if (io.KeyCtrl || io.KeyAlt)
        for (int c = 0; c < 26; c++)
            if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_A + c), false))
                out.push_back(prefix + static_cast<char>('A' + c));
    return out;
}

// The result points into controls, so it holds only while that vector is unchanged.
const Control* ControlAt(const std::vector<Control>& controls, float x, float y,
    const std::vector<std::string_view>& skipped)
{
    const Control* taken = nullptr;
    auto area = [](const Control& c) { return (c.maxX - c.minX) * (c.maxY - c.minY); };
    for (const Control& c : controls) {
        // The far edges are outside, so a click where two controls touch belongs to just one.
        if (x < c.minX || x >= c.maxX || y < c.minY || y >= c.maxY)
            continue;
        bool skip = false;
        for (std::string_view prefix : skipped)
            skip = skip || c.name.starts_with(prefix);
        if (skip)
            continue;
        // A 20 by 20 button inside a 200 by 100 panel wins by area, 400 against 20000, but a
        // larger popup over them still beats both. Between equals the earlier control stays.
        if (!taken || (c.inPopup && !taken->inPopup) || (c.inPopup == taken->inPopup && area(c) < area(*taken)))
            taken = &c;
    }
    return taken;
}

const std::string& StepInstruction(const PlanStep& step)
{
    return step.instruction.empty() ? step.aim : step.instruction;
}

// Event i belongs to step from + i, since a step gets its caption even if the text is empty. A
// from past the last step gives a run without events.
Run InstructionsRun(const Plan& plan, size_t from)
{
    Run run;
    run.voice = plan.voice;
    for (size_t i = from; i < plan.steps.size(); i++) {
        Event caption;
        caption.kind = KindCaption;
        caption.text = StepInstruction(plan.steps[i]);
        run.events.push_back(std::move(caption));
    }
    return run;
}

std::vector<std::vector<Event>> CutAtChapters(const std::vector<Event>& events)
{
    // One list exists from the start, so back() is valid and entry 0 is there even when a chapter
    // comes first.
    std::vector<std::vector<Event>> out(1);
    for (const Event& e : events) {
        if (e.kind == KindChapter)
            out.emplace_back();
        out.back().push_back(e);
    }
    return out;
}

double RecordedPause(double gap)
{
    if (gap <= 1.2)
        return 0;
    // A gap of 1.3 s gives 0.7, and one of 5 s gives 4.4, cut to 4.
    return std::min(std::round((gap - 0.6) * 10) / 10, 4.0);
}

void EraseLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    size_t at = text.size() - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For C3 A9 the walk goes from A9 back
    // to C3, and both are removed.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        at--;
    text.resize(at);
}

std::string RecordingName(const std::string& title)
{
    std::string name = title;
    if (name.empty()) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H%M", &local);
        name = "Recording ";
        name += when;
    }
    // The replaced characters are ASCII, which doesn't occur inside a longer UTF-8 character, so
    // going byte by byte is enough. "Unit 1: Banks" becomes "Unit 1- Banks".
    for (char& c : name)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '-';
    return name;
}

std::filesystem::path FreeRunFile(const std::filesystem::path& folder, const std::string& name)
{
    auto file = [&](const std::string& stem) {
        std::string full = stem + ".run";
        // The u8string marks the bytes as UTF-8; Windows would read a plain string in its code
        // page.
        return folder / std::filesystem::path(std::u8string(full.begin(), full.end()));
    };
    std::filesystem::path path = file(name);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); n++) {
        std::string stem = name;
        stem += " (";
        stem += std::to_string(n);
        stem += ")";
        path = file(stem);
    }
    return path;
}

} // namespace qv::tutorial
