// AI Copy: the school's rewrite actions tried on a section, or the selected
// part of it, with the result beside the text; only Replace or Add to the
// end put anything into the report.
#include <algorithm>
#include <string>

#include "ai/actions.h"
#include "ai/app_ai_windows.h"
#include "ai/prompts.h"
#include "ai/pupil_names.h"
#include "app/app.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

// Draws one frame of the window and works entirely from aiWriting, which DrawAiMenu fills with the
// section, the selection and a copy of the text when it opens the window. Perform action calls
// AiRewrite, which sees aiCopyOpen and so keeps that stored target and source instead of reading
// the caret. The request then shows its progress here, and its answer stays in aiWriting until a
// button passes it on through ApplyAiAnswer. The same state serves the other AI writing, so the
// buttons check both what is running and what kind of answer is held.
void App::DrawAiCopyWindow()
{
    AiWritingState& w = aiWriting;
    if (!w.aiCopyOpen)
        return;
    // Has to pass before the code below, which indexes view.pupils with w.pupil and makes no
    // bounds check of its own.
    if (!FindAiTarget() || !HasSection(w.pupil, w.section)) {
        w.aiCopyOpen = false; // the pupil or the section went with a change of class
        return;
    }
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button = 90 * s;
    const float performWidth = ui::ButtonWidth("Perform action", button);
    const float replaceWidth = ui::ButtonWidth("Replace", button);
    const float addWidth = ui::ButtonWidth("Add to the end", button);
    const float closeWidth = ui::ButtonWidth("Close", button);
    // The width of four buttons and the three gaps between them. It sets the window's minimum
    // width and later decides whether Close needs a second row. With buttons of 90 and gaps of 8
    // it comes to 384.
    const float row = performWidth + replaceWidth + addWidth + closeWidth + 3 * style.ItemSpacing.x;
    ai::PlaceWindow(720 * s, 560 * s, ImVec2(std::max(420 * s, row + 2 * style.WindowPadding.x), 380 * s));
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so the visible title can change
    // without losing its place and size.
    if (ui::Window window{"AI Copy###aicopy", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("ai", "AI Copy");
        const MarkupContext context = markup::BuildContext(view, school, w.pupil, w.section, settings.surname_first);
        const ReportPupil& p = view.pupils[size_t(w.pupil)];
        const std::vector<ReportSection>& titles = view.LayoutForRow(w.pupil).sections;
        std::string target = p.knownAs.empty() ? p.forename : p.knownAs;
        target += ", ";
        // A section index beyond the layout leaves just the name and the comma, rather than
        // reading past the titles.
        if (size_t(w.section) < titles.size())
            target += titles[size_t(w.section)].title;
        if (w.selectionOnly)
            target += " (the selection)";

        const std::vector<std::string> actions = ai::OfferedActions(schoolData.details.actions);
        int& chosen = aiMenu.copyAction;
        // chosen is a reference, so the clamp is written back to the menu state: index 4 becomes 2
        // when the school's list shrinks to three. The empty list is handled first because
        // std::clamp needs its upper bound not to be below the lower one. The 0 it gives must not
        // be used as an index, hence the checks on actions.empty() below.
        chosen = actions.empty() ? 0 : std::clamp(chosen, 0, int(actions.size()) - 1);

        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Rewrite it");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ui::BeginCombo("##aiaction", actions.empty() ? "" : actions[size_t(chosen)].c_str())) {
            for (size_t i = 0; i < actions.size(); i++) {
                // The index serves as the ID, so two actions with the same words stay separate
                // items.
                ImGui::PushID(int(i));
                if (ImGui::Selectable(actions[i].c_str(), int(i) == chosen))
                    chosen = int(i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }

        const bool inFlight = w.job || w.creditsBusy;
        const bool twoRows = row > ImGui::GetContentRegionAvail().x;
        // Height kept free under the panes: one or two rows of buttons, two heading lines and two
        // lines for the status or cost note. With 460 available and 100 kept, each pane gets 180.
        const float below = (twoRows ? 2 : 1) * ImGui::GetFrameHeightWithSpacing()
            + 2 * ImGui::GetTextLineHeightWithSpacing() + 2 * ImGui::GetTextLineHeightWithSpacing();
        const float pane = std::max(60 * s, (ImGui::GetContentRegionAvail().y - below) * 0.5f);

        ImGui::TextDisabled("Original: %s", target.c_str());
        if (ImGui::BeginChild("##aiorig", ImVec2(0, pane), ImGuiChildFlags_Borders))
            ImGui::TextWrapped("%s", markup::PlainText(w.sourceText, context).c_str());
        // ImGui wants EndChild whatever BeginChild returned, so it stays outside the if.
        ImGui::EndChild();
        const std::string instruction = w.instruction.empty() ? "" : ": " + w.instruction;
        ImGui::TextDisabled("Result%s", instruction.c_str());
        if (ImGui::BeginChild("##airesult", ImVec2(0, pane), ImGuiChildFlags_Borders)) {
            if (w.job) {
                std::string sofar = w.job->TextSoFar();
                // Names are put back in a copy made for this frame; the job's own text is left as
                // it arrives.
                if (!settings.mcp_show_names)
                    sofar = ai::RestorePupilNames(view.pupils, sofar, &w.hidden);
                ImGui::TextWrapped("%s", sofar.empty() ? "..." : sofar.c_str());
            } else if (w.creditsBusy) {
                ImGui::TextUnformatted("...");
            } else if (!w.answer.empty()) {
                ImGui::TextWrapped("%s", markup::PlainText(w.answer, context).c_str());
            }
        }
        ImGui::EndChild();

        // A status takes the place of the cost or undo note, so a refusal or an error shows where
        // the teacher is already looking.
        if (!w.status.empty()) {
            ai::DrawStatus(w.status);
        } else if (UsesSchoolCredits()) {
            const std::string estimate = CreditEstimate(ai::CommentCount(w.sourceText));
            ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
            ImGui::TextWrapped("School credits: %s each time. Nothing changes until you choose Replace or Add to the end.",
                estimate.c_str());
            ImGui::PopStyleColor();
        } else {
            ImGui::TextDisabled("Nothing changes until you choose Replace or Add to the end; Undo puts it back.");
        }

        if (inFlight) {
            if (ImGui::Button("Stop", ImVec2(performWidth, 0)))
                StopAiWriting();
        } else {
            // Disabling on an empty list is also what keeps actions[chosen] below within range.
            ImGui::BeginDisabled(actions.empty() || !AiReady(nullptr, 1));
            if (ImGui::Button("Perform action", ImVec2(performWidth, 0)))
                AiRewrite(actions[size_t(chosen)], false);
            ImGui::EndDisabled();
        }
        ImGui::SameLine();
        // The kind is checked because aiWriting is shared: an answer of the Variants kind can't be
        // used from here.
        const bool cannotUse = inFlight || w.answer.empty() || w.kind == ai::WritingKind::Variants;
        ImGui::BeginDisabled(cannotUse);
        if (ImGui::Button("Replace", ImVec2(replaceWidth, 0)))
            ApplyAiAnswer(true);
        ui::Tooltip(w.selectionOnly ? "Put the result in place of the selection."
                                    : "Put the result in place of the section's text.");
        ImGui::SameLine();
        if (ImGui::Button("Add to the end", ImVec2(addWidth, 0)))
            ApplyAiAnswer(false);
        ImGui::EndDisabled();
        // Without SameLine, Close drops to the second row that the pane height allowed for.
        if (!twoRows)
            ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(closeWidth, 0)))
            open = false;
    }
    // Closing clears only the flag: a running request isn't stopped here and the answer isn't
    // cleared.
    if (!open)
        w.aiCopyOpen = false;
}

} // namespace qv
