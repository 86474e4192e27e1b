// The Pupils pane: moving between pupils, the report set and class, finding
// a pupil by name, the list in the chosen order with each report's state,
// and the sort and pupil menus.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/icon_font.h"
#include "core/controls_map.h"
#include "core/text_search.h"
#include "core/widgets.h"
#include "editor/icon_button.h"
#include "editor/pane_names.h"
#include "editor/pupil_list.h"
#include "editor/toolbar_divider.h"
#include "imgui_internal.h"

namespace qv {

namespace {

// Turns a 0xRRGGBB value into ImGui's own packing, fully opaque: 0x3366CC becomes 51, 102, 204.
ImU32 MarkColour(uint32_t rgb)
{
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

// The demonstration school's own Report and Class lists: they change
// nothing but what they show.
void DrawDemoPickers(App& app, float x)
{
    const std::vector<std::string>& sets = app.demoSchool.reportSets;
    // A reference, so a pick in the list below is written straight into the pane's state and is
    // there on the next frame.
    int& chosen = app.pupilsPane.demoReport;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Report");
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // An index outside the list shows an empty preview instead of reading past the end of the
    // sets.
    const char* preview = chosen >= 0 && chosen < static_cast<int>(sets.size()) ? sets[size_t(chosen)].c_str() : "";
    tutorial::NameNextControl("report");
    if (ui::BeginCombo("##report", preview)) {
        for (int i = 0; i < static_cast<int>(sets.size()); i++)
            if (ImGui::Selectable(sets[size_t(i)].c_str(), i == chosen))
                chosen = i;
        ImGui::EndCombo();
    }
    // Index 0 stands for the current set, so the note appears for the others only.
    if (chosen != 0)
        ui::Tooltip("Past report sets are read-only. (In this demonstration they show the current reports.)");

    // The second entry points into the view's own string, which is enough because the array is
    // used only within this call. The count handed to Combo must match the array.
    const char* classes[] = {"All classes", app.view.className.c_str()};
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Class");
    ImGui::SameLine(x);
    ImGui::SetNextItemWidth(-FLT_MIN);
    tutorial::NameNextControl("class");
    ui::Combo("##class", &app.pupilsPane.demoClass, classes, 2);
}

} // namespace

// Draws the pane from top to bottom: toolbar, pickers, search box, table and last the layout
// confirmation. A row is known throughout by its index in view.pupils, not by its place on screen,
// so sorting or filtering the list does not change which pupil a click, a popup or the choice
// refers to.
void App::DrawPupilsPane()
{
    ui::Window pane{kPupilsPane};
    if (!pane)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    const float button = 26 * scale;
    const bool past = view.past;

    // The toolbar.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, ImGui::GetStyle().ItemSpacing.y));
    if (ui::IconButton("prev", "left", "Previous pupil (Ctrl+PgUp)", button))
        RunCommand("pupil.previous", {});
    ImGui::SameLine();
    if (ui::IconButton("next", "right", "Next pupil (Ctrl+PgDn)", button))
        RunCommand("pupil.next", {});
    ImGui::SameLine();
    ui::ToolbarDivider(button);
    // In a past report set this button and the next are disabled, and their tooltips change to say
    // why.
    if (ui::IconButton("add", "plus", past ? "Pupils are added in the current report set" : "Add a pupil", button, !past))
        RunCommand("pupil.add", {});
    ImGui::SameLine();
    if (ui::IconButton("edit", "edit", past ? "Pupils are changed in the current report set" : "Edit this pupil's details",
            button, !past))
        RunCommand("pupil.edit", {});
    ImGui::SameLine();
    // Being signed out is tested first, so a signed-out user is told to sign in whichever report
    // set is shown. The button's enabled test below must agree with these cases.
    const char* attendanceTip = !signedIn ? "Attendance (sign in to the school)"
                                : past    ? "Attendance is changed in the current report set"
                                          : "Attendance: sessions attended, late, absences";
    if (ui::IconButton("attendance", "attendance", attendanceTip, button, signedIn && !past))
        OpenAttendance();
    ImGui::SameLine();
    ui::ToolbarDivider(button);
    std::string sortTip = "Sort the pupils (now: " + PupilSortName(settings.pupil_sort) + ")";
    // Only opens the popup. It is begun further down at the same id level, after the toolbar's
    // tight spacing has been popped.
    if (ui::IconButton("sort", "sort", sortTip.c_str(), button))
        ImGui::OpenPopup("pupilsort");
    if (AiAllowed(3)) {
        ImGui::SameLine();
        ui::ToolbarDivider(button);
        DrawAskAssistantButton("pupilsai", button, {"pupil.", "section."},
            {{"Which pupils still have sections to write?",
                 "Which pupils in this class still have sections that are empty or not finished? List them with the "
                 "sections."},
                {"Check this pupil's report",
                    "Read the selected pupil's whole report. Point out spelling or grammar mistakes, repeated phrases "
                    "and anything that reads wrongly for this pupil, then correct them."},
                {"Mark this pupil's written sections finished",
                    "Mark every section of the selected pupil's report that has text in it as finished."}},
            true);
    }
    ImGui::PopStyleVar();
    if (ImGui::BeginPopup("pupilsort")) {
        DrawSortMenu(true);
        ImGui::EndPopup();
    }

    // The report set and the class.
    const float x = std::ceil(ImGui::CalcTextSize("Report").x) + 2 * ImGui::GetStyle().ItemSpacing.x;
    // Both variants get the same x, measured from the word "Report" plus a gap, so that the two
    // boxes start in one column.
    if (signedIn)
        DrawReportAndClassPickers(x);
    else
        DrawDemoPickers(*this, x);

    std::string hint = std::string(icon::Search) + "  Find a pupil";
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The text is edited in place in a fixed buffer, whose size bounds what can be typed. The row
    // loop below reads the same buffer in this frame.
    ImGui::InputTextWithHint("##filter", hint.c_str(), pupilsPane.filter.data(), pupilsPane.filter.size());

    const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH
        | ImGuiTableFlags_ScrollY;
    // EndTable must not be called when BeginTable returns false. The confirmation is still drawn
    // on this path, so that an open one doesn't vanish with the table.
    if (!ImGui::BeginTable("##pupils", 4, flags)) {
        DrawLayoutConfirm();
        return;
    }
    const float fontSize = ImGui::GetFontSize();
    // Freezes no columns and one row: the header stays put while the pupils scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    // One font size wide, just enough for the round mark, and fixed so that it can't be dragged.
    ImGui::TableSetupColumn("##state",
        ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize | ImGuiTableColumnFlags_NoHeaderLabel, fontSize);
    ImGui::TableSetupColumn("Pupil name", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Class", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("Layout", ImGuiTableColumnFlags_WidthFixed);
    // The header row as ImGui's own draws it, each header named in the
    // controls map (a header reports no label of its own).
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, ImGui::TableGetHeaderRowHeight());
    for (int column = 0; column < ImGui::TableGetColumnCount(); column++) {
        // False for a column that isn't visible, whose header can be left out.
        if (!ImGui::TableSetColumnIndex(column))
            continue;
        const bool labelled = !(ImGui::TableGetColumnFlags(column) & ImGuiTableColumnFlags_NoHeaderLabel);
        const char* label = labelled ? ImGui::TableGetColumnName(column) : "";
        // The state column's header has an empty label, so the column number is what gives each
        // header an id of its own.
        ImGui::PushID(column);
        if (labelled)
            tutorial::NameNextControl(label);
        ImGui::TableHeader(label);
        ImGui::PopID();
    }

    // A choice of one is not treated as a group: then only the current pupil is highlighted.
    const bool several = selectedPupils.size() >= 2;
    for (int row : PupilOrder()) {
        const ReportPupil& p = view.pupils[size_t(row)];
        std::string name = editor::ShownName(p, settings.surname_first);
        // The search runs on the name as displayed, so the surname_first setting decides which
        // text spanning both names will match.
        if (!ContainsNoCase(name, pupilsPane.filter.data()))
            continue;
        // Keeps pupils with the same name apart, and gives each row its own "##pupilmenu" popup.
        ImGui::PushID(row);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        editor::SectionCounts counts = editor::CountSections(view.rows[size_t(row)].sections);
        ImVec2 cell = ImGui::GetCursorScreenPos();
        // At a font size of 16 the radius is 5.76 around a centre 8 pixels in from the cell's
        // corner. Below half a pixel the mark is left out.
        float radius = 0.36f * fontSize;
        if (radius >= 0.5f)
            ImGui::GetWindowDrawList()->AddCircleFilled(
                ImVec2(cell.x + fontSize * 0.5f, cell.y + fontSize * 0.5f), radius,
                MarkColour(editor::StateMarkColour(counts)));

        ImGui::TableNextColumn();
        bool chosen = row == pupil || (several && std::find(selectedPupils.begin(), selectedPupils.end(), row)
                                                      != selectedPupils.end());
        // The demonstration's pupils are never shown in red, whatever their form, since this needs
        // a signed-in user.
        bool red = signedIn && p.form < 1;
        if (red)
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.8f, 0.15f, 0.15f, 1));
        // The selectable spans the whole row, so a click on the class or the layout counts too.
        // AllowDoubleClick makes it report the second click as well, which the edit shortcut below
        // depends on.
        bool clicked = ImGui::Selectable(name.c_str(), chosen,
            ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick);
        if (red)
            ImGui::PopStyleColor();
        const ImGuiIO& io = ImGui::GetIO();
        if (clicked) {
            ClickPupil(row, io.KeyCtrl, io.KeyShift);
            // Comes after ClickPupil, so the choice is settled before the edit command runs. With
            // Ctrl or Shift held, fast clicks only change the choice.
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !io.KeyCtrl && !io.KeyShift)
                RunCommand("pupil.edit", {});
        }
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
            ImGui::SetTooltip("%d of %d sections finished", counts.finished, counts.total);
        // Tests the row's selectable, the last item submitted, so it has to stay ahead of
        // TableNextColumn and the cells that follow.
        if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
            bool inChoice = several
                && std::find(selectedPupils.begin(), selectedPupils.end(), row) != selectedPupils.end();
            // A right click within the choice keeps it, so that the menu applies to the whole
            // group; one outside makes that row the only choice. With pupils 2 and 5 chosen and 2
            // current, a right click on 5 keeps both, while one on 7 leaves just 7.
            if (row != pupil && !inChoice) {
                // Set before SelectPupil, which empties a choice that leaves the new pupil out;
                // this one already holds the row.
                selectedPupils = {row};
                pupilAnchor = row;
                SelectPupil(row);
            }
            // Opened and begun under the same PushID(row), so the ids match and only the clicked
            // row draws the menu.
            ImGui::OpenPopup("##pupilmenu");
        }
        if (ImGui::BeginPopup("##pupilmenu")) {
            DrawPupilMenu();
            ImGui::EndPopup();
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(p.className.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(p.layoutName.c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
    // Drawn outside the table and the rows' ids. The menu's layout items only record a request,
    // and the modal is opened and begun here, so its id doesn't depend on the row that was
    // clicked.
    DrawLayoutConfirm();
}

// Shared by the toolbar's sort popup, which passes true, and the pupil menu, which passes false
// and so stops after Class and Year. Each order is one number in settings.pupil_sort: even for
// forename first, odd for surname first.
void App::DrawSortMenu(bool withRecords)
{
    auto item = [this](const char* label, int value) {
        if (!ui::IconMenuItem(nullptr, label, nullptr, settings.pupil_sort == value))
            return;
        settings.pupil_sort = value;
        // The name order follows from the sort's parity: Year by surname is 12 + 1 = 13, and 13 %
        // 2 is 1, so names are shown surname first. A new sort must keep to this numbering.
        settings.surname_first = value % 2 == 1;
        SaveSettings(); // writes nothing in the tutorial window
    };
    // Builds a submenu for two neighbouring values, so the number passed in must be even for the
    // parity rule to hold.
    auto pair = [&](const char* menu, int even, const char* tip) {
        bool open = ImGui::BeginMenu(menu);
        // The tip belongs to the closed entry; once the submenu is open it would only cover the
        // items. EndMenu is called only when BeginMenu returned true.
        if (!open && tip)
            ui::Tooltip(tip);
        if (!open)
            return;
        item("Forename, Surname", even);
        item("Surname, Forename", even + 1);
        ImGui::EndMenu();
    };
    item("Forename, Surname", 0);
    item("Surname, Forename", 1);
    ImGui::Separator();
    // The numbers needn't follow the order of the menu. They are what the settings store, so
    // renumbering them would change the meaning of a sort already saved.
    pair("Class", 10, nullptr);
    pair("Year", 12, nullptr);
    if (!withRecords)
        return;
    ImGui::Separator();
    const char* tip = "By what the report records for it (the school's Reading, Writing, Spelling and Mathematics), "
                      "then by name.";
    pair("Reading", 2, tip);
    pair("Writing", 4, tip);
    pair("Spelling", 6, tip);
    pair("Mathematics", 8, tip);
}

// Begun from within a row of the table, but it takes no row: the right click has already settled
// the choice that the layout items act on.
void App::DrawPupilMenu()
{
    if (ImGui::BeginMenu("Sort")) {
        DrawSortMenu(false);
        ImGui::EndMenu();
    }
    // Adds nothing unless an administrator is signed in, in which case the items differ between a
    // past report set and the current one.
    DrawLayoutItems();
}

} // namespace qv
