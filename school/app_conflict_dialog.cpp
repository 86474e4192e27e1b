// "Changed by someone else": another teacher saved a section while this
// teacher was writing it; the teacher keeps one version and saving goes on.
#include "app/app.h"

#include <cfloat>

#include "editor/styled_runs.h"
#include "imgui.h"
#include "school/save_dialogs.h"

namespace qv {

static constexpr const char* kConflictTitle = "Changed by someone else";

void App::DrawConflictDialog()
{
    if (!conflict || !SaveDialogTurn(SaveDialog::Conflict))
        return;
    if (!ImGui::IsPopupOpen(kConflictTitle))
        ImGui::OpenPopup(kConflictTitle);
    const float scale = host ? host->DpiScale() : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(620 * scale, 0));
    if (!ImGui::BeginPopupModal(kConflictTitle, nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    if (!ConflictStillOpen(view, conflictRow, conflictColumn, conflictStudent)) {
        conflict = false; // the walk goes on with the next save step
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const ReportPupil& who = view.pupils[size_t(conflictRow)];
    const ReportSection& what = view.LayoutForRow(conflictRow).sections[size_t(conflictColumn)];
    const Section& mine = view.rows[size_t(conflictRow)].sections[size_t(conflictColumn)];
    MarkupContext context = MakeMarkupContext(conflictRow, conflictColumn);

    ImGui::TextWrapped("%s",
        ConflictQuestion(theirUser, who.knownAs.empty() ? who.forename : who.knownAs, what.title).c_str());
    auto version = [&](const char* label, const char* id, const std::string& text) {
        ImGui::TextUnformatted(label);
        if (ImGui::BeginChild(id, ImVec2(-FLT_MIN, 110 * scale), ImGuiChildFlags_Borders))
            ImGui::TextWrapped("%s", markup::PlainText(text, context).c_str());
        ImGui::EndChild();
    };
    version("Yours", "##mine", mine.text);
    version(theirUser.empty() ? "Theirs" : theirUser.c_str(), "##theirs", theirText);

    bool keep = ImGui::Button("Keep mine", ImVec2(140 * scale, 0));
    ImGui::SameLine();
    bool use = ImGui::Button("Use theirs", ImVec2(140 * scale, 0));
    if (keep || use)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    if (keep)
        KeepMyVersion();
    else if (use)
        UseTheirVersion();
}

// The teacher's text goes again, over the other teacher's checksum.
void App::KeepMyVersion()
{
    if (!conflict || !ConflictStillOpen(view, conflictRow, conflictColumn, conflictStudent))
        return;
    KeepMine(view.rows[size_t(conflictRow)].sections[size_t(conflictColumn)], theirText, theirChecksum);
    conflict = false;
    SaveNext();
}

// The other teacher's version becomes the section, with no undo step.
void App::UseTheirVersion()
{
    if (!conflict || !ConflictStillOpen(view, conflictRow, conflictColumn, conflictStudent))
        return;
    CommitTyping(); // what is being typed becomes its own undo step before their text replaces it
    UseTheirs(view.rows[size_t(conflictRow)].sections[size_t(conflictColumn)], theirText, theirChecksum);
    StoreSavedParagraph(conflictStudent, conflictRow, conflictColumn);
    sectionPane.pupil = -1; // the section pane takes the new text
    pageFlag = true;
    undo.canMerge = false;
    conflict = false;
    SaveNext();
}

} // namespace qv
