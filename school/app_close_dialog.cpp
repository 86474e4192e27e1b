// "Close the program?": the program was asked to close while changes were
// unsent, and the save before closing hasn't finished within 8 seconds (or
// the teacher asked twice, or they couldn't be kept on this computer);
// close with them kept (or lost, when they can't be), wait, or stay open.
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
        if (closeWhenKept && !HasUnkeptChanges()) {
            // Kept on this computer after all (there's room again, or the
            // school server took them): the close goes ahead.
            closeWhenKept = closingSave = closeAskedAgain = false;
            closeNow = true;
            if (host)
                host->RequestClose();
            return;
        }
        // Nothing waits to close any more: the save ended and the close goes
        // ahead at the next frame, or "Not saved" cancelled it.
        bool closeWaits = closeWhenKept
            || std::any_of(afterSave.begin(), afterSave.end(), [](const SaveWaiter& w) { return w.closing; });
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
    // Changes in memory alone may belong to classes no longer open.
    const bool unkept = HasUnkeptChanges();
    int changes = CountDirtySections(view);
    if (unkept)
        changes = std::max(changes, int(pending.size()));
    ImGui::TextWrapped("%s", CloseDialogText(changes, CloseReason(conflict, saveError, saving)).c_str());
    ImGui::TextWrapped("%s", (unkept ? UnkeptCloseNote(changes) : CloseDialogNote(changes)).c_str());
    ImGui::Spacing();
    const ImVec2 size(150 * scale, 0);
    bool now = ImGui::Button(unkept ? UnkeptCloseButton(changes) : "Close now", size);
    ImGui::SameLine();
    bool wait = ImGui::Button("Keep waiting", size);
    ImGui::SameLine();
    bool stay = ImGui::Button("Don't close", size) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    if (now || wait || stay)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();

    if (now) {
        RebuildPending(); // pending.dat holds every change
        // Told they'd be kept, but they couldn't be: asked again, as they are.
        if (HasUnkeptChanges() && !unkept)
            return;
        afterSave.clear();
        closeAskedAgain = closeWhenKept = false;
        closeNow = true;
        if (host)
            host->RequestClose();
    } else if (wait) {
        closeAskedAgain = false;
        closingSaveStart = SteadySeconds(); // back in another 8 seconds
        if (!saving && !conflict)
            SaveNext();
    } else if (stay) {
        closingSave = closeAskedAgain = closeWhenKept = false;
        std::erase_if(afterSave, [](const SaveWaiter& w) { return w.closing; });
    }
}

} // namespace qv
