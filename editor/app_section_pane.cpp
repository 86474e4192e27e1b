// The Section pane: the current section's name, its state, and its marked-up
// text in a plain text box, the second way to write a section beside the
// page. What is typed shows on the page at once; each time the box is used
// is one undo step, "Edit text", stored on the section it began on.
#include "app/app.h"

#include <cfloat>

#include "core/widgets.h"
#include "editor/pane_names.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"

namespace qv {

namespace {

const char* const kGridHint = "This section is a grid. Click its boxes on the page: a tick box ticks or unticks, a box "
                              "of choices moves to the next choice (Shift+click: the one before), and a text box asks "
                              "for its words.";

void DrawStateButtons(App& app, SectionState state)
{
    struct Choice {
        const char* label;
        SectionState state;
    };
    const Choice choices[] = {{"Not started", SectionState::Empty}, {"Started", SectionState::Started},
        {"Finished", SectionState::Finished}};
    for (const Choice& c : choices) {
        ImGui::SameLine();
        // SetSectionState refuses a locked section and says why.
        if (ImGui::RadioButton(c.label, state == c.state) && state != c.state) {
            app.SetSectionState(app.pupil, app.section, c.state);
            state = app.view.rows[size_t(app.pupil)].sections[size_t(app.section)].state;
        }
    }
}

} // namespace

void App::EndSectionPaneEdit()
{
    SectionPaneState& p = sectionPane;
    int row = p.editPupil, column = p.editSection;
    p.editPupil = p.editSection = -1;
    if (!HasSection(row, column) || row >= static_cast<int>(view.rows.size()))
        return;
    Section& s = view.rows[size_t(row)].sections[size_t(column)];
    // Changed meanwhile by something else (a command, an undo): that change
    // stands, and its own undo step holds what had been typed.
    if (s.text != p.shown || s.text == p.textAtStart)
        return;
    std::string typed = s.text;
    s.text = p.textAtStart;
    SetSectionText(row, column, typed, "Edit text");
}

void App::DrawSectionPane()
{
    ui::Window pane{kSectionPane};
    SectionPaneState& p = sectionPane;
    // An edit is stored on the section it began on, whatever became current
    // meanwhile, and no later than when the box can no longer be seen.
    bool moved = p.editPupil != pupil || p.editSection != section;
    if (p.editPupil >= 0 && (moved || !pane)) {
        EndSectionPaneEdit();
        p.pupil = -1; // the box takes the section's text afresh
    }
    if (!pane) {
        p.active = false;
        return;
    }
    if (!HasSection(pupil, section)) {
        ui::CenteredText(view.pupils.empty() ? "No pupils in this class." : "Click a section on the report to edit it.");
        p.active = false;
        return;
    }
    const ReportSection& report = view.LayoutForRow(pupil).sections[size_t(section)];
    ImGui::PushFont(uiFonts.bold, 0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(report.title.c_str());
    ImGui::PopFont();
    DrawStateButtons(*this, view.rows[size_t(pupil)].sections[size_t(section)].state);
    if (report.grid) {
        ImGui::TextWrapped("%s", kGridHint);
        p.active = false;
        return;
    }

    Section& s = view.rows[size_t(pupil)].sections[size_t(section)];
    const ImGuiID box = ImGui::GetID("##markup");
    if (p.pupil != pupil || p.section != section) {
        p.buffer = s.text;
        p.pupil = pupil;
        p.section = section;
        // The box lets go, or it would go on showing the text it had.
        if (ImGui::GetActiveID() == box)
            ImGui::ClearActiveID();
    } else if (!p.active && p.buffer != s.text) {
        p.buffer = s.text;
    }

    // A locked section's text can be read and copied, never changed.
    const bool locked = SectionLocked(pupil, section, false);
    ImGui::PushFont(uiFonts.mono, 0);
    bool changed = ImGui::InputTextMultiline("##markup", &p.buffer, ImVec2(-FLT_MIN, -FLT_MIN),
        locked ? ImGuiInputTextFlags_ReadOnly : ImGuiInputTextFlags_None);
    ImGui::PopFont();
    p.active = ImGui::IsItemActive();

    if (ImGui::IsItemActivated()) {
        StopEditing();
        if (SectionLocked(pupil, section, true)) {
            // The reason is on the status line; nothing opens.
        } else {
            p.editPupil = pupil;
            p.editSection = section;
            p.textAtStart = p.shown = s.text;
        }
    }
    if (changed && p.editPupil == pupil && p.editSection == section) {
        const std::string tooLong = SectionTextTooLong(s.text.size(), p.buffer.size());
        if (s.text == p.shown && tooLong.empty()) {
            s.text = p.shown = p.buffer; // the page shows it in this frame
        } else {
            // Changed elsewhere while typing, or grown too long: the box lets
            // go and shows the section, with what was typed before kept.
            if (!tooLong.empty())
                SetStatus(tooLong);
            EndSectionPaneEdit();
            ImGui::ClearActiveID();
            p.active = false;
            p.buffer = s.text;
        }
    }
    if (ImGui::IsItemDeactivated()) {
        EndSectionPaneEdit();
        p.buffer = s.text;
        p.pupil = pupil;
        p.section = section;
    }
}

} // namespace qv
