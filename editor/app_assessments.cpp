// The Assessments window: every pupil's judgement and result per section,
// changed through "section.assess" and "section.result" so each change is an
// undo step and saved like any other, with the result editor a right click
// opens.
#include "app/app.h"

#include <algorithm>

#include "core/widgets.h"
#include "editor/assessments_table.h"
#include "editor/manager_table.h"
#include "editor/pupil_list.h"
#include "misc/cpp/imgui_stdlib.h"

namespace qv {

namespace {

// OpenPopup and BeginPopup find the popup by this string, so both must be given the same one.
const char* const kEditorPopup = "##assessedit";

// The commands count pupils and sections from 1, the view from 0: row 0, box 2 gives pupil "1",
// section "3".
cmd::Pairs Cell(int row, int box)
{
    return {{"pupil", std::to_string(row + 1)}, {"section", std::to_string(box + 1)}};
}

// Runs every frame, whether or not the popup is up. The popup works on the copies in
// app.assessmentsView, so the class changes only through the two commands sent on OK or Enter.
void DrawResultEditor(App& app, float scale)
{
    AssessmentsView& edit = app.assessmentsView;
    // The right click only sets this flag. Opening the popup here keeps OpenPopup and BeginPopup
    // at the same place in the ID stack, and clearing the flag stops the popup opening again each
    // frame.
    if (edit.editOpen) {
        ImGui::OpenPopup(kEditorPopup);
        edit.editOpen = false;
    }
    if (!ImGui::BeginPopup(kEditorPopup, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // The class changed under it: that pupil or section is no more.
    if (!app.HasSection(edit.editPupil, edit.editSection)) {
        // BeginPopup returned true, so EndPopup is owed on this early way out too.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const ReportPupil& p = app.view.pupils[size_t(edit.editPupil)];
    const std::string& title = app.view.LayoutForRow(edit.editPupil).sections[size_t(edit.editSection)].title;
    ImGui::Text("%s - %s", editor::FirstName(p).c_str(), title.c_str());
    // Only on the first frame: asking every frame would pull the focus back from the judgement
    // list and the buttons.
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(160 * scale);
    bool confirmed = ImGui::InputText("Result##res", &edit.editResult, ImGuiInputTextFlags_EnterReturnsTrue);
    // In the order of editLevel, which is the section's assessment plus one: -1 shows as "None", 0
    // as "Below".
    const char* levels[] = {"None", "Below", "At", "Above"};
    ImGui::SetNextItemWidth(160 * scale);
    ui::Combo("Judgement##lev", &edit.editLevel, levels, 4);
    // The button is drawn even when Enter has already confirmed; with || it would be skipped for
    // that frame.
    confirmed |= ImGui::Button("OK", ImVec2(80 * scale, 0));
    ImGui::SameLine();
    bool cancelled = ImGui::Button("Cancel", ImVec2(80 * scale, 0));
    if (confirmed) {
        // Both go as one step; an unchanged value leaves nothing in it.
        app.undo.BeginGroup("Assessment", false, "");
        cmd::Pairs result = Cell(edit.editPupil, edit.editSection);
        result["result"] = edit.editResult;
        app.RunCommand("section.result", result);
        cmd::Pairs level = Cell(edit.editPupil, edit.editSection);
        level["level"] = editor::LevelWord(edit.editLevel);
        app.RunCommand("section.assess", level);
        app.undo.EndGroup();
    }
    // A click outside closes the popup as well and sends no command, just like Cancel.
    if (confirmed || cancelled)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace

void App::DrawAssessments()
{
    if (!assessmentsView.open)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    ui::Window window{"Assessments", &assessmentsView.open, 0, ImVec2(820 * scale, 520 * scale)};
    if (!window)
        return;

    if (signedIn) {
        if (editor::RefreshButton("Refresh##assess"))
            RefreshReports();
        if (IsAdministrator()) {
            ImGui::SameLine();
            if (ImGui::SmallButton("Import...##assess") && IsAdministrator())
                ImportAssessments();
            ui::Tooltip("A CSV with each pupil's UPN, and a result and a judgement column for each subject:\n"
                        "ResultEnglish, English_Judgement (below, at, above), ResultMaths, Maths_Judgement...\n"
                        "Fills in this class's assessments. Make sure the teachers have saved first.");
        }
        editor::RefreshedLabel(refreshedAt);
        ImGui::SameLine();
    }
    ImGui::TextDisabled(
        "Click a cell to change it: none, BELOW, AT, ABOVE expectations. Right-click for its result. Each change can "
        "be undone.");

    // Built afresh from the view each frame, so a change made by a command shows without any
    // further update.
    editor::AssessTable table = editor::MakeAssessTable(view, PupilOrder(), settings.surname_first);
    editor::AssessClick click = editor::DrawAssessTable(table, scale);
    // A negative row means that no cell was clicked. Otherwise the row is an index into view.rows,
    // whatever order the table shows the pupils in.
    if (click.row >= 0) {
        const Section& s = view.rows[size_t(click.row)].sections[size_t(click.box)];
        if (click.right) {
            assessmentsView.editPupil = click.row;
            assessmentsView.editSection = click.box;
            assessmentsView.editResult = s.result;
            assessmentsView.editLevel = static_cast<int>(s.assessment) + 1;
            assessmentsView.editOpen = true;
        } else {
            // A left click needs no popup: it moves the judgement on to the next word straight
            // away and leaves the result alone.
            cmd::Pairs level = Cell(click.row, click.box);
            level["level"] = editor::NextLevelWord(s.assessment);
            RunCommand("section.assess", level);
        }
    }
    // After the click handling, so a right click opens the popup in the same frame.
    DrawResultEditor(*this, scale);
}

} // namespace qv
