// The assessments import: a school system's CSV of results and judgements,
// by UPN, into the open class's sections as one undoable step, then saved
// like any other change.
#include "app/app.h"

#include "core/file_names.h"
#include "import/figures_csv.h"
#include "import/text_table.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"

namespace qv {

namespace {
// What the reading function leaves for the one that applies it: the rows, and the message to show
// when there are none.
struct AssessmentsRead {
    std::vector<imports::AssessmentRow> rows;
    std::string error;
};
} // namespace

// The Assessments view's "Import..." hands over here; the dialog opens at
// the next frame, outside the drawing of the windows.
void App::ImportAssessments()
{
    RunLater([this] {
        // Tested before the dialog opens, so nobody picks a file that can't be read yet.
        if (importRead.Busy()) {
            SetStatus(kStillReading);
            return;
        }
        const std::string path = platform::OpenFileDialog("Import assessments", "CSV files", "csv");
        if (path.empty()) return;
        const std::u8string name = PathFromUtf8(path).filename().u8string();
        const std::string status = "Reading " + std::string(name.begin(), name.end()) + "...";
        SetStatus(status);
        // The reading function works on its own copy of the path. Whatever touches the App is put
        // into the function it returns, so reading and parsing leave the open class alone.
        importRead.Start(status,
            [this, path](const std::atomic<bool>&) -> FileReadJob::Apply {
                std::string bytes;
                const platform::ReadOutcome outcome
                    = platform::ReadFileUpTo(PathFromUtf8(path), imports::kMostImportBytes, bytes);
                if (outcome == platform::ReadOutcome::TooLarge)
                    return [this] { ApplyAssessmentRows({}, imports::kImportTooLarge); };
                if (outcome != platform::ReadOutcome::Read)
                    return [this] { SetStatus("The file couldn't be opened (is it open in Excel?)."); };
                // Shared, so the returned function keeps the rows alive after this one has ended,
                // without copying them.
                auto read = std::make_shared<AssessmentsRead>();
                read->rows = imports::ReadAssessmentsCsv(bytes, &read->error);
                return [this, read] { ApplyAssessmentRows(read->rows, read->error); };
            },
            [this](const std::string& message) { SetStatus(message); }, [wake = wake] { wake.Wake(); });
    });
}

// The same parsing and applying for bytes already in hand, without dialog or job.
void App::ImportAssessmentBytes(const std::string& bytes)
{
    std::string error;
    const std::vector<imports::AssessmentRow> rows = imports::ReadAssessmentsCsv(bytes, &error);
    ApplyAssessmentRows(rows, error);
}

// Into the class open now, which may not be the one open when the file was chosen.
void App::ApplyAssessmentRows(const std::vector<imports::AssessmentRow>& rows, const std::string& error)
{
    if (rows.empty()) {
        SetStatus("Nothing imported: " + error);
        return;
    }
    std::map<int32_t, std::string> subjects;
    for (const legacy::Subject& s : schoolData.subjects) subjects[s.id] = s.name;

    // No path returns between here and EndGroup, so the changes to all the pupils are undone
    // together.
    undo.BeginGroup("Import assessments", false, "");
    int pupils = 0, assessments = 0, readOnly = 0;
    const ReportLayout empty;
    for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++) {
        std::string upn = view.pupils[r].upn;
        // Only the class's UPN is raised to capitals. The row's is compared as it stands, so it
        // must already be in capitals to match.
        for (char& c : upn)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (upn.empty()) continue;
        const imports::AssessmentRow* match = nullptr;
        for (const imports::AssessmentRow& row : rows)
            if (row.upn == upn) match = &row; // the last row for a UPN wins
        if (!match) continue;
        pupils++;

        // A negative index means the view's common layout. One past the end of the list gets the
        // empty layout: the pupil is counted, but nothing is set.
        const int32_t index = view.rows[r].layout;
        const ReportLayout& layout = index < 0 ? view.layout
                                   : size_t(index) < view.layouts.size() ? view.layouts[size_t(index)]
                                                                         : empty;
        for (size_t n = 0; n < layout.sections.size(); n++) {
            auto subject = subjects.find(layout.sections[n].subject);
            if (subject == subjects.end()) continue; // text boxes and the like
            // The results are keyed by subject code, which is derived from the subject's name. A
            // section whose code the row lacks keeps what it holds.
            auto given = match->results.find(imports::SubjectCode(subject->second));
            if (given == match->results.end()) continue;
            if (SectionLocked(int(r), int(n), true)) {
                readOnly++;
                continue;
            }
            const imports::AssessmentResult& a = given->second;
            // Result and judgement are set independently, so a row with one of them leaves the
            // other alone; both together count as one assessment. Judgements count from 1 in the
            // row and from 0 in Assessment: 3 becomes Assessment(2).
            if (a.hasResult) SetAssessResult(int(r), int(n), a.result);
            if (a.hasJudgement) SetAssessment(int(r), int(n), Assessment(a.judgement - 1));
            assessments++;
        }
    }
    undo.EndGroup();

    // A matched pupil with nothing to set passes this test, so the message can report 0
    // assessments.
    if (pupils == 0) {
        SetStatus("No pupil in " + view.className + " has a UPN in that file.");
        return;
    }
    std::string text = "Imported ";
    text += std::to_string(assessments);
    text += assessments == 1 ? " assessment for " : " assessments for ";
    text += std::to_string(pupils);
    text += pupils == 1 ? " pupil in " : " pupils in ";
    text += view.className;
    if (readOnly > 0) {
        text += " (";
        text += std::to_string(readOnly);
        text += " in read-only sections left alone)";
    }
    text += ". They're saved like any change.";
    SetStatus(std::move(text));
    SaveNext();
}

} // namespace qv
