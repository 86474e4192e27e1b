// The Attendance window: the current report set's attendance for every
// pupil of the classes the teacher may open, typed, set for all at once or
// read from a CSV, then saved a pupil at a time (import/app_attendance_save.cpp).
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "import/figures_csv.h"
#include "import/text_table.h"
#include "maintenance/icons.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"

namespace qv {

namespace {
// The rows and the message of one reading, carried from the function that reads to the one that
// applies.
struct AttendanceRead {
    std::vector<imports::AttendanceRow> rows;
    std::string error;
};
} // namespace

namespace {

constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);

// Null when no class has the id, so callers test it before taking the name. The pointer leads into
// data.forms and holds only while that list stays unchanged.
const legacy::Form* FindForm(const SchoolData& data, int32_t id)
{
    for (const legacy::Form& f : data.forms)
        if (f.id == id) return &f;
    return nullptr;
}

// A figure's field; what is typed below 0 becomes 0.
void FigureField(int32_t& value)
{
    // Moves to the next column by itself, so four calls in a row fill four columns.
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The fields share the label "##v"; the figure's address is what makes their ids differ within
    // a row.
    ImGui::PushID(&value);
    int v = value;
    // Raised to 0 only on an edit: a negative figure that was loaded is shown as it is until
    // someone types over it.
    if (ImGui::InputInt("##v", &v, 0, 0)) value = std::max(v, 0);
    ImGui::PopID();
}

} // namespace

void App::OpenAttendance()
{
    if (!signedIn) {
        SetStatus("Attendance is kept on the school server: sign in to the school.");
        return;
    }
    const int32_t current = schoolData.details.report;
    // Three things must hold: the view isn't a past one, it shows the current set, and the loaded
    // data belongs to that set. Otherwise the documents gathered below would not be the current
    // figures.
    if (view.past || view.report != current || schoolData.loadedReport != current) {
        SetStatus("Attendance can only be changed for the current report set.");
        return;
    }
    // Starts from a fresh state, which drops the edits, the message and the dialog flags of the
    // last opening.
    attendance = AttendanceWindow();
    attendance.open = true;
    attendance.classFilter = view.form; // "all classes" and "not in a class" list every class
    // A pupil without a document for this set gets no entry here; the table adds a default one to
    // the edited figures when it draws that row.
    for (const legacy::Document& d : schoolData.documents)
        if (d.report_id == current) attendance.saved[d.student_id] = {d.attended, d.late, d.unauthorised, d.total};
    // Both maps start out equal. Typing, the set-for-all dialog and the CSV import then write to
    // edited, and saved stays as the figures to compare with.
    attendance.edited = attendance.saved;
}

std::vector<const legacy::Student*> App::AttendancePupils() const
{
    // Above 0 the filter is the id of one class. At 0 or below it takes the pupils of each class
    // that MayOpenClass allows for the current set.
    const int32_t filter = attendance.classFilter;
    const int32_t current = schoolData.details.report;
    return attendance::ListPupils(schoolData.students, settings.surname_first, [&](const legacy::Student& s) {
        return filter <= 0 ? MayOpenClass(s.form_id, current) : s.form_id == filter;
    });
}

void App::ImportAttendanceCsv()
{
    // The assessments import uses the same job, so a file still being read there holds up this
    // import too.
    if (importRead.Busy()) {
        attendance.message = kStillReading;
        return;
    }
    const std::string path = platform::OpenFileDialog("Import attendance", "CSV files", "csv;txt");
    if (path.empty()) return;
    const std::u8string name = PathFromUtf8(path).filename().u8string();
    // The job reads and parses from its own copy of the path. The window's message and figures are
    // touched by the functions it returns and by the message callback.
    importRead.Start("Reading " + std::string(name.begin(), name.end()) + "...",
        [this, path](const std::atomic<bool>&) -> FileReadJob::Apply {
            std::string bytes;
            const platform::ReadOutcome outcome = platform::ReadFileUpTo(PathFromUtf8(path), imports::kMostImportBytes, bytes);
            if (outcome == platform::ReadOutcome::TooLarge)
                return [this] { ApplyAttendanceRows({}, imports::kImportTooLarge); };
            if (outcome != platform::ReadOutcome::Read) {
                return [this] {
                    attendance.message = "The file couldn't be opened. Is it open in another program, such as Excel?";
                };
            }
            auto read = std::make_shared<AttendanceRead>();
            read->rows = imports::ReadAttendanceCsv(bytes, &read->error);
            return [this, read] { ApplyAttendanceRows(read->rows, read->error); };
        },
        [this](const std::string& message) { attendance.message = message; }, [wake = wake] { wake.Wake(); });
}

// Parses and applies bytes already in hand, without dialog or job.
void App::ReadAttendanceBytes(const std::string& bytes)
{
    std::string error;
    const std::vector<imports::AttendanceRow> rows = imports::ReadAttendanceCsv(bytes, &error);
    ApplyAttendanceRows(rows, error);
}

void App::ApplyAttendanceRows(const std::vector<imports::AttendanceRow>& rows, const std::string& error)
{
    // Without rows the edited figures stay untouched, and the parser's message says why.
    if (rows.empty()) {
        attendance.message = error;
        return;
    }
    // Looked up when the rows are applied, not when the file was chosen, so the permission test
    // goes by the set that is current now.
    const int32_t current = schoolData.details.report;
    // The rows go into the edited figures, as if typed. Nothing is sent to the server until Save
    // is pressed, and closing without saving drops them.
    attendance::CsvCounts counts = attendance::ApplyCsvRows(rows, schoolData.students, attendance.classFilter,
        [&](int32_t form) { return MayOpenClass(form, current); }, attendance.edited);
    attendance.message = attendance::CsvMessage(counts);
}

void App::DrawAttendanceWindow()
{
    AttendanceWindow& w = attendance;
    if (!w.open) return;
    // Being signed out closes the window before anything is drawn, without the question about
    // unsaved figures.
    if (!signedIn) {
        w.open = false;
        return;
    }
    // The pixel sizes below are meant for a scale of 1 and are used as they are when there is no
    // host.
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred on the main viewport each time the window appears; after that it stays where the
    // user drags it.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool open = true;
    // Gathers the requests to close from the title bar, the Close button and "Don't save". w.open
    // is cleared only at the end, once the window's scope has ended.
    bool closeAsked = false;
    {
        ui::Window window{"Attendance###attendance", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking,
            ImVec2(std::min(viewport->Size.x * 0.95f, 900 * scale), std::min(viewport->Size.y * 0.9f, 600 * scale))};
        closeAsked = !open;
        if (window) {
            const int32_t current = schoolData.details.report;
            // Listed before the class box is drawn, so a class picked there fills the table from
            // the next frame on.
            std::vector<const legacy::Student*> pupils = AttendancePupils();
            icons::DrawBanner("attendance", "Attendance");

            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("Class");
            ImGui::SameLine();
            // A class that is no longer in the list leaves the box blank, which keeps it apart
            // from the choice of every class.
            const legacy::Form* shown = w.classFilter > 0 ? FindForm(schoolData, w.classFilter) : nullptr;
            const std::string preview = w.classFilter <= 0 ? "Every class you can open"
                                      : shown              ? shown->name
                                                           : std::string();
            ImGui::SetNextItemWidth(220 * scale);
            if (ui::BeginCombo("##class", preview.c_str())) {
                if (ImGui::Selectable("Every class you can open", w.classFilter <= 0)) w.classFilter = -1;
                for (const legacy::Form& f : schoolData.forms) {
                    if (f.hidden || !MayOpenClass(f.id, current)) continue;
                    ImGui::PushID(f.id);
                    if (ImGui::Selectable(f.name.c_str(), w.classFilter == f.id)) w.classFilter = f.id;
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            ImGui::SameLine();
            std::string setName;
            for (const legacy::Report& r : schoolData.reports)
                if (r.id == current) setName = r.name;
            ImGui::TextDisabled("%s, in %s", setName.c_str(), schoolData.details.sessions == "1" ? "sessions" : "days");

            // The table, leaving room for the status line and the buttons.
            const float reserve = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing()
                + ImGui::GetStyle().ItemSpacing.y * 3;
            // At least four rows' worth of height, even when the window is too short for it; the
            // buttons then move further down.
            const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - reserve);
            // Locks the figures while a save runs, so they can't drift away from what is being
            // sent.
            ImGui::BeginDisabled(w.saving);
            const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY
                | ImGuiTableFlags_ScrollX | ImGuiTableFlags_Resizable;
            if (ImGui::BeginTable("##att", 8, flags, ImVec2(0, height))) {
                // Keeps the names and the header in sight while the table scrolls either way.
                ImGui::TableSetupScrollFreeze(1, 1);
                const char* const names[] = {"Pupil", "Class", "Attended", "Late", "Unauthorised", "Total",
                    "Authorised", "Attended %"};
                const float widths[] = {200, 110, 80, 70, 95, 70, 85, 85};
                for (int c = 0; c < 8; c++)
                    ImGui::TableSetupColumn(names[c], ImGuiTableColumnFlags_WidthFixed, widths[c] * scale);
                ImGui::TableHeadersRow();
                // Just the rows in sight are drawn, which keeps a long list quick. The clipper
                // works out positions from one row height, so the rows must all be equally tall.
                ImGuiListClipper clipper;
                clipper.Begin(int(pupils.size()));
                while (clipper.Step()) {
                    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
                        const legacy::Student& s = *pupils[size_t(i)];
                        // Adds an entry for a pupil who had none. The fields below write straight
                        // into it through the reference.
                        Attendance& a = w.edited[s.id];
                        ImGui::PushID(s.id);
                        ImGui::TableNextRow();
                        ImGui::TableNextColumn();
                        ImGui::AlignTextToFramePadding();
                        const std::string name = attendance::ListName(s, settings.surname_first);
                        if (attendance::IsChanged(w, s.id))
                            ImGui::TextColored(ImGui::GetStyleColorVec4(ImGuiCol_PlotHistogram), "%s *", name.c_str());
                        else
                            ImGui::TextUnformatted(name.c_str());
                        ImGui::TableNextColumn();
                        const legacy::Form* form = FindForm(schoolData, s.form_id);
                        ImGui::TextUnformatted(form ? form->name.c_str() : "");
                        FigureField(a.attended);
                        FigureField(a.late);
                        FigureField(a.unauthorised);
                        FigureField(a.total);
                        ImGui::TableNextColumn();
                        // Worked out again on each draw, so it follows the typing at once. It
                        // falls below zero when attended and unauthorised pass the total, as with
                        // 8 and 3 out of 10.
                        const int64_t authorised = attendance::Authorised(a);
                        const std::string text = std::to_string(authorised);
                        if (authorised < 0) {
                            ImGui::TextColored(kRed, "%s", text.c_str());
                            ui::Tooltip("Attended and unauthorised add up to more than the total.");
                        } else {
                            ImGui::TextUnformatted(text.c_str());
                        }
                        ImGui::TableNextColumn();
                        ImGui::TextUnformatted(attendance::AttendedPercent(a).c_str());
                        ImGui::PopID();
                    }
                }
                ImGui::EndTable();
            }
            ImGui::EndDisabled();

            // The status line.
            const std::vector<int32_t> changed = attendance::ChangedPupils(w);
            if (w.saving) {
                // The total is put together from the pupils already saved and those still queued.
                ImGui::TextDisabled("Saving... %d of %d", w.savedCount, w.savedCount + int(w.queue.size()));
            } else {
                // The colour hangs on how the message begins: "Saved" and "Read" are shown plain,
                // anything else in red. A success message reworded to begin differently would look
                // like an error.
                if (w.message.starts_with("Saved") || w.message.starts_with("Read"))
                    ImGui::TextUnformatted(w.message.c_str());
                else if (!w.message.empty())
                    ImGui::TextColored(kRed, "%s", w.message.c_str());
                else
                    ImGui::TextDisabled("%s", attendance::CountLine(int(changed.size()), int(pupils.size())).c_str());
                // Figures that don't add up may be what the school's system
                // holds, so they can be saved; but they are pointed out first.
                int over = 0;
                // Looks at the changed pupils alone, adding 1 for each whose authorised figure is
                // below zero. Unchanged rows that don't add up show red in the table but aren't
                // counted.
                for (int32_t id : changed)
                    over += attendance::Authorised(w.edited[id]) < 0;
                if (over > 0) {
                    ImGui::SameLine();
                    ImGui::TextColored(kRed, "%s", attendance::OverTotalLine(over).c_str());
                }
            }
            ImGui::Separator();

            ImGui::BeginDisabled(w.saving || pupils.empty());
            if (ImGui::Button("Set attended...")) {
                // Notes which figure to set, 1 for attended and 2 for total. The dialog further
                // down opens from it in the same frame, with its value back at 0.
                w.setMode = 1;
                w.setValue = 0;
            }
            ui::Tooltip("The same number of sessions attended for every pupil listed.");
            ImGui::SameLine();
            if (ImGui::Button("Set total...")) {
                w.setMode = 2;
                w.setValue = 0;
            }
            ui::Tooltip("The same total (possible sessions) for every pupil listed.");
            ImGui::EndDisabled();
            ImGui::SameLine();
            ImGui::BeginDisabled(w.saving);
            // Put off until after the drawing, since the file dialog would otherwise hold up a
            // half-drawn frame.
            if (ImGui::Button("Import CSV...")) RunLater([this] { ImportAttendanceCsv(); });
            ImGui::EndDisabled();
            ui::Tooltip("A CSV from the school's system with columns for: UPN, attended (or Present AEA), late "
                        "(optional),\nunauthorised and total (possible) sessions. Pupils are matched by UPN, in any "
                        "class you can open.\nAuthorised absences are worked out from the others.");
            const float saveWidth = ui::ButtonWidth("Save"), closeWidth = ui::ButtonWidth("Close");
            ImGui::SameLine();
            // Pushes Save and Close to the right edge. When there is too little room the shift is
            // 0 and they follow the import button directly.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX()
                + std::max(0.0f, ImGui::GetContentRegionAvail().x - saveWidth - closeWidth
                        - ImGui::GetStyle().ItemSpacing.x));
            // The changes were gathered after the table was drawn, so a figure typed in this frame
            // already enables Save.
            ImGui::BeginDisabled(w.saving || changed.empty());
            if (ImGui::Button("Save")) SaveAttendance();
            ImGui::EndDisabled();
            ImGui::SameLine();
            if (ImGui::Button("Close")) closeAsked = true;

            // Stands after the title bar and the Close button, which raise the request, and before
            // the question that may renew it. With unsaved changes the request becomes the
            // question; "Don't save" sets closeAsked again below this test and so gets through.
            if (closeAsked) {
                if (w.saving) closeAsked = false; // dropped: the save must end first
                else if (!changed.empty()) {
                    w.askClose = true;
                    closeAsked = false;
                }
            }

            const ImVec2 button(110 * scale, 0);
            // Asked for on each frame while setMode isn't 0, so both ways out of the dialog must
            // clear it, or it would open again.
            if (w.setMode != 0) ImGui::OpenPopup("Set for every pupil listed");
            if (ImGui::BeginPopupModal("Set for every pupil listed", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                ImGui::TextUnformatted(w.setMode == 1 ? "Sessions attended, for every pupil listed:"
                                                      : "Total (possible) sessions, for every pupil listed:");
                if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
                ImGui::SetNextItemWidth(120 * scale);
                if (ImGui::InputInt("##set", &w.setValue, 0, 0)) w.setValue = std::max(w.setValue, 0);
                // Read from the keyboard and not from the field, so Enter works wherever the focus
                // is in the dialog.
                const bool enter = ImGui::IsKeyPressed(ImGuiKey_Enter) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter);
                if (ImGui::Button("Set", button) || enter) {
                    // Covers the pupils the class filter lists, scrolled into sight or not, and
                    // overwrites one figure of each. Other classes keep theirs. setMode picks the
                    // figure, so it is cleared only after the loop.
                    for (const legacy::Student* s : pupils) {
                        Attendance& a = w.edited[s->id];
                        (w.setMode == 1 ? a.attended : a.total) = w.setValue;
                    }
                    w.setMode = 0;
                    ImGui::CloseCurrentPopup();
                }
                ImGui::SameLine();
                if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
                    w.setMode = 0;
                    ImGui::CloseCurrentPopup();
                }
                ImGui::EndPopup();
            }

            // Asked for once and cleared: from here ImGui keeps the popup open until it is closed.
            if (w.askClose) {
                ImGui::OpenPopup("Close without saving?");
                w.askClose = false;
            }
            if (ImGui::BeginPopupModal("Close without saving?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                ImGui::TextUnformatted(attendance::CloseQuestion(int(changed.size())).c_str());
                if (ImGui::Button("Don't save", button)) {
                    // The edited figures aren't put back. The window just closes, and
                    // OpenAttendance builds both maps anew.
                    closeAsked = true;
                    ImGui::CloseCurrentPopup();
                }
                ImGui::SameLine();
                if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape)) ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
        } else {
            // The test for unsaved figures runs only with the contents drawn, so a request to
            // close is dropped when they aren't.
            closeAsked = false;
        }
    }
    // Closed at the end of the frame, and never while a save runs.
    if (closeAsked && !w.saving) w.open = false;
}

} // namespace qv
