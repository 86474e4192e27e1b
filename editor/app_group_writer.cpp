// The GroupWriter window: pupils chosen one by one or with the quick choices,
// one report section and one marked-up text, written for all of them through
// "groupwriter.write" (one undo step), with a preview for the first chosen
// pupil; or sent once to the AI for different words for each.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/controls_map.h"
#include "core/widgets.h"
#include "editor/flow_button.h"
#include "editor/group_writer.h"
#include "editor/manager_table.h"
#include "editor/markup_context.h"
#include "editor/pupil_list.h"
#include "editor/styled_runs.h"
#include "misc/cpp/imgui_stdlib.h"

namespace qv {

namespace {

// Lets the teacher mark pupils, pick a section, type one text and write it for everyone marked.
// DrawGroupWriter runs the window and calls the helpers above it, which all work on the shared
// app.groupWriter: chosen holds one flag per pupil row, column the section and mode whether to
// replace. It calls FollowPupils and WritableSection before the helpers, because they subscript
// chosen by row without checking. Write then passes the state either to the AI request or to the
// "groupwriter.write" command.
ImU32 Colour(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

void DrawChoiceButtons(App& app)
{
    struct Quick {
        const char* label;
        const char* tip;
        editor::GroupChoice choice;
    };
    static const Quick quick[] = {
        {"All", "Choose every pupil.", editor::GroupChoice::All},
        {"None", "Clear the choice.", editor::GroupChoice::None},
        {"Not started", "Choose the pupils whose section is still empty.", editor::GroupChoice::NotStarted},
        {"Boys", "Choose the boys.", editor::GroupChoice::Boys},
        {"Girls", "Choose the girls.", editor::GroupChoice::Girls},
        {"Below", "Choose the pupils assessed below expectations in this section.", editor::GroupChoice::Below},
        {"At", "Choose the pupils assessed at expectations in this section.", editor::GroupChoice::At},
        {"Above", "Choose the pupils assessed above expectations in this section.", editor::GroupChoice::Above},
    };
    bool first = true;
    // A quick choice replaces the whole selection: Boys followed by Below leaves what Below picks,
    // not both sets together. It is worked out for the section selected at the click, and picking
    // another section later doesn't redo it.
    for (const Quick& q : quick)
        if (ui::FlowButton(first, q.label, q.tip))
            app.groupWriter.chosen = editor::ChoosePupils(app.view, app.groupWriter.column, q.choice);
}

// Pupils appear in PupilOrder's order, but the flags and names are looked up by row, so sorting
// the list differently doesn't move any ticks. The chosen vector must already have an entry for
// every row.
void DrawPupilList(App& app, float scale)
{
    GroupWriterState& gw = app.groupWriter;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1 * scale));
    if (ImGui::BeginChild("##gwlist")) {
        // Measured after the padding is pushed, so it matches the tightened rows. With a 13 pixel
        // font at scale 1 a row is 13 + 2 = 15 high, the dot's radius is 2.7 and the checkbox
        // starts 10.5 from the left.
        const float rowHeight = ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y;
        const float radius = 0.18f * rowHeight;
        for (int row : app.PupilOrder()) {
            ImGui::PushID(row);
            ImVec2 start = ImGui::GetCursorScreenPos();
            int box = -1;
            const Section* s = editor::SectionFor(app.view, row, gw.column, box);
            if (s && radius >= 0.5f)
                ImGui::GetWindowDrawList()->AddCircleFilled(
                    ImVec2(start.x + 0.3f * rowHeight, start.y + 0.5f * rowHeight), radius,
                    Colour(editor::StateColour(s->state)));
            // Moves the cursor whether or not a dot was drawn, so that the checkboxes line up. The
            // dot goes straight to the draw list and takes up no layout space.
            ImGui::SetCursorScreenPos(ImVec2(start.x + 0.7f * rowHeight, start.y));
            bool chosen = gw.chosen[size_t(row)] != 0;
            std::string name = editor::ShownName(app.view.pupils[size_t(row)], app.settings.surname_first);
            if (ImGui::Checkbox(name.c_str(), &chosen))
                gw.chosen[size_t(row)] = chosen ? 1 : 0;
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

void DrawSectionChoice(App& app, float scale)
{
    GroupWriterState& gw = app.groupWriter;
    const std::vector<ReportSection>& sections = app.view.layout.sections;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Section");
    ImGui::SameLine();
    // Wide enough for the longest title it offers, so none is cut short.
    float width = 220 * scale;
    // Grid sections are left out here as they are in the list below. A title needs its own width,
    // the arrow button (one frame height) and padding on both sides: 300 + 19 + 2 * 4 = 327, which
    // beats the 220 minimum.
    for (const ReportSection& section : sections)
        if (!section.grid)
            width = std::max(width, ImGui::CalcTextSize(section.title.c_str()).x + ImGui::GetFrameHeight()
                                        + 2 * ImGui::GetStyle().FramePadding.x);
    ImGui::SetNextItemWidth(std::min(std::ceil(width), ImGui::GetContentRegionAvail().x));
    // The cast turns a negative column into a huge number, so this one test covers both ends of
    // the range and shows an empty title.
    const char* shown = size_t(gw.column) < sections.size() ? sections[size_t(gw.column)].title.c_str() : "";
    tutorial::NameNextControl("section"); // its label is hidden
    if (ui::BeginCombo("##gwsec", shown)) {
        for (size_t c = 0; c < sections.size(); c++) {
            if (sections[c].grid)
                continue;
            // Sections may share a title; the index keeps their IDs apart.
            ImGui::PushID(static_cast<int>(c));
            if (ImGui::Selectable(sections[c].title.c_str(), int(c) == gw.column))
                gw.column = static_cast<int>(c);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // Each choice goes on the line while it fits, else below, so that both
    // stay in the window however long the section titles are.
    auto radioWidth = [](const char* label) {
        return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
    };
    ui::SameLineIfFits(radioWidth("Add to the end"));
    ImGui::RadioButton("Add to the end", &gw.mode, 0);
    ui::SameLineIfFits(radioWidth("Replace"));
    ImGui::RadioButton("Replace", &gw.mode, 1);
    ui::Tooltip("Replace each chosen pupil's text in this section. (Undo puts it all back.)");
}

void Write(App& app, bool aiWording)
{
    GroupWriterState& gw = app.groupWriter;
    if (aiWording) {
        app.AiGroupWriterVariants(editor::ChosenRows(gw.chosen), gw.column, gw.text, gw.mode == 1);
        return;
    }
    // The command counts sections from 1, so column 0 is sent as "1".
    cmd::Result result = app.RunCommand("groupwriter.write",
        {{"section", std::to_string(gw.column + 1)}, {"pupils", editor::PupilNumbers(gw.chosen)}, {"text", gw.text},
            {"mode", gw.mode == 1 ? "replace" : "add"}});
    if (result.ok)
        app.SetStatus(result.text);
}

} // namespace

void App::DrawGroupWriter()
{
    if (!groupWriter.open)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    ui::Window window{"GroupWriter", &groupWriter.open, 0, ImVec2(760 * scale, 560 * scale)};
    if (!window)
        return;
    GroupWriterState& gw = groupWriter;
    editor::FollowPupils(gw.chosen, gw.students, view.pupils);
    gw.column = editor::WritableSection(view, gw.column);
    const std::vector<int> order = PupilOrder();
    // Counted before the buttons and checkboxes run, so a click shows in the heading and the Write
    // label on the next frame.
    const int chosen = static_cast<int>(std::count(gw.chosen.begin(), gw.chosen.end(), 1));

    if (ImGui::BeginChild("##gwpupils", ImVec2(230 * scale, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_ResizeX)) {
        ImGui::Text("Pupils (%d chosen)", chosen);
        DrawChoiceButtons(*this);
        ImGui::Separator();
        DrawPupilList(*this, scale);
    }
    ImGui::EndChild();
    ImGui::SameLine();

    ImGui::BeginGroup();
    DrawSectionChoice(*this, scale);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("Write with markup so it fits each pupil: [He/She], [his/her], [him/her]. The first one in a "
                       "paragraph becomes the pupil's name. Right-click a statement in the banks to add it here.");
    ImGui::PopStyleColor();

    const bool aiAllowed = AiAllowed(2);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float line = ImGui::GetFontSize() + 2 * style.FramePadding.y + style.ItemSpacing.y;
    // Leaves room below for the 120 high preview and for two lines, the preview's caption and the
    // buttons, plus a third for the AI checkbox. At scale 1 with 400 available and lines of 23,
    // the box gets 400 - 120 - 46 = 234, or 211 with the checkbox. It never goes below 80, even if
    // the rest then runs past the window. A new line of controls must be added to this sum.
    const float height = std::max(80 * scale, ImGui::GetContentRegionAvail().y - 120 * scale - (aiAllowed ? 3 : 2) * line);
    // The same face as the Section pane's text box, so markup reads alike in both.
    ImGui::PushFont(uiFonts.mono, 0);
    ImGui::InputTextMultiline("##gwtext", &gw.text, ImVec2(-FLT_MIN, height));
    ImGui::PopFont();

    const int preview = editor::PreviewPupil(gw.chosen, order);
    // A negative preview means there is no pupil to show, so the name lookup must stay behind this
    // test. The temporary string lives until the call ends, which is long enough for its c_str().
    ImGui::TextDisabled("Preview%s",
        preview < 0 ? "" : (" for " + editor::FirstName(view.pupils[size_t(preview)])).c_str());
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    // BeginChild stays first in the condition so that it is called whatever the other tests say;
    // EndChild below runs unconditionally and needs its partner.
    if (ImGui::BeginChild("##gwpreview", ImVec2(-FLT_MIN, 120 * scale), ImGuiChildFlags_Borders) && preview >= 0
        && !gw.text.empty()) {
        int box = view.LayoutBoxFor(preview, gw.column);
        MarkupContext context = markup::BuildContext(view, school, preview, box, settings.surname_first);
        ImGui::TextWrapped("%s", markup::PlainText(gw.text, context).c_str());
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();

    // A tick left in gw.aiWording counts only while AI is allowed, since the checkbox is hidden
    // otherwise. It is read before the checkbox is drawn, so a change takes effect on the next
    // frame.
    const bool aiWording = aiAllowed && gw.aiWording;
    const bool aiBusy = aiWriting.job || aiWriting.creditsBusy;
    if (aiAllowed) {
        ImGui::Checkbox("Different wording for each pupil (AI)", &gw.aiWording);
        ui::Tooltip("Asks your AI account for a version of the text in different words for each pupil, with the same "
                    "meaning, so the reports don't all read alike. One request for all of them; pupils' names aren't "
                    "sent.");
        if (aiWriting.kind == ai::WritingKind::Variants && !aiWriting.status.empty()) {
            ImGui::SameLine();
            const std::string& status = aiWriting.status;
            // Statuses starting with "Written" or "Asking" are shown in grey and all others in
            // red, so rewording those messages where they are set would change their colour here.
            bool quiet = status.rfind("Written", 0) == 0 || status.rfind("Asking", 0) == 0;
            ImVec4 colour = quiet ? style.Colors[ImGuiCol_TextDisabled] : ImVec4(0.85f, 0.2f, 0.2f, 1.0f);
            ImGui::TextColored(colour, "%s", status.c_str());
        }
    }
    // A running AI job blocks the button only for AI wording; the plain write stays available
    // meanwhile.
    const bool writing = aiWording && aiBusy;
    ImGui::BeginDisabled(chosen == 0 || gw.text.empty() || writing);
    if (ImGui::Button(writing ? "Writing...###gwwrite" : editor::WriteLabel(chosen).c_str()))
        Write(*this, aiWording);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Clear text"))
        gw.text.clear();
    ImGui::EndGroup();
}

} // namespace qv
