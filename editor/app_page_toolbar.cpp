// The row of icon buttons above the report page: fitting the page, the
// clipboard, formatting, text size, undo and redo named for what they'd
// take back, the AI menu, favourites and the "one part for all" switch.
#include <string>

#include "app/app.h"
#include "core/controls_map.h"
#include "core/widgets.h"
#include "editor/app_section_editor.h"
#include "editor/icon_button.h"
#include "editor/page_menus.h"
#include "editor/page_toolbar.h"
#include "editor/section_controls.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

namespace {

// A square button: hovered it shows a rounded square behind its icon,
// disabled a faded icon; true when clicked while enabled.
bool ToolbarSquare(const editor::ToolbarButton& b, float dpi, bool enabled, const std::string& tooltip)
{
    // Side of the square in pixels: 24 at a scale of 1, 36 at 1.5. The icon is inset by 2 scaled
    // pixels on every side, which leaves it 20 of the 24.
    const float size = 24 * dpi;
    ImGui::PushID(b.id);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // Keyboard navigation passes over these buttons. The flag covers just the one item submitted
    // before it is popped.
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
    tutorial::NameNextControl(b.id); // "##t" would name every button alike
    // The button is submitted even when disabled, so that it can still be hovered and explain
    // itself in a tooltip. The click is filtered by enabled on return instead.
    const bool clicked = ImGui::InvisibleButton("##t", ImVec2(size, size));
    ImGui::PopItemFlag();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + size, min.y + size);
    if (enabled && hovered)
        list->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_ButtonHovered), 3 * dpi);
    // The style's alpha is multiplied in by hand because ColorConvertFloat4ToU32 packs a colour as
    // given, while GetColorU32, used for the hover square, applies it by itself.
    const float alpha = (enabled ? 1.0f : 0.35f) * ImGui::GetStyle().Alpha;
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    text.w *= alpha;
    const float inset = 2 * dpi;
    ui::DrawNamedIcon(list, b.icon, ImVec2(min.x + inset, min.y + inset), size - 2 * inset,
        ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)), ImGui::ColorConvertFloat4ToU32(text));
    ImGui::PopID();
    ui::Tooltip(tooltip.c_str());
    return clicked && enabled;
}

// Paints a bar 2 pixels wide at a scale of 1, from 3.6 to 20.4 of the 24 pixels of height, then
// reserves a 6 by 24 item. The draw list call takes up no layout space, so without the Dummy the
// next button would land on the bar.
void Separator(float dpi)
{
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = 24 * dpi;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 3 * dpi, at.y + 0.15f * h),
        ImVec2(at.x + 5 * dpi, at.y + 0.85f * h), ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::Dummy(ImVec2(6 * dpi, h));
}

} // namespace

// Takes one snapshot of the state, then walks the button table, drawing each button and acting on
// its click in the same pass. What a click changes therefore reaches the buttons' enabled state on
// the next frame. The popups are begun after the row.
void App::DrawPageToolbar()
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    editor::ToolbarState state;
    state.writing = pageEditor.writing;
    state.editedValid = pageEditor.writing && HasSection(pupil, pageEditor.section);
    state.selection = editor::HasSelection(*this);
    state.typingOpen = typing.open;
    const std::string key = EditedSectionKey();
    // An empty key skips both lookups, so the section's own undo and redo count as unavailable.
    state.canUndoIn = !key.empty() && undo.CanUndoIn(key);
    state.canRedoIn = !key.empty() && undo.CanRedoIn(key);
    state.canUndo = undo.CanUndo();
    state.groupOpen = undo.depth != 0;
    state.redoEmpty = undo.redoGroups.empty();
    state.sectionExists = HasSection(pupil, section);
    // A section that doesn't exist counts as locked. The short circuit here and in the grid test
    // below keeps an index that failed HasSection out of both calls.
    state.sectionLocked = !state.sectionExists || SectionLocked(pupil, section, false);
    state.grid = state.sectionExists && view.IsGridSection(pupil, section);
    state.aiAllowed = AiAllowed(1);

    editor::UndoLabels labels;
    if (state.editedValid) {
        // The layout may hold fewer boxes than the section's index needs, so the title is read
        // only after a bounds check.
        const std::vector<ReportSection>& boxes = view.LayoutForRow(pupil).sections;
        if (size_t(pageEditor.section) < boxes.size())
            labels.title = boxes[size_t(pageEditor.section)].title;
        labels.undoIn = undo.UndoLabelIn(key);
        labels.redoIn = undo.RedoLabelIn(key);
    }
    // back() on an empty vector is undefined, hence the test before each of these two reads.
    if (!undo.undoGroups.empty())
        labels.newestUndo = undo.undoGroups.back().label;
    if (!undo.redoGroups.empty())
        labels.newestRedo = undo.redoGroups.back().label;

    const ImGuiIO& io = ImGui::GetIO();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2 * dpi, ImGui::GetStyle().ItemSpacing.y));
    bool first = true;
    for (const editor::ToolbarButton& b : editor::ToolbarButtons()) {
        if (!first)
            ImGui::SameLine();
        first = false;
        const std::string id = b.id;
        // An entry with the id "|" is a divider in the button table: it is drawn, but never
        // reaches the click handling.
        if (id == "|") {
            Separator(dpi);
            continue;
        }
        std::string tooltip = b.tooltip;
        if (id == "undo")
            tooltip = editor::UndoTooltip(state, labels);
        else if (id == "redo")
            tooltip = editor::RedoTooltip(state, labels);
        if (!ToolbarSquare(b, dpi, editor::ToolbarEnabled(id, state), tooltip))
            continue;
        // The command is given the state wanted, not a toggle: with fit_width on, the button sends
        // "false".
        if (id == "full") {
            RunCommand("view.fit_width", {{"on", settings.fit_width ? "false" : "true"}});
        } else if (id == "cut" || id == "copy") {
            editor::CopySelection(*this, id == "cut");
        } else if (id == "pastemarkup" || id == "paste") {
            editor::Paste(*this, id == "paste");
        } else if (id == "b" || id == "i" || id == "u" || id == "s") {
            // The id doubles as the tag's name: "b" wraps the selection in [b] and [/b].
            editor::WrapSelection(*this, "[" + id + "]", "[/" + id + "]");
        } else if (id == "col") {
            // ToolbarSquare has already popped its id, so this opens the popup at the same id
            // level as the BeginPopup below. Inside the button's id scope the two would not match.
            ImGui::OpenPopup("colours");
        } else if (id == "smaller" || id == "larger") {
            const editor::ControlCommand c = editor::SizeClick(section, id == "larger", io.KeyShift, io.KeyCtrl);
            RunCommand(c.name, c.args);
        } else if (id == "undo" || id == "redo") {
            RunCommand(id == "undo" ? "edit.undo" : "edit.redo", {});
        } else if (id == "ai") {
            ImGui::OpenPopup("aimenu");
        } else if (id == "fav" && HasSection(pupil, section)) {
            // Selected words are kept at the level "General"; with nothing selected the whole
            // section's text goes in at "Paragraphs". The HasSection test in the condition guards
            // the indexing here.
            if (state.selection)
                RunCommand("favourite.add", {{"text", editor::SelectedText(*this)}, {"level", "General"}});
            else
                RunCommand("favourite.add",
                    {{"text", view.rows[size_t(pupil)].sections[size_t(section)].text}, {"level", "Paragraphs"}});
        }
    }
    // The switch is shown only while at least two pupils are chosen. Hiding it leaves multiView as
    // it was.
    if (ChosenPupils().size() >= 2) {
        ImGui::SameLine();
        Separator(dpi);
        ImGui::SameLine();
        if (ui::IconButton("multiview", "stack", editor::MultiViewTooltip(multiView), 24 * dpi, true, multiView))
            multiView = !multiView;
    }
    // Popped before the popups are begun, so that their items keep the normal spacing.
    ImGui::PopStyleVar();

    // The menu can also be asked for through this flag, which is cleared as it is acted on so that
    // one request opens the menu once.
    if (aiMenuWanted) {
        aiMenuWanted = false;
        ImGui::OpenPopup("aimenu");
    }
    if (ImGui::BeginPopup("aimenu")) {
        DrawAiMenu();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("colours")) {
        for (const editor::ToolbarColour& c : editor::ToolbarColours()) {
            // The colour is packed as 0xRRGGBB and is split for IM_COL32: 0xFF8000 gives 255, 128,
            // 0.
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF, 255));
            const bool chosen = ImGui::MenuItem(c.name);
            ImGui::PopStyleColor();
            if (chosen)
                editor::WrapSelection(*this, editor::FormatTag(c.name, false), editor::FormatTag(c.name, true));
        }
        ImGui::EndPopup();
    }
}

} // namespace qv
