// The dock space between the toolbar and the status bar, which holds the
// report editor's panels, and its built-in first layout.
#include "app/app.h"
#include "core/dock.h"
#include "editor/pane_names.h"

namespace qv {

namespace {

// The panels' built-in first arrangement: Pupils over Statement banks on
// the left, the report over Section text and Statements on the right.
void BuildFirstDockLayout(ImGuiID space)
{
    dock::RemoveNode(space);
    dock::AddNode(space);
    ImGuiID left = 0, right = 0;
    dock::SplitNode(space, ImGuiDir_Left, 0.235f, &left, &right);
    ImGuiID leftBottom = 0, leftTop = 0;
    dock::SplitNode(left, ImGuiDir_Down, 0.24f, &leftBottom, &leftTop);
    ImGuiID rightBottom = 0, rightTop = 0;
    dock::SplitNode(right, ImGuiDir_Down, 0.25f, &rightBottom, &rightTop);
    dock::DockWindow(kPupilsPane, leftTop);
    dock::DockWindow(kBanksPane, leftBottom);
    dock::DockWindow(kSectionPane, rightBottom);
    dock::DockWindow(kStatementsPane, rightBottom);
    dock::DockWindow(kReportWindow, rightTop);
}

} // namespace

ImGuiID App::DrawDockSpace()
{
    ImGuiID space = dock::GetID("MainDock");
    // First start, layout.ini gone, or "Reset panel layout".
    if (rebuildDockLayout || !dock::NodeExists(space)) {
        rebuildDockLayout = false;
        BuildFirstDockLayout(space);
    }
    dock::DockSpaceOverViewport(space, ImGui::GetMainViewport());
    return space;
}

} // namespace qv
