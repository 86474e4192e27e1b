// "Layout designer": a layout's name, orientation and entries, the chosen
// entry's fields, its preview, and saving it to the school.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "layout/grid.h"
#include "layout/layout_editor.h"
#include "layout/page_settings.h"
#include "maintenance/icons.h"
#include "platform/host.h"
#include "server/subjects.h"

namespace qv {

namespace {

// Splits grid text into rows of cells for the Cells field. "a\tb\r\nc" gives {a, b} and {c}:
// "\r\n" counts as one break, as does a lone "\r" or "\n". Empty text gives one empty row, and
// rows may differ in length until the caller resizes them.
std::vector<std::vector<std::string>> ReadCells(const std::string& text)
{
    std::vector<std::vector<std::string>> rows(1);
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            rows.emplace_back();
        } else if (c == '\t') {
            rows.back().emplace_back();
        } else {
            if (rows.back().empty())
                rows.back().emplace_back();
            rows.back().back() += c;
        }
    }
    return rows;
}

// 0xFF8000 becomes 1, 0.502 and 0: red sits in the highest of the three bytes, and bits above it
// are ignored. Alpha is always 1.
ImVec4 Colour(uint32_t rgb)
{
    return ImVec4(float((rgb >> 16) & 0xFF) / 255, float((rgb >> 8) & 0xFF) / 255, float(rgb & 0xFF) / 255, 1);
}

uint32_t Rgb(const float c[3])
{
    // Clamping keeps a component from spilling into the next one's bits. The cast cuts off the
    // fraction, so adding 0.5 rounds: 0.5 gives 127.5, then 128.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

bool ColourField(const char* label, uint32_t& rgb)
{
    const ImVec4 v = Colour(rgb);
    float c[3] = {v.x, v.y, v.z};
    if (!ImGui::ColorEdit3(label, c, ImGuiColorEditFlags_NoInputs))
        return false;
    rgb = Rgb(c);
    return true;
}

} // namespace

// Draws the fields EntryFields names for this entry and stores edits straight in it. A frame reads
// a field's text, draws it and writes back only when a widget reports a change, so merely looking
// at an entry doesn't rewrite it.
void App::DrawLayoutEntryFields(layout::Entry& entry)
{
    LayoutEditorState& e = layoutEditor;
    for (const layout::FieldSpec& f : layout::EntryFields(entry, e.advanced)) {
        // Labels may repeat between fields, so the index keeps ImGui's ids apart. The cases leave
        // by break, which brings them to the PopID below.
        ImGui::PushID(int(f.index));
        const char* label = f.label.c_str();
        switch (f.type) {
        case layout::FieldType::Number:
        case layout::FieldType::Lines: {
            int value = entry.Int(f.index);
            if (ImGui::InputInt(label, &value))
                entry.SetInt(f.index, value);
            // 45 is 4.5 mm, -3 is three lines and 0 sets no limit, so negative input has to stay
            // allowed here.
            if (f.type == layout::FieldType::Lines)
                ui::Tooltip("Tenths of a millimetre; below 0, that many lines; 0 for no limit.");
            break;
        }
        case layout::FieldType::Box: {
            static const char* kBoxes[] = {"None", "Square", "Round"};
            int value = std::clamp(entry.Int(f.index), 0, 2);
            if (ui::Combo(label, &value, kBoxes, 3))
                entry.SetInt(f.index, value);
            break;
        }
        case layout::FieldType::Subject: {
            const int32_t id = entry.Int(f.index);
            const std::string shown = id == 0 ? std::string("(none)") : legacy::SubjectTitle(schoolData.subjects, id);
            if (ui::BeginCombo(label, shown.c_str())) {
                for (const legacy::Subject& s : schoolData.subjects) {
                    // Subjects whose name starts with "!" aren't offered, except the one this
                    // entry already uses, which stays in the list as the selected one.
                    if (s.name.starts_with("!") && s.id != id)
                        continue;
                    ImGui::PushID(s.id);
                    if (ImGui::Selectable(legacy::SubjectTitle(schoolData.subjects, s.id).c_str(), s.id == id))
                        entry.SetInt(f.index, s.id);
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            break;
        }
        case layout::FieldType::Text:
        case layout::FieldType::Settings: {
            std::string text = entry.Text(f.index);
            if (ImGui::InputTextMultiline(label, &text, ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 4)))
                entry.SetText(f.index, text);
            break;
        }
        case layout::FieldType::Template: {
            const std::vector<layout::GridTemplate>& templates = layout::GridTemplates();
            // The field counts templates from 1: 3 shows templates[2]. 0 and numbers outside the
            // list show as "By the subject's title", and picking that clears the field instead of
            // storing a number.
            const int value = entry.Int(f.index);
            const char* shown = value >= 1 && value <= int(templates.size()) ? templates[size_t(value - 1)].name.c_str()
                                                                              : "By the subject's title";
            if (ui::BeginCombo(label, shown)) {
                if (ImGui::Selectable("By the subject's title", value == 0))
                    entry.Set(f.index, "");
                for (size_t i = 0; i < templates.size(); i++)
                    if (ImGui::Selectable(templates[i].name.c_str(), value == int(i + 1)))
                        entry.SetInt(f.index, int64_t(i + 1));
                ImGui::EndCombo();
            }
            break;
        }
        case layout::FieldType::Grid: {
            layout::GridSettings g = layout::ParseGridSettings(entry.Text(f.index));
            bool changed = false;
            const std::vector<std::string> names = layout::GridStyleNames();
            if (ui::BeginCombo("Style", names[size_t(g.style)].c_str())) {
                for (size_t i = 0; i < names.size(); i++)
                    if (ImGui::Selectable(names[i].c_str(), g.style == int(i))) {
                        g.style = int32_t(i);
                        changed = true;
                    }
                ImGui::EndCombo();
            }
            // The |= keeps calling the widgets after a change; a short-circuiting || would leave
            // the rest undrawn for that frame.
            changed |= ImGui::InputInt("Columns", &g.columns);
            changed |= ImGui::InputInt("Rows", &g.rows);
            changed |= ImGui::InputInt("Outer gap", &g.outerGap);
            changed |= ImGui::InputInt("Inner gap", &g.innerGap);
            changed |= ImGui::InputInt("Line width", &g.lineWidth);
            changed |= ColourField("Lines", g.lineColour);
            ImGui::SameLine();
            changed |= ColourField("Headings", g.headingsColour);
            ImGui::SameLine();
            changed |= ColourField("Cells", g.cellsColour);
            changed |= ImGui::Checkbox("Fit pictures", &g.fitPictures);
            // Clamped before formatting, so a typed 0 columns is stored as 1 and 80 as 50. The
            // Cells table is built from the stored numbers.
            g.columns = std::clamp(g.columns, 1, 50);
            g.rows = std::clamp(g.rows, 1, 100);
            if (changed)
                entry.SetText(f.index, layout::FormatGridSettings(g));
            if (ui::BeginCombo("From template", "Choose...")) {
                for (const layout::GridTemplate& t : layout::GridTemplates())
                    if (ImGui::Selectable(t.name.c_str())) {
                        // A template fills two fields: the settings here and the cells in the
                        // field right after. The Cells case relies on the same order when it reads
                        // index - 1.
                        entry.SetText(f.index, layout::FormatGridSettings(layout::TemplateGridSettings(t)));
                        entry.SetText(f.index + 1, t.cells);
                    }
                ImGui::EndCombo();
            }
            break;
        }
        case layout::FieldType::Cells: {
            const layout::GridSettings g = layout::ParseGridSettings(entry.Text(f.index - 1));
            std::vector<std::vector<std::string>> rows = ReadCells(entry.Text(f.index));
            // Fitted to the grid's size for drawing. With five stored rows and Rows at 3, the last
            // two stay in the text until a cell is edited; then the three shown replace it.
            rows.resize(size_t(g.rows));
            bool changed = false;
            ImGui::TextUnformatted(label);
            if (ImGui::BeginTable("##cells", g.columns, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingStretchSame)) {
                for (size_t r = 0; r < rows.size(); r++) {
                    rows[r].resize(size_t(g.columns));
                    ImGui::TableNextRow();
                    for (size_t c = 0; c < rows[r].size(); c++) {
                        ImGui::TableNextColumn();
                        // One number per cell: row 2, column 3 gives 2003. The numbers stay unique
                        // up to 1000 columns.
                        ImGui::PushID(int(r * 1000 + c));
                        ImGui::SetNextItemWidth(-FLT_MIN);
                        changed |= ImGui::InputText("##cell", &rows[r][c]);
                        ImGui::PopID();
                    }
                }
                ImGui::EndTable();
            }
            if (changed)
                entry.SetText(f.index, layout::FormatGridCells(rows));
            break;
        }
        case layout::FieldType::Commands: {
            for (const std::string& line : layout::SurfaceHelpLines())
                ImGui::TextDisabled("%s", line.c_str());
            std::string text = entry.Text(f.index);
            if (ImGui::InputTextMultiline(label, &text, ImVec2(-FLT_MIN, ImGui::GetTextLineHeight() * 10)))
                entry.SetText(f.index, text);
            break;
        }
        }
        ImGui::PopID();
    }
}

// Draws the designer for one frame. The local open collects wishes to close, from the title bar or
// Cancel; unsaved changes turn it back to true until the popup is answered, and its value at the
// end decides whether the state is thrown away.
void App::DrawLayoutEditor()
{
    LayoutEditorState& e = layoutEditor;
    if (!e.open)
        return;
    // Signing out or going offline closes the window without the question below. Only open is
    // cleared here; the edits stay in the state.
    if (!IsAdministrator()) {
        e.open = false;
        return;
    }
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(viewport->Size.x * 0.92f, viewport->Size.y * 0.9f), ImGuiCond_Appearing);
    bool open = true;
    std::string title = layout::EditorUnsaved(e) ? "Layout designer *" : "Layout designer";
    // ImGui takes the window's id from the part after "###", so the star can come and go without
    // making it a new window.
    title += "###layouteditor";
    if (dock::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("profiles", "Layout designer");
        ImGui::SetNextItemWidth(240 * g);
        ImGui::InputText("Name", &e.name);
        ImGui::SameLine();
        ImGui::Checkbox("Landscape", &e.landscape);
        ImGui::SameLine();
        bool advanced = e.advanced;
        ImGui::BeginDisabled(e.advanced);
        // The box ticks a copy, so e.advanced is still false when MakeAdvanced is called to
        // convert the layout.
        if (ImGui::Checkbox("Advanced", &advanced) && advanced)
            layout::MakeAdvanced(e, schoolData.subjects);
        ImGui::EndDisabled();
        ui::Tooltip("An advanced layout lists every part of the page; a layout can't go back to normal.");
        if (!e.advanced) {
            ImGui::SameLine();
            static const char* kBoxes[] = {"No boxes", "Square boxes", "Round boxes"};
            int box = std::clamp(e.normal.box, 0, 2);
            ImGui::SetNextItemWidth(140 * g);
            if (ui::Combo("##boxes", &box, kBoxes, 3))
                e.normal.box = box;
        }

        const ImGuiStyle& style = ImGui::GetStyle();
        const float below = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing() + style.ItemSpacing.y;
        const ImVec2 room = ImGui::GetContentRegionAvail();
        const float height = std::max(room.y - below, 100 * g);
        // Fetched after the Advanced box, so the panes work on the entries as a conversion left
        // them.
        std::vector<layout::Entry>& entries = layout::EditorEntries(e);

        // The entries.
        if (ImGui::BeginChild("##entries", ImVec2(230 * g, height), ImGuiChildFlags_Borders)) {
            static int adding = 0;
            const std::vector<layout::EntryKind>& kinds = layout::EntryKinds(e.advanced);
            // The choice outlives the frame, while normal and advanced layouts may offer different
            // kinds, so the index is brought back into range before it is used.
            adding = std::clamp(adding, 0, int(kinds.size()) - 1);
            ImGui::SetNextItemWidth(-ImGui::CalcTextSize("Add").x - style.FramePadding.x * 2 - style.ItemSpacing.x);
            if (ui::BeginCombo("##kind", kinds[size_t(adding)].label.c_str())) {
                for (size_t i = 0; i < kinds.size(); i++)
                    if (ImGui::Selectable(kinds[i].label.c_str(), adding == int(i)))
                        adding = int(i);
                ImGui::EndCombo();
            }
            ImGui::SameLine();
            if (ImGui::Button("Add")) {
                // The new entry goes in after the selected one, or at the end without one: with
                // five entries and 2 selected it lands at 3, and the old 3 becomes 4.
                const int at = e.selected >= 0 && e.selected < int(entries.size()) ? e.selected + 1 : int(entries.size());
                entries.insert(entries.begin() + at, layout::NewEntry(kinds[size_t(adding)].code, e.advanced, 0));
                e.selected = at;
                e.selectionChanged = true;
            }
            const bool chosen = e.selected >= 0 && e.selected < int(entries.size());
            ImGui::BeginDisabled(!chosen);
            if (ImGui::ArrowButton("##up", ImGuiDir_Up) && layout::MoveEntry(entries, e.selected, e.selected - 1))
                e.selected--;
            ImGui::SameLine();
            if (ImGui::ArrowButton("##down", ImGuiDir_Down) && layout::MoveEntry(entries, e.selected, e.selected + 1))
                e.selected++;
            ImGui::SameLine();
            if (ImGui::Button("Delete") && chosen) {
                entries.erase(entries.begin() + e.selected);
                // The same index now holds the following entry, which becomes the selected one.
                // Deleting the last of three gives min(2, 1) = 1; deleting a lone entry gives -1,
                // nothing selected.
                e.selected = std::min(e.selected, int(entries.size()) - 1);
                e.selectionChanged = true;
            }
            ImGui::EndDisabled();
            ImGui::Separator();
            for (size_t i = 0; i < entries.size(); i++) {
                // Entries may have equal labels and their boxes share "##on", so the index keeps
                // them apart.
                ImGui::PushID(int(i));
                ImGui::Checkbox("##on", &entries[i].on);
                ImGui::SameLine();
                std::string label = layout::EntryLabel(entries[i], e.advanced);
                const std::vector<layout::FieldSpec> fields = layout::EntryFields(entries[i], e.advanced);
                // The label carries the titles of the subjects its entry uses, so that entries of
                // one kind can be told apart; a subject of 0 adds nothing.
                for (const layout::FieldSpec& f : fields)
                    if (f.type == layout::FieldType::Subject && entries[i].Int(f.index) != 0) {
                        label += ": ";
                        label += legacy::SubjectTitle(schoolData.subjects, entries[i].Int(f.index));
                    }
                if (ImGui::Selectable(label.c_str(), e.selected == int(i))) {
                    e.selected = int(i);
                    e.selectionChanged = true;
                }
                ImGui::PopID();
            }
        }
        ImGui::EndChild();
        ImGui::SameLine();

        // The chosen entry's fields.
        if (ImGui::BeginChild("##fields", ImVec2(330 * g, height), ImGuiChildFlags_Borders)) {
            if (e.selected >= 0 && e.selected < int(entries.size())) {
                ImGui::TextUnformatted(layout::EntryLabel(entries[size_t(e.selected)], e.advanced).c_str());
                ImGui::Separator();
                ImGui::PushItemWidth(150 * g);
                DrawLayoutEntryFields(entries[size_t(e.selected)]);
                ImGui::PopItemWidth();
            } else {
                ImGui::TextDisabled("Choose an entry to change it.");
            }
        }
        ImGui::EndChild();
        e.selectionChanged = false;
        ImGui::SameLine();

        // The preview.
        if (ImGui::BeginChild("##layoutpreview", ImVec2(0, height), ImGuiChildFlags_Borders)) {
            // Built from the same section list that Save uploads, so the preview shows unsaved
            // edits too.
            const std::vector<page::Part> parts =
                layout::LayoutParts(layout::EditorSectionList(e), e.advanced, schoolData.subjects);
            page::Style school = page::StyleFromSettings(schoolData.details.variables);
            school.grades = legacy::ParseFlaggedLines(schoolData.details.grades);
            DrawLayoutPreview(parts, school);
        }
        ImGui::EndChild();

        if (ImGui::Button("Page settings..."))
            OpenLayoutPageSettings();
        ImGui::SameLine();
        // Held back while a save is on its way: a new layout still has number 0 until the reply,
        // and a second upload would go out as another new one.
        ImGui::BeginDisabled(e.busy);
        // The message may come at once, as for an empty name, or later with the server's reply.
        if (ImGui::Button("Save"))
            SaveLayoutEditor([this](bool, const std::string& message) { layoutEditor.message = message; });
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            open = false;
        if (!e.message.empty())
            ImGui::TextWrapped("%s", e.message.c_str());
    }
    dock::End();
    // Closing with changes Save hasn't sent asks first.
    static constexpr const char* kDrop = "Drop the changes?###layoutdrop";
    // The popup is opened after the window has ended, at the level where BeginPopupModal looks for
    // it, because ImGui's popup ids depend on that level. Setting open back to true keeps the
    // window and the edits.
    if (!open && layout::EditorUnsaved(e)) {
        ImGui::OpenPopup(kDrop);
        open = true;
    }
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(kDrop, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("The changes to this layout aren't saved.");
        // This comes after the check above, so open stays false and the state is cleared in the
        // same frame. Handled earlier, the check would ask again.
        if (ImGui::Button("Drop the changes", ImVec2(150 * g, 0))) {
            open = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Keep editing", ImVec2(150 * g, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (!open) {
        // Closing throws away the rest of the editor's state, edits and message included, but
        // current outlives it.
        const int32_t current = e.current;
        e = LayoutEditorState();
        e.current = current;
    }
}

} // namespace qv
