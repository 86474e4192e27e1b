// "Close the program?": the program was asked to close while changes were
// unsent, and the save before closing hasn't finished within 8 seconds (or
// the teacher asked twice); close with them kept, wait, or stay open.
#include "app/app.h"

#include <algorithm>

#include "imgui.h"
#include "school/save_dialogs.h"

namespace qv {

static constexpr const char* kCloseTitle = "Close the program?";
static constexpr double kCloseWaitSeconds = 8.0;

void App::DrawCloseDialog()
{
    if (closeNow)
        return;
    if (closingSave) {
        if (!closeAskedAgain && SteadySeconds() - closingSaveStart > kCloseWaitSeconds)
            closeAskedAgain = true;
        // Nothing waits to close any more: the save ended and the close goes
        // ahead at the next frame, or "Not saved" cancelled it.
        bool closeWaits = std::any_of(afterSave.begin(), afterSave.end(), [](const SaveWaiter& w) { return w.closing; });
        if (!closeWaits) {
            closingSave = false;
            closeAskedAgain = false;
            return;
        }
    }
    // After "Changed by someone else" or "Not saved", never over them.
    if (!closeAskedAgain || !SaveDialogTurn(SaveDialog::Close))
        return;

    if (!ImGui::IsPopupOpen(kCloseTitle)) {
        ImGui::OpenPopup(kCloseTitle);
        const ImGuiViewport* main = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(main->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(520 * scale, 0));
    if (!ImGui::BeginPopupModal(kCloseTitle, nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    int changes = CountDirtySections(view);
    ImGui::TextWrapped("%s", CloseDialogText(changes, CloseReason(conflict, saveError, saving)).c_str());
    ImGui::TextWrapped("%s", CloseDialogNote(changes).c_str());
    ImGui::Spacing();
    const ImVec2 size(150 * scale, 0);
    bool now = ImGui::Button("Close now", size);
    ImGui::SameLine();
    bool wait = ImGui::Button("Keep waiting", size);
    ImGui::SameLine();
    bool stay = ImGui::Button("Don't close", size) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    if (now || wait || stay)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();

    if (now) {
        RebuildPending(); // pending.dat holds every change
        afterSave.clear();
        closeAskedAgain = false;
        closeNow = true;
        if (host)
            host->RequestClose();
    } else if (wait) {
        closeAskedAgain = false;
        closingSaveStart = SteadySeconds(); // back in another 8 seconds
        if (!saving && !conflict)
            SaveNext();
    } else if (stay) {
        closingSave = false;
        closeAskedAgain = false;
        std::erase_if(afterSave, [](const SaveWaiter& w) { return w.closing; });
    }
}

} // namespace qv
