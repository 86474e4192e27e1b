// Starting output: the six output commands come here; the request is built
// from the open class, the file, folder or printer is asked for at the start
// of the next frame (unless no font could draw the report's words), and the
// job takes it from there on its own thread.
#include "app/app.h"

#include <algorithm>

#include "output/report_output.h"
#include "platform/file_dialogs.h"
#include "platform/print_job.h"

namespace qv {

namespace {

// The known-as name stands in for the forename when there is one: forename Robert, known as Bob,
// surname Hill gives "Bob Hill".
std::string CalledName(const ReportPupil& p) { return (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname; }

} // namespace

// Fills in what printing and PDFs share; StartOutput adds the kind, the path or print job, and the
// booklet and per-pupil choices. With all false it takes ChosenPupils, the same list the menus
// count.
OutputRequest App::MakeOutputRequest(bool all)
{
    OutputRequest r;
    r.view = view;
    r.school = school;
    r.pupils = all ? PupilOrder() : ChosenPupils();
    r.surnameFirst = settings.surname_first;
    r.skipBlank = settings.print_skip_blank;
    r.spareBlank = settings.print_spare_blank;
    r.pages = settings.print_pages;
    r.rotateLandscape = settings.print_rotate_landscape;
    r.producer = kProductDisplayName;
    // Only 127 and 508 pass through; another saved value, such as 300 or 0, becomes 254. The PDF
    // options menu ticks its items by the same rule.
    r.dpi = float(settings.pdf_dpi == 127 || settings.pdf_dpi == 508 ? settings.pdf_dpi : 254);
    r.jpeg = settings.pdf_jpeg;
    r.openAfter = settings.pdf_open;
    r.translations = titleTranslations;
    // Pictures still being fetched, or unavailable, stay out of the request, so output doesn't
    // wait for them.
    for (const auto& [id, picture] : pictureCache)
        if (picture.state == SchoolPicture::Ready && picture.image)
            r.pictures[id] = picture.image;
    return r;
}

void App::StartOutput(bool pdf, bool all, bool booklet)
{
    if (outputJob.running) {
        SetStatus("Wait for the printing or PDF that's going now (or stop it).");
        return;
    }
    if (view.pupils.empty()) {
        SetStatus("There's no one to print.");
        return;
    }
    // The flags are captured by value because StartOutput has returned by the time this runs. The
    // request is built in here, so it holds the pupils and settings of that moment.
    RunLater([this, pdf, all, booklet] {
        OutputRequest r = MakeOutputRequest(all);
        const int pupils = int(view.pupils.size());
        // Pages without their words are refused before a file or printer is asked for.
        if (ReportTextCantBeDrawn(r, outputJob.fontFiles)) {
            KeepStatus(pdf ? kNoFontNoPdf : kNoFontNothingPrinted);
            return;
        }
        if (pdf) {
            r.kind = 0;
            // One pupil alone gets the ordinary save dialog, even with a file for each pupil
            // switched on.
            if (r.pupils.size() >= 2 && settings.pdf_per_pupil) {
                r.perPupil = true;
                r.path = platform::ChooseFolderDialog("Choose the folder for the PDFs (one for each pupil)");
            } else {
                // Several pupils of class 5B with a report called Autumn are offered as "5B -
                // Autumn.pdf"; without a report name it is "Reports.pdf".
                std::string name;
                if (r.pupils.size() == 1)
                    name = ReportFileName(r.filePattern, r.view, r.school, r.pupils[0], r.surnameFirst);
                else
                    name = r.view.reportName.empty() ? "Reports" : r.view.className + " - " + r.view.reportName;
                r.path = platform::SaveFileDialog("Save the report as a PDF", name + ".pdf", "PDF documents", "pdf");
            }
            // No path means no job, and the status line is left alone.
            if (r.path.empty())
                return;
        } else {
            r.kind = 1;
            r.booklet = booklet;
            // Copies are made by repeating rows: rows 4 and 7 asking for 2 and 1 copies become 4,
            // 4, 7. The clamp makes 0 copies print once, and a row outside the list also counts
            // once.
            if (settings.print_copies) {
                std::vector<int32_t> entries;
                for (int32_t p : r.pupils) {
                    const int copies = p >= 0 && p < pupils ? std::clamp(int(view.pupils[size_t(p)].copies), 1, 99) : 1;
                    entries.insert(entries.end(), size_t(copies), p);
                }
                r.pupils = std::move(entries);
            }
            // This counts entries after the copies are added, so one pupil with two copies is
            // named like a class job.
            const bool one = r.pupils.size() == 1;
            const ReportPupil* first =
                !r.pupils.empty() && r.pupils[0] >= 0 && r.pupils[0] < pupils ? &view.pupils[size_t(r.pupils[0])] : nullptr;
            r.jobName = one && first ? CalledName(*first) + " - " + view.reportName
                                     : view.className + " - " + view.reportName;
            std::string document = r.jobName;
            if (!one && first)
                document += " - " + CalledName(*first);
            std::string error;
            r.printJob = platform::ShowPrintDialog(document, int(r.pupils.size()), error);
            // Without a print job nothing starts; the status line changes only if the dialog gave
            // a reason.
            if (!r.printJob) {
                if (!error.empty())
                    SetStatus(error);
                return;
            }
        }
        // Read before r is moved into the job below. Printing leaves this false, so nothing is
        // opened when it ends.
        outputFlags.openWhenDone = pdf && r.openAfter;
        outputFlags.makingPdf = pdf;
        outputJob.Start(host, std::move(r));
    });
}

} // namespace qv
