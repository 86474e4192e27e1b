// The Section pane: the current section's name, its state, and its marked-up
// text in a text box that wraps its words, the second way to write a section
// beside the page. What is typed shows on the page at once; each time the box
// is used is one undo step, "Edit text", stored on the section it began on.
// The box is the script editor's widget with its code tools turned off: Dear
// ImGui's own multi-line field can't wrap.
#include "app/app.h"

#include <algorithm>

#include "core/widgets.h"
#include "editor/pane_names.h"
#include "editor/section_controls.h"
#include "texteditor/text_editor.h"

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
        if (ImGui::RadioButton(c.label, state == c.state) && state != c.state) {
            // Through the registry, as the page's status box goes, so that a
            // macro records it; a locked section is refused with the reason.
            const editor::ControlCommand command = editor::StateChoice(app.section, c.state);
            app.RunCommandQuietly(command.name, command.args);
            state = app.view.rows[size_t(app.pupil)].sections[size_t(app.section)].state;
        }
    }
}

// A plain text box: no line numbers, colouring, brackets or other code tools,
// in the theme's colours.
TextEditor& SectionBox(std::shared_ptr<TextEditor>& box)
{
    if (!box) {
        box = std::make_shared<TextEditor>();
        TextEditor& e = *box;
        e.wordWrap = true;
        e.autoIndent = e.showSpaces = e.showTabs = e.showLineNumbers = e.showScrollbarMarkers = false;
        e.highlightCurrentLine = e.matchBrackets = e.autoClosePairs = e.findReplaceEnabled = false;
        e.showPanIndicator = false;
        e.textMargin = 1;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    std::array<ImU32, 24> palette = box->palette;
    palette.fill(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Text]));
    palette[10] = ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_FrameBg]);
    palette[12] = ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextSelectedBg]);
    palette[13] = ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextDisabled]);
    if (palette != box->palette) {
        box->palette = palette;
        box->paletteAlpha = -1; // made again for the style at the next drawing
    }
    return *box;
}

// The box's text exactly: the widget's own getText ends every text with a
// line feed.
std::string BoxText(const TextEditor& box)
{
    return box.document.getText({0, 0}, box.document.endPos());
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
    // The box lets go of the keyboard: to the pane itself.
    auto letGo = [&] {
        if (p.active)
            ImGui::SetWindowFocus();
        p.active = false;
    };
    if (!HasSection(pupil, section)) {
        ui::CenteredText(view.pupils.empty() ? "No pupils in this class." : "Click a section on the report to edit it.");
        letGo();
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
        letGo(); // no box to type in
        return;
    }

    Section& s = view.rows[size_t(pupil)].sections[size_t(section)];
    TextEditor& box = SectionBox(sectionBox);
    // The box shows text without a change of its own.
    auto show = [&](const std::string& text) {
        p.buffer = text;
        if (BoxText(box) != text)
            box.setText(text);
    };
    if (p.pupil != pupil || p.section != section) {
        show(s.text);
        p.pupil = pupil;
        p.section = section;
        letGo(); // or it would go on showing the text it had
    } else if (!p.active && p.buffer != s.text) {
        show(s.text);
    }

    // A locked section's text can be read and copied, never changed.
    box.readOnly = SectionLocked(pupil, section, false);
    // Wrapped rows fill the box's width: the widget measures it without the
    // window's side padding, and a caret's width past the last column must
    // not call for a horizontal scroll bar.
    box.contentSize.x = std::min(box.contentSize.x, box.geometry.viewWidth);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
    ImGui::PushFont(uiFonts.mono, 0);
    const bool typed = box.render("##markup", ImVec2(0, 0));
    ImGui::PopFont();
    ImGui::PopStyleVar();
    // The box has the keyboard while its own window has the focus.
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows | ImGuiFocusedFlags_NoPopupHierarchy)
                      && !ImGui::IsWindowFocused();
    const bool activated = focused && !p.active;
    const bool left = !focused && p.active;
    p.active = focused;

    if (activated) {
        StopEditing();
        if (SectionLocked(pupil, section, true)) {
            // The reason is on the status line; nothing opens.
        } else {
            p.editPupil = pupil;
            p.editSection = section;
            p.textAtStart = p.shown = s.text;
        }
    }
    if (typed && p.editPupil == pupil && p.editSection == section) {
        const std::string typedText = BoxText(box);
        const std::string tooLong = SectionTextTooLong(s.text.size(), typedText.size());
        if (s.text == p.shown && tooLong.empty()) {
            p.buffer = typedText;
            s.text = p.shown = p.buffer; // the page shows it in this frame
        } else {
            // Changed elsewhere while typing, or grown too long: the box lets
            // go and shows the section, with what was typed before kept.
            if (!tooLong.empty())
                SetStatus(tooLong);
            EndSectionPaneEdit();
            letGo();
            show(s.text);
        }
    }
    if (left) {
        EndSectionPaneEdit();
        show(s.text); // a refused edit shows the text the section kept
        p.pupil = pupil;
        p.section = section;
    }
}

} // namespace qv
