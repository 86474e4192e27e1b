// The Backups menu's Word items: reports saved as RTF, one document or one
// for each pupil, and the school's own RTF document filled in for each pupil.
#include "app/app.h"

#include "core/file_names.h"
#include "core/out_of_memory.h"
#include "core/product.h"
#include "output/output_job.h"
#include "output/report_output.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "word/rtf.h"

namespace qv {

namespace {

// One file opens itself; several open the first one's folder.
void OpenSaved(const std::vector<std::string>& files)
{
    if (files.size() == 1)
        platform::OpenWithShell(files[0]);
    else if (!files.empty())
        platform::OpenWithShell(Utf8FromPath(PathFromUtf8(files[0]).parent_path()));
}

// Counted(1, "document") gives "1 document." and Counted(3, "document") gives "3 documents.". The
// full stop is part of the result, so it belongs at the end of a message, and the noun has to be
// one that takes a plain s.
std::string Counted(size_t n, const char* what)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += what;
    text += n == 1 ? "." : "s.";
    return text;
}

// folder + the pupil's file name, kept apart from the names used already.
std::string PupilFile(const std::string& folder, const std::string& name, std::vector<std::string>& used)
{
    return Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(UniqueFileName(name, used) + ".rtf"));
}

} // namespace

// The school's own subjects win outright: titles from the layout's sections are used only when the
// school's list gives no names. Grid sections and sections with subject 0 are passed over. In both
// loops emplace keeps the first name met for an id, so a later duplicate changes nothing.
std::map<int, std::string> App::SubjectNames() const
{
    std::map<int, std::string> names;
    for (const legacy::Subject& s : schoolData.subjects)
        names.emplace(s.id, s.name);
    if (names.empty())
        for (const ReportSection& s : view.layout.sections)
            if (!s.grid && s.subject != 0)
                names.emplace(s.subject, s.title);
    return names;
}

// The check for pupils runs at once, the rest inside RunLater, so the lambda holds both flags by
// value. With documentEach each row gets its own file in a chosen folder; otherwise the rows
// become the bodies of one document. Cancelling a dialog ends the export without a message.
void App::WordExport(bool allListed, bool documentEach)
{
    if (view.pupils.empty()) {
        SetStatus("There's no one to export.");
        return;
    }
    RunLater([this, allListed, documentEach] {
        // Typing is committed before the rows and reports are read, so that what it commits can
        // still reach the export.
        CommitTyping();
        const std::vector<int> rows = allListed ? PupilOrder() : ChosenPupils();
        // A negative first row counts as no pupil, just as an empty list does.
        if (rows.empty() || rows[0] < 0)
            return;
        std::string title = kProductDisplayName;
        title += " RTF Export";
        const std::string& subject = view.reportName;
        const char* company = kProductDisplayName;
        const bool surnameFirst = settings.surname_first;
        std::vector<std::string> files;

        if (documentEach) {
            const std::string folder =
                platform::ChooseFolderDialog("Choose the folder for the Word documents (one for each pupil)");
            if (folder.empty())
                return;
            // This list lives for the whole loop: two pupils whose pattern gives the same file
            // name are told apart by it, and the second doesn't overwrite the first.
            std::vector<std::string> used;
            for (int row : rows) {
                const std::string file =
                    PupilFile(folder, ReportFileName(kDefaultFilePattern, view, school, row, surnameFirst), used);
                const std::string content =
                    rtf::Document(title, subject, company, {rtf::PupilReport(view, school, row, surnameFirst)});
                // The first failed write ends the export. Files written before it stay in the
                // folder, but they are neither counted in the status nor opened.
                if (!platform::WriteFileSafely(PathFromUtf8(file), content)) {
                    SetStatus("A Word document couldn't be saved in that folder.");
                    return;
                }
                files.push_back(file);
            }
        } else {
            std::string name;
            if (allListed) {
                name = view.className;
                name += " - ";
                name += view.reportName;
            } else {
                // The single file is named after the current pupil if that index is in range, and
                // otherwise after the first exported row. The test for a negative index has to
                // come before the cast to size_t, which would turn -1 into a huge number.
                const int current = pupil >= 0 && size_t(pupil) < view.pupils.size() ? pupil : rows[0];
                name = ReportFileName(kDefaultFilePattern, view, school, current, surnameFirst);
            }
            const std::string file =
                platform::SaveFileDialog("Save as a Word document", name + ".rtf", "Word documents (RTF)", "rtf");
            if (file.empty())
                return;
            std::vector<std::string> bodies;
            for (int row : rows)
                bodies.push_back(rtf::PupilReport(view, school, row, surnameFirst));
            if (!platform::WriteFileSafely(PathFromUtf8(file), rtf::Document(title, subject, company, bodies))) {
                SetStatus("The Word document couldn't be saved there.");
                return;
            }
            files.push_back(file);
        }
        SetStatus("Saved " + Counted(files.size(), "Word document"));
        if (settings.pdf_open)
            OpenSaved(files);
    });
}

// The template is read and checked before the folder is asked for, so a file that can't be used is
// refused early. Then each row is filled from the same text in memory and written to its own file.
void App::WordMerge(bool allListed)
{
    if (view.pupils.empty()) {
        SetStatus("There's no one to merge.");
        return;
    }
    RunLater([this, allListed] {
        CommitTyping();
        const std::string path = platform::OpenFileDialog("Your RTF document to fill in", "RTF documents", "rtf");
        if (path.empty())
            return;
        std::string document;
        const platform::ReadOutcome read = platform::ReadFileUpTo(PathFromUtf8(path), rtf::kMostFilledBytes, document);
        if (read == platform::ReadOutcome::TooLarge) {
            SetStatus("The RTF document is larger than 64 MB, far larger than a report template, so it wasn't used.");
            return;
        }
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: even a blank before the brace gets the document refused. Read failures
        // other than the size limit also end here.
        if (read != platform::ReadOutcome::Read || document.rfind("{\\rtf", 0) != 0) {
            SetStatus("That isn't an RTF document (save it from Word as \"Rich Text Format\").");
            return;
        }
        const std::string folder = platform::ChooseFolderDialog("Choose the folder for the filled-in documents");
        if (folder.empty())
            return;
        const std::map<int, std::string> subjectNames = SubjectNames();
        const std::vector<int> rows = allListed ? PupilOrder() : ChosenPupils();
        const bool surnameFirst = settings.surname_first;
        std::vector<std::string> files;
        std::vector<std::string> used;
        for (int row : rows) {
            if (row < 0)
                continue;
            const std::string file =
                PupilFile(folder, ReportFileName(kDefaultFilePattern, view, school, row, surnameFirst), used);
            // Both strings start empty for each pupil. That matters for the error, since any text
            // in it ends the merge, even when the call itself went through within memory.
            std::string content, error;
            if (!ReadWithinMemory(
                    [&] { content = rtf::FillTemplate(document, view, school, row, surnameFirst, subjectNames, &error); },
                    error)
                || !error.empty()) {
                SetStatus(error);
                return;
            }
            if (!platform::WriteFileSafely(PathFromUtf8(file), content)) {
                SetStatus("A document couldn't be saved in that folder.");
                return;
            }
            files.push_back(file);
        }
        // If every row was negative, nothing was written and the status line is left as it was.
        if (files.empty())
            return;
        SetStatus("Filled in " + Counted(files.size(), "document"));
        if (settings.pdf_open)
            OpenSaved(files);
    });
}

} // namespace qv
