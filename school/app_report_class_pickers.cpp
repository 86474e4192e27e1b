// The "Report" and "Class" pickers at the top of the pupils pane while a
// school is signed in. A choice is carried out from the next frame, once
// the unsaved sections are saved.
#include "app/app.h"

#include <cfloat>

#include "core/widgets.h"
#include "imgui.h"
#include "school/class_picker.h"

namespace qv {

// Both combos start at the offset x, so they line up whatever the width of their captions. Their
// closed text comes from the view, so it changes only once a class has been opened, not at the
// click.
void App::DrawReportAndClassPickers(float x)
{
    const int32_t current = schoolData.details.report;
    ImGui::TextUnformatted("Report");
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ui::BeginCombo("##report", view.reportName.empty() ? "(none)" : view.reportName.c_str())) {
        for (const legacy::Report& r : schoolData.reports) {
            if (r.hidden)
                continue;
            std::string label = r.name + (r.id == current ? "  (current)" : "");
            ImGui::PushID(r.id);
            // The row is drawn before signedIn is tested, so the list looks the same without a
            // sign-in but a click does nothing.
            if (ImGui::Selectable(label.c_str(), r.id == view.report) && signedIn)
                ChooseReportSet(r.id);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (view.past)
        ui::Tooltip("A past report set: read-only.");

    ImGui::TextUnformatted("Class");
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // EndCombo may only follow a BeginCombo that returned true; returning here also spares
    // counting the pupils while the list is closed.
    if (!ui::BeginCombo("##class", view.className.empty() ? "(none)" : view.className.c_str(),
            ImGuiComboFlags_HeightLarge))
        return;
    std::vector<OfferedClass> offered = OfferedClasses(schoolData, view.report, teacher.form_id,
        [this](int32_t form) { return MayOpenClass(form, view.report); });
    // Counts only the classes offered: two of 20 and 25 pupils give "All classes  (45)".
    int total = 0;
    for (const OfferedClass& c : offered)
        total += c.count;
    std::string all = "All classes  (" + std::to_string(total) + ")";
    if (ImGui::Selectable(all.c_str(), view.form == kAllClasses))
        ChooseClass(kAllClasses);
    ui::Tooltip(IsHeadOrAdministrator() ? "Every class's pupils together."
                                        : "The pupils of every class you may open, together.");
    if (offered.empty()) {
        ImGui::TextUnformatted("No classes you may open: ask the administrator for access.");
    } else {
        ImGui::Separator();
        for (const OfferedClass& c : offered) {
            // The id keeps two classes with the same label apart as separate rows.
            ImGui::PushID(c.id);
            if (ImGui::Selectable(c.label.c_str(), c.id == view.form))
                ChooseClass(c.id);
            ImGui::PopID();
        }
    }
    if (IsAdministrator()) {
        std::map<int32_t, int> counts = PupilCounts(schoolData, view.report);
        ImGui::Separator();
        // Pupils without a class are counted under form 0; indexing adds a zero when there are
        // none, so the row then reads "(0)".
        std::string none = "Not in a class  (" + std::to_string(counts[0]) + ")";
        if (ImGui::Selectable(none.c_str(), view.form == kNotInAClass))
            ChooseClass(kNotInAClass);
        ui::Tooltip("Pupils who aren't in any class (shown in red), such as those who have left.");
    }
    ImGui::EndCombo();
}

void App::ChooseReportSet(int32_t report)
{
    if (report == view.report)
        return;
    // The open class is kept if the teacher may open it in the new set too; otherwise all classes
    // are shown.
    int32_t form = MayOpenClass(view.form, report) ? view.form : kAllClasses;
    RunLater([this, report, form] {
        SaveThen([this, report, form] {
            if (!signedIn)
                return; // signed out meanwhile
            SetStatus("Loading reports...");
            // The class is opened in the callback because OpenClass builds the view from the
            // tables the load puts in schoolData. A failed load never calls it, so the view stays
            // on the old set.
            LoadReportSet(report, [this, report, form] {
                OpenClass(form, report);
                // The class kept may have no pupils in this set.
                if (view.pupils.empty() && form != kAllClasses)
                    OpenClass(kAllClasses, report);
                ClearUndoForClass();
                SetStatus(view.past ? "Past report sets are read-only." : "");
            });
        });
    });
}

} // namespace qv
