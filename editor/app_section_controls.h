// The section controls on the report page, as the page panel calls them
// while it draws the laid-out pages: first tracking, region by region, then
// handling once after all pages, then the grid text prompt with the panel's
// other popups. The pure rules are in editor/section_controls.h.
#pragma once
#include "editor/section_controls.h"
#include "imgui.h"
#include "output/page_document.h"

namespace qv {
class App;
}

namespace qv::editor {

// The steps of tracking one region, called by the panel in this order:
// Grades for a Grades region (kind 17); SectionBoxes, GridBoxes (kind 12)
// and Buttons for a report section's region, between its own steps.
enum class ControlsStep { Grades, SectionBoxes, GridBoxes, Buttons };

// Fills the hover record for one region and highlights the hovered grade or
// grid box. pageTopLeft is the page's corner on screen, scale the pixels per
// page unit, panelHovered whether the page panel is under the pointer.
void TrackSectionControls(App& app, PageHover& hover, ControlsStep step, const page::Region& region,
    ImVec2 pageTopLeft, float scale, bool panelHovered);

// After all pages: the hovered control's tooltip, and a click turned into its
// command (through App::RunCommand) or its popup; draws the grade choices
// menu while it is open.
void HandleSectionControls(App& app, const PageHover& hover);

// The modal "Grid text" prompt for a typed grid box, while it is asked for.
void DrawGridTextPrompt(App& app);
// The modal "Grade" prompt for a typed grade, while it is asked for.
void DrawGradePrompt(App& app);

// The page's click, unless switched off or something is talking.
void ClickSound(App& app);

} // namespace qv::editor
