// The Subjects page: the school's own subjects and the built-in ones, a
// subject's name and statement bank, where layouts use it; hiding and
// deleting own subjects, renaming built-in ones through the renames text.
#include "app/app.h"

#include <algorithm>

#include "admin/app_admin_records.h"
#include "admin/admin_window.h"
#include "core/base64.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "layout/parts.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/request.h"
#include "server/subjects.h"

namespace qv {

namespace {

// Lists the subjects and edits a copy of the chosen one in admin.subject. The sign of the id
// decides how a change is stored: a positive id is the school's own subject, written as a record,
// while a negative one is built in, and its changes go into the renames text of the school's
// details. Hidden is no separate flag but a '!' at the start of the name, so hiding and unhiding
// are renames. Before a subject is deleted, the layouts are searched for it. FindSubject returns a
// pointer into the given list, or null, so it is good only until that list changes.
const legacy::Subject* FindSubject(const std::vector<legacy::Subject>& subjects, int32_t id)
{
    for (const legacy::Subject& s : subjects)
        if (s.id == id)
            return &s;
    return nullptr;
}

// "Art" becomes "!Art" and "!Art" becomes "Art".
std::string Toggled(const std::string& name) { return name.starts_with('!') ? name.substr(1) : "!" + name; }

} // namespace

// Takes each layout apart and gives the names of those that use the subject, such as "Year 3, Year
// 4". Empty text means that none does, and the delete question depends on that. It runs on each
// frame while a saved subject is in the form or the question is open.
std::string App::LayoutsUsingSubject(int32_t id) const
{
    std::string names;
    for (const legacy::Profile& profile : schoolData.profiles) {
        const std::vector<page::Part> parts = layout::LayoutParts(profile, schoolData.subjects);
        // Only parts of kind 6 or 12 count as a use; a part of another kind is passed over even if
        // its subject has the same id.
        const bool uses = std::any_of(parts.begin(), parts.end(),
            [id](const page::Part& p) { return (p.kind == 6 || p.kind == 12) && p.subject == id; });
        if (!uses)
            continue;
        if (!names.empty())
            names += ", ";
        names += profile.name;
    }
    return names;
}

void App::SaveSubject()
{
    // Copied because the answer comes later: the callback must look for the name and id that were
    // sent, whatever the form holds by then.
    const legacy::Subject saved = admin.subject;
    if (saved.id < 0) {
        // Built from the loaded vsubjects text plus this subject, so the renames of other subjects
        // depend on schoolData.details being up to date.
        const std::string renames = legacy::RenamesWith(schoolData.details.vsubjects, saved);
        AdminWrite("updatedetails", LoginRequest().AddText("vsubjects", Base64Url(renames)), {"getdetails"},
            [this](bool ok, const std::string&) {
                if (ok)
                    admin.message = "Saved.";
            });
        return;
    }
    AdminWrite("uploadsubject", LoginRequest().AddSubject(saved), {"getsubjects"}, [this, saved](bool ok, const std::string&) {
        if (!ok)
            return;
        // The callback relies on the subjects having been fetched again by now. The id that was
        // sent and the name are both handed over to find the record, and 0 means no match. When it
        // is found, the form takes the loaded record with its id, so the next Save changes that
        // subject instead of adding another.
        if (const int32_t id = SavedRecordId(schoolData.subjects, saved.id, saved.name))
            if (const legacy::Subject* found = FindSubject(schoolData.subjects, id)) {
                admin.selectedId = id;
                admin.subject = *found;
            }
        admin.isNew = false;
        admin.message = "Saved.";
    });
}

// Sends the form's copy with the '!' changed, so edits to the name or bank that weren't saved go
// along with it. The button toggles the mark; the delete question (fromPopup) only ever adds it,
// so a subject that is already hidden stays hidden.
void App::HideSubject(bool fromPopup)
{
    legacy::Subject record = admin.subject;
    if (fromPopup) {
        if (!record.name.starts_with('!'))
            record.name = "!" + record.name;
        AdminWrite("uploadsubject", LoginRequest().AddSubject(record), {"getsubjects"}, {});
        return;
    }
    record.name = Toggled(record.name);
    // The form's name changes only once the write has succeeded, so after a failure the button
    // still says what it did before. The name is captured by value, as record is gone by then.
    auto done = [this, name = record.name](bool ok, const std::string&) {
        if (ok)
            admin.subject.name = name;
    };
    // A built-in subject is only ever unhidden here, through its renames line.
    if (record.id < 0) {
        const std::string renames = legacy::RenamesWith(schoolData.details.vsubjects, record);
        AdminWrite("updatedetails", LoginRequest().AddText("vsubjects", Base64Url(renames)), {"getdetails"}, std::move(done));
        return;
    }
    AdminWrite("uploadsubject", LoginRequest().AddSubject(record), {"getsubjects"}, std::move(done));
}

void App::DeleteSubject(int32_t id) { DeleteAdminRecord(*this, "deletesubject", "getsubjects", id); }

void App::DrawSubjectsAdmin()
{
    AdminForm& f = admin;
    ui::AdminWindow w(host ? host->DpiScale() : 1.0f);
    bool open = true;
    if (!w.Begin("Subjects###adm_subjects", &open, 900, 560, w.ButtonsWidth(3, "Show hidden") + ui::LabelWidth())) {
        if (!open)
            f.page = AdminPage::None;
        return;
    }
    icons::DrawBanner("subjects", "Subjects");
    const float height = std::max(ImGui::GetFrameHeight() * 3, ImGui::GetContentRegionAvail().y - w.reserve);

    if (ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.45f, height), ImGuiChildFlags_Borders)) {
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##filter", "Find a subject", &f.filter);
        if (ImGui::BeginChild("##rows")) {
            // Both sides are compared in lower case, anywhere in the name: "math" finds
            // "Mathematics". An empty filter lets every name through.
            const std::string find = ToLower(f.filter);
            for (int group = 0; group < 2; group++) {
                ImGui::SeparatorText(group == 0 ? "The school's own" : "Built in");
                for (const legacy::Subject& s : schoolData.subjects) {
                    // One list is walked twice, once for each heading. With id -3, group 0
                    // compares true with false and skips it; group 1 compares false with false and
                    // lists it. An id of 0 appears under neither.
                    if ((group == 0) != (s.id > 0) || s.id == 0)
                        continue;
                    const bool hidden = s.name.starts_with('!');
                    if (hidden && !f.showHidden)
                        continue;
                    if (!find.empty() && ToLower(s.name).find(find) == std::string::npos)
                        continue;
                    // The mark is turned into words: subject 7 named "!Art" gives "Art
                    // (hidden)##7", of which the ## part isn't displayed.
                    std::string label = hidden ? s.name.substr(1) + "  (hidden)" : s.name;
                    label += "##" + std::to_string(s.id);
                    if (ImGui::Selectable(label.c_str(), s.id == f.selectedId && !f.isNew)) {
                        f.selectedId = s.id;
                        f.isNew = false;
                        // The form gets its own copy, with any '!' still in the name.
                        f.subject = s;
                        f.message.clear();
                    }
                }
            }
        }
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##form", ImVec2(0, height))) {
        if (f.selectedId != 0 || f.isNew) {
            legacy::Subject& s = f.subject;
            ImGui::TextDisabled("%s", f.isNew ? "A new subject"
                    : s.id < 0 ? "A built-in subject: its name and bank can be changed for this school"
                               : "Subject");
            const float x = 130 * w.scale;
            ui::FormLabel("Name", x);
            // The box shows the name without its '!', and an edit puts the mark back: changing
            // "Art" to "Arts" in a hidden subject stores "!Arts". Retyping the name therefore
            // can't unhide the subject by accident.
            const bool hidden = s.name.starts_with('!');
            std::string shown = hidden ? s.name.substr(1) : s.name;
            if (ImGui::InputText("##name", &shown))
                s.name = hidden ? "!" + shown : shown;
            ui::Tooltip("\"Mathematics>Number\" prints Number as a sub-heading of Mathematics. A ';' first: the subject has no title.");
            ui::FormLabel("Statement bank", x);
            // The bank is kept as a name, not as an index into banks.list, so one that isn't in
            // the list still shows here but matches no row.
            if (ui::BeginCombo("##bank", s.bank.empty() ? "(none)" : s.bank.c_str())) {
                if (ImGui::Selectable("(none)", s.bank.empty()))
                    s.bank.clear();
                for (size_t i = 0; i < banks.list.size(); i++) {
                    const std::string& name = banks.list[i].name;
                    // The index keeps rows apart when two banks have the same name.
                    ImGui::PushID(int(i));
                    if (ImGui::Selectable(name.c_str(), name == s.bank))
                        s.bank = name;
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            ui::FormLabel("or type one", x);
            // Edits the same text as the combo above, so either one shows what was set in the
            // other.
            ImGui::InputText("##banktext", &s.bank);
            // A new subject has no saved id yet that a layout could refer to.
            if (!f.isNew) {
                const std::string used = LayoutsUsingSubject(s.id);
                ImGui::TextWrapped("Used in: %s", used.empty() ? "no layout" : used.c_str());
            }
        } else {
            ImGui::TextDisabled("Choose a subject, or Add one.");
        }
    }
    ImGui::EndChild();

    DrawAdminStatus(f.message, f.busy);
    const ImVec2 button(w.buttonWidth, 0);
    if (ImGui::Button("Add", button)) {
        f.isNew = true;
        f.selectedId = 0;
        f.subject = legacy::Subject();
    }
    ImGui::SameLine();
    const bool hidden = f.subject.name.starts_with('!');
    // Only the school's own subjects, with ids above 0, can be deleted or hidden with the buttons.
    const bool own = f.selectedId > 0 && !f.isNew && !f.busy;
    // A built-in subject hidden by a "!" typed into its name can be unhidden.
    ImGui::BeginDisabled(!own && !(f.selectedId < 0 && hidden && !f.isNew && !f.busy));
    if (ImGui::Button(hidden ? "Unhide" : "Hide", button))
        HideSubject(false);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!own);
    if (ImGui::Button("Delete", button))
        f.deleteId = f.subject.id;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Checkbox("Show hidden", &f.showHidden);
    w.panes.StartForm();
    // "!" counts as empty too: clearing the box of a hidden subject leaves just the mark in the
    // name.
    ImGui::BeginDisabled(f.busy || (f.selectedId == 0 && !f.isNew) || f.subject.name.empty() || f.subject.name == "!");
    if (ImGui::Button("Save", button))
        SaveSubject();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close", button))
        open = false;

    if (f.deleteId != 0 && !ImGui::IsPopupOpen("Delete subject?"))
        ImGui::OpenPopup("Delete subject?");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Delete subject?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Looked up by deleteId rather than from the form, and again in each frame that the
        // question is open.
        const std::string used = LayoutsUsingSubject(f.deleteId);
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
        if (!used.empty())
            ImGui::TextWrapped("It's used in %s: take it out of those layouts first, or hide it.", used.c_str());
        else
            ImGui::TextWrapped("Deleting a subject may affect reports written for it. Would you rather hide it?");
        ImGui::PopTextWrapPos();
        // The first argument is true only when no layout uses the subject, in line with the two
        // texts above.
        const ui::DeleteAnswer answer = ui::DeletePopupButtons(!(!used.empty()), w.buttonWidth);
        if (answer == ui::DeleteAnswer::HideIt)
            HideSubject(true);
        else if (answer == ui::DeleteAnswer::Delete)
            DeleteSubject(f.deleteId);
        // Clearing deleteId along with closing keeps the check above from opening the question
        // again in the next frame.
        if (answer != ui::DeleteAnswer::None) {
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
