// The administrator's AI actions window: the rewrite actions teachers are
// offered, edited in a private copy and saved as the school's "actions".
#include <algorithm>
#include <string>

#include "ai/actions.h"
#include "ai/app_ai_windows.h"
#include "app/app.h"
#include "core/base64.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"

namespace qv {

// Works on the form's own copy of the actions, which lasts between frames, so edits reach the
// school's list only through SaveAiActions.
void App::DrawAiActionsAdmin()
{
    AiActionsForm& f = aiActionsForm;
    if (!f.open)
        return;
    // Asked at each frame, so the window closes by itself when the user is no longer
    // administrator.
    if (!IsAdministrator()) {
        f.open = false;
        return;
    }
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button = ui::ButtonWidth("Defaults", 90 * s);
    // Width of the four buttons side by side: at 90 each with a spacing of 8, 360 + 24 = 384.
    // Below that they go in two rows of two, and the minimum width leaves room for such a pair.
    const float row = 4 * button + 3 * style.ItemSpacing.x;
    ai::PlaceWindow(520 * s, 620 * s, ImVec2(std::max(380 * s, 2 * button + style.ItemSpacing.x + 2 * style.WindowPadding.x), 320 * s));
    bool open = true;
    if (ui::Window window{"AI actions###adm_aiactions", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("ai", "The school's AI actions");
        ImGui::TextWrapped("The rewrite actions teachers are offered. Each is said to the AI as \"Using easy to "
                           "understand words, rewrite the text below ...\" followed by the action.");
        const bool twoRows = row > ImGui::GetContentRegionAvail().x;
        const float reserve = (twoRows ? 2 : 1) * ImGui::GetFrameHeightWithSpacing()
            + ImGui::GetTextLineHeightWithSpacing() * 2 + style.ItemSpacing.y;
        // The row is erased after the loop, because erasing inside it would shift the actions
        // still to be drawn. -1 means none.
        int removed = -1;
        if (ImGui::BeginChild("##actions", ImVec2(0, -reserve), ImGuiChildFlags_Borders)) {
            const float square = ImGui::GetFrameHeight();
            for (size_t i = 0; i < f.actions.size(); i++) {
                ai::Action& action = f.actions[i];
                // The widgets have the same labels in each row, so the row number is needed to
                // tell them apart.
                ImGui::PushID(int(i));
                ImGui::Checkbox("##on", &action.offered);
                ui::Tooltip("Offered to teachers");
                ImGui::SameLine();
                ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - square - style.ItemSpacing.x));
                // Must come before the text field, since the focus goes to the next widget. It is
                // reset at once, or the field would grab the keyboard at every frame.
                if (f.focus == int(i)) {
                    ImGui::SetKeyboardFocusHere();
                    ImGui::SetScrollHereY();
                    f.focus = -1;
                }
                ImGui::InputText("##name", &action.words);
                ImGui::SameLine();
                if (ImGui::Button("x", ImVec2(square, square)))
                    removed = int(i);
                ui::Tooltip("Remove this action");
                ImGui::PopID();
            }
        }
        ImGui::EndChild();
        if (removed >= 0)
            f.actions.erase(f.actions.begin() + removed);

        // Success is told from failure by this first word, so the message set in SaveAiActions
        // must keep it.
        if (f.message.starts_with("Saved"))
            ImGui::TextWrapped("%s", f.message.c_str());
        else if (!f.message.empty())
            ai::DrawStatus(f.message);
        else
            ImGui::TextDisabled("%d of at most %d actions.", int(f.actions.size()), int(ai::kMaxActions));

        ImGui::BeginDisabled(f.actions.size() >= ai::kMaxActions);
        if (ImGui::Button("Add", ImVec2(button, 0))) {
            // The rows are already drawn in this frame, so the new one gets its focus at the next:
            // with three actions before, focus becomes 3.
            f.actions.push_back({true, ""});
            f.focus = int(f.actions.size()) - 1;
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Defaults", ImVec2(button, 0)))
            f.actions = ai::DefaultActions();
        ui::Tooltip("Put back the sixteen built-in actions.");
        if (twoRows)
            ImGui::NewLine();
        else
            ImGui::SameLine();
        const std::string text = ai::FormatActions(f.actions);
        // The saved text is parsed and formatted again before comparing, so a mere difference in
        // how it was written doesn't count as an edit.
        const bool unchanged = text == ai::FormatActions(ai::ParseActions(schoolData.details.actions));
        ImGui::BeginDisabled(f.saving || unchanged);
        if (ImGui::Button("Save", ImVec2(button, 0)))
            SaveAiActions(text);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(button, 0)))
            open = false;
    }
    if (!open)
        f.open = false;
}

void App::SaveAiActions(const std::string& text)
{
    if (!client)
        return;
    legacy::Request request = LoginRequest();
    request.AddText("actions", Base64Url(text));
    // Set before sending and cleared in the reply, which keeps Save disabled meanwhile so that two
    // saves can't overlap.
    aiActionsForm.saving = true;
    // The text is captured by value, as the caller's string is gone when the reply comes. After a
    // refusal the school's list stays as it was and the edits remain in the form for another try.
    client->Send("updatedetails", request.Body(), 1, [this, text](const legacy::Reply& reply) {
        aiActionsForm.saving = false;
        if (!reply.ok) {
            aiActionsForm.message = "It wasn't saved: " + reply.message;
            return;
        }
        schoolData.details.actions = text; // every menu offers the new list at once
        aiActionsForm.message = "Saved.";
    });
}

} // namespace qv
