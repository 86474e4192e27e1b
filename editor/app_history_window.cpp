// The "History on this computer" window: every section with copies kept
// here, by report set and pupil; a copy read, seen on the page, restored,
// copied or deleted; how much is kept; and deleting all of it.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>
#include <utility>

#include "core/dock.h"
#include "core/widgets.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/protect.h"
#include "server/subjects.h"

namespace qv {

namespace {

int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

const char* StateName(int32_t state)
{
    switch (state) {
    case 0: return "not started";
    case 1: return "started";
    case 2: return "finished";
    default: return "";
    }
}

std::string ReportSetName(const App& app, int32_t id)
{
    for (const legacy::Report& r : app.schoolData.reports)
        if (r.id == id)
            return r.name;
    return "Report set " + std::to_string(id);
}

// Where a section of the history is in the open class: the last pupil row
// and report section that match, or false when it isn't there.
bool InOpenClass(const App& app, const history::SectionRef& ref, int& row, int& column)
{
    // These returns leave row and column untouched, so a caller sets them to -1 first. The report
    // set is compared first because the same pupil and subject can have copies in another set.
    if (app.view.form == 0 || ref.report != app.view.report)
        return false;
    row = column = -1;
    // A position only counts if both lists have it: the layout says which subject a column shows,
    // while the rows hold the stored sections, and the two are bounds-checked together here and
    // below.
    for (size_t r = 0; r < app.view.pupils.size() && r < app.view.rows.size(); r++) {
        if (app.view.pupils[r].student != ref.student)
            continue;
        const std::vector<ReportSection>& sections = app.view.LayoutForRow(int(r)).sections;
        for (size_t c = 0; c < sections.size() && c < app.view.rows[r].sections.size(); c++)
            if (sections[c].subject == ref.subject) {
                row = int(r);
                column = int(c);
            }
    }
    return row >= 0;
}

// Keeps three fields in step: the new section's copies replace the old list and the choice goes
// back to the first, since an index into the old list means nothing in the new one.
void ChooseSection(App& app, const history::SectionRef& ref)
{
    app.history.selected = ref;
    app.history.copies = app.LoadSectionCopies(ref.report, ref.student, ref.subject);
    app.history.selectedCopy = 0;
}

// Builds three levels from the flat list h.found: each open node goes through the list again and
// picks out its own entries, and a folded node skips that work. TreePop is called only for nodes
// that TreeNode reported open.
void DrawTree(App& app)
{
    HistoryWindowState& h = app.history;
    if (h.found.empty()) {
        ImGui::TextUnformatted("No copies on this computer yet.");
        return;
    }
    std::set<int32_t> reports;
    for (const history::SectionRef& f : h.found)
        reports.insert(f.report);
    for (int32_t report : reports) {
        // Unfolds the way to the selected section only while the node has no state of its own, so
        // one that the user folds isn't forced open again on the next frame.
        if (report == h.selected.report)
            ImGui::SetNextItemOpen(true, ImGuiCond_Once);
        // The part after ## isn't shown but counts towards the ImGui ID, so two report sets of the
        // same name stay separate nodes.
        const std::string label = ReportSetName(app, report) + "##r" + std::to_string(report);
        if (!ImGui::TreeNode(label.c_str()))
            continue;
        std::vector<std::pair<std::string, int32_t>> pupils;
        for (const history::SectionRef& f : h.found)
            if (f.report == report) {
                // Paired with the id so that two pupils of one name stay two nodes; the pairs sort
                // by name, then id. A pupil is in the list once for each section with copies,
                // hence the search for duplicates.
                std::pair<std::string, int32_t> p{app.HistoryPupilName(f.student), f.student};
                if (std::find(pupils.begin(), pupils.end(), p) == pupils.end())
                    pupils.push_back(std::move(p));
            }
        std::sort(pupils.begin(), pupils.end());
        for (const auto& [name, student] : pupils) {
            if (report == h.selected.report && student == h.selected.student)
                ImGui::SetNextItemOpen(true, ImGuiCond_Once);
            const std::string node = name + "##p" + std::to_string(report) + "_" + std::to_string(student);
            if (!ImGui::TreeNode(node.c_str()))
                continue;
            for (const history::SectionRef& f : h.found) {
                if (f.report != report || f.student != student)
                    continue;
                const std::string line = legacy::SubjectTitle(app.schoolData.subjects, f.subject) + "##s"
                    + std::to_string(f.subject);
                if (ImGui::Selectable(line.c_str(), f == h.selected))
                    ChooseSection(app, f);
            }
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
}

// An empty list stands both for nothing chosen and for a section whose copies were just deleted,
// so h.selected is read only past this check.
void DrawCopies(App& app, float s)
{
    HistoryWindowState& h = app.history;
    if (h.copies.empty()) {
        ImGui::TextUnformatted("Choose a section on the left.");
        return;
    }
    const std::string subject = legacy::SubjectTitle(app.schoolData.subjects, h.selected.subject);
    ImGui::Text("%s - %s - %s", ReportSetName(app, h.selected.report).c_str(),
        app.HistoryPupilName(h.selected.student).c_str(), subject.c_str());

    const int64_t now = Now();
    const float listHeight = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing();
    if (ImGui::BeginChild("##histlist", ImVec2(260 * s, listHeight), ImGuiChildFlags_Borders)) {
        for (size_t i = 0; i < h.copies.size(); i++) {
            std::string label = history::RelativeTime(h.copies[i].time, now);
            if (h.copies[i].from == "support")
                label += " (support)";
            label += "##" + std::to_string(i);
            if (ImGui::Selectable(label.c_str(), int(i) == h.selectedCopy))
                h.selectedCopy = int(i);
        }
    }
    ImGui::EndChild();
    ImGui::SameLine();

    // The list isn't empty here, so the upper limit is at least 0, as clamp needs; with 3 copies a
    // choice of 5 becomes 2.
    h.selectedCopy = std::clamp(h.selectedCopy, 0, int(h.copies.size()) - 1);
    // A value rather than a reference, so the text that the buttons below use doesn't depend on
    // h.copies staying as it is.
    const history::Copy copy = h.copies[size_t(h.selectedCopy)];
    int row = -1, column = -1;
    const bool inClass = InOpenClass(app, h.selected, row, column);
    if (ImGui::BeginChild("##histtext", ImVec2(0, listHeight), ImGuiChildFlags_Borders)) {
        ImGui::Text("%s, %s", history::RelativeTime(copy.time, now).c_str(), StateName(copy.state));
        if (!inClass) {
            ImGui::TextWrapped("%s", copy.text.empty() ? "(empty)" : copy.text.c_str());
            ImGui::TextDisabled("Open that report set and class to see it as it looks on the page.");
        } else {
            app.DrawSectionPreview(row, column, copy.text, copy.grade);
        }
    }
    ImGui::EndChild();

    const ImVec2 button(130 * s, 0);
    // row and column hold a real position only when inClass is true, and the && keeps
    // SectionLocked from being asked about -1.
    const bool restorable = inClass && !app.SectionLocked(row, column, false);
    ImGui::BeginDisabled(!restorable);
    if (ImGui::Button("Restore", button)) {
        app.SelectPupil(row);
        app.RestoreSectionText(row, column, copy.text, "Restored a local copy");
    }
    ImGui::EndDisabled();
    if (!inClass)
        ui::Tooltip("Open that report set and class to restore it (or Copy the text).");
    ImGui::SameLine();
    if (ImGui::Button("Copy the text", button)) {
        // With the class open the markup is worked out for this pupil; otherwise there's no row to
        // build a context from, and the stored text is copied with its markup.
        const std::string text = inClass ? markup::PlainText(copy.text, app.MakeMarkupContext(row, column)) : copy.text;
        ImGui::SetClipboardText(text.c_str());
        h.status = "Copied.";
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete these copies", ImVec2(button.x * 1.3f, 0))) {
        // This overload of remove reports failure through the error code instead of throwing. The
        // emptied list brings back the prompt to choose a section, and rescan makes
        // DrawHistoryWindow list the folder again before it next draws the tree.
        std::error_code ignored;
        std::filesystem::remove(app.SectionCopiesFile(h.selected.report, h.selected.student, h.selected.subject),
            ignored);
        h.copies.clear();
        h.rescan = true;
    }
}

// Edits a local copy of each setting and saves only when the number differs from the stored one. A
// number out of range is clamped, not refused: 1500 is stored as 999 and -1 as 0.
void DrawKeptNumbers(App& app, float s)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Copies kept of each section");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110 * s);
    int copies = app.settings.history_copies;
    if (ImGui::InputInt("##copies", &copies, 1, 10) && copies != app.settings.history_copies) {
        app.settings.history_copies = std::clamp(copies, 0, 999);
        app.SaveSettings();
    }
    ui::Tooltip("0 to 999. 0 keeps no more copies; those already kept stay until you delete them here.");

    ImGui::SameLine(0, 24 * s);
    ImGui::TextUnformatted("Undo steps kept after closing");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110 * s);
    int undo = app.settings.undo_kept;
    if (ImGui::InputInt("##undo", &undo, 10, 100) && undo != app.settings.undo_kept) {
        app.settings.undo_kept = std::clamp(undo, 0, 999);
        app.keptUndoChanged = true; // the next save rewrites or deletes undo.dat
        app.SaveSettings();
    }
    ui::Tooltip("Typing undone after the program is opened again (0 to 999; 0: undo starts afresh each time).");
}

// Only this teacher's folder and file: links inside are removed, never
// followed.
void DeleteAll(App& app)
{
    HistoryWindowState& h = app.history;
    // The same guard as the listing in DrawHistoryWindow: with no licence, neither the folder nor
    // the undo file is touched.
    if (!app.credentials.licence.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(app.HistoryFolder(), ignored);
        std::filesystem::remove(app.UserFolder() / "undo.dat", ignored);
        // The undo in memory goes with the file. Lowering the changed flag too leaves the next
        // save no pending change to write out.
        app.keptUndo.clear();
        app.keptUndoChanged = false;
    }
    h.copies.clear();
    h.rescan = true;
    h.status = "Deleted.";
}

// The window's button only raises confirmDelete. The popup is opened here because OpenPopup and
// BeginPopupModal must run under the same ID stack to mean the same popup, and lowering the flag
// at once opens it a single time.
void DrawDeleteConfirm(App& app, float s)
{
    HistoryWindowState& h = app.history;
    if (h.confirmDelete) {
        ImGui::OpenPopup("Delete the history?");
        h.confirmDelete = false;
    }
    if (!ImGui::BeginPopupModal("Delete the history?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted("Every local copy of your reports on this computer, and the undo kept between sessions, "
                           "is deleted.\nWhat's on the school server isn't affected.");
    const ImVec2 button(130 * s, 0);
    if (ImGui::Button("Delete", button)) {
        DeleteAll(app);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace

// Starts from a fresh state, so no status line, chosen copy or unanswered confirmation carries
// over from an earlier use. The copies are loaded at once, while the tree waits for the rescan
// that DrawHistoryWindow does when it's next drawn.
void App::OpenHistoryWindow(int32_t report, int32_t student, int32_t subject)
{
    history = HistoryWindowState();
    history.open = true;
    history.selected = {report, student, subject};
    history.copies = LoadSectionCopies(report, student, subject);
    history.rescan = true;
}

// The known-as name wins over the forename. An id that isn't in schoolData gives a label such as
// "Pupil 12", so that pupil's copies can still be reached in the tree.
std::string App::HistoryPupilName(int32_t id) const
{
    for (const legacy::Student& p : schoolData.students)
        if (p.id == id) {
            std::string name = p.knownas.empty() ? p.forename : p.knownas;
            name += ' ';
            name += p.surname;
            return name;
        }
    return "Pupil " + std::to_string(id);
}

void App::DrawHistoryWindow()
{
    if (!history.open)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The smaller of a share of the viewport and a scaled fixed size: at scale 1 a viewport 1000
    // wide gives 950, and one 1920 wide gives 1100. After the window has appeared, its size is the
    // user's to change.
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 1100 * s), std::min(viewport->Size.y * 0.92f, 680 * s)),
        ImGuiCond_Appearing);
    // The close button writes to this local, which reaches history.open only after the window's
    // scope has ended.
    bool open = true;
    if (ui::Window window{"History on this computer###history", &open,
            ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("clock", "History on this computer");
        // The folder is listed on request, not on every frame. The old list is emptied first, so
        // with no licence the tree shows nothing.
        if (history.rescan) {
            history.rescan = false;
            history.found.clear();
            if (!credentials.licence.empty())
                history.found = history::ListSections(HistoryFolder());
        }

        const float height = ImGui::GetContentRegionAvail().y - 3 * ImGui::GetFrameHeightWithSpacing();
        if (ImGui::BeginChild("##histtree", ImVec2(320 * s, height), ImGuiChildFlags_Borders))
            DrawTree(*this);
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##histcopies", ImVec2(0, height)))
            DrawCopies(*this, s);
        ImGui::EndChild();

        ImGui::Separator();
        DrawKeptNumbers(*this, s);
        ImGui::AlignTextToFramePadding();
        ImGui::Text("Kept for you only (%s), sealed with %s and your school password.", credentials.login.c_str(),
            platform::SealedWith());
        ImGui::SameLine();
        if (ImGui::Button("Delete all of it...", ImVec2(130 * s * 1.2f, 0)))
            history.confirmDelete = true;
        if (!history.status.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(history.status.c_str());
        }
        DrawDeleteConfirm(*this, s);
    }
    if (!open)
        history.open = false;
}

} // namespace qv
