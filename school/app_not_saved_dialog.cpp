// "Not saved": a save that a waiting action (a class change, signing out,
// closing ...) depends on failed; try again, go ahead with the changes kept
// on this computer, or don't go ahead.
#include "app/app.h"

#include "core/widgets.h"
#include "imgui.h"
#include "school/save_dialogs.h"

namespace qv {

static constexpr const char* kNotSavedTitle = "Not saved";

void App::DrawNotSavedDialog()
{
    if (!showNotSaved || !SaveDialogTurn(SaveDialog::NotSaved))
        return;
    if (!ImGui::IsPopupOpen(kNotSavedTitle))
        ImGui::OpenPopup(kNotSavedTitle);
    const float scale = host ? host->DpiScale() : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(520 * scale, 0));
    if (!ImGui::BeginPopupModal(kNotSavedTitle, nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextWrapped("%s", NotSavedText(CountDirtySections(view), saveError).c_str());
    ImGui::Spacing();
    bool again = ImGui::Button("Try again", ImVec2(130 * scale, 0));
    ImGui::SameLine();
    bool keep = ImGui::Button("Keep them for later", ImVec2(200 * scale, 0));
    ui::Tooltip("They're kept, encrypted, on this computer and sent to the school server the next time you sign in.");
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel", ImVec2(100 * scale, 0));
    if (again || keep || cancel) {
        showNotSaved = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    if (again) {
        SaveNext();
    } else if (keep) {
        RebuildPending();
        QueueSaveWaiters(); // what waited goes ahead with the changes kept here
    } else if (cancel) {
        afterSave.clear();
    }
}

} // namespace qv
