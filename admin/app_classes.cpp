// The Classes page: the school's classes in a table with their year and
// pupils, one class's layouts, next class, photo and other names; hiding,
// deleting, and a dropped picture as the class photo.
#include "app/app.h"

#include <algorithm>

#include "admin/app_admin_records.h"
#include "admin/admin_window.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/request.h"

namespace qv {

namespace {

// Draws the class editor every frame and carries out what its buttons ask for. The controls share
// the state in admin: picking a row copies that class into admin.schoolClass, the fields edit the
// copy, and Save, Hide and Delete pass on to record helpers shared with other kinds of record. A
// dropped picture is uploaded first, and its id reaches the copy only when the reply comes,
// provided the form is still the same one. Deleting takes two steps: the button sets deleteId, and
// the popup that follows counts the pupils before it offers its answers.
int PupilsIn(const std::vector<legacy::Student>& students, int32_t form)
{
    return int(std::count_if(students.begin(), students.end(), [form](const legacy::Student& s) { return s.form_id == form; }));
}

} // namespace

void App::SaveClass()
{
    // The member pointers choose the class inside the form, the school's list of classes and the
    // function that writes a class into the request.
    SaveAdminRecord(*this, "uploadform", "getforms", &AdminForm::schoolClass, &SchoolData::forms, &legacy::Request::AddForm);
}

void App::HideClass(bool fromPopup)
{
    HideAdminRecord(*this, "uploadform", "getforms", &AdminForm::schoolClass, &legacy::Request::AddForm, fromPopup);
}

void App::DeleteClass(int32_t id) { DeleteAdminRecord(*this, "deleteform", "getforms", id); }

void App::DropClassPhoto(const std::string& path)
{
    AdminForm& f = admin;
    // A new class has selectedId 0 as well, so isNew is what tells it apart from no choice at all.
    if (f.selectedId == 0 && !f.isNew) {
        f.message = "Choose a class first, then drop its photo on this window.";
        return;
    }
    // The name as it stands in the form goes in, saved or not. With class "3B" and the file
    // sunset.jpg the picture is called "Class photo - 3B - sunset": stem() drops both folder and
    // extension.
    std::string name = "Class photo - ";
    name += f.schoolClass.name;
    name += " - ";
    name += Utf8FromPath(PathFromUtf8(path).stem());
    const int32_t chosen = f.selectedId;
    const uint64_t generation = f.generation;
    // Set before the call, because UploadPictureFile calls back at once when the file can't be
    // read, and that error must be the message that stays.
    f.message = "Sending the picture...";
    UploadPictureFile(path, int(PictureKind::Portrait), name,
        [this, chosen, generation](int32_t id, const std::string& error) {
            // A different generation means the form has moved on since the drop, so neither its
            // photo nor its message is touched.
            if (admin.generation != generation)
                return;
            // Id 0 stands for failure. The reason arrives without a full stop, which is added
            // here.
            if (id == 0) {
                admin.message = "The picture wasn't added: " + error + ".";
                return;
            }
            // Picking another row changes selectedId but not the generation, so this second test
            // keeps the photo from landing on a different class.
            if (admin.selectedId == chosen)
                admin.schoolClass.image_id = id;
            admin.message = "The class photo is in: Save to keep it.";
        });
}

void App::DrawClassesAdmin()
{
    AdminForm& f = admin;
    ui::AdminWindow w(host ? host->DpiScale() : 1.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    bool open = true;
    if (!w.Begin("Classes###adm_classes", &open, 900, 520,
            ui::LabelWidth("Show hidden") + 3 * w.buttonWidth + 3 * style.ItemSpacing.x)) {
        // Begin can return false while open is still true; the page is left only when open was
        // cleared.
        if (!open)
            f.page = AdminPage::None;
        return;
    }
    icons::DrawBanner("group", "Classes");
    // TakeDroppedFile measures the drop against the current window, so it is asked here, before a
    // child begins: inside one, only that child's rectangle would count.
    if (std::string path; TakeDroppedFile(path))
        DropClassPhoto(path);
    // Leaves room for the rows underneath but never less than three frame heights. With frames of
    // 20, 100 left and 90 reserved, the result is 60 and not 10.
    const float height = std::max(ImGui::GetFrameHeight() * 3, ImGui::GetContentRegionAvail().y - w.reserve);

    if (ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.45f, height), ImGuiChildFlags_Borders)) {
        if (ImGui::BeginTable("##classes", 3,
                ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY, ImVec2(0, 0))) {
            ImGui::TableSetupScrollFreeze(0, 1);
            ImGui::TableSetupColumn("Class", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("Year", ImGuiTableColumnFlags_WidthFixed, 80 * w.scale);
            ImGui::TableSetupColumn("Pupils", ImGuiTableColumnFlags_WidthFixed, 50 * w.scale);
            ImGui::TableHeadersRow();
            for (const legacy::Form& c : schoolData.forms) {
                if (c.hidden && !f.showHidden)
                    continue;
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                std::string label = c.name;
                if (c.hidden)
                    label += "  (hidden)";
                // ImGui tells rows apart by label, so the id keeps two classes of the same name
                // separate; what follows ## isn't shown.
                label += "##" + std::to_string(c.id);
                if (ImGui::Selectable(label.c_str(), c.id == f.selectedId && !f.isNew, ImGuiSelectableFlags_SpanAllColumns)) {
                    f.selectedId = c.id;
                    // A copy, so typing in the form leaves schoolData and the table as they are.
                    f.schoolClass = c;
                    f.isNew = false;
                    f.message.clear();
                }
                ImGui::TableSetColumnIndex(1);
                ImGui::TextUnformatted(YearGroupName(c.year).c_str());
                ImGui::TableSetColumnIndex(2);
                ImGui::Text("%d", PupilsIn(schoolData.students, c.id));
            }
            ImGui::EndTable();
        }
    }
    // EndChild is due whatever BeginChild returned, unlike EndTable, which goes only with a
    // BeginTable that returned true.
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##form", ImVec2(0, height))) {
        if (f.selectedId != 0 || f.isNew) {
            legacy::Form& c = f.schoolClass;
            ImGui::TextDisabled("%s", f.isNew ? "A new class" : "Class");
            const float x = 150 * w.scale;
            ui::FormLabel("Name", x);
            ImGui::InputText("##name", &c.name);
            ui::FormLabel("Year", x);
            if (ui::BeginCombo("##year", YearGroupName(c.year).c_str())) {
                for (int32_t year = -2; year <= 13; year++)
                    if (ImGui::Selectable(YearGroupName(year).c_str(), c.year == year))
                        c.year = year;
                ImGui::EndCombo();
            }
            ui::FormLabel("Summer layout", x);
            LayoutCombo("##p0", &c.profile_id, "(none)");
            ui::FormLabel("Spring layout", x);
            LayoutCombo("##p1", &c.profile1_id, "(the summer one)");
            ui::FormLabel("Winter layout", x);
            LayoutCombo("##p2", &c.profile2_id, "(the summer one)");
            ui::FormLabel("Next year's class", x);
            ClassCombo("##next", &c.next_id, "(none)");
            ui::Tooltip("Where the pupils go when the year moves on.");
            ui::FormLabel("Class photo", x);
            PictureCombo("##photo", &c.image_id, -1);
            ui::FormLabel("Also known as", x);
            ImGui::InputText("##matched", &c.matched);
            ui::Tooltip("Other names for this class, comma separated: pupils imported with one of these join it.");
            // The teachers are looked up by the selected id, which a new class doesn't have yet.
            if (!f.isNew) {
                ImGui::Spacing();
                ImGui::TextDisabled("%s", ClassTeachersLine(schoolData.users, f.selectedId).c_str());
            }
        } else {
            ImGui::TextDisabled("Choose a class, or Add one.");
        }
    }
    ImGui::EndChild();

    DrawAdminStatus(f.message, f.busy);
    const ImVec2 button(w.buttonWidth, 0);
    if (ImGui::Button("Add", button)) {
        f.isNew = true;
        f.selectedId = 0;
        // A blank record, so nothing of the class shown before, its id included, carries over into
        // the new one.
        f.schoolClass = legacy::Form();
        f.schoolClass.year = 1;
    }
    ImGui::SameLine();
    const bool chosen = f.selectedId != 0 && !f.isNew && !f.busy;
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button(f.schoolClass.hidden ? "Unhide" : "Hide", button))
        HideClass(false);
    ImGui::SameLine();
    // Only notes the id; the popup further down opens because of it.
    if (ImGui::Button("Delete", button))
        f.deleteId = f.schoolClass.id;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Checkbox("Show hidden", &f.showHidden);
    w.panes.StartForm();
    // After Add the name is empty, so Save stays disabled until something is typed.
    ImGui::BeginDisabled(f.busy || (f.selectedId == 0 && !f.isNew) || f.schoolClass.name.empty());
    if (ImGui::Button("Save", button))
        SaveClass();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close", button))
        open = false;

    // deleteId is what keeps the question alive: the popup is opened while it isn't 0, and the
    // IsPopupOpen test avoids opening it again every frame.
    if (f.deleteId != 0 && !ImGui::IsPopupOpen("Delete class?"))
        ImGui::OpenPopup("Delete class?");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Delete class?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Counted for deleteId, the class that would go, and counted again each frame the popup is
        // up.
        const int n = PupilsIn(schoolData.students, f.deleteId);
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
        if (n > 0)
            ImGui::TextUnformatted(PupilsInClassText(n).c_str());
        else
            ImGui::TextWrapped("Deleting a class may affect past reports. Would you rather hide it?");
        ImGui::PopTextWrapPos();
        const ui::DeleteAnswer answer = ui::DeletePopupButtons(!(n > 0), w.buttonWidth);
        if (answer == ui::DeleteAnswer::HideIt)
            HideClass(true);
        else if (answer == ui::DeleteAnswer::Delete)
            DeleteClass(f.deleteId);
        // deleteId must be 0 before the popup closes, or the next frame would open it again.
        // DeleteClass has already had the id by value.
        if (answer != ui::DeleteAnswer::None) {
            f.deleteId = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    w.End();
    // The Close button clears open halfway through drawing, so the page is given up only after
    // End.
    if (!open)
        f.page = AdminPage::None;
}

} // namespace qv
