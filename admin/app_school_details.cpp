// The School details page: the school's name and contact details, head and
// deputy, logo, current report set, attendance unit and grade scales; a
// dropped picture becomes the logo once saved.
#include "app/app.h"

#include <algorithm>

#include "admin/admin_rules.h"
#include "admin/admin_window.h"
#include "core/file_names.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/request.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// A teacher's id kept as decimal text in the details.
bool TeacherField(App& app, const char* label, std::string& text)
{
    // The text is rewritten only when the combo reports a change, so drawing the page never alters
    // what is stored.
    int32_t id = int32_t(legacy::ToInt(text));
    if (!app.TeacherCombo(label, &id))
        return false;
    text = std::to_string(id);
    return true;
}

} // namespace

void App::SaveSchoolDetails()
{
    legacy::Request fields = LoginRequest();
    // The form's whole copy of the details goes out, not just the changed fields. The grade scales
    // are kept apart in admin.grades and are added as a text field of their own.
    fields.AddSchool(admin.details);
    fields.AddText("grades", legacy::FormatFlaggedLines(GradesToSend(admin.grades)));
    // The page closes only when the write succeeded. After a failure it stays open with everything
    // typed still in the form.
    AdminWrite("updatedetails", fields, {"getdetails"}, [this](bool ok, const std::string&) {
        if (!ok)
            return;
        SetStatus("The school's details are saved.");
        admin.page = AdminPage::None;
    });
}

void App::DropSchoolLogo(const std::string& path)
{
    // The picture is named after the file without its folder or extension: "crest.png" gives "Logo
    // - crest".
    std::string name = "Logo - ";
    name += Utf8FromPath(PathFromUtf8(path).stem());
    // The upload is answered later. If admin.generation has changed by then, the answer is
    // dropped, so the picture's id and the message can't land in a form that has since been
    // replaced.
    const uint64_t generation = admin.generation;
    admin.message = "Sending the picture...";
    UploadPictureFile(path, int(PictureKind::Logo), name, [this, generation](int32_t id, const std::string& error) {
        if (admin.generation != generation)
            return;
        // An id of 0 means that the upload failed, and error then holds the reason shown.
        if (id == 0) {
            admin.message = "The picture wasn't added: " + error + ".";
            return;
        }
        // Only the form's copy takes the new picture here: the school's details keep the old logo
        // until SaveSchoolDetails sends them.
        admin.details.image = id;
        admin.message = "The logo is in: Save to keep it.";
    });
}

// The fields edit admin.details and admin.grades directly, and nothing is sent before Save. d is a
// reference to the form's copy, not to schoolData.details, so closing the page leaves the loaded
// details as they were.
void App::DrawSchoolDetails()
{
    AdminForm& f = admin;
    legacy::School& d = f.details;
    ui::AdminWindow w(host ? host->DpiScale() : 1.0f);
    bool open = true;
    if (!w.Begin("School details###adm_school", &open, 760, 600, 0)) {
        if (!open)
            f.page = AdminPage::None;
        return;
    }
    icons::DrawBanner("details", "School details");
    // Checked on every frame that gets this far, before the tabs are drawn, so a picture can be
    // dropped whichever tab is showing.
    if (std::string path; TakeDroppedFile(path))
        DropSchoolLogo(path);
    const float height = std::max(ImGui::GetFrameHeight() * 3, ImGui::GetContentRegionAvail().y - w.reserve);
    // BeginTabBar is called only when the child is visible, and EndTabBar only when the bar began.
    // EndChild stands outside the condition because ImGui needs it whatever BeginChild returned.
    if (ImGui::BeginChild("##school", ImVec2(0, height)) && ImGui::BeginTabBar("##schooltabs")) {
        if (ImGui::BeginTabItem("School")) {
            const float x = 150 * w.scale;
            ui::FormLabel("Name", x);
            ImGui::InputText("##name", &d.name);
            ui::FormLabel("Address", x);
            std::string address = d.address;
            std::erase(address, '\r');
            if (ImGui::InputTextMultiline("##address", &address, ImVec2(-1, ImGui::GetTextLineHeight() * 5 + ImGui::GetStyle().FramePadding.y * 2))) {
                std::replace(address.begin(), address.end(), '\n', '\r');
                d.address = address;
            }
            ui::FormLabel("Telephone", x);
            ImGui::InputText("##tel", &d.telephone);
            ui::FormLabel("Website", x);
            ImGui::InputText("##web", &d.website);
            ui::FormLabel("Email", x);
            ImGui::InputText("##email", &d.email);
            ImGui::Spacing();
            ui::FormLabel("Headteacher", x);
            TeacherField(*this, "##head", d.headteacher);
            ui::FormLabel("Deputy head", x);
            TeacherField(*this, "##deputy", d.deputyhead);
            ui::FormLabel("Logo", x);
            PictureCombo("##logo", &d.image, -1);
            ui::FormLabel("Current report set", x);
            std::string preview = "(none)";
            // Hidden sets are searched too, so a current set that has been hidden still shows its
            // name here, although the list below doesn't offer it. "(none)" means that no loaded
            // set has the stored id.
            for (const legacy::Report& r : schoolData.reports)
                if (r.id == d.report)
                    preview = r.name;
            if (ui::BeginCombo("##report", preview.c_str())) {
                for (const legacy::Report& r : schoolData.reports) {
                    if (r.hidden)
                        continue;
                    // Sets may share a name; the id after ## keeps their rows apart without being
                    // displayed.
                    const std::string label = r.name + "##" + std::to_string(r.id);
                    if (ImGui::Selectable(label.c_str(), r.id == d.report))
                        d.report = r.id;
                }
                ImGui::EndCombo();
            }
            ui::Tooltip("The report set teachers write in. Past ones can be looked at but not changed.");
            ui::FormLabel("Attendance in", x);
            // Text that reads as 0 means days, any other number half-day sessions. The buttons
            // write just '0' or '1', and the newly chosen one lights up in the next frame, when
            // this is read again.
            const bool days = legacy::ToInt(d.sessions) == 0;
            if (ImGui::RadioButton("Days", days))
                d.sessions.assign(1, '0'); // assign: GCC 12 at -O3 takes = "0" for an overlapping copy
            ImGui::SameLine();
            if (ImGui::RadioButton("Sessions (half days)", !days))
                d.sessions.assign(1, '1');
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Grades")) {
            ImGui::TextWrapped("Grades print with [grades] in a layout. Values are a list (\"Poor,Fair,Good\": teachers "
                               "choose one) or a pattern with $ for a number (\"$%%\", \"$/20\").");
            if (ImGui::BeginTable("##grades", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) {
                ImGui::TableSetupColumn("On", ImGuiTableColumnFlags_WidthFixed, ImGui::GetFrameHeight());
                ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch, 1.0f);
                // The two stretching columns share what the checkbox column leaves in the ratio 1
                // to 2.5, so Values gets 2.5 / 3.5, about 71%.
                ImGui::TableSetupColumn("Values", ImGuiTableColumnFlags_WidthStretch, 2.5f);
                ImGui::TableHeadersRow();
                for (size_t i = 0; i < f.grades.size(); i++) {
                    // A reference: the widgets change admin.grades itself, which SaveSchoolDetails
                    // passes through GradesToSend.
                    GradeScale& row = f.grades[i];
                    // Each row uses the same widget labels. The row number on the ID stack makes
                    // them distinct; without it, the rows' fields would clash.
                    ImGui::PushID(int(i));
                    ImGui::TableNextRow();
                    ImGui::TableSetColumnIndex(0);
                    ImGui::Checkbox("##on", &row.on);
                    ImGui::TableSetColumnIndex(1);
                    ImGui::SetNextItemWidth(-1);
                    ImGui::InputText("##n", &row.name);
                    ImGui::TableSetColumnIndex(2);
                    ImGui::SetNextItemWidth(-1);
                    ImGui::InputText("##v", &row.values);
                    ImGui::PopID();
                }
                ImGui::EndTable();
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndChild();

    DrawAdminStatus(f.message, f.busy);
    const ImVec2 button(w.buttonWidth, 0);
    w.panes.StartForm();
    // The details can't be sent without a school name, or while the form is busy.
    ImGui::BeginDisabled(f.busy || d.name.empty());
    if (ImGui::Button("Save", button))
        SaveSchoolDetails();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close", button))
        open = false;
    w.End();
    // Close leaves the page here, after the window has ended. A successful Save leaves it from its
    // callback instead.
    if (!open)
        f.page = AdminPage::None;
}

} // namespace qv
