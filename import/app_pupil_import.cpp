// The Import pupils window: pupils read from the clipboard, a text file, a
// CSV file (through the CSV wizard) or a CTF file go into one list, where
// they are corrected and then sent to the school server one at a time.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "core/dock.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "import/ctf.h"
#include "import/pupil_fields.h"
#include "import/pupil_import.h"
#include "import/text_table.h"
#include "maintenance/icons.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"

namespace qv {

namespace {

// Gathers pupils from several kinds of source into one editable list and uploads the chosen ones.
// ReadPupilsFrom parses the clipboard at once but hands files to a background job, whose result
// comes back as a function to run on the window's thread; name lists and CTF files then pass
// through AddImportedPupils, while a CSV goes to its wizard. StartPupilImport queues row
// positions, ImportNext sends one and continues from its reply, and FinishPupilImport removes the
// rows that went through. All of them share pupilImport, and its rows must keep their positions
// from start to finish of an upload.
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
constexpr ImVec4 kOrange(0.85f, 0.45f, 0.1f, 1.0f);

// Colour 1 is drawn red, 2 orange and any other value dimmed. The text goes through "%s" so that a
// percent sign in it isn't taken as a format.
void StateText(const imports::RowLook& look)
{
    if (look.colour == 1) ImGui::TextColored(kRed, "%s", look.text.c_str());
    else if (look.colour == 2) ImGui::TextColored(kOrange, "%s", look.text.c_str());
    else ImGui::TextDisabled("%s", look.text.c_str());
}

// The rows' UPNs as RepeatedUpns takes them: none for a row left out.
std::vector<std::string> IncludedUpns(const std::vector<PupilImportRow>& rows)
{
    // Keeps one entry for each row, so that position i in the result of RepeatedUpns still means
    // row i. Ticked rows A and B with an unticked A between them give "A", "", "B", and the
    // unticked one doesn't make the first look repeated.
    std::vector<std::string> upns;
    upns.reserve(rows.size());
    for (const PupilImportRow& row : rows) upns.push_back(row.include ? row.pupil.upn : std::string());
    return upns;
}

std::string FileNameOf(const std::string& path)
{
    // u8string gives UTF-8 whatever the platform's own path encoding, but as char8_t, which
    // doesn't convert to std::string by itself; the bytes are copied across unchanged.
    const std::u8string name = PathFromUtf8(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

void App::OpenPupilImport()
{
    if (!signedIn || offline) {
        SetStatus("Pupils are kept on the school server: sign in to the school.");
        return;
    }
    // Any one of three things is enough: being head or administrator, the lowest bit of the
    // teacher's students rights, or the school-wide flag.
    if (!IsHeadOrAdministrator() && (teacher.students & 1) == 0 && !SchoolFlag("studentadd")) {
        SetStatus("Only teachers who may add pupils can import them.");
        return;
    }
    // Each opening starts with an empty list and no message. The class being viewed becomes the
    // default for pasted names, and 0 means none has been chosen.
    pupilImport = PupilImport();
    pupilImport.open = true;
    pupilImport.pasteClass = view.form > 0 ? view.form : 0;
}

const legacy::Student* App::FindPupilByUpn(const PupilImportRow& row) const
{
    // When several pupils share the UPN the first is returned. Callers that must tell one match
    // from several count the result of PupilsWithUpn themselves, as StartPupilImport does. The
    // result is null when nobody matches.
    std::vector<const legacy::Student*> found = imports::PupilsWithUpn(schoolData.students, row.pupil.upn);
    return found.empty() ? nullptr : found.front();
}

// The source is 0 for the clipboard, 1 for a text file, 2 for CSV and 3 for CTF. Sources 1 to 3
// open a blocking dialog, so the buttons call this through RunLater and not in the middle of a
// frame.
void App::ReadPupilsFrom(int source)
{
    PupilImport& s = pupilImport;
    if (source == 0) {
        // ImGui may return null as well as an empty text, so both are tested before the names are
        // read.
        const char* clip = ImGui::GetClipboardText();
        if (!clip || !*clip) {
            s.message = "The clipboard is empty: copy a list of names first.";
            return;
        }
        AddImportedPupils(imports::ReadNameList(clip, schoolData.forms, s.pasteClass), "the clipboard");
        return;
    }
    // These three tables are indexed by source; the empty first entry stands for the clipboard,
    // which has no dialog. The range check below must come before they are used.
    static const char* const kTitles[] = {"", "Import names", "Import a CSV file", "Import a CTF file"};
    static const char* const kFilters[] = {"", "Text files", "CSV files", "Common Transfer Files"};
    static const char* const kExtensions[] = {"", "txt", "csv;txt", "xml;ctf"};
    if (source < 1 || source > 3) return;
    // One file is read at a time. This is tested before the dialog opens, so the user doesn't pick
    // a file just to be turned away.
    if (importRead.Busy()) {
        s.message = kStillReading;
        return;
    }
    const std::string path = platform::OpenFileDialog(kTitles[source], kFilters[source], kExtensions[source]);
    if (path.empty()) return;
    const std::string name = FileNameOf(path);
    // Read and taken apart on a thread of its own, with copies of what the
    // readers look at; the rows join the list on the window's thread.
    importRead.Start("Reading " + name + "...",
        [this, path, name, source, forms = schoolData.forms, pasteClass = s.pasteClass](
            const std::atomic<bool>& stop) -> FileReadJob::Apply {
            // Refused by its size before a byte is read: a file of gigabytes
            // would take as much memory just to be turned down.
            std::string bytes;
            const platform::ReadOutcome read = platform::ReadFileUpTo(PathFromUtf8(path),
                source == 3 ? imports::kMostCtfBytes : imports::kMostImportBytes, bytes);
            // The worker doesn't touch pupilImport itself. Even an error message is returned as a
            // function, to be set on the window's thread, where the window reads the same text
            // while drawing.
            if (read == platform::ReadOutcome::TooLarge)
                return [this, source] { pupilImport.message = source == 3 ? imports::kCtfTooLarge : imports::kImportTooLarge; };
            if (read != platform::ReadOutcome::Read) {
                return [this] {
                    pupilImport.message = "The file couldn't be opened. Is it open in another program, such as Excel?";
                };
            }
            // An empty function means there is nothing to apply: a stopped read leaves the list
            // and the message alone.
            if (stop) return {};
            if (source == 2) {
                // The bytes are parsed twice, once for each value of ReadTable's flag, and the
                // wizard receives both tables. The shared pointer lets the returned function be
                // copied without copying the tables, which are moved out when it runs.
                auto tables = std::make_shared<std::pair<imports::Table, imports::Table>>(
                    imports::ReadTable(bytes, false), imports::ReadTable(bytes, true));
                return [this, tables, name] {
                    OpenCsvWizardOn(std::move(tables->first), std::move(tables->second), name);
                };
            }
            // Uses the copies of the forms and the chosen class taken when the read began, so
            // changing the class box meanwhile doesn't affect this file.
            auto result = std::make_shared<imports::ImportedPupils>(
                source == 1 ? imports::ReadNameList(bytes, forms, pasteClass) : imports::ReadCtf(bytes, forms));
            return [this, result, name] { AddImportedPupils(std::move(*result), name); };
        },
        [this](const std::string& message) { pupilImport.message = message; }, [wake = wake] { wake.Wake(); });
}

// Adds to the rows already listed, so a paste and a file can be combined. A result that carries a
// message counts as a failure and adds nothing.
void App::AddImportedPupils(imports::ImportedPupils result, const std::string& sourceName)
{
    PupilImport& s = pupilImport;
    if (!result.message.empty()) {
        s.message = result.message;
        return;
    }
    // Has to come before the pupils are moved into the rows, because it fills in genders on the
    // result itself, from the forenames of pupils already in the school.
    result.ApplyLearnedGenders(imports::LearnGenders(schoolData.students));
    if (result.pupils.empty()) {
        s.message = "No pupils were found in ";
        s.message += sourceName;
        s.message += '.';
        return;
    }
    // Rows start ticked. Moving takes the texts out of each pupil but leaves result.pupils at its
    // full length, so after this loop its count is still right while its fields can't be relied
    // on.
    for (imports::ImportedPupil& pupil : result.pupils) s.rows.push_back({std::move(pupil), true});
    s.message = imports::ReadSummary(result, sourceName);
}

// Clears what the last run left, then queues the position of each row that Sendable accepts.
// withoutUpn carries the user's answer about pupils who have no UPN. If nothing qualifies,
// importing stays false and no request is sent.
void App::StartPupilImport(bool withoutUpn)
{
    PupilImport& s = pupilImport;
    s.queue.clear();
    s.imported.clear();
    s.added = s.updated = s.done = 0;
    s.failure.clear();
    const bool mayChange = MayEditPupils(PupilEdit::Change);
    const std::vector<bool> repeated = imports::RepeatedUpns(IncludedUpns(s.rows));
    for (size_t i = 0; i < s.rows.size(); i++) {
        const PupilImportRow& row = s.rows[i];
        // The number of matches is passed on, not just whether there is one, so that Sendable can
        // treat a UPN held by several pupils differently from a plain update.
        size_t matches = imports::PupilsWithUpn(schoolData.students, row.pupil.upn).size();
        if (imports::Sendable(row.pupil, row.include, matches, mayChange, withoutUpn, repeated[i]))
            s.queue.push_back((int)i);
    }
    if (s.queue.empty()) {
        s.message = "Nothing to import: new pupils need a class and pronouns.";
        return;
    }
    s.importing = true;
    s.message.clear();
    ImportNext();
}

// Sends one row and returns; the reply's callback calls it again until the queue is empty. Then
// the pupils are reloaded from the server, and the finishing step waits for that. With rows 0, 2
// and 3 queued and row 2 refused, imported ends as 0 and 3 and done as 3.
void App::ImportNext()
{
    PupilImport& s = pupilImport;
    if (s.queue.empty()) {
        ReloadTables({"getstudents"}, [this](bool ok) { FinishPupilImport(ok); });
        return;
    }
    const int index = s.queue.front();
    s.queue.erase(s.queue.begin());
    const PupilImportRow& row = s.rows[index];
    // A match makes this an update, and UploadRecord gets the existing pupil to build on; null
    // makes it a new pupil. The lookup is made now, not when the row was queued.
    const legacy::Student* existing = FindPupilByUpn(row);
    const bool update = existing != nullptr;
    legacy::Student record = imports::UploadRecord(row.pupil, existing);
    legacy::Request request = LoginRequest();
    request.AddStudent(record);
    // The callback keeps the row's position and not a reference to it. A file read that ends
    // during the upload can add rows and so move the whole vector in memory, but the earlier
    // positions still hold.
    client->Send("uploadstudent", request.Body(), 1, [this, index, update](const legacy::Reply& reply) {
        PupilImport& st = pupilImport;
        if (reply.ok) {
            st.imported.push_back(index);
            if (update) st.updated++;
            else st.added++;
        } else {
            // A refused row doesn't stop the run. Each failure overwrites the one before, so the
            // summary quotes the last.
            st.failure = reply.message;
        }
        st.done++;
        ImportNext();
    });
}

// Runs even when the reload failed, so the window is always released; the summary is told which it
// was. Rows that were refused or never queued stay listed, ready to be corrected and tried again.
void App::FinishPupilImport(bool reloaded)
{
    PupilImport& s = pupilImport;
    s.importing = false;
    std::vector<PupilImportRow> kept;
    for (size_t i = 0; i < s.rows.size(); i++)
        if (std::find(s.imported.begin(), s.imported.end(), (int)i) == s.imported.end())
            kept.push_back(std::move(s.rows[i]));
    s.rows = std::move(kept);
    // Counted after the sent rows are gone, so the size is the number still in the list.
    s.message = imports::FinishSummary(s.added, s.updated, s.rows.size(), s.failure, reloaded);
}

void App::DrawImportPupils()
{
    PupilImport& s = pupilImport;
    if (!s.open) return;
    if (!signedIn) {
        s.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool open = true;
    ui::Window window{"Import pupils###importpupils", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking,
        ImVec2(std::min(viewport->Size.x * 0.95f, 1000 * scale), std::min(viewport->Size.y * 0.9f, 620 * scale))};
    // Closing is ignored during an upload, and handled before the early return, so it also works
    // in a frame where the window's contents aren't drawn.
    if (!open && !s.importing) s.open = false;
    if (!window) return;

    icons::DrawBanner("import", "Import pupils");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Class for pasted names");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(200 * scale);
    ClassCombo("##pasteclass", &s.pasteClass, "(choose later)");
    ui::Tooltip("Names pasted from the clipboard or a text file go in this class. (CSV and CTF files name the class.)");
    ImGui::SameLine();
    ImGui::TextDisabled("Pupils whose UPN is already in the school are updated; the rest are added.");

    // What each row will do, worked out once for the table and the counts.
    const bool mayChange = MayEditPupils(PupilEdit::Change);
    std::vector<imports::RowLook> looks;
    looks.reserve(s.rows.size());
    // Each row adds to at most one of these. States outside the cases below, such as those for
    // rows that can't be sent, are in none, so the three needn't add up to the number of rows.
    int newRows = 0, updateRows = 0, needing = 0;
    const std::vector<bool> repeated = imports::RepeatedUpns(IncludedUpns(s.rows));
    for (size_t i = 0; i < s.rows.size(); i++) {
        const PupilImportRow& row = s.rows[i];
        size_t matches = imports::PupilsWithUpn(schoolData.students, row.pupil.upn).size();
        looks.push_back(imports::LookOfRow(row.pupil, row.include, matches, mayChange, repeated[i]));
        switch (looks.back().state) {
        case imports::RowState::Updates: updateRows++; break;
        case imports::RowState::New: newRows++; break;
        case imports::RowState::NeedsPronouns: case imports::RowState::NeedsClass: needing++; break;
        default: break;
        }
    }

    const ImGuiStyle& style = ImGui::GetStyle();
    const float reserve = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing() * 2
        + style.ItemSpacing.y * 2;
    // The table takes what is left above the status line and the buttons, but never less than four
    // rows' height; in a very small window the rest has to be scrolled to.
    const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - reserve);
    // No cell can be edited during an upload, so a queued row is sent as it stood when Import was
    // pressed.
    ImGui::BeginDisabled(s.importing);
    const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollX
        | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable;
    // Ten columns: the tick, the eight named below and the state text. The count has to agree with
    // the TableSetupColumn calls.
    if (ImGui::BeginTable("##rows", 10, flags, ImVec2(0, height))) {
        ImGui::TableSetupScrollFreeze(1, 1);
        ImGui::TableSetupColumn("##inc", ImGuiTableColumnFlags_WidthFixed, ImGui::GetFrameHeight());
        const char* const names[] = {"UPN", "Forename", "Known as", "Surname", "Date of birth", "Pronouns", "Class",
            "Email"};
        const float widths[] = {120, 110, 110, 120, 100, 90, 140, 160};
        for (int c = 0; c < 8; c++)
            ImGui::TableSetupColumn(names[c], ImGuiTableColumnFlags_WidthFixed, widths[c] * scale);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 190 * scale);
        ImGui::TableHeadersRow();
        // Draws just the rows in view, so a whole school's list stays quick. The states above are
        // still worked out for each row, since the counts need them.
        ImGuiListClipper clipper;
        clipper.Begin((int)s.rows.size());
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
                PupilImportRow& row = s.rows[i];
                imports::ImportedPupil& p = row.pupil;
                // The fields have the same ids in each row; the row's number makes them distinct,
                // so that typing in one doesn't affect another.
                ImGui::PushID(i);
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::Checkbox("##inc", &row.include);
                auto field = [](const char* id, std::string& text) {
                    ImGui::TableNextColumn();
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    ImGui::InputText(id, &text);
                };
                field("##upn", p.upn);
                field("##fore", p.forename);
                field("##known", p.knownAs);
                field("##sur", p.surname);
                field("##dob", p.dob);
                // The hint appears while the date differs from its normalised form. An empty date
                // is accepted without one.
                if (!p.dob.empty() && p.dob != imports::NormaliseDate(p.dob)) ui::Tooltip("YYYY-MM-DD, e.g. 2018-03-21.");
                ImGui::TableNextColumn();
                static const char* const kGenders[] = {"- - -", "He", "She", "They"};
                ImGui::SetNextItemWidth(-FLT_MIN);
                // The list starts with "not chosen", so it runs one ahead of the stored value: -1
                // shows "- - -", 0 "He", 1 "She" and 2 "They". The clamp keeps a stray value
                // inside the four entries; 5 would show "They".
                int g = std::clamp(p.gender, -1, 2) + 1;
                if (ui::Combo("##g", &g, kGenders, 4)) {
                    p.gender = g - 1;
                    // Picking a value counts as checking it, so the hint about a guess goes away.
                    // The class column below does the same.
                    p.genderGuessed = false;
                }
                if (p.genderGuessed)
                    ui::Tooltip("Guessed from the forename (this school's pupils first, then the built-in list): check it.");
                ImGui::TableNextColumn();
                // The entry for no class also shows the name the file gave, such as "- - - (3B)",
                // so the user can see what to match it to.
                std::string first = "- - -";
                if (!p.className.empty()) {
                    first += " (";
                    first += p.className;
                    first += ')';
                }
                ImGui::SetNextItemWidth(-FLT_MIN);
                int32_t classId = p.classId;
                if (ClassCombo("##class", &classId, first.c_str())) {
                    p.classId = classId;
                    p.classGuessed = false;
                }
                if (p.classGuessed) ui::Tooltip("Guessed from the year group: check it.");
                field("##email", p.email);
                ImGui::TableNextColumn();
                // The states were worked out before this frame's fields were drawn, so an edit
                // made above shows here from the next frame.
                StateText(looks[i]);
                if (const legacy::Student* found = FindPupilByUpn(row)) {
                    std::string tip = found->knownas;
                    tip += ' ';
                    tip += found->surname;
                    tip += ": what this row leaves empty stays as it is.";
                    ui::Tooltip(tip.c_str());
                }
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();

    // The status line.
    if (s.importing) {
        ImGui::TextDisabled("Importing... %d of %d", s.done, s.done + (int)s.queue.size());
    } else if (importRead.Busy()) {
        ImGui::TextDisabled("%s", importRead.Status().c_str());
    } else if (s.message.starts_with("Read") || s.message.starts_with("Imported")) {
        // The first word decides the look: texts starting with "Read" or "Imported" are taken as
        // results, any other as a problem and shown in red. Rewording a summary can therefore
        // change its colour.
        ImGui::TextWrapped("%s", s.message.c_str());
    } else if (!s.message.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        ImGui::TextWrapped("%s", s.message.c_str());
        ImGui::PopStyleColor();
    } else if (s.rows.empty()) {
        ImGui::TextDisabled("Paste a list of names, or open a text, CSV or CTF file.");
    } else {
        std::string need;
        if (needing > 0) {
            need = ", ";
            need += std::to_string(needing);
            need += " need a class or pronouns";
        }
        ImGui::TextDisabled("%d new, %d updates%s.", newRows, updateRows, need.c_str());
    }
    ImGui::Separator();

    // The sources and Clear are locked during an upload because the queue holds row positions,
    // which would point at nothing once the list was emptied.
    ImGui::BeginDisabled(s.importing);
    if (ImGui::Button("Paste names")) ReadPupilsFrom(0);
    ui::Tooltip("Names copied from a document, one a line: \"Forename Surname\" or \"Surname, Forename\".\n"
                "A table copied from a spreadsheet (with a header row) works too.");
    ImGui::SameLine();
    // The dialogs block: they open after this frame.
    if (ImGui::Button("Text file...")) RunLater([this] { ReadPupilsFrom(1); });
    ui::Tooltip("A text file of names, one a line.");
    ImGui::SameLine();
    if (ImGui::Button("CSV...")) RunLater([this] { ReadPupilsFrom(2); });
    ui::Tooltip("A CSV from any school system: its columns are matched to what's needed (you can correct them, and "
                "save the\nmatches as a format for next time). The UPN matches pupils imported before, so the whole "
                "school can be updated.");
    ImGui::SameLine();
    if (ImGui::Button("CTF...")) RunLater([this] { ReadPupilsFrom(3); });
    ui::Tooltip("A DfE Common Transfer File (XML) from the school's information system.");
    ImGui::SameLine();
    ImGui::BeginDisabled(s.rows.empty());
    if (ImGui::Button("Clear")) {
        s.rows.clear();
        s.message.clear();
    }
    ImGui::EndDisabled();
    ImGui::EndDisabled();

    const float importWidth = ui::ButtonWidth("Import"), closeWidth = ui::ButtonWidth("Close");
    ImGui::SameLine();
    // Pushes Import and Close to the right edge by the space left after both widths and the gap
    // between them. The lower limit of 0 keeps them from sliding back over the other buttons in a
    // narrow window.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX()
        + std::max(0.0f, ImGui::GetContentRegionAvail().x - importWidth - closeWidth - style.ItemSpacing.x));
    ImGui::BeginDisabled(s.importing || newRows + updateRows == 0);
    if (ImGui::Button("Import")) {
        // The question is raised only by a ticked row with no UPN that is otherwise filled in: a
        // forename, a class and pronouns, where a gender below 0 means not chosen. A row missing
        // those doesn't bring it up.
        bool someWithoutUpn = false;
        for (const PupilImportRow& row : s.rows)
            if (row.include && row.pupil.upn.empty() && !row.pupil.forename.empty() && row.pupil.classId != 0
                && row.pupil.gender >= 0)
                someWithoutUpn = true;
        // Nothing is queued yet in this case; the upload starts from the popup's answer, or not at
        // all.
        if (someWithoutUpn) s.askNoUpn = true;
        else StartPupilImport(false);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Close") && !s.importing) s.open = false;

    if (s.askNoUpn) {
        ImGui::OpenPopup("Pupils without a UPN");
        s.askNoUpn = false;
    }
    if (ImGui::BeginPopupModal("Pupils without a UPN", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Some pupils have no UPN. Without one, a later import can't update them (or their "
                               "attendance),\nand importing them again would add them twice.");
        if (ImGui::Button("Import them too")) {
            ImGui::CloseCurrentPopup();
            StartPupilImport(true);
        }
        ImGui::SameLine();
        // Rows without a UPN aren't lost by this answer: those not queued are still in the list
        // when the upload ends.
        if (ImGui::Button("Only with a UPN")) {
            ImGui::CloseCurrentPopup();
            StartPupilImport(false);
        }
        ImGui::SameLine();
        // Leaves the rows, their ticks and the message as they were, so Import can be pressed
        // again.
        if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape)) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

} // namespace qv
