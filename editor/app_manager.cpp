// The Manager window: the class's progress table with its summary, the
// refresh of everyone's reports, and a click that goes to a pupil's section.
#include "app/app.h"

#include "core/widgets.h"
#include "editor/manager_table.h"

namespace qv {

void App::DrawManager()
{
    if (!managerView.open)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    ui::Window window{"Manager", &managerView.open, 0, ImVec2(820 * scale, 520 * scale)};
    if (!window)
        return;

    if (signedIn) {
        if (editor::RefreshButton("Refresh##man"))
            RefreshReports();
        editor::RefreshedLabel(refreshedAt);
        ImGui::SameLine();
    }

    const bool surnameFirst = settings.surname_first;
    editor::ManagerTable table = editor::MakeManagerTable(view, PupilOrder(), surnameFirst,
        [&](int row, int box) { return managerView.words.Count(view, school, row, box, surnameFirst); });
    managerView.words.EndFrame();
    ImGui::TextUnformatted(
        editor::ManagerSummary(view.className, static_cast<int>(view.pupils.size()), table).c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("  Click a cell to open that report and section.");

    editor::ManagerClick click = editor::DrawManagerTable(table, pupil, section, scale);
    if (click.row < 0)
        return;
    SelectPupil(click.row);
    if (click.box >= 0)
        RunCommand("section.select", {{"section", std::to_string(click.box + 1)}});
}

} // namespace qv
