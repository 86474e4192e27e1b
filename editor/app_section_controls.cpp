// The section controls on the report page: hover, highlights, tooltips,
// clicks as commands, the grade choices menu and the grid text prompt.
// Every change goes through a command, which refuses a locked section and
// says why; the lock is asked here too only to show its reason while the
// pointer is over a box that can't change.
#include "editor/app_section_controls.h"

#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/theme.h"
#include "core/controls_map.h"
#include "editor/app_section_editor.h"
#include "editor/styled_runs.h"
#include "layout/parts.h"
#include "school/report_set_view.h"
#include "speech/clip_player.h"

namespace qv::editor {

namespace {

// With no host the factor is 1, so sizes stay unscaled instead of going through a null pointer.
float Dpi(const App& app) { return app.host ? app.host->DpiScale() : 1.0f; }

// A control's rectangle on screen; an absent control (no width or height)
// has none.
bool OnScreen(const page::Rect& box, ImVec2 topLeft, float scale, ImVec2& min, ImVec2& max)
{
    // Leaves min and max unwritten when it returns false, so callers may read them only after
    // true. Example: box {10, 20, 30, 40} with topLeft (100, 50) and scale 2 gives min (120, 90)
    // and max (180, 170).
    if (box[2] <= 0 || box[3] <= 0)
        return false;
    min = ImVec2(topLeft.x + box[0] * scale, topLeft.y + box[1] * scale);
    max = ImVec2(min.x + box[2] * scale, min.y + box[3] * scale);
    return true;
}

// The two outputs go together: a caller that passes minOut must pass maxOut as well, since only
// minOut is tested before both are written. The final true given to ImGui clips the rectangle to
// the current window, so a box scrolled out of view is never hovered.
bool Hovered(const page::Rect& box, ImVec2 topLeft, float scale, bool panelHovered, ImVec2* minOut = nullptr,
    ImVec2* maxOut = nullptr)
{
    ImVec2 min, max;
    if (!panelHovered || !OnScreen(box, topLeft, scale, min, max) || !ImGui::IsMouseHoveringRect(min, max, true))
        return false;
    if (minOut != nullptr)
        *minOut = min, *maxOut = max;
    return true;
}

void Highlight(const App& app, ImVec2 min, ImVec2 max)
{
    ImVec4 fill = accentColour;
    ImVec4 line = accentColour;
    // Only the opacity differs from the accent colour: about 19% for the fill, so the page stays
    // readable beneath it, and about 75% for the outline.
    fill.w = 0x30 / 255.0f;
    line.w = 0xC0 / 255.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, ImGui::GetColorU32(fill));
    list->AddRect(min, max, ImGui::GetColorU32(line), 0.0f, 0, 1.5f * Dpi(app));
}

// The first report section with the Grades part's subject; -1 none.
int GradesSection(const App& app, const page::Region& region)
{
    const ReportLayout& layout = app.view.LayoutForRow(app.pupil);
    if (region.part < 0 || region.part >= static_cast<int>(layout.parts.size()))
        return -1;
    int32_t subject = layout.parts[static_cast<size_t>(region.part)].subject;
    for (size_t i = 0; i < layout.sections.size(); i++)
        if (layout.sections[i].subject == subject)
            return static_cast<int>(i);
    return -1;
}

// Refusals still reach the status line; what a control changed shows on the page.
void Run(App& app, const ControlCommand& command) { app.RunCommandQuietly(command.name, command.args); }

// The text goes through "%s" so that a percent sign in a name or grade isn't read as a format.
// ImGui keeps the last tooltip set in a frame, so a later control's tip replaces an earlier one.
void Tip(const std::string& text)
{
    if (!text.empty())
        ImGui::SetTooltip("%s", text.c_str());
}

// Indexes without checking: callers must have had HasSection accept the same row and section
// first. The result refers into the view, so it shouldn't be kept across anything that may rebuild
// the rows.
const Section& SectionOf(const App& app, int row, int section)
{
    return app.view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(section)];
}

void CopySection(App& app, int row, int section)
{
    // The text of another teacher's section must not reach the clipboard in this lock mode, so the
    // refusal comes before anything is copied.
    if (app.view.LockModeForRow(row) == 2 && app.view.IsOthersSection(row, section)) {
        app.SetStatus("Only the teachers of this subject can see this section.");
        return;
    }
    if (app.view.IsGridSection(row, section)) {
        // Paste inserts copiedMarkup whenever the clipboard still equals copiedText. Markup left
        // from an earlier copy would then go in instead of the grid's text, so it has to be
        // emptied here.
        app.pageEditor.copiedMarkup.clear();
        app.pageEditor.copiedText = GridCopyText(app.view.SectionTextOrDefault(row, section));
    } else {
        app.pageEditor.copiedMarkup = SectionOf(app, row, section).text;
        // The clipboard gets plain text for other programs, while the markup is kept beside it for
        // Paste to restore.
        app.pageEditor.copiedText = markup::PlainText(app.pageEditor.copiedMarkup, app.MakeMarkupContext(row, section));
    }
    ImGui::SetClipboardText(app.pageEditor.copiedText.c_str());
    ClickSound(app);
    app.SetStatus("Section copied.");
}

void DrawGradeChoices(App& app)
{
    // Has to be called in each frame for the menu to stay up, wherever the pointer is. It works
    // from the section and column saved by HandleGrade, not from the hover record.
    if (!ImGui::BeginPopup("##gradechoices"))
        return;
    const std::vector<GradeScale>& scales = app.view.style.grades;
    const int g = app.gradeMenuSection;
    const int c = app.gradeMenuColumn;
    // The menu can outlast the frame that opened it, so the saved section and column are checked
    // again against the current style and pupil.
    if (c >= 0 && c < static_cast<int>(scales.size()) && app.HasSection(app.pupil, g)) {
        const GradeScale& scale = scales[static_cast<size_t>(c)];
        // The field holds a choice's zero-based index as text: "2" ticks the third choice, and an
        // empty field ticks None.
        std::string value = CommaField(SectionOf(app, app.pupil, g).grade, c);
        ImGui::TextDisabled("%s", scale.name.c_str());
        std::vector<std::string> choices = GradeChoices(scale);
        for (size_t i = 0; i < choices.size(); i++) {
            // The index serves as the ID, so two choices with the same wording remain separate
            // menu items.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::MenuItem(choices[i].c_str(), nullptr, value == std::to_string(i)))
                Run(app, GradeChoice(g, c, static_cast<int>(i)));
            ImGui::PopID();
        }
        ImGui::Separator();
        if (ImGui::MenuItem("None", nullptr, value.empty()))
            Run(app, GradeChoice(g, c, -1));
    }
    ImGui::EndPopup();
}

void HandleGrade(App& app, const PageHover& hover, bool left, bool right, bool shift)
{
    const int row = app.pupil;
    const int g = hover.gradeSection;
    const int c = hover.gradeColumn;
    const std::vector<GradeScale>& scales = app.view.style.grades;
    if (!app.HasSection(row, g) || c < 0 || c >= static_cast<int>(scales.size()))
        return;
    const GradeScale& scale = scales[static_cast<size_t>(c)];
    const std::string& grade = SectionOf(app, row, g).grade;
    // The tooltip comes before the lock test, so a locked grade can still be read by pointing at
    // it.
    Tip(GradeTooltip(scale, grade, c));
    bool choices = !GradeChoices(scale).empty();
    // Asked on hover as well as on a click, and it ends the function, so neither button does
    // anything on a locked section.
    if (app.SectionLocked(row, g, true))
        return;
    if (left) {
        ClickSound(app);
        // A scale with choices moves by one click, with shift passed on to GradeStep. A scale
        // without any is typed instead: the prompt saves the pupil's row and the present value,
        // and DrawGradePrompt opens it. A right click does nothing on such a scale.
        if (choices)
            Run(app, GradeStep(g, c, shift));
        else
            app.gradePrompt = {true, row, g, c, CommaField(grade, c), scale.name, {}};
    } else if (right && choices) {
        // The target is saved because the pointer leaves the grade box to reach the menu, and the
        // hover record can't be relied on by then.
        app.gradeMenuSection = g;
        app.gradeMenuColumn = c;
        ImGui::OpenPopup("##gradechoices");
    }
}

void HandleGridBox(App& app, const PageHover& hover, bool left, bool shift)
{
    const int row = app.pupil;
    const int p = hover.cellSection;
    if (!app.HasSection(row, p))
        return;
    grid::Cell cell = grid::GetCell(app.view.SectionTextOrDefault(row, p), hover.cellRow, hover.cellColumn);
    Tip(GridTooltip(cell));
    // Unlike HandleGrade, this asks the lock only on a click. It must come before the switch
    // below, so that a click on a locked grid doesn't change the current section.
    if (!left || app.SectionLocked(row, p, true))
        return;
    if (p != app.section) {
        app.StopEditing(); // before another section becomes current: the typing run stays with its own
        app.section = p;
        app.pageFlag = true;
    }
    // Typed boxes open the prompt filled with their present text; any other kind changes at once
    // through a command.
    if (cell.Kind() == grid::Typed)
        app.gridTextPrompt = {true, row, p, hover.cellRow, hover.cellColumn, grid::CellText(cell), {}};
    else
        Run(app, GridClick(p, hover.cellRow, hover.cellColumn, shift));
}

// An index outside the layout, -1 included, gives an empty title rather than an error.
std::string SectionTitle(const App& app, int section)
{
    const ReportLayout& layout = app.view.LayoutForRow(app.pupil);
    return section >= 0 && size_t(section) < layout.sections.size() ? layout.sections[size_t(section)].title : "";
}

// The page's own controls, named for tutorials while the controls map is on.
void RecordBox(const std::string& name, const page::Rect& box, ImVec2 topLeft, float scale)
{
    ImVec2 min, max;
    if (tutorial::ControlsMapOn() && OnScreen(box, topLeft, scale, min, max))
        tutorial::RecordArea(name, min, max);
}

} // namespace

// Only records what is under the pointer and draws highlights; nothing is changed until
// HandleSectionControls reads the finished record. Each step first turns away regions it doesn't
// apply to, so hover fields set by earlier regions are kept.
void TrackSectionControls(App& app, PageHover& hover, ControlsStep step, const page::Region& region,
    ImVec2 topLeft, float scale, bool panelHovered)
{
    ImVec2 min, max;
    switch (step) {
    case ControlsStep::Grades: {
        if (region.kind != page::kGrades)
            return;
        int section = GradesSection(app, region);
        for (const page::GradeChoiceBox& box : region.choiceAreas) {
            // Recorded before the hover test, so that every grade box enters the controls map
            // wherever the pointer is. Numbers in names count from 1: scale 0 of a section titled
            // "Maths" becomes "Report/grade:Maths 1".
            if (section >= 0)
                RecordBox("Report/grade:" + SectionTitle(app, section) + " " + std::to_string(box.scale + 1),
                    {box.x, box.y, box.w, box.h}, topLeft, scale);
            if (section < 0 || !Hovered({box.x, box.y, box.w, box.h}, topLeft, scale, panelHovered, &min, &max))
                continue;
            // The loop goes on after a hit, so if boxes overlap the last one hovered is kept.
            hover.gradeSection = section;
            hover.gradeColumn = box.scale;
            Highlight(app, min, max);
        }
        return;
    }
    case ControlsStep::SectionBoxes:
        if (!IsReportSectionKind(region.kind) || !app.HasSection(app.pupil, region.section))
            return;
        // RecordBox checks the map itself; asking here first avoids building the title in frames
        // where the map is off.
        if (tutorial::ControlsMapOn()) {
            std::string title = SectionTitle(app, region.section);
            RecordBox("Report/status:" + title, region.stateBar, topLeft, scale);
            RecordBox("Report/assessment:" + title, region.badge, topLeft, scale);
        }
        if (Hovered(region.stateBar, topLeft, scale, panelHovered)) {
            hover.statusSection = region.section;
            // Grids pass 0 in place of the region's word count, and this number ends up in the
            // status tooltip.
            hover.statusWords = region.kind == page::kGrid ? 0 : region.words;
        }
        if (Hovered(region.badge, topLeft, scale, panelHovered))
            hover.assessmentSection = region.section;
        return;
    case ControlsStep::GridBoxes:
        if (region.kind != page::kGrid || !app.HasSection(app.pupil, region.section))
            return;
        for (const page::GridCellBox& box : region.cells) {
            if (tutorial::ControlsMapOn())
                RecordBox("Report/grid:" + SectionTitle(app, region.section) + " " + std::to_string(box.row + 1) + ","
                        + std::to_string(box.column + 1),
                    {box.x, box.y, box.w, box.h}, topLeft, scale);
            // Once a box is hovered the rest are passed over, so the first hit wins here, but they
            // are still recorded for the map above.
            if (hover.BoxHovered() || !Hovered({box.x, box.y, box.w, box.h}, topLeft, scale, panelHovered, &min, &max))
                continue;
            hover.cellSection = region.section;
            hover.cellRow = box.row;
            hover.cellColumn = box.column;
            hover.cellRect = {min.x, min.y, max.x, max.y};
            Highlight(app, min, max);
        }
        return;
    case ControlsStep::Buttons:
        if (!app.HasSection(app.pupil, region.section))
            return;
        if (Hovered(region.copyButton, topLeft, scale, panelHovered))
            hover.copySection = region.section;
        if (Hovered(region.smallerButton, topLeft, scale, panelHovered))
            hover.smallerSection = region.section;
        if (Hovered(region.largerButton, topLeft, scale, panelHovered))
            hover.largerSection = region.section;
        if (tutorial::ControlsMapOn())
            RecordBox("Report/ai:" + SectionTitle(app, region.section), region.aiButton, topLeft, scale);
        if (Hovered(region.aiButton, topLeft, scale, panelHovered))
            hover.aiSection = region.section;
        return;
    }
}

// Must run after tracking is finished for the frame. Each control is tested with HasSection, so an
// unset or outdated section index leads to no action.
void HandleSectionControls(App& app, const PageHover& hover)
{
    const int row = app.pupil;
    const bool left = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    const bool right = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const ImGuiIO& io = ImGui::GetIO();

    if (app.HasSection(row, hover.statusSection)) {
        SectionState state = SectionOf(app, row, hover.statusSection).state;
        Tip(StatusTooltip(state, hover.statusWords));
        if (left)
            Run(app, StatusClick(hover.statusSection, state));
    }
    if (app.HasSection(row, hover.assessmentSection)) {
        Assessment assessment = SectionOf(app, row, hover.assessmentSection).assessment;
        Tip(AssessmentTooltip(assessment));
        if (left)
            Run(app, AssessmentClick(hover.assessmentSection, assessment));
    }
    // A hovered box takes precedence over the copy button, so one click can't both copy the
    // section and act on the box.
    if (!hover.BoxHovered() && app.HasSection(row, hover.copySection)) {
        Tip(kCopyTooltip);
        if (left)
            CopySection(app, row, hover.copySection);
    }
    for (bool larger : {false, true}) {
        int n = larger ? hover.largerSection : hover.smallerSection;
        if (!app.HasSection(row, n))
            continue;
        Tip(SizeTooltip(larger));
        if (left) {
            ClickSound(app);
            Run(app, SizeClick(n, larger, io.KeyShift, io.KeyCtrl));
        }
    }
    if (app.AiAllowed(1) && app.HasSection(row, hover.aiSection)) {
        const int r = hover.aiSection;
        const Section& s = SectionOf(app, row, r);
        // Only a selection in this very section counts; text selected in another section doesn't
        // affect this button.
        const bool selection = app.pageEditor.writing && app.pageEditor.section == r && HasSelection(app);
        Tip(AiTooltip(selection, IsBlankText(s.text), NothingRecorded(s.assessment, s.result, s.grade)));
        if (left || right) {
            // The command counts sections from 1, so index 0 is sent as "1". With a selection the
            // section is already the one being written in, and no select command is run.
            if (!selection)
                Run(app, {"section.select", {{"section", std::to_string(r + 1)}}});
            ClickSound(app);
            if (left)
                app.AiRewriteToFitAttainment();
            else
                app.aiMenuWanted = true;
        }
    }
    // HandleGrade goes before DrawGradeChoices so that a right click shows the menu in the same
    // frame. Both are called from here so that ImGui gives the popup the same ID when opening and
    // drawing it.
    HandleGrade(app, hover, left, right, io.KeyShift);
    DrawGradeChoices(app);
    HandleGridBox(app, hover, left, io.KeyShift);
}

namespace {

// Words longer than a prompt's field are cut at a character's start, so that
// what goes back is still whole UTF-8.
template <size_t N>
void FillField(std::array<char, N>& field, const std::string& text)
{
    size_t n = std::min(text.size(), N - 1);
    // Steps back only when the text was cut. With N = 8, "abcdefé" is 8 bytes and n starts at 7,
    // on the second byte of é; it moves to 6, leaving "abcdef".
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        n--;
    std::memcpy(field.data(), text.data(), n);
    field[n] = '\0';
}

// A prompt's buttons under its field: 1 for OK (or Enter in the field), -1
// for Cancel (or Escape), 0 for neither.
int PromptButtons(const App& app, bool enter)
{
    const float dpi = Dpi(app);
    // The button stands to the left of || so that it is still drawn in the frame when Enter is
    // pressed. The same holds for Cancel and Escape below.
    bool ok = ImGui::Button("OK", ImVec2(120 * dpi, 0)) || enter;
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel", ImVec2(120 * dpi, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape);
    // OK wins if both answers arrive in one frame.
    return ok ? 1 : cancel ? -1 : 0;
}

} // namespace

void DrawGridTextPrompt(App& app)
{
    GridTextPrompt& prompt = app.gridTextPrompt;
    // The flag is a single request set by HandleGridBox. Clearing it keeps the popup from being
    // reopened, and the field from being refilled over the typing, in the next frame.
    if (prompt.open) {
        ImGui::OpenPopup("Grid text");
        prompt.open = false;
        FillField(prompt.buffer, prompt.text);
    }
    const float dpi = Dpi(app);
    ImGui::SetNextWindowSize(ImVec2(420 * dpi, 0));
    if (!ImGui::BeginPopupModal("Grid text", nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextUnformatted("Enter the text for this box:");
    // Focus is set only in the first frame; doing it in each one would keep pulling it back from
    // the buttons.
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1);
    bool enter = ImGui::InputText("##gridtext", prompt.buffer.data(), prompt.buffer.size(),
        ImGuiInputTextFlags_EnterReturnsTrue);
    prompt.text = prompt.buffer.data();
    ImGui::TextDisabled("A | starts a new line in the box.");
    int answer = PromptButtons(app, enter);
    // A prompt left open while another pupil was chosen is dropped.
    if (answer > 0 && app.pupil == prompt.row)
        Run(app, GridText(prompt.section, prompt.cellRow, prompt.cellColumn, prompt.text));
    // Either answer closes the prompt, even when the text was dropped because the pupil changed.
    if (answer != 0)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void DrawGradePrompt(App& app)
{
    // Follows the same pattern as the grid prompt: HandleGrade sets the request and the value, and
    // the field is filled once on opening.
    GradePrompt& prompt = app.gradePrompt;
    if (prompt.open) {
        ImGui::OpenPopup("Grade");
        prompt.open = false;
        FillField(prompt.buffer, prompt.value);
    }
    if (!ImGui::BeginPopupModal("Grade", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::Text("%s (empty to clear it):", prompt.name.c_str());
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(260 * Dpi(app));
    bool enter = ImGui::InputText("##grade", prompt.buffer.data(), prompt.buffer.size(),
        ImGuiInputTextFlags_EnterReturnsTrue);
    int answer = PromptButtons(app, enter);
    // Typed for a pupil who is no longer the current one: dropped.
    if (answer > 0 && app.pupil == prompt.row) {
        // A comma would end the field in the section's grade text.
        std::string grade = prompt.buffer.data();
        // Every comma is removed, not just the first: "A,1" is stored as "A1". An emptied field is
        // passed on as an empty grade, which clears it.
        grade.erase(std::remove(grade.begin(), grade.end(), ','), grade.end());
        app.SetGrade(prompt.row, prompt.section, prompt.scale, grade);
    }
    if (answer != 0)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ClickSound(App& app)
{
    // Tested before the tone is made, so a run in which no click sound is wanted never builds it.
    if (!ClickSoundWanted(app.settings.click_sounds, app.tutorial.playing, app.video.making, app.presenter.running))
        return;
    static const tts::Clip click = tts::MakeTone(2000, 100, 0.25); // made once, kept for the run
    platform::PlayClip(click);
}

} // namespace qv::editor

namespace qv {

// True means the section is a grid and the note has been shown, so a caller can stop there; false
// leaves the status line untouched.
bool App::TellGridSection(int row, int sectionIndex)
{
    if (!view.IsGridSection(row, sectionIndex))
        return false;
    SetStatus(editor::kGridSectionNote);
    return true;
}

} // namespace qv
