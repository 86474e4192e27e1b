// "Fonts, colours and page settings": the school's page style and grade
// scales, or a layout's own settings over the school's.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "layout/layout_editor.h"
#include "layout/layout_text.h"
#include "layout/page_settings.h"
#include "layout/papers.h"
#include "layout/style_window.h"
#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

namespace {

// Indexed by font slot: DrawStyleFields shows entry i beside fonts[i], so the order has to follow
// the slots, and a name left out would leave a null at the end.
constexpr const char* kFontNames[page::kFontSlots] = {
    "Reports", "Header", "Footer", "Text before", "Text after", "Commands", "Ruler", "Grid headings",
    "Grid text", "Grades", "Signatures", "Custom 0", "Custom 1", "Custom 2", "Custom 3", "Custom 4",
    "Custom 5", "Custom 6", "Custom 7", "Custom 8", "Custom 9", "Titles", "Sub titles"};

// The page style comes from the variables text, but the grade scales are kept in a text of their
// own and have to be added separately.
page::Style SchoolStyle(const SchoolData& data)
{
    page::Style style = page::StyleFromSettings(data.details.variables);
    style.grades = legacy::ParseFlaggedLines(data.details.grades);
    return style;
}

// Edits a colour packed as 0xRRGGBB. The value is written back only when the user changes it, and
// the result tells whether that happened.
bool ColourEdit(const char* label, uint32_t& rgb)
{
    float c[3] = {float((rgb >> 16) & 0xFF) / 255, float((rgb >> 8) & 0xFF) / 255, float(rgb & 0xFF) / 255};
    if (!ImGui::ColorEdit3(label, c, ImGuiColorEditFlags_NoInputs))
        return false;
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps a
    // channel within 8 bits, so it can't spill into the next one when they are shifted together.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    rgb = (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
    return true;
}

void IntField(const char* label, int32_t& value)
{
    int v = value;
    if (ImGui::InputInt(label, &v))
        value = v;
}

// Edits the given style in place and saves nothing. Both modes of the window use it, so what is
// drawn here applies to the school and to a single layout alike.
void DrawStyleFields(page::Style& s, float g)
{
    ImGui::PushItemWidth(120 * g);
    if (ImGui::CollapsingHeader("Page", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (ui::BeginCombo("Paper", s.paper.c_str())) {
            for (const page::Paper& paper : page::PaperSizes())
                if (ImGui::Selectable(paper.name.c_str(), paper.name == s.paper))
                    s.paper = paper.name;
            ImGui::EndCombo();
        }
        ImGui::TextDisabled("Margins and distances in tenths of a millimetre");
        IntField("Top margin", s.top);
        IntField("Bottom margin", s.bottom);
        IntField("Left margin", s.left);
        IntField("Right margin", s.right);
        IntField("Header distance", s.header);
        IntField("Footer distance", s.footer);
        IntField("First page number", s.start);
        ImGui::Checkbox("Show page number 0", &s.page0);
        ImGui::Checkbox("Reports may run onto the next page", &s.subbreaks);
        ImGui::Checkbox("Two spaces after a full stop", &s.twospaces);
        ImGui::Checkbox("No name and pronoun warnings", &s.dumb);
        IntField("Assessment badges (0 off, 1 strong, 2 pale)", s.assessment);
        IntField("Title translation", s.translate);
        IntField("Bullet picture", s.bullet);
    }
    if (ImGui::CollapsingHeader("Headers and footers")) {
        // This width means up to the right edge. It lies on top of the one pushed at the start and
        // is popped again before the next section.
        ImGui::PushItemWidth(-FLT_MIN);
        const std::pair<const char*, std::string*> texts[] = {
            {"Odd page header", &s.oheader}, {"Even page header", &s.eheader}, {"First page header", &s.fheader},
            {"Odd page footer", &s.ofooter}, {"Even page footer", &s.efooter}, {"First page footer", &s.ffooter}};
        for (const auto& [label, text] : texts) {
            ImGui::TextUnformatted(label);
            // The six inputs share the label "##text", so the caption is pushed as an id to keep
            // them apart.
            ImGui::PushID(label);
            ImGui::InputText("##text", text);
            ImGui::PopID();
        }
        ImGui::PopItemWidth();
    }
    if (ImGui::CollapsingHeader("Boxes and border")) {
        IntField("Box line width", s.boxw);
        IntField("Box margin", s.boxm);
        ColourEdit("Box line colour", s.boxc);
        ColourEdit("Box background", s.boxb);
        IntField("Border width", s.borderw);
        IntField("Border distance", s.borderd);
        ColourEdit("Border colour", s.borderc);
        ImGui::Checkbox("Border on the first page", &s.border0);
        ImGui::Checkbox("Border on the other pages", &s.border1);
    }
    if (ImGui::CollapsingHeader("Fonts")) {
        for (int i = 0; i < page::kFontSlots; i++) {
            page::StyleFont& f = s.fonts[size_t(i)];
            // The slot number plays the same part here, as each row repeats the same labels.
            ImGui::PushID(i);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(kFontNames[i]);
            ImGui::SameLine(110 * g);
            ImGui::SetNextItemWidth(120 * g);
            ImGui::InputText("##family", &f.family);
            ImGui::SameLine();
            ImGui::SetNextItemWidth(60 * g);
            ImGui::InputFloat("##size", &f.size, 0, 0, "%.1f");
            // Runs on each draw of the row, not just after an edit. Typing 0 gives 1 and typing
            // 500 gives 200.
            f.size = std::clamp(f.size, 1.0f, 200.0f);
            ImGui::SameLine();
            ImGui::Checkbox("B", &f.bold);
            ImGui::SameLine();
            ImGui::Checkbox("I", &f.italic);
            ImGui::SameLine();
            ImGui::Checkbox("U", &f.underline);
            ImGui::SameLine();
            ImGui::Checkbox("S", &f.strike);
            ImGui::SameLine();
            ColourEdit("##colour", f.colour);
            ImGui::PopID();
        }
    }
    ImGui::PopItemWidth();
}

} // namespace

// Opens the window on the settings of the layout in the designer. Returns false, and leaves the
// window as it is, when it holds edits from either mode; DrawStyleWindow then asks what to do with
// them.
bool App::OpenLayoutPageSettings()
{
    StyleWindowState& w = styleWindow;
    if (w.open && layout::StyleWindowEdited(w)) {
        // The mode waiting to be shown: 1 for the school's, 2 for the layout's, 0 for none.
        w.replaceWith = 2;
        return false;
    }
    const page::Style school = SchoolStyle(schoolData);
    // Built from the designer's present sections, so changes not yet saved there are taken in.
    const std::vector<page::Part> parts =
        layout::LayoutParts(layout::EditorSectionList(layoutEditor), layoutEditor.advanced, schoolData.subjects);
    // Starts from a fresh state, so no message, flag or grade scale from an earlier use carries
    // over.
    w = StyleWindowState();
    w.layoutMode = true;
    w.style = page::StyleForParts(school, parts);
    w.unchanged = school; // what the layout's own settings are kept against
    w.note = "These settings are this layout's own: only those that differ from the school's are kept with it.";
    // The style as it was on opening. It differs from unchanged when the layout already has
    // settings of its own, so the two can't be one field.
    w.opened = w.style;
    w.open = true;
    return true;
}

// There are three cases. Unapplied layout edits make the window ask first, a closed window or one
// without such edits is loaded with the school's settings, and a window already showing the
// school's is left alone with its edits.
void App::OpenSchoolStyle()
{
    StyleWindowState& w = styleWindow;
    if (w.open && w.layoutMode && layout::StyleWindowEdited(w))
        w.replaceWith = 1;
    else if (!w.open || w.layoutMode)
        w = layout::SchoolStyleWindow(schoolData.details);
}

// Writes the layout's own settings into its page settings entry in the designer. Nothing is sent
// to the server here.
void App::ApplyLayoutPageSettings()
{
    // Only differences are kept. If the school has a top margin of 100 and a left one of 150, and
    // the layout has 120 and 150, just the top margin goes into the text.
    const std::string own = page::SettingsDifference(styleWindow.style, styleWindow.unchanged);
    std::vector<layout::Entry>& entries = layout::EditorEntries(layoutEditor);
    const std::string code = layoutEditor.advanced ? "1" : "p";
    // Finds the first entry that is switched on and has the code, whatever its case or surrounding
    // spaces. One that is off is passed over.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const layout::Entry& en) { return en.on && ToLower(Trim(en.Code())) == code; });
    // Without such an entry a new one goes in at the front. Inserting invalidates the old
    // iterator, so the one that insert returns has to be used below.
    if (at == entries.end())
        at = entries.insert(entries.begin(), layout::NewEntry(layoutEditor.advanced ? "1" : "P", layoutEditor.advanced, 0));
    at->SetText(1, own);
    styleWindow.opened = styleWindow.style; // applied: nothing of it is left to lose
}

// Saves in two steps, first sending the details and then loading them again. The busy flag keeps
// the Save button disabled until the second is done or the first has failed.
void App::SaveSchoolStyle()
{
    StyleWindowState& w = styleWindow;
    if (!client || !IsAdministrator()) {
        w.message = "Only the school's administrator, signed in, can change these.";
        return;
    }
    std::vector<std::pair<std::string, std::string>> changes;
    // Compares with the values the window was loaded with, so a setting the user didn't touch is
    // not among the changes.
    for (const auto& [key, value] : page::ReadSettingsText(page::SettingsDifference(w.style, w.unchanged)))
        changes.emplace_back(key, value);
    // Only the style's own keys change: the e-mail and AI settings stay.
    const std::string vars = MergeVariables(freshDetails.GetString("variables"), changes);
    legacy::Request request = LoginRequest();
    // Unlike the settings, the grade scales are sent whole and not as differences.
    request.AddText("vars", vars).AddText("grades", legacy::FormatFlaggedLines(w.grades));
    w.busy = true;
    w.message = "Saving...";
    // The reply may come after this function has returned, so the callbacks capture this and reach
    // the window through styleWindow, not through the local w.
    client->Send("updatedetails", request.Body(), 1, [this](const legacy::Reply& reply) {
        if (!reply.ok) {
            styleWindow.busy = false;
            styleWindow.message = "It wasn't saved: " + reply.message;
            return;
        }
        // By now the server has accepted the change, so a failed reload is still reported as
        // saved.
        ReloadTables({"getdetails"}, [this](bool reloaded) {
            styleWindow.busy = false;
            styleWindow.unchanged = styleWindow.style;
            styleWindow.opened = styleWindow.style;
            styleWindow.openedGrades = styleWindow.grades;
            styleWindow.message = reloaded ? "Saved." : "Saved, but the school's details couldn't be loaded again.";
        });
    });
}

// Draws the window in either mode, then the question about replacing edits. The question is a
// popup of its own, opened and drawn after the window has ended, so both calls see the same id
// stack, which ImGui needs to match them.
void App::DrawStyleWindow()
{
    StyleWindowState& w = styleWindow;
    if (!w.open)
        return;
    if (!IsAdministrator()) {
        w.open = false;
        return;
    }
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x * 0.9f, 640 * g), viewport->Size.y * 0.85f),
                             ImGuiCond_Appearing);
    bool open = true;
    if (dock::Begin("Fonts, colours and page settings###stylewindow", &open,
                    ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("fontscolours", "Fonts, colours and page settings");
        if (!w.note.empty())
            ImGui::TextWrapped("%s", w.note.c_str());
        // Room for two rows under the scrolling fields, so the buttons stay in sight.
        const float below = ImGui::GetFrameHeightWithSpacing() * 2;
        if (ImGui::BeginChild("##stylefields", ImVec2(0, std::max(ImGui::GetContentRegionAvail().y - below, 80 * g)))) {
            DrawStyleFields(w.style, g);
            // Offered for the school only, as ApplyLayoutPageSettings keeps no grade scales.
            if (!w.layoutMode && ImGui::CollapsingHeader("Grade scales")) {
                for (size_t i = 0; i < w.grades.size(); i++) {
                    GradeScale& scale = w.grades[i];
                    ImGui::PushID(int(i));
                    ImGui::Checkbox("##on", &scale.on);
                    ImGui::SameLine();
                    ImGui::SetNextItemWidth(150 * g);
                    ImGui::InputText("##name", &scale.name);
                    ImGui::SameLine();
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    ImGui::InputText("##values", &scale.values);
                    ImGui::PopID();
                }
                // A new scale goes at the end, so the others keep their positions, which are what
                // SelectGradeScales picks them by.
                if (ImGui::Button("Add a grade scale"))
                    w.grades.push_back(GradeScale{true, "New scale", "Poor,Fair,Good"});
            }
        }
        ImGui::EndChild();
        if (w.layoutMode) {
            if (ImGui::Button("OK")) {
                ApplyLayoutPageSettings();
                open = false;
            }
        } else {
            ImGui::BeginDisabled(w.busy);
            if (ImGui::Button("Save"))
                SaveSchoolStyle();
            ImGui::EndDisabled();
        }
        ImGui::SameLine();
        // Closing is enough to drop the edits, because both ways of opening reload a window that
        // isn't open.
        if (ImGui::Button(w.layoutMode ? "Cancel" : "Close"))
            open = false;
        if (!w.message.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(w.message.c_str());
        }
    }
    dock::End();
    if (!open)
        w.open = false;

    // Opening in the other mode would drop edits not yet saved or applied.
    static constexpr const char* kReplace = "Replace the changes?###stylereplace";
    // Opened once and then left, since opening it anew in each frame would restart it.
    if (w.replaceWith != 0 && w.open && !ImGui::IsPopupOpen(kReplace))
        ImGui::OpenPopup(kReplace);
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(kReplace, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // This text goes by the mode the edits were made in, while the button goes by the mode
        // asked for. Both can be the layout's.
        ImGui::TextUnformatted(w.layoutMode ? "The changes to this layout's page settings aren't applied yet."
                                            : "The changes to the school's settings aren't saved yet.");
        const int replaceWith = w.replaceWith;
        if (ImGui::Button(replaceWith == 1 ? "Drop them: show the school's" : "Drop them: show the layout's")) {
            ImGui::CloseCurrentPopup();
            if (replaceWith == 1) {
                w = layout::SchoolStyleWindow(schoolData.details);
            } else {
                // Cleared first, or OpenLayoutPageSettings would find the same edits again and ask
                // once more instead of opening.
                w = StyleWindowState();
                OpenLayoutPageSettings();
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Keep them") || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
            // Has to go back to 0, or the question would open again in the next frame.
            w.replaceWith = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

} // namespace qv
