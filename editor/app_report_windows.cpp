// The report window: one for the current pupil, or one for each chosen
// pupil, docked as tabs in the same place; the tabs' order is the order in
// which actions take the chosen pupils.
#include <algorithm>
#include <string>

#include "app/app.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/pane_names.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

namespace {

bool Contains(const std::vector<int32_t>& list, int row) { return std::find(list.begin(), list.end(), row) != list.end(); }

} // namespace

// Draws the windows first and only notes which pupil should become current or leave. The changes
// are made at the very end, so the pupil and the choice stay the same while the loop runs.
void App::DrawReportWindow()
{
    ReportWindowState& rw = reportWindow;
    const bool validPupil = pupil >= 0 && size_t(pupil) < view.pupils.size();
    const std::vector<int> chosen = validPupil ? ChosenPupils() : std::vector<int>{};
    if (chosen.size() < 2) {
        // With the list emptied, every tab counts as newly shown when several pupils are chosen
        // again.
        rw.shownLastFrame.clear();
        const std::string title = (validPupil ? view.pupils[size_t(pupil)].forename + " " + view.pupils[size_t(pupil)].surname
                                              : std::string("Report"))
            + kReportWindow;
        {
            ui::Window window{title.c_str()};
            // Remembers where the report is docked, so that the tabs for several pupils open in
            // the same place.
            if (dock::IsWindowDocked())
                rw.reportDock = dock::GetWindowDockID();
            if (window) {
                if (validPupil)
                    DrawReportPage();
                else
                    ui::CenteredText("No pupil selected.");
            }
        }
        rw.bringToFront = false;
        return;
    }

    struct Noted {
        ImGuiID tab;
        int row;
    };
    std::vector<Noted> noted;
    std::vector<int32_t> shown;
    int becomeCurrent = -1, leave = -1;
    for (int row : chosen) {
        const ReportPupil& p = view.pupils[size_t(row)];
        // The ID comes from the row alone, as in ###ReportPupil3, so two pupils of the same name
        // get separate windows.
        const std::string title = p.forename + " " + p.surname + "###ReportPupil" + std::to_string(row);
        // ImHashStr starts again at ###, as it does for window names, so this equals the window's
        // own ID and can be used before the window is begun.
        const ImGuiID tab = ImHashStr(title.c_str());
        const bool wasShown = Contains(rw.shownLastFrame, row);
        // Applies only when the window appears, so a tab the user has since dragged elsewhere
        // stays there.
        if (rw.reportDock != 0 && dock::NodeExists(rw.reportDock))
            dock::SetNextWindowDockID(rw.reportDock, ImGuiCond_Appearing);
        if (row == pupil && rw.bringToFront && dock::WindowDockID(tab) != 0)
            dock::SelectTab(tab);
        bool open = true;
        {
            ui::Window window{title.c_str(), &open};
            noted.push_back({tab, row});
            const bool docked = dock::IsWindowDocked();
            if (window) {
                shown.push_back(row);
                if (row == pupil) {
                    DrawReportPage();
                } else {
                    DrawPupilPages(row);
                    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left)
                        && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
                    // A docked tab that has just come into view was picked by the user, so its
                    // pupil becomes current. Tabs already in view side by side need a click.
                    // Neither counts while bringToFront is switching tabs itself.
                    if (!rw.bringToFront && ((!wasShown && docked) || clicked))
                        becomeCurrent = row;
                }
            }
            if (row == pupil && docked)
                rw.reportDock = dock::GetWindowDockID();
        }
        if (!open)
            leave = row;
    }

    // The tabs' order, from the node the first chosen pupil's window is in.
    if (const ImGuiID node = dock::WindowDockID(noted.front().tab); node != 0) {
        // Tabs in the node come first, then chosen pupils docked elsewhere. With 2, 5 and 7 chosen
        // and a node holding 7 then 2, the order is 7, 2, 5.
        std::vector<int32_t> order;
        for (ImGuiID window : dock::NodeWindows(node))
            for (const Noted& n : noted)
                if (n.tab == window && !Contains(order, n.row))
                    order.push_back(n.row);
        for (const Noted& n : noted)
            if (!Contains(order, n.row))
                order.push_back(n.row);
        if (order.size() == noted.size())
            rw.tabOrder = std::move(order);
    }
    // Again after the windows: a tab docked just now was selected as it came.
    if (rw.bringToFront)
        for (const Noted& n : noted)
            if (n.row == pupil && dock::WindowDockID(n.tab) != 0)
                dock::SelectTab(n.tab);
    rw.shownLastFrame = std::move(shown);
    rw.bringToFront = false;
    if (becomeCurrent >= 0)
        SelectPupil(becomeCurrent);
    if (leave >= 0)
        ClickPupil(leave, true, false);
}

} // namespace qv
