// The All pupils window: every pupil of the school, found and sorted each
// frame, one pupil's form, and adding, changing, removing and deleting them.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <ctime>

#include "admin/admin_window.h"
#include "admin/pupil_list.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"
#include "server/request.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
constexpr ImVec4 kNoClass(0.8f, 0.15f, 0.15f, 1.0f);

} // namespace

// Works on the shared admin state: the table fills admin.pupil from the chosen row, the form edits
// it, and the buttons send it. Replies from the server write to the same state later, so they
// change what the next frame shows.
void App::DrawPupilsAdmin()
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    ui::AdminWindow w(scale);
    bool open = true;
    const float listWidth = 500 * scale + 3 * ImGui::GetStyle().ItemSpacing.x;
    if (w.Begin("All pupils###adm_pupils", &open, 1000, 620, listWidth)) {
        icons::DrawBanner("students", "All pupils");
        DropPupilPortrait();

        // Leaves room under the two panes for the message and buttons, but never less than four
        // lines of boxes in a very short window.
        const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - w.reserve);
        // These point into schoolData.students, so they are good for this frame only and mustn't
        // be kept past a reload of the pupils.
        const std::vector<const legacy::Student*> listed = ListPupils(schoolData.students, f.filter, f.classFilter);
        // 55% is the starting width; the list's right edge can then be dragged.
        if (ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.55f, height),
                ImGuiChildFlags_Borders | ImGuiChildFlags_ResizeX)) {
            const float half = ImGui::GetContentRegionAvail().x * 0.5f;
            ImGui::SetNextItemWidth(half);
            ImGui::InputTextWithHint("##find", "Find a pupil", &f.filter);
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-FLT_MIN);
            ClassCombo("##classfilter", &f.classFilter, "Every class");
            DrawPupilsTable(listed);
        }
        ImGui::EndChild();
        if (!w.panes.stacked)
            ImGui::SameLine();
        if (ImGui::BeginChild("##form", ImVec2(0, height))) {
            // The form shows for a chosen pupil or a new one. Its return value isn't kept here, so
            // Save tests the same things again below.
            if (f.selectedId != 0 || f.isNew) {
                ImGui::TextDisabled("%s", f.isNew ? "A new pupil" : "Pupil");
                DrawPupilForm(f.pupil, 130 * scale, f.isNew);
            } else {
                ImGui::TextDisabled("Choose a pupil, or Add one.");
            }
        }
        ImGui::EndChild();
        DrawAdminStatus(f.message, f.busy);

        const float button = w.buttonWidth;
        const bool mayAdd = MayEditPupils(PupilEdit::Add);
        const bool mayChange = MayEditPupils(PupilEdit::Change);
        // When signed in, deleting needs a connection and either the head's or administrator's
        // role or bit 4 of the teacher's pupil rights: 5 (4 + 1) has it, 3 (2 + 1) hasn't.
        const bool mayDelete = !signedIn
            || (!offline && (IsHeadOrAdministrator() || (teacher.students & 4) != 0));
        const bool chosen = f.selectedId != 0 && !f.isNew;
        ImGui::BeginDisabled(!mayAdd);
        if (ImGui::Button("Add", ImVec2(button, 0))) {
            // A new pupil has selectedId 0, so isNew is what tells "new" from "nothing chosen".
            // Setting both also clears the highlighted row and turns off Remove and Delete.
            f.isNew = true;
            f.selectedId = 0;
            f.pupil = NewPupil(f.classFilter, view.form);
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        // A pupil already without a class has nothing to be removed from.
        ImGui::BeginDisabled(!chosen || f.busy || f.pupil.form_id == 0 || !mayChange);
        if (ImGui::Button("Remove", ImVec2(button, 0)))
            RemovePupil();
        ImGui::EndDisabled();
        ui::Tooltip("Takes the pupil out of their class (no class). Their past reports are kept and can still be found.");
        ImGui::SameLine();
        ImGui::BeginDisabled(!chosen || f.busy || !mayDelete);
        // Only asks: a nonzero deleteId makes DrawDeletePupilPopup put up its question, and
        // nothing is deleted until that is answered.
        if (ImGui::Button("Delete", ImVec2(button, 0)))
            f.deleteId = f.selectedId;
        ImGui::EndDisabled();
        ui::Tooltip("Deletes the pupil and every report written for them, in every report set. Remove is usually better.");
        ImGui::SameLine();
        ImGui::BeginDisabled(!mayAdd);
        if (ImGui::Button("Import...", ImVec2(button, 0)))
            OpenPupilImport();
        ImGui::EndDisabled();
        ui::Tooltip("Pupils from a list of names, a CSV or a CTF file.");
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        // Counts the pupils that pass the search and class filter, not the whole school: "1
        // pupil", but "0 pupils" and "2 pupils".
        ImGui::TextDisabled("%d pupil%s", int(listed.size()), listed.size() == 1 ? "" : "s");

        w.panes.StartForm();
        // The same test of the names and date as DrawPupilForm makes, with the further need for a
        // pupil to be open and no write under way.
        const bool dateReadable = f.pupil.dob.empty() || IsIsoDate(f.pupil.dob);
        ImGui::BeginDisabled(f.busy || (f.selectedId == 0 && !f.isNew) || f.pupil.forename.empty()
            || f.pupil.surname.empty() || !dateReadable);
        if (ImGui::Button("Save", ImVec2(button, 0)))
            SavePupil();
        ImGui::EndDisabled();
        if (!dateReadable)
            ui::Tooltip("The date of birth should be YYYY-MM-DD.");
        ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(button, 0)))
            open = false;
        // Drawn inside the window, before End, so the popup belongs to it.
        DrawDeletePupilPopup();
        w.End();
    }
    // The page is changed only after the window is finished; the rest of this frame still draws
    // normally.
    if (!open)
        f.page = AdminPage::None;
}

// Uploads a picture dropped on the window and puts its id in the form when the reply comes. The
// pupil's record changes only with Save.
void App::DropPupilPortrait()
{
    AdminForm& f = admin;
    std::string path;
    if (!TakeDroppedFile(path))
        return;
    // The file has already been taken by now, so with no pupil open it is let go and has to be
    // dropped again.
    if (f.selectedId == 0 && !f.isNew) {
        f.message = "Choose a pupil first, then drop their portrait on this window.";
        return;
    }
    std::string name = "Portrait - ";
    name += f.pupil.forename;
    name += ' ';
    name += f.pupil.surname;
    name += " - ";
    name += Utf8FromPath(PathFromUtf8(path).stem());
    f.message = "Sending the picture...";
    // Remembers whom the picture was for, since another pupil may be chosen before the upload
    // ends. It is 0 for a new pupil.
    const int32_t at = f.selectedId;
    const uint64_t generation = f.generation;
    UploadPictureFile(path, int(PictureKind::Portrait), name,
        [this, at, generation](int32_t id, const std::string& error) {
            // A reply that comes after the state's generation or the page has changed is ignored,
            // so it can't write into a form it wasn't meant for.
            if (admin.generation != generation || admin.page != AdminPage::Pupils)
                return;
            if (id == 0) {
                admin.message = "The picture wasn't added: " + error + ".";
                return;
            }
            // If the picture was dropped for pupil 12 and 15 is now open, 15's portrait is left
            // alone.
            if (admin.selectedId == at)
                admin.pupil.image_id = id;
            admin.message = "The portrait is in: Save to keep it.";
        });
}

// Draws the rows in the order given. Clicking one copies that pupil into the form; a right click
// opens its menu without changing the choice. Each row must fill its cells in the order of the
// columns set up here, even for hidden columns.
void App::DrawPupilsTable(const std::vector<const legacy::Student*>& listed)
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable
        | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("##pupils", 10, flags))
        return;
    // Keeps the pupil's name and the headings in view while the rest scrolls.
    ImGui::TableSetupScrollFreeze(1, 1);
    // This column can't be hidden, as it holds the item that is clicked and that carries the menu.
    ImGui::TableSetupColumn("Pupil", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoHide, 170 * scale);
    ImGui::TableSetupColumn("UPN", ImGuiTableColumnFlags_WidthFixed, 100 * scale);
    ImGui::TableSetupColumn("Forename", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_DefaultHide, 100 * scale);
    ImGui::TableSetupColumn("Known as", ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_DefaultHide, 100 * scale);
    ImGui::TableSetupColumn("Date of birth", ImGuiTableColumnFlags_WidthFixed, 95 * scale);
    ImGui::TableSetupColumn("Pronouns", ImGuiTableColumnFlags_WidthFixed, 70 * scale);
    ImGui::TableSetupColumn("Class", ImGuiTableColumnFlags_WidthFixed, 100 * scale);
    ImGui::TableSetupColumn("Email", ImGuiTableColumnFlags_WidthFixed, 170 * scale);
    ImGui::TableSetupColumn("Changed by", ImGuiTableColumnFlags_WidthFixed, 120 * scale);
    ImGui::TableSetupColumn("Changed", ImGuiTableColumnFlags_WidthFixed, 130 * scale);
    ImGui::TableHeadersRow();
    // Read once, so all the rows measure their "Changed" time from the same moment.
    const int64_t now = int64_t(std::time(nullptr));
    // Only the rows in view are drawn, which keeps a long school list quick. It counts on rows of
    // equal height, so each cell should stay one line.
    ImGuiListClipper clipper;
    clipper.Begin(int(listed.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const legacy::Student& p = *listed[size_t(i)];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // ImGui hides what follows "##" but uses it in the id, so two pupils with the same
            // name remain separate rows.
            const std::string label = PupilRowLabel(p) + "##" + std::to_string(p.id);
            // Pupils with no class are shown in red. The same test guards the pop below, so push
            // and pop stay paired.
            if (p.form_id == 0)
                ImGui::PushStyleColor(ImGuiCol_Text, kNoClass);
            const bool clicked = ImGui::Selectable(label.c_str(), p.id == f.selectedId && !f.isNew,
                ImGuiSelectableFlags_SpanAllColumns);
            if (p.form_id == 0)
                ImGui::PopStyleColor();
            // The form gets a copy, so typing doesn't alter the list. It replaces whatever the
            // form held, and clears a message about the last pupil.
            if (clicked) {
                f.selectedId = p.id;
                f.isNew = false;
                f.pupil = p;
                CutDob(f.pupil);
                f.message.clear();
            }
            // The menu attaches to the last item drawn, so this must come before the next cell is
            // filled.
            if (ImGui::BeginPopupContextItem()) {
                DrawPupilRowMenu(p);
                ImGui::EndPopup();
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(p.upn.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(p.forename.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(p.knownas.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(DobShown(p.dob).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(PronounsShown(p.gender));
            ImGui::TableNextColumn();
            if (p.form_id == 0) {
                ImGui::TextUnformatted("(no class)");
            } else {
                // "?" stays when the pupil's class isn't among the school's classes.
                const char* name = "?";
                for (const legacy::Form& c : schoolData.forms)
                    if (c.id == p.form_id)
                        name = c.name.c_str();
                ImGui::TextUnformatted(name);
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(p.email.c_str());
            ImGui::TableNextColumn();
            // Shows the full name, or the login where there is none. An editor id of 0 matches
            // nobody and leaves the cell empty.
            for (const legacy::User& u : schoolData.users)
                if (u.id == p.edited_id && p.edited_id != 0)
                    ImGui::TextUnformatted(u.fullname.empty() ? u.login.c_str() : u.fullname.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(ChangedShown(p.updated_on, now).c_str());
        }
    }
    ImGui::EndTable();
}

// Sets one field straight from the list. Each choice copies the row, changes that field and sends
// the whole record, so it starts from the listed pupil and not from unsaved typing in the form.
void App::DrawPupilRowMenu(const legacy::Student& row)
{
    ImGui::BeginDisabled(admin.busy || !MayEditPupils(PupilEdit::Change));
    if (ImGui::BeginMenu("Set layout")) {
        // The tick marks the present setting; 0 means the pupil follows the class.
        if (ImGui::MenuItem("Use the class's", nullptr, row.profile_id == 0)) {
            legacy::Student copy = row;
            copy.profile_id = 0;
            SendPupilRow(copy, "Layout");
        }
        ImGui::Separator();
        for (const legacy::Profile& layout : schoolData.profiles) {
            // Hidden layouts aren't offered, so a pupil who uses one has no tick in this list.
            if (layout.hidden)
                continue;
            // The id after "##" keeps layouts of the same name apart.
            const std::string label = layout.name + "##" + std::to_string(layout.id);
            if (ImGui::MenuItem(label.c_str(), nullptr, row.profile_id == layout.id)) {
                legacy::Student copy = row;
                copy.profile_id = layout.id;
                SendPupilRow(copy, "Layout");
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Set year")) {
        if (ImGui::MenuItem("Use the class's", nullptr, row.year_id == 0)) {
            legacy::Student copy = row;
            copy.year_id = 0;
            SendPupilRow(copy, "Year");
        }
        ImGui::Separator();
        // Starts at 1 because 0 is the "Use the class's" item above.
        for (int32_t code = 1; code <= 17; code++)
            if (ImGui::MenuItem(PupilYearName(code).c_str(), nullptr, row.year_id == code)) {
                legacy::Student copy = row;
                copy.year_id = code;
                SendPupilRow(copy, "Year");
            }
        ImGui::EndMenu();
    }
    ImGui::EndDisabled();
}

// Takes the record by value, so cutting its date before sending leaves the caller's copy as it
// was.
void App::SendPupilRow(legacy::Student row, const std::string& field)
{
    CutDob(row);
    AdminWrite("uploadstudent", LoginRequest().AddStudent(row), {"getstudents"},
        [this, field](bool ok, const std::string&) {
            if (ok)
                admin.message = field + " set.";
        });
}

void App::SavePupil()
{
    // Kept for the reply: a new pupil has no id of its own yet, so the record sent is what
    // FindSavedPupil has to go by.
    const legacy::Student saved = admin.pupil;
    AdminWrite("uploadstudent", LoginRequest().AddStudent(saved), {"getstudents"},
        [this, saved](bool ok, const std::string&) {
            if (!ok)
                return; // the form keeps what was typed
            AdminForm& form = admin;
            form.isNew = false;
            form.selectedId = FindSavedPupil(schoolData.students, saved);
            // Reloads the form from the school's list, so it shows the record as stored. If
            // nothing was found, the id of 0 matches no pupil and the form keeps its contents.
            for (const legacy::Student& p : schoolData.students)
                if (p.id == form.selectedId && p.id != 0) {
                    form.pupil = p;
                    CutDob(form.pupil);
                }
            form.message = "Saved.";
        });
}

// Saves the pupil with class 0. The copy comes from the form, so unsaved typing there is sent too.
// The form's own class is cleared only once the server agrees; until then it still shows the old
// one.
void App::RemovePupil()
{
    legacy::Student copy = admin.pupil;
    copy.form_id = 0;
    AdminWrite("uploadstudent", LoginRequest().AddStudent(copy), {"getstudents"},
        [this](bool ok, const std::string&) {
            if (!ok)
                return;
            admin.pupil.form_id = 0;
            admin.message = "Removed from their class: they're still in past reports, under no class.";
        });
}

void App::DrawDeletePupilPopup()
{
    AdminForm& f = admin;
    const float scale = host ? host->DpiScale() : 1.0f;
    // Opens the question once for each request: on later frames it is already open, so it isn't
    // opened again.
    if (f.deleteId != 0 && !ImGui::IsPopupOpen("Delete pupil?")) {
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        ImGui::OpenPopup("Delete pupil?");
    }
    if (!ImGui::BeginPopupModal("Delete pupil?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // The name comes from the form, which holds the chosen pupil whose id was put in deleteId.
    ImGui::Text("Really delete %s?", PupilDisplayName(f.pupil).c_str());
    ImGui::TextColored(kRed, "Every report written for them, in every report set (past ones too), is deleted with them.");
    ImGui::TextColored(kRed, "It can't be undone.");
    ImGui::TextUnformatted("Remove is usually better: it takes them out of their class (no class), and their past reports");
    ImGui::TextUnformatted("are kept and can still be found.");
    const char* const kDelete = "Delete them and their reports";
    // Wide enough for the longer label and its padding on both sides, and at least 100 scaled
    // units. Both main buttons use it, so they match.
    const float wide = std::max(100 * scale, ImGui::CalcTextSize(kDelete).x + ImGui::GetStyle().FramePadding.x * 2);
    bool close = false;
    // Offered only while there is a class to take them out of.
    if (f.pupil.form_id != 0) {
        if (ImGui::Button("Remove instead", ImVec2(wide, 0))) {
            RemovePupil();
            close = true;
        }
        ImGui::SameLine();
    }
    if (ImGui::Button(kDelete, ImVec2(wide, 0))) {
        AdminWrite("deletestudent", LoginRequest().AddNumber("old", f.deleteId), {"getstudents"},
            [this](bool ok, const std::string&) {
                // With nothing chosen the form gives way to its hint, so the deleted pupil can't
                // be saved again from it. On failure the pupil stays open.
                if (ok)
                    admin.selectedId = 0;
            });
        close = true;
    }
    ImGui::SameLine();
    // A modal doesn't close on Escape by itself, so the key is treated as Cancel here.
    if (ImGui::Button("Cancel", ImVec2(100 * scale, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape))
        close = true;
    if (close) {
        // Must be cleared with the popup: a deleteId left set would open the question again on the
        // next frame.
        f.deleteId = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace qv
