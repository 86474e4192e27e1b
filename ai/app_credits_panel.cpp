// The "School credits" part of the AI accounts window, on a school of the
// web platform: the balance, and whether and how writing uses it.
#include <algorithm>

#include "ai/school_credits.h"
#include "app/app.h"
#include "core/widgets.h"
#include "imgui.h"

namespace qv {

std::string App::CreditTierLabel(const std::string& tier) const { return ai::CreditTierLabel(credits, tier); }

// The cases are tested in order: no web school draws nothing, an unknown balance offers another
// try, a ban shows only its message, and the balance and choices come last.
void App::DrawSchoolCreditsPanel()
{
    if (!signedIn || !webSchool)
        return;
    ImGui::SeparatorText("School credits");
    if (!credits.known) {
        // FetchCredits sets this flag when it sends, so pressing the button below replaces it with
        // this text until the reply comes.
        if (credits.asking) {
            ImGui::TextDisabled("Finding the school's credits...");
            return;
        }
        // The error holds the message of the last failed request; it is empty before any has
        // failed.
        ImGui::TextDisabled("%s", credits.error.empty() ? "Not known yet." : credits.error.c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("Try again"))
            FetchCredits();
        return;
    }
    if (credits.banned) {
        ImGui::TextWrapped("The school has turned AI off, so the platform's AI isn't available (and credits can't be "
                           "bought).");
        return;
    }
    ImGui::TextWrapped("The school's own AI on the new platform: rewriting, new text, AI Copy, GroupWriter and whole "
                       "reports, paid for with credits instead of an account of your own. A comment is up to five "
                       "sentences.");
    ImGui::Text("Included %lld   Purchased %lld   Gifted %lld   Your own %lld", (long long)credits.included,
        (long long)credits.purchased, (long long)credits.gifted, (long long)credits.personal);
    ui::Tooltip("Spent in this order: the school's included credits, then purchased and referral credits, gifted ones, "
                "and last your own (which only you can use).");
    if (ImGui::Checkbox("Use the school's credits for writing", &settings.ai_use_credits))
        SaveSettings();
    ui::Tooltip("Off: your own AI account above is used instead. The assistant always uses your own account.");

    // The list is made to fit its longest label, plus the arrow, as wide as a frame is high, and
    // the padding on both sides: 120 + 19 + 2 x 4 = 147 pixels.
    float widest = 0;
    for (const std::string& tier : credits.allowedTiers)
        widest = std::max(widest, ImGui::CalcTextSize(CreditTierLabel(tier).c_str()).x);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Greyed only when credits are switched off and some account can be used in their place. With
    // no usable account the model can be chosen even while the box is unticked.
    ImGui::BeginDisabled(!settings.ai_use_credits && !UsableAiAccounts().empty());
    ImGui::SetNextItemWidth(widest + ImGui::GetFrameHeight() + 2 * style.FramePadding.x);
    if (ui::BeginCombo("Model", CreditTierLabel(settings.ai_credit_tier).c_str())) {
        for (const std::string& tier : credits.allowedTiers)
            if (ImGui::Selectable(CreditTierLabel(tier).c_str(), tier == settings.ai_credit_tier)) {
                // The tier itself is stored, not its label, as CreditTierLabel makes the label
                // from it whenever it is drawn.
                settings.ai_credit_tier = tier;
                SaveSettings();
            }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ui::Tooltip("The models the school lets you use. Standard is good for report writing; the others cost more.");
}

} // namespace qv
