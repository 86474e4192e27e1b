// What follow-along shows: the panel with the step and its feedback, amber
// outlines round what the step teaches, the small bar with Done, Hint,
// "Show me", Skip and Stop; and the Follow along submenu.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/widgets.h"
#include "imgui.h"
#include "speech/clip_player.h"

namespace qv {

namespace {

// Speaks for the item drawn just before, so it must directly follow it; disabled items show their
// tip too.
void HoverTip(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

} // namespace

// Draws the outlines and the panel on the foreground list, where they lie over all windows and
// take no clicks, and then the bar as a real window for its buttons. Nothing is drawn during a
// demonstration.
void App::DrawFollowBar()
{
    tutorial::FollowState& f = followAlong;
    if (!f.active || f.showing)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const double now = ImGui::GetTime();
    ImGuiViewport* vp = ImGui::GetMainViewport();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const bool finished = f.stepIndex >= f.plan.steps.size();
    const bool open = !finished && f.doneAt < 0;
    // Null once the plan is finished: uses of it are guarded by open or finished, and the function
    // returns before the bar in that case.
    const tutorial::PlanStep* step = finished ? nullptr : &f.plan.steps[f.stepIndex];

    if (open)
        for (const std::string& item : step->teach)
            if (auto c = tutorial::FindControl(item)) {
                // The outline pulses: the factor swings between 0.1 and 1, so alpha runs from
                // about 25 to 255, roughly once every 1.6 seconds.
                int alpha = static_cast<int>((0.55 + 0.45 * std::sin(4 * now)) * 255);
                dl->AddRect(ImVec2(c->minX - 4 * s, c->minY - 4 * s), ImVec2(c->maxX + 4 * s, c->maxY + 4 * s),
                    IM_COL32(255, 200, 40, alpha), 6 * s, 0, 3 * s);
            }

    std::string stepLine, mainLine, third;
    ImU32 mainColour = IM_COL32(255, 255, 255, 255);
    if (!finished)
        stepLine = "Step " + std::to_string(f.stepIndex + 1) + " of " + std::to_string(f.plan.steps.size()) + ": " +
                   step->title;
    if (open) {
        // A step without an instruction shows its aim instead.
        mainLine = step->instruction.empty() ? step->aim : step->instruction;
        std::string hint = tutorial::StepHint(*step);
        // A message such as "Now you try." takes the third line first, and the hint then follows
        // it on the same line; only a hint by itself gets the "Hint:" label.
        if (f.hintShown && f.message.empty())
            third = "Hint: " + hint;
        else if (!f.message.empty()) {
            third = f.message;
            if (f.hintShown) {
                third += "  ";
                third += hint;
            }
        }
    } else if (!finished) {
        mainLine = f.message;
        mainColour = IM_COL32(120, 230, 140, 255);
    } else {
        mainLine = f.message;
    }

    ImFont* font = ImGui::GetFont();
    const float fs = ImGui::GetFontSize();
    // The 28 is the padding, 14 on each side. At scale 1 a 1920 wide viewport gives min(900, 1344)
    // - 28 = 872, and a 1000 wide one 700 - 28 = 672.
    const float wrap = std::min(900 * s, 0.7f * vp->Size.x) - 28 * s;
    ImVec2 mainSize = font->CalcTextSizeA(fs * 1.25f, FLT_MAX, wrap, mainLine.c_str());
    ImVec2 thirdSize = third.empty() ? ImVec2(0, 0) : font->CalcTextSizeA(fs, FLT_MAX, wrap, third.c_str());
    // A wrap width of 0 means no wrapping: the step line stays on one line and the panel widens to
    // fit it.
    float stepWidth = stepLine.empty() ? 0 : std::ceil(font->CalcTextSizeA(fs, FLT_MAX, 0, stepLine.c_str()).x);
    float header = stepLine.empty() ? 0 : 6 * s + fs;
    float width = std::max({mainSize.x, thirdSize.x, stepWidth}) + 28 * s;
    // At scale 1 with a 16 pixel font, one line of main text and no third line: 20 + 22 + 28 = 70.
    float height = mainSize.y + header + (third.empty() ? 0 : 8 * s + thirdSize.y) + 28 * s;
    float left = vp->Pos.x + (vp->Size.x - width) / 2;
    // The panel's bottom edge stays 64 scaled pixels above the viewport's, however tall the text
    // makes it.
    float top = vp->Pos.y + vp->Size.y - 64 * s - height;
    dl->AddRectFilled(ImVec2(left, top), ImVec2(left + width, top + height), IM_COL32(24, 28, 36, 235), 10 * s);
    if (!stepLine.empty())
        dl->AddText(font, fs, ImVec2(left + 14 * s, top + 9.8f * s), IM_COL32(255, 200, 40, 255), stepLine.c_str());
    ImVec2 mainAt(left + 14 * s, top + 14 * s + header);
    // Size and wrap width must match those measured above, or the text won't fit its box.
    dl->AddText(font, fs * 1.25f, mainAt, mainColour, mainLine.c_str(), nullptr, wrap);
    if (!third.empty())
        dl->AddText(font, fs, ImVec2(mainAt.x, mainAt.y + mainSize.y + 8 * s), IM_COL32(255, 225, 140, 255),
            third.c_str(), nullptr, wrap);

    if (finished)
        return;
    // The pivot (1, 1) pins the bottom right corner, so the bar grows up and to the left as its
    // content changes.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x - 8 * s, vp->Pos.y + vp->Size.y - 4 * s), ImGuiCond_Always,
        ImVec2(1, 1));
    ImGui::SetNextWindowBgAlpha(0.95f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    // StepFollowAlong finds this window by the same name to ignore clicks on it, so the two must
    // change together.
    if (ImGui::Begin("Follow along###followbar", nullptr, flags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(f.plan.title.c_str());
        const bool stepDone = f.doneAt >= 0;
        // Blocks a second answer during the pause after a step; Stop lies outside the block and
        // works throughout.
        ImGui::BeginDisabled(stepDone);
        // Only a step with neither a command nor expected actions needs the user's word that it is
        // done.
        if (step->command.empty() && step->expect.empty()) {
            ImGui::SameLine();
            if (ImGui::Button("Done")) {
                f.message = "Well done.";
                f.doneAt = now;
                platform::StopClip();
            }
            HoverTip("Click when you've done this step.");
        }
        ImGui::SameLine();
        if (ImGui::Button("Hint"))
            f.hintShown = true;
        ImGui::SameLine();
        // The same test as in ShowFollowStep, so the button is grey when the step has no
        // demonstration.
        ImGui::BeginDisabled(f.stepIndex + 1 >= f.demonstrations.size());
        bool show = ImGui::Button("Show me");
        HoverTip("The program does this step for you, then you carry on.");
        ImGui::EndDisabled();
        ImGui::SameLine();
        bool skip = ImGui::Button("Skip");
        ImGui::EndDisabled();
        ImGui::SameLine();
        bool stop = ImGui::Button("Stop");
        ImGui::End();
        // The clicks are acted on after End, so the follow state doesn't change while the window
        // is still being built. Skip uses the same pause as a passed step, and StepFollowAlong
        // then moves on.
        if (skip) {
            f.message = "Skipped.";
            f.doneAt = now;
            platform::StopClip();
        }
        if (show)
            ShowFollowStep();
        if (stop)
            StopFollowAlong("Follow along stopped.");
    } else {
        // ImGui wants End after Begin even when Begin returns false.
        ImGui::End();
    }
}

void App::DrawFollowAlongMenu()
{
    bool enabled = !tutorial.playing && !presenter.running && !video.making && !tutorialRecorder.recording &&
                   !followAlong.active;
    bool open = ImGui::BeginMenu("Follow along", enabled);
    // BeginMenu is false both when closed and when disabled, so the tip shows either way; EndMenu
    // may be called only after a true result.
    if (!open) {
        HoverTip(signedIn ? "Do a tutorial's steps yourself, in a window of its own in the demonstration school (your "
                            "work here stays as it is)."
                          : "Do a tutorial's steps yourself, with the program watching, hints and \"Show me\".");
        return;
    }
    for (const tutorial::FollowPlanEntry& entry : tutorial::ListFollowPlans()) {
        if (!ui::IconMenuItem(nullptr, entry.title.c_str()))
            continue;
        // StartFollowAlong refuses while signed in, so the plan goes to another window through the
        // tutorial.follow command, whose arguments these are. An entry without a path is named by
        // its id.
        if (signedIn) {
            std::map<std::string, std::string> args;
            if (entry.path.empty())
                args["name"] = entry.id;
            else
                args["file"] = entry.path;
            OpenTutorialWindow("tutorial.follow", args);
        } else {
            std::string error;
            if (!StartFollowAlong(entry.text, entry.folder, error))
                SetStatus(error);
        }
    }
    ImGui::EndMenu();
}

} // namespace qv
