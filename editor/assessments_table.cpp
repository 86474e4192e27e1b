/*
 * Gathers the judgements and results of a class into a plain table and draws it with ImGui.
 * MakeAssessTable copies what it needs out of the report set, in the caller's order of pupils, and
 * counts the judgements on the way. DrawAssessTable only reads that copy and hands back the cell
 * clicked, so changing the data is left to the caller, who can use NextLevelWord to find the
 * judgement that follows.
 */
#include "editor/assessments_table.h"

#include <algorithm>
#include <cmath>

#include "editor/manager_table.h"
#include "editor/pupil_list.h"
#include "imgui.h"
#include "imgui_internal.h" // IMGUI_TABLE_MAX_COLUMNS

namespace qv::editor {

namespace {

const char* const kLevelWords[] = {"none", "below", "at", "above"};

// The cell's colour and word for an assessment: below, at, above.
ImU32 LevelColour(Assessment a)
{
    // None would fall under default and look like Above; DrawCell asks for a colour or word only
    // when there is a judgement.
    switch (a) {
    case Assessment::Below: return IM_COL32(0xD6, 0x5C, 0x3C, 255);
    case Assessment::At: return IM_COL32(0x3C, 0x96, 0xD6, 255);
    default: return IM_COL32(0x3C, 0xAA, 0x64, 255);
    }
}
const char* CellWord(Assessment a)
{
    switch (a) {
    case Assessment::Below: return "BELOW";
    case Assessment::At: return "AT";
    default: return "ABOVE";
    }
}

// A judged cell is filled and shows its result or, without one, the judgement's word. An unjudged
// cell gets only an outline, and that only when it has a result or the mouse is over it.
void DrawCell(const AssessCell& cell, ImVec2 min, ImVec2 max, bool hovered, float scale)
{
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = 3 * scale;
    const bool assessed = cell.assessment != Assessment::None;
    const char* text = cell.result.c_str();
    ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    if (assessed) {
        list->AddRectFilled(min, max, LevelColour(cell.assessment), rounding);
        ink = IM_COL32(255, 255, 255, 255);
        if (cell.result.empty())
            text = CellWord(cell.assessment);
    } else if (!cell.result.empty() || hovered) {
        list->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), rounding, 0, 1.0f);
    }
    if (!*text)
        return;
    const float width = max.x - min.x;
    // Centred, but never less than 2 pixels from the left, so a text too wide loses its end, not
    // its beginning. A text 41 wide in a cell of 100 starts at ceil(29.5), 30 pixels in.
    const float left = min.x + std::max(2.0f, std::ceil((width - ImGui::CalcTextSize(text).x) / 2));
    list->PushClipRect(min, max, true);
    list->AddText(ImVec2(left, min.y), ink, text);
    list->PopClipRect();
}

} // namespace

const char* LevelWord(int entry) { return kLevelWords[std::clamp(entry, 0, 3)]; }

const char* NextLevelWord(Assessment now)
{
    switch (now) {
    case Assessment::None: return "below";
    case Assessment::Below: return "at";
    case Assessment::At: return "above";
    default: return "none";
    }
}

AssessTable MakeAssessTable(const ReportSetView& view, const std::vector<int>& order, bool surnameFirst)
{
    AssessTable table;
    for (const ReportSection& s : view.layout.sections)
        table.titles.push_back(s.title);
    table.counts.assign(table.titles.size(), {0, 0, 0});
    for (int row : order) {
        AssessRow& r = table.rows.emplace_back();
        r.row = row;
        r.name = ShownName(view.pupils[size_t(row)], surnameFirst);
        r.cells.resize(table.titles.size());
        for (size_t c = 0; c < r.cells.size(); c++) {
            AssessCell& cell = r.cells[c];
            // SectionFor is also given cell.box to fill in. Without a section the cell keeps its
            // defaults: no judgement and no result.
            const Section* found = SectionFor(view, row, int(c), cell.box);
            if (!found)
                continue;
            const Section& s = *found;
            cell.assessment = s.assessment;
            cell.result = s.result;
            // The judgement's own number is the index into the three counts, so None must stay
            // out, and Below, At and Above have to be 0, 1 and 2.
            if (s.assessment != Assessment::None)
                table.counts[c][size_t(s.assessment)]++;
        }
    }
    return table;
}

AssessClick DrawAssessTable(const AssessTable& table, float scale)
{
    AssessClick click;
    const int columns = static_cast<int>(table.titles.size()) + 1;
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInner | ImGuiTableFlags_SizingFixedFit
        | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // The column limit is tested before BeginTable, which asserts on too many. When BeginTable
    // returns false, EndTable must not be called, hence the early return.
    if (columns > IMGUI_TABLE_MAX_COLUMNS || !ImGui::BeginTable("##assess", columns, flags))
        return click;
    SetupSectionColumns(table.titles, scale);
    ImGui::TableHeadersRow();

    const float height = ImGui::GetFontSize();
    for (const AssessRow& r : table.rows) {
        // The row here and the column below make up the identity of each button, as they all share
        // the name "cell".
        ImGui::PushID(r.row);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(r.name.c_str());
        for (size_t c = 0; c < r.cells.size(); c++) {
            const AssessCell& cell = r.cells[c];
            ImGui::TableSetColumnIndex(static_cast<int>(c) + 1);
            // No button is made here, so a click can't ask for a section the pupil lacks.
            if (cell.box < 0) {
                ImGui::TextDisabled("-");
                continue;
            }
            ImGui::PushID(static_cast<int>(c));
            // At least 1, as ImGui doesn't accept an invisible button of zero width.
            float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
            // Pressed on release, so the button let go tells which it was;
            // the keyboard's press counts as the left button's.
            if (ImGui::InvisibleButton("cell", ImVec2(width, height),
                    ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight))
                click = {r.row, cell.box, ImGui::IsMouseReleased(ImGuiMouseButton_Right)};
            ImGui::PopID();
            const bool hovered = ImGui::IsItemHovered();
            if (!cell.result.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayShort))
                ImGui::SetTooltip("Result: %s", cell.result.c_str());
            // Drawn after the button because its rectangle and hover state come from it.
            DrawCell(cell, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), hovered, scale);
        }
        ImGui::PopID();
    }

    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextDisabled("Below / at / above");
    for (size_t c = 0; c < table.counts.size(); c++) {
        ImGui::TableSetColumnIndex(static_cast<int>(c) + 1);
        ImGui::TextDisabled("%d/%d/%d", table.counts[c][0], table.counts[c][1], table.counts[c][2]);
    }
    ImGui::EndTable();
    return click;
}

} // namespace qv::editor
