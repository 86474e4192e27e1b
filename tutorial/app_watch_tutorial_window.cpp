// The Watch an AI present a tutorial window: a plan, an AI account, a rough
// count of what it will cost, and Start, which hands both to the presenter.
#include "app/app.h"

#include <algorithm>
#include <cfloat>

#include "ai/provider.h"
#include "core/dock.h"
#include "core/product.h"
#include "core/widgets.h"
#include "imgui.h"
#include "tutorial/plan.h"
#include "tutorial/presenter_tools.h"
#include "tutorial/watch_rules.h"

namespace qv {

namespace {

// A drop-down of names showing the chosen one (empty shows: the empty list's text).
void NameCombo(const char* id, const std::vector<std::string>& names, const char* empty, int& chosen)
{
    // chosen must be a valid index unless names is empty; the caller clamps it each frame. With no
    // names the list can still be opened, but holds nothing.
    if (!ui::BeginCombo(id, names.empty() ? empty : names[size_t(chosen)].c_str()))
        return;
    for (int i = 0; i < static_cast<int>(names.size()); i++) {
        // The number keeps two entries of the same name apart, since ImGui tells items by their
        // label and the IDs around them.
        ImGui::PushID(i);
        if (ImGui::Selectable(names[size_t(i)].c_str(), i == chosen))
            chosen = i;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

} // namespace

// Runs every frame and reads the plans and accounts afresh. What lasts between frames is in the
// form: whether it is open and placed, and the two choices, kept as positions in the lists.
void App::DrawWatchTutorialWindow()
{
    WatchTutorialForm& f = watchTutorial;
    if (!f.open) {
        // Forgetting the place while closed makes the next opening centre the window again.
        f.placed = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    // Both buttons take the width of the wider one.
    const float w = std::max(ui::ButtonWidth("Start", scale * 90), ui::ButtonWidth("Cancel", scale * 90));
    ImGuiViewport* vp = ImGui::GetMainViewport();
    // Done on the first frame only, or the window couldn't be moved; the height of 0 leaves it to
    // fit its contents.
    if (!f.placed) {
        ImGui::SetNextWindowPos(vp->GetWorkCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(std::min(scale * 560, 0.95f * vp->WorkSize.x), 0), ImGuiCond_Always);
        f.placed = true;
    }
    // Leaves room for both buttons side by side even when the text on them is wide.
    const float least = std::max(scale * 420, 2 * style.WindowPadding.x + 2 * w + style.ItemSpacing.x);
    ImGui::SetNextWindowSizeConstraints(ImVec2(least, 0), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | dock::kWindowNoDocking;
    // ImGui takes the window's identity from the part after ###, so the title before it can change
    // without making it a different window.
    ui::Window window{"Watch an AI present a tutorial###tutorialwatch", &open, flags};
    if (!window) {
        f.open = open;
        return;
    }
    const std::vector<tutorial::PlanEntry> plans = tutorial::ListPlans();
    const std::vector<ai::Account> accounts = UsableAiAccounts();
    // Either list may have become shorter since the last frame, so the choices are brought back
    // into range before they are used. An empty list has no valid choice and is tested for
    // separately wherever it is indexed.
    f.plan = tutorial::ClampChoice(f.plan, plans.size());
    f.account = tutorial::ClampChoice(f.account, accounts.size());

    const float column = ImGui::CalcTextSize("Tutorial").x + 2 * style.ItemSpacing.x;
    auto row = [&](const char* label) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(column);
        ImGui::SetNextItemWidth(scale * 420);
    };
    row("Tutorial");
    std::vector<std::string> names;
    for (const tutorial::PlanEntry& p : plans)
        names.push_back(p.name);
    NameCombo("##wplan", names, "", f.plan);
    row("AI");
    names.clear();
    for (const ai::Account& a : accounts)
        names.push_back(a.name);
    NameCombo("##wacc", names, "No AI accounts", f.account);

    tutorial::Plan plan;
    std::string error;
    // The test for no plans comes first because plans can't be indexed when empty. A failed
    // reading leaves its reason in error for the red text below.
    const bool read = !plans.empty() && tutorial::ReadPlan(plans[size_t(f.plan)].text, plan, error);
    if (read) {
        // Passed as an argument to "%s", so a percent sign in a description isn't taken as a
        // format.
        if (!plan.description.empty())
            ImGui::TextWrapped("%s", plan.description.c_str());
        if (!accounts.empty()) {
            const ai::Account& account = accounts[size_t(f.account)];
            // The prompt is built here only for its length: the estimate rests on that and the
            // number of steps, so it changes with the plan. The account then decides how the usage
            // is worded.
            const std::string prompt = tutorial::PresenterSystemPrompt(plan, kProductName, tutorial::PresenterLayoutText());
            const tutorial::TokenEstimate e = tutorial::EstimatePresenterTokens(plan.steps.size(), prompt.size());
            const std::string usage = ai::UsageText(account, e.input, e.output);
            ImGui::TextWrapped("%zu steps. Roughly %s with %s; it uses your own account.", plan.steps.size(),
                usage.c_str(), account.name.c_str());
            ImGui::TextDisabled("The recorded tutorial plays the same for nothing: Help > Tutorials.");
        }
    } else {
        const std::string text =
            plans.empty() ? std::string("There are no tutorial plans.") : "The plan can't be read: " + error;
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.8f, 0.2f, 0.2f, 1));
        ImGui::TextWrapped("%s", text.c_str());
        ImGui::PopStyleColor();
    }
    // Stands apart from the plan's own message, so both show when neither a plan nor an account is
    // there.
    if (accounts.empty())
        ImGui::TextWrapped("Add an AI account first, in View > AI assistants.");

    ImGui::Spacing();
    // Start needs a readable plan and an account, and is greyed out while someone is signed in or
    // a tutorial is playing.
    const bool can = read && !accounts.empty() && !signedIn && !tutorial.playing;
    ImGui::BeginDisabled(!can);
    const bool start = ImGui::Button("Start", ImVec2(w, 0));
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(w, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape))
        open = false;
    if (start && can) {
        const tutorial::PlanEntry& entry = plans[size_t(f.plan)];
        // If the presenter can't start, the window stays open with its choices, and the status
        // shows why.
        if (StartPresenter(entry.text, entry.folder, accounts[size_t(f.account)].name, error))
            open = false;
        else
            SetStatus(error);
    }
    // The window's close button, Cancel, Escape and a successful start all work through open, and
    // reach the form here.
    f.open = open;
}

} // namespace qv
