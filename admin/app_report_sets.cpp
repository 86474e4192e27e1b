// The Report sets page: the school's report sets listed, one set's name and
// layout slot, hiding and deleting.
#include "app/app.h"

#include "admin/app_admin_records.h"
#include "admin/admin_window.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/request.h"

namespace qv {

// Draws the page from the shared admin form and the loaded school data, and sends changes through
// the common record helpers. Picking a row copies that record into admin.reportSet; the widgets
// edit the copy, so schoolData.reports isn't changed by typing. selectedId and isNew together give
// the form's state: nothing chosen, a set from the list, or a new one. Save and Hide send the
// form's copy, while Delete only notes an id in deleteId, which brings up a question that must be
// answered before anything is sent.
void App::SaveReportSet()
{
    SaveAdminRecord(*this, "uploadreport", "getreports", &AdminForm::reportSet, &SchoolData::reports,
        &legacy::Request::AddReport);
}

// fromPopup is true when the delete question was answered with hiding, false for the button, which
// works in both directions (Hide and Unhide).
void App::HideReportSet(bool fromPopup)
{
    HideAdminRecord(*this, "uploadreport", "getreports", &AdminForm::reportSet, &legacy::Request::AddReport, fromPopup);
}

void App::DeleteReportSet(int32_t id) { DeleteAdminRecord(*this, "deletereport", "getreports", id); }

void App::DrawReportSetsAdmin()
{
    AdminForm& f = admin;
    ui::AdminWindow w(host ? host->DpiScale() : 1.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    bool open = true;
    // The last argument adds up the left part of the bottom row: three buttons, the checkbox's
    // label and the three gaps between those four items. Change it along with that row.
    if (!w.Begin("Report sets###adm_reports", &open, 820, 480,
            ui::LabelWidth("Show hidden") + 3 * w.buttonWidth + 3 * style.ItemSpacing.x)) {
        // This return skips the check at the end of the function, so a window closed here has to
        // leave the page here too.
        if (!open)
            f.page = AdminPage::None;
        return;
    }
    icons::DrawBanner("reports", "Report sets");
    const int32_t current = schoolData.details.report;
    const float height = std::max(ImGui::GetFrameHeight() * 3, ImGui::GetContentRegionAvail().y - w.reserve);

    if (ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, height), ImGuiChildFlags_Borders)) {
        for (const legacy::Report& r : schoolData.reports) {
            // Only the row is skipped: a hidden set that is already chosen stays in the form when
            // Show hidden is unticked.
            if (r.hidden && !f.showHidden)
                continue;
            std::string label = r.name;
            if (r.id == current)
                label += "   (current)";
            if (r.hidden)
                label += "   (hidden)";
            // The id after ## isn't displayed but keeps rows with equal names apart: a hidden set
            // 12 called "Spring" becomes "Spring   (hidden)##12".
            label += "##" + std::to_string(r.id);
            if (ImGui::Selectable(label.c_str(), r.id == f.selectedId && !f.isNew)) {
                f.selectedId = r.id;
                // A copy, so choosing another row replaces any edits that weren't saved.
                f.reportSet = r;
                f.isNew = false;
                f.message.clear();
            }
        }
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##form", ImVec2(0, height))) {
        if (f.selectedId != 0 || f.isNew) {
            ImGui::TextDisabled("%s", f.isNew ? "A new report set" : "Report set");
            const float x = 110 * w.scale;
            ui::FormLabel("Name", x);
            ImGui::InputText("##name", &f.reportSet.name);
            ui::Tooltip("For example \"Summer 2027\".");
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("Layouts");
            ImGui::SameLine(x);
            ImGui::BeginGroup();
            const char* slots[] = {"Summer (the class's main layout)", "Spring", "Winter"};
            // The button's index is the stored layout_id: 0 summer, 1 spring, 2 winter. Any other
            // stored value lights no button and is kept until one is clicked.
            for (int32_t i = 0; i < 3; i++)
                if (ImGui::RadioButton(slots[i], f.reportSet.layout_id == i))
                    f.reportSet.layout_id = i;
            ImGui::EndGroup();
            ui::Tooltip("Each class has a layout for summer, spring and winter reports: which one this set uses.");
            if (!f.isNew && f.reportSet.id != current) {
                ImGui::Spacing();
                ImGui::TextWrapped("To write in this set, make it the current one in School details.");
            }
        } else {
            ImGui::TextDisabled("Choose a report set, or Add one.");
        }
    }
    ImGui::EndChild();

    DrawAdminStatus(f.message, f.busy);
    const ImVec2 button(w.buttonWidth, 0);
    if (ImGui::Button("Add", button)) {
        // isNew with selectedId 0 shows the form while no row in the list is highlighted.
        f.isNew = true;
        f.selectedId = 0;
        f.reportSet = legacy::Report();
    }
    ImGui::SameLine();
    // Worked out after the Add button, so a click on Add in this frame already turns off Hide and
    // Delete.
    const bool chosen = f.selectedId != 0 && !f.isNew && !f.busy;
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button(f.reportSet.hidden ? "Unhide" : "Hide", button))
        HideReportSet(false);
    ImGui::EndDisabled();
    ui::Tooltip("Hidden report sets keep their reports, but aren't offered to teachers.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!chosen);
    // Nothing is sent yet: a deleteId other than 0 opens the question further down.
    if (ImGui::Button("Delete", button))
        f.deleteId = f.reportSet.id;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Checkbox("Show hidden", &f.showHidden);
    w.panes.StartForm();
    ImGui::BeginDisabled(f.busy || (f.selectedId == 0 && !f.isNew) || f.reportSet.name.empty());
    if (ImGui::Button("Save", button))
        SaveReportSet();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close", button))
        open = false;

    // deleteId stays set for as long as the question is up, so the popup is opened only if it
    // isn't open already.
    if (f.deleteId != 0 && !ImGui::IsPopupOpen("Delete report set?"))
        ImGui::OpenPopup("Delete report set?");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Delete report set?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        bool done = false;
        // The current set gets no delete or hide choice, only Cancel or Escape.
        if (f.deleteId == current) {
            ImGui::TextUnformatted("This is the current report set: choose another in School details first.");
            done = ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
        } else {
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
            ImGui::TextWrapped("Deleting a report set deletes the reports written in it. Would you rather hide it?");
            ImGui::PopTextWrapPos();
            const ui::DeleteAnswer answer = ui::DeletePopupButtons(true, w.buttonWidth);
            // Hiding sends the form's record and deleting sends deleteId. They are the same set,
            // as deleteId was taken from the form and the modal popup blocks the list behind it.
            if (answer == ui::DeleteAnswer::HideIt)
                HideReportSet(true);
            else if (answer == ui::DeleteAnswer::Delete)
                DeleteReportSet(f.deleteId);
            done = answer != ui::DeleteAnswer::None;
        }
        // Both steps belong together: with deleteId left set, the check above would open the
        // question again in the next frame.
        if (done) {
            f.deleteId = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    w.End();
    if (!open)
        f.page = AdminPage::None;
}

} // namespace qv
