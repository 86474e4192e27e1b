/*
 * Builds and draws a table of one class, a row per pupil and a column per section, with word
 * counts, state dots and a summary line. MakeManagerTable copies what is shown out of the view,
 * and DrawManagerTable draws that copy and returns the cell clicked. Word counts come through a
 * callback: SectionWords works one out afresh, while WordCounts remembers them from frame to frame
 * if EndFrame closes each one. A column is a place in the class layout, a box a place in the
 * pupil's own sections; the two must not be mixed.
 */
#include "editor/manager_table.h"

#include "core/widgets.h"
#include "editor/markup_context.h"
#include "editor/pupil_list.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "imgui_internal.h" // IMGUI_TABLE_MAX_COLUMNS

namespace qv::editor {

namespace {

ImU32 Colour(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// Everything of a reading's context that a field, a pronoun or a name can
// show: two contexts with the same hash read a text alike.
uint64_t ContextHash(const MarkupContext& c)
{
    // Each value is folded into the hash so far, so order counts: swapping forename and surname
    // changes it. Whatever else a reading comes to depend on has to be added here, or WordCounts
    // goes on giving the old count. std::hash promises equal results within one run only, so this
    // hash isn't one to save.
    uint64_t h = 0xCBF29CE484222325ull;
    auto text = [&h](const std::string& s) {
        h = (h ^ std::hash<std::string>{}(s)) * 0x100000001B3ull;
    };
    auto number = [&h](int64_t n) { h = (h ^ uint64_t(n)) * 0x100000001B3ull; };
    if (const ReportPupil* p = c.pupil) {
        for (const std::string* s : {&p->forename, &p->knownAs, &p->surname, &p->upn, &p->dob})
            text(*s);
        number(p->gender);
    } else {
        number(-1);
    }
    for (const std::string* s : {&c.subject, &c.language, &c.country, &c.className, &c.year, &c.reportName, &c.school,
             &c.head, &c.deputy, &c.reportDate})
        text(*s);
    for (const std::string& t : c.teachers)
        text(t);
    number(int64_t(c.teachers.size()));
    number(c.surnameFirst);
    number(c.sessions);
    for (int32_t n : {c.attendance.attended, c.attendance.late, c.attendance.unauthorised, c.attendance.total})
        number(n);
    return h;
}

const char* AssessmentWord(Assessment a)
{
    switch (a) {
    case Assessment::Below: return "BELOW";
    case Assessment::At: return "AT";
    case Assessment::Above: return "ABOVE";
    default: return "";
    }
}

} // namespace

std::string ColumnHeading(const std::string& title)
{
    // Lengths are in bytes: "Geography" stays whole, while "Mathematics" (11) becomes "Mathemati"
    // and an ellipsis.
    if (title.size() <= 10)
        return title;
    size_t cut = 9;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to that
    // character's first byte rather than split it.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
        cut--;
    return title.substr(0, cut) + "\xE2\x80\xA6";
}

const Section* SectionFor(const ReportSetView& view, int row, int column, int& box)
{
    const std::vector<Section>& sections = view.rows[size_t(row)].sections;
    // box is -1 whenever null is returned; row itself isn't checked and must be valid. The pointer
    // leads into view and lasts only while its sections stay as they are.
    box = view.LayoutBoxFor(row, column);
    if (box < 0 || size_t(box) >= sections.size()) {
        box = -1;
        return nullptr;
    }
    return &sections[size_t(box)];
}

void SetupSectionColumns(const std::vector<std::string>& titles, float scale)
{
    // ImGui wants columns declared after BeginTable and before the first row. The pupil column and
    // the heading row stay in view while the rest scrolls.
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("Pupil", ImGuiTableColumnFlags_WidthFixed, 170 * scale);
    for (size_t c = 0; c < titles.size(); c++) {
        // The column's index keeps two headings of one title apart.
        std::string heading = ColumnHeading(titles[c]);
        heading += "##";
        heading += std::to_string(c);
        ImGui::TableSetupColumn(heading.c_str(), ImGuiTableColumnFlags_WidthFixed, 74 * scale);
    }
}

int SectionWords(const ReportSetView& view, const SchoolInfo& school, int row, int box, bool surnameFirst)
{
    const Section& s = view.rows[size_t(row)].sections[size_t(box)];
    if (s.text.empty() || view.IsGridSection(row, box))
        return 0;
    return markup::CountWords(markup::BuildRuns(s.text, markup::BuildContext(view, school, row, box, surnameFirst)));
}

int WordCounts::Count(const ReportSetView& view, const SchoolInfo& school, int row, int box, bool surnameFirst)
{
    const Section& s = view.rows[size_t(row)].sections[size_t(box)];
    if (s.text.empty() || view.IsGridSection(row, box))
        return 0;
    MarkupContext context = markup::BuildContext(view, school, row, box, surnameFirst);
    // The key holds what the count depends on, not row and box, so an edited text or changed pupil
    // details miss the old entry and are counted anew. The context is still built on each call; a
    // hit saves only the runs and the counting.
    Key key{std::hash<std::string>{}(s.text), ContextHash(context)};
    if (auto now = used_.find(key); now != used_.end())
        return now->second;
    auto before = kept_.find(key);
    int words = before != kept_.end() ? before->second : markup::CountWords(markup::BuildRuns(s.text, context));
    used_.emplace(key, words);
    return words;
}

void WordCounts::EndFrame()
{
    // Counts asked for in this frame become kept_, and the others are dropped. Calling this twice
    // with no counts between empties both maps.
    kept_.swap(used_);
    used_.clear();
}

ManagerTable MakeManagerTable(const ReportSetView& view, const std::vector<int>& order, bool surnameFirst,
    const std::function<int(int row, int box)>& words)
{
    ManagerTable table;
    for (const ReportSection& s : view.layout.sections)
        table.titles.push_back(s.title);
    table.rows.reserve(order.size());
    for (int row : order) {
        ManagerRow& r = table.rows.emplace_back();
        r.row = row;
        r.name = ShownName(view.pupils[size_t(row)], surnameFirst);
        r.cells.resize(table.titles.size());
        for (size_t c = 0; c < r.cells.size(); c++) {
            ManagerCell& cell = r.cells[c];
            // cell.box gets -1 when the pupil lacks the section; DrawManagerTable shows that as
            // "-", and the cell stays out of both totals.
            const Section* found = SectionFor(view, row, int(c), cell.box);
            if (!found)
                continue;
            const Section& s = *found;
            cell.state = s.state;
            cell.assessment = s.assessment;
            cell.words = words(row, cell.box);
            table.sections++;
            if (s.state == SectionState::Finished) {
                r.finished++;
                table.finished++;
            }
        }
    }
    return table;
}

std::string ManagerSummary(const std::string& className, int pupils, const ManagerTable& table)
{
    // Avoids dividing by zero when there are no sections, and rounds down: 2 of 3 gives 66, and
    // 100 appears only when all are finished.
    int percent = table.sections == 0 ? 0 : table.finished * 100 / table.sections;
    return className + "  -  " + std::to_string(pupils) + " pupils  -  " + std::to_string(table.finished) + " of "
        + std::to_string(table.sections) + " sections finished (" + std::to_string(percent) + "%)";
}

std::string ManagerCellTip(const std::string& name, const std::string& title, const ManagerCell& cell)
{
    std::string assessed = AssessmentWord(cell.assessment);
    return name + " - " + title + "\n" + StateName(cell.state) + ", " + std::to_string(cell.words) + " words"
        + (assessed.empty() ? "" : ", " + assessed);
}

bool RefreshButton(const char* label)
{
    bool clicked = ImGui::SmallButton(label);
    ui::Tooltip("Fetch what the other teachers have written since (your own changes are saved first).");
    return clicked;
}

void RefreshedLabel(const std::string& refreshedAt)
{
    if (refreshedAt.empty())
        return;
    // Reached only with a time to show, since SameLine would otherwise pull the next item up
    // beside the last.
    ImGui::SameLine();
    ImGui::TextDisabled("updated %s", refreshedAt.c_str());
}

ManagerClick DrawManagerTable(const ManagerTable& table, int currentPupil, int currentSection, float scale)
{
    ManagerClick click;
    const int columns = static_cast<int>(table.titles.size()) + 2;
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInner | ImGuiTableFlags_SizingFixedFit
        | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // EndTable may only follow a BeginTable that returned true, so both cases leave before it with
    // the default click.
    if (columns > IMGUI_TABLE_MAX_COLUMNS || !ImGui::BeginTable("##manager", columns, flags))
        return click;
    SetupSectionColumns(table.titles, scale);
    ImGui::TableSetupColumn("Done", ImGuiTableColumnFlags_WidthFixed, 56 * scale);

    // The heading row by hand, so that a cut title shows whole on hover.
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int c = 0; c < columns; c++) {
        if (!ImGui::TableSetColumnIndex(c))
            continue;
        ImGui::TableHeader(ImGui::TableGetColumnName(c));
        if (c >= 1 && c <= static_cast<int>(table.titles.size()) && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
            ImGui::SetTooltip("%s", table.titles[size_t(c - 1)].c_str());
    }

    const float font = ImGui::GetFontSize();
    const float radius = 0.3f * font;
    // The clipper has only the rows in view submitted and takes them to be of one height, so no
    // row may grow taller than the others.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(table.rows.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const ManagerRow& r = table.rows[size_t(i)];
            // The id is the pupil's row in the class, not the place in the display order, so
            // pupils of one name stay apart and a new order keeps their ids.
            ImGui::PushID(r.row);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            if (ImGui::Selectable(r.name.c_str(), r.row == currentPupil))
                click = {r.row, -1};
            for (size_t c = 0; c < r.cells.size(); c++) {
                const ManagerCell& cell = r.cells[c];
                ImGui::TableSetColumnIndex(static_cast<int>(c) + 1);
                if (cell.box < 0) {
                    ImGui::TextDisabled("-");
                    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
                        ImGui::SetTooltip("Not in this pupil's own layout.");
                    continue;
                }
                // Two cells of a row can show the same number, which is the Selectable's label, so
                // the column has to be part of the id. Cells without a section leave before this
                // push, which keeps it matched with its PopID.
                ImGui::PushID(static_cast<int>(c));
                std::string words = std::to_string(cell.words);
                if (ImGui::Selectable(words.c_str(), r.row == currentPupil && cell.box == currentSection))
                    click = {r.row, cell.box};
                ImGui::PopID();
                // The dot goes straight to the draw list and adds no item, so the hover test after
                // it still asks about the Selectable.
                ImVec2 min = ImGui::GetItemRectMin();
                if (radius >= 0.5f)
                    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(min.x + 60 * scale, min.y + font * 0.5f),
                        radius, Colour(StateColour(cell.state)));
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayShort))
                    ImGui::SetTooltip("%s", ManagerCellTip(r.name, table.titles[c], cell).c_str());
            }
            ImGui::TableSetColumnIndex(columns - 1);
            ImGui::Text("%d/%d", r.finished, static_cast<int>(table.titles.size()));
            ImGui::PopID();
        }
    ImGui::EndTable();
    return click;
}

} // namespace qv::editor
