// "Not saved": a save that a waiting action (a class change, signing out,
// closing ...) depends on failed; try again, go ahead with the changes kept
// on this computer, or don't go ahead.
#include "app/app.h"

#include <algorithm>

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
    const int changes = CountDirtySections(view);
    ImGui::TextWrapped("%s", NotSavedText(changes, saveError).c_str());
    if (HasUnkeptChanges())
        ImGui::TextWrapped("%s", UnkeptNotSavedNote(changes).c_str());
    ImGui::Spacing();
    bool again = ImGui::Button("Try again", ImVec2(130 * scale, 0));
    ImGui::SameLine();
    bool keep = ImGui::Button("Keep them for later", ImVec2(200 * scale, 0));
    ui::Tooltip("They're kept, encrypted, on this computer and sent to the school server the next time you sign in.");
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel", ImVec2(100 * scale, 0));
    // What waited goes ahead only with the changes kept here, but for a
    // close, which asks itself before it loses them.
    bool stays = false;
    if (keep) {
        RebuildPending();
        stays = HasUnkeptChanges()
             && std::none_of(afterSave.begin(), afterSave.end(), [](const SaveWaiter& w) { return w.closing; });
    }
    if ((again || keep || cancel) && !stays) {
        showNotSaved = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    if (again) {
        SaveNext();
    } else if (keep && !stays) {
        QueueSaveWaiters();
    } else if (cancel) {
        afterSave.clear();
    }
}

} // namespace qv
