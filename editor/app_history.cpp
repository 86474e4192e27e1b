// The local history of sections and the undo steps kept between runs, as the
// application object keeps them for the signed-in teacher. Nothing is kept
// for the demonstration school.
#include "app/app.h"

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

// A teacher's history and kept steps are school data: they go to disk only
// sealed for this computer's account and the teacher's sign-in. Sealed files
// come with the offline copy; until then nothing is read or written here, so
// nothing reaches the disk in the clear.
bool ReadSealed(const App&, const std::string& /*name*/, std::string& /*text*/) { return false; }
void WriteSealed(const App&, const std::string& /*name*/, const std::string& /*text*/) {}
void RemoveSealed(const App&, const std::string& /*name*/) {}

const char* const kUndoFile = "undo.dat";

std::string CopiesFile(int32_t report, int32_t student, int32_t subject)
{
    return "history/" + std::to_string(report) + "/" + std::to_string(student) + "/" + std::to_string(subject) + ".dat";
}

int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool SignedInToSchool(const App& app) { return !app.credentials.licence.empty(); }
bool ClassOpen(const App& app) { return app.view.form != 0; }

int32_t SubjectOf(const App& app, int row, int section)
{
    return app.view.LayoutForRow(row).sections[static_cast<size_t>(section)].subject;
}

} // namespace

void App::KeepSectionCopy(int row, int sectionIndex)
{
    if (settings.history_copies <= 0 || !ClassOpen(*this) || !HasSection(row, sectionIndex) || !SignedInToSchool(*this))
        return;
    int32_t student = view.pupils[static_cast<size_t>(row)].student;
    if (student == 0)
        return;
    const Section& s = view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(sectionIndex)];
    history::Copy copy;
    copy.time = Now();
    copy.text = s.text;
    copy.grade = s.grade;
    copy.assessText = s.result;
    copy.scaler = s.scaler;
    copy.state = static_cast<int32_t>(s.state);
    copy.assessment = static_cast<int32_t>(s.assessment);

    std::string file = CopiesFile(view.report, student, SubjectOf(*this, row, sectionIndex));
    std::string text;
    std::vector<history::Copy> copies;
    if (ReadSealed(*this, file, text))
        copies = history::ParseCopies(text);
    if (history::KeepCopy(copies, std::move(copy), static_cast<size_t>(std::min(settings.history_copies, 999))))
        WriteSealed(*this, file, history::WriteCopies(copies));
}

void App::KeepUndoStep(int row, int sectionIndex, const std::string& before, const std::string& after)
{
    if (settings.undo_kept <= 0 || !ClassOpen(*this) || !HasSection(row, sectionIndex))
        return;
    int32_t student = view.pupils[static_cast<size_t>(row)].student;
    if (student == 0)
        return;
    if (!keptUndoLoaded)
        LoadKeptUndo();
    keptUndo.push_back({Now(), view.report, student, SubjectOf(*this, row, sectionIndex), before, after});
    size_t most = static_cast<size_t>(std::clamp(settings.undo_kept, 0, 999));
    if (keptUndo.size() > most)
        keptUndo.erase(keptUndo.begin(), keptUndo.end() - static_cast<std::ptrdiff_t>(most));
    keptUndoChanged = true;
}

void App::LoadKeptUndo()
{
    keptUndoLoaded = true;
    keptUndo.clear();
    std::string text;
    if (SignedInToSchool(*this) && ReadSealed(*this, kUndoFile, text))
        keptUndo = history::ParseUndoSteps(text);
}

void App::SaveKeptUndo()
{
    if (!keptUndoChanged || !SignedInToSchool(*this))
        return;
    keptUndoChanged = false;
    if (settings.undo_kept <= 0 || keptUndo.empty())
        RemoveSealed(*this, kUndoFile);
    else
        WriteSealed(*this, kUndoFile, history::WriteUndoSteps(keptUndo));
}

void App::ClearUndoForClass()
{
    undo.Clear();
    if (settings.undo_kept <= 0 || !ClassOpen(*this) || !SignedInToSchool(*this))
        return;
    if (!keptUndoLoaded)
        LoadKeptUndo();

    std::vector<history::UndoStep> working;
    for (size_t r = 0; r < view.rows.size() && r < view.pupils.size(); r++) {
        const std::vector<ReportSection>& sections = view.LayoutForRow(static_cast<int>(r)).sections;
        const std::vector<Section>& row = view.rows[r].sections;
        for (size_t j = 0; j < sections.size() && j < row.size(); j++) {
            std::vector<history::UndoStep> run = history::StepsLeadingTo(keptUndo, view.report,
                view.pupils[r].student, sections[j].subject, row[j].text);
            working.insert(working.end(), run.begin(), run.end());
        }
    }
    std::stable_sort(working.begin(), working.end(),
        [](const history::UndoStep& a, const history::UndoStep& b) { return a.time < b.time; });

    for (const history::UndoStep& step : working) {
        std::string key;
        for (size_t r = 0; r < view.pupils.size(); r++) {
            if (view.pupils[r].student != step.student)
                continue;
            const std::vector<ReportSection>& sections = view.LayoutForRow(static_cast<int>(r)).sections;
            for (size_t j = 0; j < sections.size(); j++)
                if (sections[j].subject == step.subject)
                    key = SectionUndoKey(static_cast<int>(r), static_cast<int>(j));
        }
        undo.Record("Earlier change",
            [this, step] { SetKeptStepText(step.student, step.subject, step.before); },
            [this, step] { SetKeptStepText(step.student, step.subject, step.after); }, {key});
        undo.canMerge = false;
    }
}

void App::SetKeptStepText(int32_t student, int32_t subject, const std::string& text)
{
    for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++) {
        if (view.pupils[r].student != student)
            continue;
        const std::vector<ReportSection>& sections = view.LayoutForRow(static_cast<int>(r)).sections;
        std::vector<Section>& row = view.rows[r].sections;
        for (size_t j = 0; j < sections.size() && j < row.size(); j++) {
            if (sections[j].subject != subject)
                continue;
            row[j].text = text;
            if (row[j].state == SectionState::Empty && !text.empty())
                row[j].state = SectionState::Started;
            if (sectionPane.pupil == static_cast<int>(r) && sectionPane.section == static_cast<int>(j))
                sectionPane.pupil = -1;
        }
    }
}

} // namespace qv
