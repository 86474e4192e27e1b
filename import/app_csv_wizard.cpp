// The CSV wizard: a file's columns matched to the pupil fields, a preview of
// the pupils they give, and the matches kept as named formats per school.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "import/csv_formats.h"
#include "import/pupil_fields.h"
#include "maintenance/icons.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
constexpr ImVec4 kOrange(0.85f, 0.45f, 0.1f, 1.0f);

// A column's heading and, when some row has one, its first value.
std::string ColumnLabel(const imports::Table& table, int column)
{
    // A field without a column holds -1. An index past the headings gets the same label instead of
    // reading outside the vector.
    if (column < 0 || (size_t)column >= table.headings.size()) return "(none)";
    std::string label = table.headings[column];
    for (const imports::Row& row : table.rows) {
        // Rows can be shorter than the heading row, so the length is checked before the cell is
        // read; blank cells are passed over in search of a useful example.
        if ((size_t)column >= row.size() || row[column].empty()) continue;
        const std::string& value = row[column];
        label += "   e.g. ";
        // Values of up to 28 bytes are shown whole. A 40-byte value becomes its first 26 bytes and
        // three dots, 29 in all.
        if (value.size() >= 29) {
            label += value.substr(0, 26);
            label += "...";
        } else {
            label += value;
        }
        break;
    }
    return label;
}

// Other values give null, which the preview turns into an orange question mark.
const char* PronounWord(int gender)
{
    return gender == 0 ? "he" : gender == 1 ? "she" : gender == 2 ? "they" : nullptr;
}

} // namespace

// The name is built from the licence, which is what keeps one school's formats apart from
// another's on the same computer.
std::filesystem::path App::CsvFormatsPath() const
{
    return platform::LocalFolder() / imports::CsvFormatsFileName(credentials.licence);
}

// The bytes are read both ways at the start and both tables kept, so ticking No headings later
// swaps tables without needing the file again.
void App::OpenCsvWizard(std::string bytes, const std::string& fileName)
{
    OpenCsvWizardOn(imports::ReadTable(bytes, false), imports::ReadTable(bytes, true), fileName);
}

void App::OpenCsvWizardOn(imports::Table withHeadings, imports::Table withoutHeadings, const std::string& fileName)
{
    CsvWizard& w = csvWizard;
    // Starting from a fresh state drops the previous file's matches, message and chosen format. It
    // has to come before the fields are filled in.
    w = CsvWizard();
    w.focus = true;
    w.open = true;
    w.withHeadings = std::move(withHeadings);
    w.withoutHeadings = std::move(withoutHeadings);
    w.fileName = fileName;
    std::string text;
    // If the file can't be read, as before any format has been saved, the list stays empty and the
    // columns are guessed.
    if (platform::ReadFile(CsvFormatsPath(), text)) w.formats = imports::ReadCsvFormats(text);
    for (size_t i = 0; i < w.formats.size(); i++) {
        // A format is picked unasked only at a fit of 2 and only if it expects headings; the first
        // such one wins. Otherwise chosen keeps its initial value and ApplyCsvFormat decides from
        // that.
        if (!w.formats[i].noHeadings && w.formats[i].Fit(w.withHeadings) == 2) {
            w.chosen = (int)i;
            break;
        }
    }
    ApplyCsvFormat();
}

// Rebuilds the table, matches, fits and preview from chosen and noHeadings. Call it after changing
// either of those; it overwrites matches picked by hand.
void App::ApplyCsvFormat()
{
    CsvWizard& w = csvWizard;
    if (w.chosen >= (int)w.formats.size()) w.chosen = -1;
    // A chosen format dictates the tick box. With no format, the user's own tick stands.
    if (w.chosen >= 0) w.noHeadings = w.formats[w.chosen].noHeadings;
    // The table must be settled first, since the column matches below are indexes into it.
    w.table = w.noHeadings ? w.withoutHeadings : w.withHeadings;
    w.columns = w.chosen >= 0 ? imports::ColumnsFromFormat(w.formats[w.chosen], w.table)
                              : imports::MatchPupilColumns(w.table, schoolData.forms);
    // Each format's fit, once for this file: the list shows them every
    // frame it is open.
    w.fits.clear();
    // Entry i belongs to format i, and each format is tested against the table of its own kind,
    // whichever one is on show.
    for (const imports::CsvFormat& f : w.formats) w.fits.push_back(f.Fit(f.noHeadings ? w.withoutHeadings : w.withHeadings));
    RefreshCsvPreview();
}

// Needed after any change to the table or columns, because the preview is also what Add to the
// list hands over. The genders learned from the school's present pupils are applied last, as they
// work on pupils already built.
void App::RefreshCsvPreview()
{
    CsvWizard& w = csvWizard;
    w.preview = imports::BuildPupils(w.table, w.columns, schoolData.forms);
    w.preview.ApplyLearnedGenders(imports::LearnGenders(schoolData.students));
}

// The caller's message appears only if the write succeeds. On failure the changed list stays in
// memory, so it can still be used in this wizard.
void App::WriteCsvFormatsFile(const char* done)
{
    CsvWizard& w = csvWizard;
    if (platform::WriteFileSafely(CsvFormatsPath(), imports::WriteCsvFormats(w.formats))) w.message = done;
    else w.message = "The formats couldn't be saved on this computer.";
}

void App::DrawCsvWizard()
{
    CsvWizard& w = csvWizard;
    if (!w.open) return;
    // The chosen pupils go into the import window's list, so the wizard closes along with that
    // window.
    if (!pupilImport.open) {
        w.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // A one-time request: left set, it would pull the focus back to this window on every frame.
    if (w.focus) {
        ImGui::SetNextWindowFocus();
        w.focus = false;
    }
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so the visible title can change
    // without losing its position and size.
    ui::Window window{"Import a CSV file###csvwizard", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking,
        ImVec2(std::min(viewport->Size.x * 0.95f, 1000 * scale), std::min(viewport->Size.y * 0.9f, 600 * scale))};
    if (!open) w.open = false;
    if (!window) return;

    icons::DrawBanner("excel", "Import a CSV file");
    ImGui::AlignTextToFramePadding();
    ImGui::Text("%s: %d rows", w.fileName.c_str(), (int)w.table.rows.size());
    ImGui::SameLine();
    ImGui::TextUnformatted("Format");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(260 * scale);
    const char* preview = w.chosen >= 0 ? w.formats[w.chosen].name.c_str() : "Guessed from the file";
    if (ui::BeginCombo("##format", preview)) {
        if (ImGui::Selectable("Guessed from the file", w.chosen < 0)) {
            w.chosen = -1;
            ApplyCsvFormat();
        }
        ui::Tooltip("Each column matched by its heading (the names the program knows), then by what's in it.");
        for (size_t i = 0; i < w.formats.size(); i++) {
            // A format with no recorded fit counts as 0, which greys it out. Fits of 1 can be
            // picked here though they aren't chosen on opening.
            int fit = i < w.fits.size() ? w.fits[i] : 0;
            std::string item = w.formats[i].name;
            item += imports::FitWords(fit);
            // ImGui hides what follows ## but uses it in the item's identity, so two formats with
            // the same name remain separate items.
            item += "##";
            item += std::to_string(i);
            if (ImGui::Selectable(item.c_str(), w.chosen == (int)i, fit == 0 ? ImGuiSelectableFlags_Disabled : 0)) {
                w.chosen = (int)i;
                ApplyCsvFormat();
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Checkbox("No headings: the first row is a pupil", &w.noHeadings)) {
        // The format has to be dropped first, or ApplyCsvFormat would set the box straight back to
        // that format's own value.
        w.chosen = -1;
        ApplyCsvFormat();
    }

    bool headingMatch = false;
    // A column that wasn't matched by content counts as known by its heading. Picking one by hand
    // clears byContent too, so that also stops the warning below.
    for (int f = 0; f < imports::kFieldCount; f++)
        if (w.columns.column[f] >= 0 && !w.columns.byContent[f]) headingMatch = true;
    if (!w.noHeadings && !w.table.hasHeadings && !headingMatch && !w.table.rows.empty())
        ImGui::TextColored(kOrange, "None of the first row's headings are ones the program knows. If that row is a "
                                    "pupil, tick No headings.");
    if (!w.table.message.empty()) ImGui::TextColored(kRed, "%s", w.table.message.c_str());

    const ImGuiStyle& style = ImGui::GetStyle();
    // Room kept under the two panes for two rows of controls, a line of text and the gaps between
    // them. In a very short window the panes still get four control heights.
    const float reserve = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing()
        + style.ItemSpacing.y * 2;
    const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - reserve);
    if (ImGui::BeginChild("##columns", ImVec2(ImGui::GetContentRegionAvail().x * 0.42f, height))) {
        ImGui::TextDisabled("Match each to one of the file's columns:");
        if (ImGui::BeginTable("##map", 2, ImGuiTableFlags_RowBg)) {
            ImGui::TableSetupColumn("what", ImGuiTableColumnFlags_WidthFixed, 120 * scale);
            ImGui::TableSetupColumn("column", ImGuiTableColumnFlags_WidthStretch);
            for (int f = 0; f < imports::kFieldCount; f++) {
                // Each row uses the same "##col" label, so the pushed field number is what tells
                // the combos apart.
                ImGui::PushID(f);
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(imports::kFields[f].label);
                ui::Tooltip(imports::kFields[f].description);
                ImGui::TableNextColumn();
                ImGui::SetNextItemWidth(-FLT_MIN);
                std::string shown = ColumnLabel(w.table, w.columns.column[f]);
                if (ui::BeginCombo("##col", shown.c_str(), ImGuiComboFlags_HeightLarge)) {
                    // -2 means nothing was clicked this frame, -1 means (none) was, and 0 or more
                    // is a column index. The separate -2 keeps merely opening the list from
                    // clearing the match.
                    int pick = -2;
                    if (ImGui::Selectable("(none)", w.columns.column[f] < 0)) pick = -1;
                    for (size_t c = 0; c < w.table.headings.size(); c++) {
                        std::string item = ColumnLabel(w.table, (int)c);
                        for (int other = 0; other < imports::kFieldCount; other++) {
                            // Shows which other field already uses this column, naming the first
                            // one found. It is just a note: picking the column here doesn't take
                            // it from that field, so one column can feed two.
                            if (other == f || w.columns.column[other] != (int)c) continue;
                            item += "  (";
                            item += imports::kFields[other].label;
                            item += ')';
                            break;
                        }
                        // The index keeps columns with identical headings and examples apart.
                        item += "##";
                        item += std::to_string(c);
                        if (ImGui::Selectable(item.c_str(), w.columns.column[f] == (int)c)) pick = (int)c;
                    }
                    ImGui::EndCombo();
                    if (pick != -2) {
                        // A choice by hand replaces any guess, so the mark for a guess by content
                        // goes too. Only the preview is rebuilt: ApplyCsvFormat would work the
                        // matches out afresh and lose this pick.
                        w.columns.column[f] = pick;
                        w.columns.byContent[f] = false;
                        RefreshCsvPreview();
                    }
                }
                if (w.columns.byContent[f])
                    ui::Tooltip("Matched by what's in it (its heading wasn't one the program knows): check it.");
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        const int* col = w.columns.column;
        // Wrapped: the pane is narrower than the sentences.
        auto note = [](const ImVec4& colour, const char* text) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
            ImGui::TextWrapped("%s", text);
            ImGui::PopStyleColor();
        };
        // Either column is enough to give a name, so the note appears only when both are missing.
        if (col[imports::kForename] < 0 && col[imports::kWholeName] < 0)
            note(kOrange, "Choose the forename (or whole name) column.");
        if (col[imports::kUpn] < 0) note(kOrange, "Without UPNs, importing next year's file can't update these pupils.");
        // A year column also silences this, since pupils can be placed by year group.
        if (col[imports::kClass] < 0 && col[imports::kYear] < 0)
            note(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), "No class column: choose each pupil's class in the list.");
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##preview", ImVec2(0, height))) {
        const imports::ImportedPupils& pv = w.preview;
        ImGui::Text("%d pupils", (int)pv.pupils.size());
        std::string counts;
        // Zero counts are left out: 3 without a UPN, 0 without a class and 2 placed by year read
        // "3 without a UPN.  2 placed by year group."
        auto count = [&](int n, const char* words) {
            if (n <= 0) return;
            counts += std::to_string(n);
            counts += words;
        };
        count(pv.withoutUpn, " without a UPN. ");
        count(pv.withoutClass, " without a class. ");
        count(pv.classesGuessed, " placed by year group. ");
        count(pv.pronounsGuessed, " pronouns guessed from the forename.");
        if (!counts.empty()) {
            ImGui::SameLine();
            ImGui::TextDisabled("%s", counts.c_str());
        }
        if (ImGui::BeginTable("##pv", 6, ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) {
            ImGui::TableSetupScrollFreeze(0, 1);
            for (const char* name : {"UPN", "Name", "Known as", "Pronouns", "Born", "Class"})
                ImGui::TableSetupColumn(name);
            ImGui::TableHeadersRow();
            // The table draws at most 200 rows to keep each frame short. With 350 pupils the
            // heading still says 350, and Add to the list passes on the whole preview.
            const size_t shown = std::min<size_t>(pv.pupils.size(), 200);
            for (size_t i = 0; i < shown; i++) {
                const imports::ImportedPupil& p = pv.pupils[i];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(p.upn.empty() ? "-" : p.upn.c_str());
                ImGui::TableNextColumn();
                ImGui::Text("%s %s", p.forename.c_str(), p.surname.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(p.knownAs.c_str());
                ImGui::TableNextColumn();
                if (const char* word = PronounWord(p.gender)) {
                    if (p.genderGuessed) ImGui::TextDisabled("%s (guess)", word);
                    else ImGui::TextUnformatted(word);
                } else {
                    ImGui::TextColored(kOrange, "?");
                }
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(p.dob.c_str());
                ImGui::TableNextColumn();
                // A classId of 0 stands for no class, so it is kept from matching a form. The
                // pointer is used only within this row.
                const legacy::Form* form = nullptr;
                for (const legacy::Form& f : schoolData.forms)
                    if (f.id == p.classId && p.classId != 0) form = &f;
                // Four outcomes: a form guessed from the year is greyed, a definite form is plain,
                // a class name from the file with no form shows as "? (name)", and neither gives a
                // bare question mark.
                if (form && p.classGuessed) ImGui::TextDisabled("%s (by year)", form->name.c_str());
                else if (form) ImGui::TextUnformatted(form->name.c_str());
                else if (!p.className.empty()) ImGui::TextColored(kOrange, "? (%s)", p.className.c_str());
                else ImGui::TextColored(kOrange, "?");
            }
            ImGui::EndTable();
        }
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stands outside the if, as
    // it does for the columns pane.
    ImGui::EndChild();

    if (!w.message.empty()) ImGui::TextUnformatted(w.message.c_str());
    else ImGui::TextDisabled("Formats are kept on this computer for this school.");
    ImGui::Separator();
    if (ImGui::Button("Save format...")) {
        std::string name = w.chosen >= 0 ? w.formats[w.chosen].name : std::string();
        // Starts the box with the chosen format's name, so saving again replaces it by default. A
        // name longer than the buffer is cut to fit, with its terminator.
        std::snprintf(w.saveName, sizeof w.saveName, "%s", name.c_str());
        // The popup is opened further down, beside BeginPopupModal, because ImGui needs both calls
        // at the same ID level.
        w.askSaveName = true;
    }
    ui::Tooltip("Keep these matches, to use next time (a file with the same headings opens with them).");
    ImGui::SameLine();
    // Besides greying the button, this keeps the erase below from running with an index of -1.
    ImGui::BeginDisabled(w.chosen < 0);
    if (ImGui::Button("Forget format")) {
        w.formats.erase(w.formats.begin() + w.chosen);
        // Removed at the same index to keep the two lists paired: forgetting entry 1 of three
        // moves entry 2 down to 1 in both.
        if ((size_t)w.chosen < w.fits.size()) w.fits.erase(w.fits.begin() + w.chosen);
        // The matches and preview stay as they are, since ApplyCsvFormat isn't called; just the
        // link to the forgotten format goes.
        w.chosen = -1;
        WriteCsvFormatsFile("Format forgotten.");
    }
    ImGui::EndDisabled();
    const float addWidth = ui::ButtonWidth("Add to the list"), cancelWidth = ui::ButtonWidth("Cancel");
    ImGui::SameLine();
    // Pushes the two buttons to the right edge. With 500 left, widths of 130 and 80 and a gap of
    // 8, the cursor moves by 282; in a narrow window the shift stops at 0.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX()
        + std::max(0.0f, ImGui::GetContentRegionAvail().x - addWidth - cancelWidth - style.ItemSpacing.x));
    ImGui::BeginDisabled(w.preview.pupils.empty());
    if (ImGui::Button("Add to the list")) {
        // Only the flag changes here, so the rest of this frame is still drawn and the window is
        // gone from the next one.
        w.open = false;
        AddImportedPupils(w.preview, w.fileName);
    }
    ui::Tooltip("The pupils go into the import list, to check and correct before Import.");
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) w.open = false;

    if (w.askSaveName) {
        ImGui::OpenPopup("Save format");
        w.askSaveName = false;
    }
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Save format", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("A name for these matches (the system the file came from, say):");
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(360 * scale);
        // With this flag the box returns true when Enter is pressed, not on each edit, so Enter
        // works as Save.
        bool entered = ImGui::InputText("##name", w.saveName, sizeof w.saveName, ImGuiInputTextFlags_EnterReturnsTrue);
        // Trimmed before the comparison and the save, so stray blanks around a name don't make a
        // second format.
        const std::string name = TrimBlanks(w.saveName);
        int same = -1;
        for (size_t i = 0; i < w.formats.size() && same < 0; i++)
            if (w.formats[i].name == name) same = (int)i;
        if (same >= 0) ImGui::TextDisabled("Replaces the format with this name.");
        ImGui::BeginDisabled(name.empty());
        bool save = ImGui::Button("Save");
        ImGui::EndDisabled();
        // The name is tested again because the disabled button doesn't stop Enter in the text box.
        if ((save || entered) && !name.empty()) {
            imports::CsvFormat named;
            named.name = name;
            // Built from the matches as they now stand, including those changed by hand, along
            // with the state of the headings box.
            imports::CsvFormat made = imports::MakeCsvFormat(named, w.table, w.columns, w.noHeadings);
            if (same >= 0) {
                // Replaced in place, so the other formats keep their positions; a new name goes at
                // the end. Either way the saved format becomes the chosen one.
                w.formats[same] = std::move(made);
                w.chosen = same;
            } else {
                w.formats.push_back(std::move(made));
                w.chosen = (int)w.formats.size() - 1;
            }
            std::string done = "Saved as \"";
            done += name;
            done += "\".";
            WriteCsvFormatsFile(done.c_str());
            // The list's fits follow the saved format.
            w.fits.clear();
            for (const imports::CsvFormat& f : w.formats)
                w.fits.push_back(f.Fit(f.noHeadings ? w.withoutHeadings : w.withHeadings));
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape)) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

} // namespace qv
