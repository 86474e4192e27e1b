// The local history of sections and the undo steps kept between runs, as the
// application object keeps them for the signed-in teacher. Nothing is kept
// for the demonstration school.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/protect.h"

namespace qv {

namespace {

const char* const kUndoFile = "undo.dat";

bool Missing(const std::filesystem::path& file)
{
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found;
}

// Sealed for this computer's account and the teacher's sign-in; a file
// that is there but doesn't open (sealed before the school password
// changed) moves aside when asked, so that keeping starts a new file
// rather than writing over it.
bool ReadSealed(const App& app, const std::filesystem::path& file, std::string& text, bool setAside)
{
    if (platform::ReadProtectedFile(file, app.UserDataEntropy(), text))
        return true;
    if (setAside && !Missing(file))
        history::SetAsideUnreadable(file);
    return false;
}

int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool SignedInToSchool(const App& app) { return !app.credentials.licence.empty(); }

// The file's size and last write time; false when it isn't there.
bool FileStamp(const std::filesystem::path& file, uintmax_t& size, int64_t& stamp)
{
    std::error_code ec;
    size = std::filesystem::file_size(file, ec);
    if (ec)
        return false;
    stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return !ec;
}
bool ClassOpen(const App& app) { return app.view.form != 0; }

int32_t SubjectOf(const App& app, int row, int section)
{
    return app.view.LayoutForRow(row).sections[static_cast<size_t>(section)].subject;
}

// The kept steps belong to the teacher they were read for: once another
// one is signed in they are dropped, never written to the other's file.
void DropKeptUndoOfAnother(App& app)
{
    if (app.keptUndoLoaded && app.keptUndoOwner != app.UserFolder().string()) {
        app.keptUndo.clear();
        app.keptUndoLoaded = app.keptUndoChanged = false;
    }
}

} // namespace

std::filesystem::path App::HistoryFolder() const
{
    return UserFolder() / "history";
}

std::filesystem::path App::SectionCopiesFile(int32_t report, int32_t student, int32_t subject) const
{
    return HistoryFolder() / std::to_string(report) / std::to_string(student) / (std::to_string(subject) + ".dat");
}

std::vector<history::Copy> App::LoadSectionCopies(int32_t report, int32_t student, int32_t subject) const
{
    std::vector<history::Copy> copies;
    if (!SignedInToSchool(*this))
        return copies;
    std::string text;
    if (ReadSealed(*this, SectionCopiesFile(report, student, subject), text, false))
        copies = history::ParseCopies(text);
    platform::WipeBytes(text);
    return copies;
}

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

    const std::filesystem::path file = SectionCopiesFile(view.report, student, SubjectOf(*this, row, sectionIndex));
    const size_t limit = static_cast<size_t>(std::min(settings.history_copies, 999));
    std::string key = file.string();
    key += '\n';
    key += UserDataEntropy();
    uintmax_t size = 0;
    int64_t stamp = 0;
    const bool there = FileStamp(file, size, stamp);
    if (auto known = keptCopyFiles.find(key); known != keptCopyFiles.end()) {
        const KeptCopyFile& k = known->second;
        if (there && k.size == size && k.stamp == stamp && k.count <= limit && k.newest.SameContent(copy))
            return; // nothing to add or trim
        keptCopyFiles.erase(known);
    }
    std::string text;
    std::vector<history::Copy> copies;
    if (ReadSealed(*this, file, text, true))
        copies = history::ParseCopies(text);
    platform::WipeBytes(text);
    bool written = true;
    if (history::KeepCopy(copies, std::move(copy), limit)) {
        text = history::WriteCopies(copies);
        written = platform::WriteProtectedFile(file, UserDataEntropy(), text);
        platform::WipeBytes(text);
    }
    // Known only as the file now holds it: after a failed write, the next
    // rebuild tries again.
    if (written && !copies.empty() && FileStamp(file, size, stamp))
        keptCopyFiles[key] = KeptCopyFile{size, stamp, copies.size(), std::move(copies.front())};
}

void App::KeepUndoStep(int row, int sectionIndex, const std::string& before, const std::string& after)
{
    // None in the demonstration school: its steps would have no teacher.
    if (settings.undo_kept <= 0 || !ClassOpen(*this) || !HasSection(row, sectionIndex) || !SignedInToSchool(*this))
        return;
    int32_t student = view.pupils[static_cast<size_t>(row)].student;
    if (student == 0)
        return;
    DropKeptUndoOfAnother(*this);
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
    keptUndoChanged = false;
    keptUndo.clear();
    keptUndoOwner = UserFolder().string();
    std::string text;
    if (SignedInToSchool(*this) && ReadSealed(*this, UserFolder() / kUndoFile, text, true))
        keptUndo = history::ParseUndoSteps(text);
    platform::WipeBytes(text);
}

void App::ForgetKeptUndo()
{
    SaveKeptUndo();
    keptUndo.clear();
    keptUndoLoaded = keptUndoChanged = false;
    keptUndoOwner.clear();
    keptCopyFiles.clear(); // the teacher's texts go with them
}

void App::SaveKeptUndo()
{
    DropKeptUndoOfAnother(*this);
    if (!keptUndoChanged || !SignedInToSchool(*this))
        return;
    keptUndoChanged = false;
    const std::filesystem::path file = UserFolder() / kUndoFile;
    if (settings.undo_kept <= 0 || keptUndo.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return;
    }
    std::string text = history::WriteUndoSteps(keptUndo);
    platform::WriteProtectedFile(file, UserDataEntropy(), text);
    platform::WipeBytes(text);
}

void App::ClearUndoForClass()
{
    undo.Clear();
    if (settings.undo_kept <= 0 || !ClassOpen(*this) || !SignedInToSchool(*this))
        return;
    DropKeptUndoOfAnother(*this);
    if (!keptUndoLoaded)
        LoadKeptUndo();

    std::vector<history::UndoStep> working;
    for (size_t r = 0; r < view.rows.size() && r < view.pupils.size(); r++) {
        const std::vector<ReportSection>& sections = view.LayoutForRow(static_cast<int>(r)).sections;
        const std::vector<Section>& row = view.rows[r].sections;
        for (size_t j = 0; j < sections.size() && j < row.size(); j++) {
            // A section locked since (a past report set, a subject given to
            // another teacher) gets no steps it couldn't take.
            if (SectionLocked(static_cast<int>(r), static_cast<int>(j), false))
                continue;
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
            [this, step] { SetKeptStepText(step.student, step.subject, step.after, step.before); },
            [this, step] { SetKeptStepText(step.student, step.subject, step.before, step.after); }, {key});
        undo.canMerge = false;
    }
}

void App::SetKeptStepText(int32_t student, int32_t subject, const std::string& expected, const std::string& text)
{
    // Only a section still holding the text the step left (or, redone, found)
    // changes: a grid box and a written box of one subject never clash.
    for (size_t r = 0; r < view.pupils.size() && r < view.rows.size(); r++) {
        if (view.pupils[r].student != student)
            continue;
        const std::vector<ReportSection>& sections = view.LayoutForRow(static_cast<int>(r)).sections;
        std::vector<Section>& row = view.rows[r].sections;
        for (size_t j = 0; j < sections.size() && j < row.size(); j++) {
            if (sections[j].subject != subject || row[j].text != expected)
                continue;
            if (SectionLocked(static_cast<int>(r), static_cast<int>(j), true))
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
