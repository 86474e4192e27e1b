/*
 * Prints or saves the reports of a list of pupils on a worker thread. Start resets the shared
 * results and launches Run, which lays out one pupil at a time through PupilPages and sends the
 * drawn pages to the printer, to one shared PDF or to a PDF for each pupil. Run ends through
 * Publish, which stores the outcome under the lock and wakes the host. The stop flag is read
 * between pages and pupils, so a run ends early without cutting a page short.
 */
#include "output/output_job.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "core/file_names.h"
#include "layout/papers.h"
#include "output/booklet.h"
#include "output/page_selection.h"
#include "output/pdf_writer.h"
#include "output/report_output.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr const char* kTooLarge =
    "That PDF would be larger than a PDF file can be (about 9 GB), so it wasn't saved. Choose \"One file for each "
    "pupil\" in the PDF options, or fewer pupils.";

std::string CouldntWrite(const std::string& file) { return "The PDF couldn't be written to " + file + "."; }

std::string Plural(int n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

void White(render::Bitmap& bitmap, int width, int height)
{
    // At least one pixel each way, with three bytes to a pixel.
    bitmap.width = std::max(width, 1);
    bitmap.height = std::max(height, 1);
    bitmap.pixels.assign(size_t(bitmap.width) * size_t(bitmap.height) * 3, 255);
}

// One pupil's pages as they are made: laid out, each drawn when asked for.
struct PupilPages {
    // The request, fonts and icons are held by reference and must outlive this object.
    const OutputRequest& request;
    int pupil;
    render::FontLibrary& fonts;
    Icons& icons;
    page::Document document;

    PupilPages(const OutputRequest& r, int p, render::FontLibrary& f, Icons& i) : request(r), pupil(p), fonts(f), icons(i)
    {
        // Pictures are registered before the layout, which is given the same fonts. An id that is
        // missing or has no image yields null.
        RegisterReportPictures(fonts, r.view, p, [&r](int32_t id) -> const render::Image* {
            auto found = r.pictures.find(id);
            return found != r.pictures.end() && found->second ? found->second.get() : nullptr;
        });
        document = LayOutForPrint(r, p, fonts);
        // The icons are shared by the whole run and pointed at this pupil here, so a pupil's pages
        // must be drawn before the next PupilPages is made.
        icons.request = &r;
        icons.pupil = p;
    }
    // A page index, or a blank page at -1; false when the page can't be drawn.
    bool Draw(int index, float scale, render::Bitmap& out)
    {
        if (index < 0) {
            White(out, int(document.width * scale), int(document.height * scale));
            return true;
        }
        return render::DrawPage(document, document.pages[size_t(index)], scale, fonts, &icons, out);
    }
    // For a PDF, whose pages keep their size in millimetres whatever their
    // pixels: a page too large at scale is drawn at the finest scale that
    // fits, and *used says which.
    bool DrawFitting(int index, float scale, render::Bitmap& out, float* used)
    {
        *used = scale;
        if (Draw(index, scale, out))
            return true;
        // A blank page has no entry in document.pages to find a scale for.
        if (index < 0)
            return false;
        *used = render::FittingScale(document, document.pages[size_t(index)], scale);
        return *used > 0 && Draw(index, *used, out);
    }
};

} // namespace

std::string CoarserPagesNote(const std::vector<CoarserPage>& pages, float dpi)
{
    auto one = [](const CoarserPage& p) {
        return "page " + std::to_string(p.page) + " of " + p.pupil + "'s report";
    };
    const std::string asked = std::to_string(int(std::lround(dpi)));
    if (pages.empty())
        return "";
    // The note starts with a space so that it can follow another sentence; that puts the "p" of
    // "page" at index 1, where it is made a capital.
    if (pages.size() == 1) {
        std::string text = " ";
        text += one(pages[0]);
        text[1] = 'P';
        return text + " was drawn at " + std::to_string(pages[0].dpi) + " dots per inch: at " + asked
            + " it would be too large to draw.";
    }
    constexpr size_t kNamed = 3; // the rest are counted
    // Built piece by piece: GCC 12 at -O3 takes " " + a temporary for overlapping copies.
    std::string text = " ";
    text += std::to_string(pages.size());
    text += " pages were drawn at a lower resolution, as at " + asked + " dots per inch they would be too large to draw: ";
    for (size_t i = 0; i < pages.size() && i < kNamed; i++) {
        if (i)
            text += ", ";
        text += one(pages[i]);
        text += " (";
        text += std::to_string(pages[i].dpi);
        text += ")";
    }
    // With five pages, three are named and "and 2 more" follows.
    if (pages.size() > kNamed)
        text += " and " + std::to_string(pages.size() - kNamed) + " more";
    return text + ".";
}

// Names are compared in lower case, as some file systems treat "Ann" and "ann" as one file. After
// those two, which become "Ann" and "ann (2)", "ANN" becomes "ANN (3)". It looks only at the names
// in used, not at the disk.
std::string UniqueFileName(const std::string& name, std::vector<std::string>& used)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string candidate = name;
    for (int n = 2; std::find(used.begin(), used.end(), lower(candidate)) != used.end(); n++)
        candidate = name + " (" + std::to_string(n) + ")";
    used.push_back(lower(candidate));
    return candidate;
}

// The thread works on this object's members, so it has to end before they go. The wait can last as
// long as the page in hand.
OutputJob::~OutputJob()
{
    stop = true;
    if (thread.joinable())
        thread.join();
}

// False only when a run is still going. True doesn't promise a thread: failing to start one is
// reported through Publish like any other failed run.
bool OutputJob::Start(Host* toWake, OutputRequest request)
{
    if (running)
        return false;
    // The thread of a finished run stays joinable until joined, and assigning over a joinable
    // std::thread ends the program.
    if (thread.joinable())
        thread.join();
    host = toWake;
    running = true;
    stop = false;
    done = 0;
    total = int32_t(request.pupils.size());
    {
        std::lock_guard hold(lock);
        finished = ok = false;
        status.clear();
        files.clear();
    }
    try {
        // Passing body to std::thread copies it, and the shared pointer lets the copies refer to
        // one request. Run moves that request out, so body is good for a single call.
        auto body = [this, r = std::make_shared<OutputRequest>(std::move(request))]() mutable {
            Run(std::move(*r));
        };
        thread = makeThread ? makeThread(body) : std::thread(body);
    } catch (const std::system_error&) {
        Publish(false, kOutputCouldntStart, {});
    }
    return true;
}

// The result is stored first, then running is dropped, and the wake comes last, so the host is
// woken to a complete result.
void OutputJob::Publish(bool success, std::string text, std::vector<std::string> written)
{
    {
        std::lock_guard hold(lock);
        finished = true;
        ok = success;
        status = std::move(text);
        files = std::move(written);
    }
    running = false;
    if (host)
        host->Wake();
}

void OutputJob::Run(OutputRequest request)
{
    render::FontLibrary fonts(fontFiles);
    Icons icons; // one for the run: each built-in icon is decoded once
    platform::PrintJob* printer = request.kind == 1 ? request.printJob.get() : nullptr;
    const bool printing = request.kind == 1;
    // A printer's own resolution overrides the one in the request.
    const float dpi = printer ? printer->Dpi() : request.dpi;
    // Pages are measured in tenths of a millimetre, 254 to the inch, so this is pixels per unit.
    // At 300 dots per inch a width of 2100 becomes 2480 pixels.
    const float scale = dpi / 254.0f;
    std::vector<std::string> written;
    std::vector<std::string> usedNames;
    std::vector<CoarserPage> coarser;
    int counted = 0;

    // Every way out of the run: the printer's job abandoned on failure, an
    // unfinished PDF thrown away, then the result published once.
    pdf::Writer single;
    // The caller must return straight after this: written has been moved away and the result is
    // out. Files already finished are still reported.
    auto fail = [&](std::string text) {
        if (printer)
            printer->Cancel();
        single.Discard();
        Publish(false, std::move(text), std::move(written));
    };
    auto failPrinter = [&] { fail(printer ? printer->LastError() : "There's no printer to print to."); };

    if (printing && !printer) {
        failPrinter();
        return;
    }
    const std::string title = request.view.reportName.empty() ? "Reports" : request.view.reportName;
    // The shared PDF is opened before any pupil is laid out, so a path that can't be written fails
    // at once.
    if (!printing && !request.perPupil && !single.Open(request.path, title, request.producer)) {
        fail(CouldntWrite(request.path));
        return;
    }

    render::Bitmap picture, turned, sheet, second;
    for (int32_t entry : request.pupils) {
        if (stop)
            break;
        // An entry outside the pupil list is passed over and not counted in done.
        if (entry < 0 || entry >= int32_t(request.view.pupils.size()))
            continue;
        const ReportPupil& who = request.view.pupils[size_t(entry)];
        PupilPages pages(request, entry, fonts, icons);
        const int pageCount = int(pages.document.pages.size());
        // Pages with no words on them are no report: refused, never counted as done.
        if (TextCantBeDrawn(pages.document, fonts)) {
            fail(printing ? kNoFontNothingPrinted : kNoFontNoPdf);
            return;
        }

        pdf::Writer own;
        std::string ownFile;
        if (!printing && request.perPupil) {
            // usedNames covers the whole run, so two pupils whose pattern gives the same name get
            // separate files.
            const std::string name =
                UniqueFileName(ReportFileName(request.filePattern, request.view, request.school, entry,
                                              request.surnameFirst),
                               usedNames);
            ownFile = Utf8FromPath(PathFromUtf8(request.path) / PathFromUtf8(name + ".pdf"));
            if (!own.Open(ownFile, PupilName(who, request.surnameFirst) + " - " + request.view.reportName,
                          request.producer)) {
                fail(CouldntWrite(ownFile));
                return;
            }
        }
        pdf::Writer& writer = request.perPupil ? own : single;
        const std::string& file = request.perPupil ? ownFile : request.path;

        std::vector<int32_t> list = page::ParsePageSelection(request.pages, pageCount - 1);
        // The indexes go straight into document.pages, so any past the end are dropped here; a
        // document with no pages leaves the list empty.
        list.erase(std::remove_if(list.begin(), list.end(), [pageCount](int32_t i) { return i >= pageCount; }),
                   list.end());
        // Three pages become four, so with two-sided printing the next pupil starts on a new
        // sheet. A booklet is left out because its imposition can leave halves empty itself.
        if (printing && request.spareBlank && !request.booklet && list.size() % 2 == 1)
            list.push_back(-1);

        // The first pupil uses the job already open; a new document is begun only once an earlier
        // pupil is done.
        if (printing && done > 0
            && !printer->NextDocument(request.jobName + " - " + PupilName(who, request.surnameFirst))) {
            failPrinter();
            return;
        }

        const float pageW = pages.document.width, pageH = pages.document.height;
        if (!request.booklet) {
            // The paper is given with its short side first, whichever way the page lies; wide
            // pages are turned or flagged below.
            if (printing)
                printer->ChoosePaper(int(std::min(pageW, pageH)), int(std::max(pageW, pageH)));
            for (size_t i = 0; i < list.size() && !stop; i++) {
                // A printer's pixels are its dots, so only a PDF may take a page coarser.
                float drawnAt = scale;
                if (printing ? !pages.Draw(list[i], scale, picture) : !pages.DrawFitting(list[i], scale, picture, &drawnAt)) {
                    fail("A page of " + PupilName(who, request.surnameFirst) + "'s report is too large to draw.");
                    return;
                }
                // An exact comparison works, since DrawFitting hands scale back untouched when the
                // first try succeeds. Page numbers count from 1, and multiplying by 254 turns the
                // scale back into dots per inch.
                if (drawnAt != scale)
                    coarser.push_back({PupilName(who, request.surnameFirst), list[i] + 1, int(drawnAt * 254)});
                if (printing) {
                    const bool wide = picture.width > picture.height;
                    const render::Bitmap* send = &picture;
                    if (wide && request.rotateLandscape) {
                        // The direction alternates with the position in the list, not with the
                        // page number.
                        picture.Rotate90(i % 2 == 1, turned);
                        send = &turned;
                    }
                    if (!printer->PrintPage(send->pixels.data(), send->width, send->height,
                                            wide && !request.rotateLandscape)) {
                        failPrinter();
                        return;
                    }
                } else {
                    // In a shared PDF each pupil's first page carries the name as a bookmark; a
                    // pupil's own file needs none.
                    const std::string bookmark =
                        !request.perPupil && i == 0 ? PupilName(who, request.surnameFirst) : std::string();
                    // The size in millimetres comes from the layout and not from the bitmap, so a
                    // page drawn coarser still has its full size.
                    if (!writer.AddPage(picture, pageW / 10, pageH / 10, bookmark, request.jpeg)) {
                        fail(writer.TooLarge() ? kTooLarge : CouldntWrite(file));
                        return;
                    }
                }
                counted++;
            }
        } else if (printing) {
            const page::Paper& paper = page::PrintPaper(page::FindPaper(page::PaperNameForSize(int(pageW), int(pageH))));
            const float W = float(paper.width), H = float(paper.height);
            // Two pages lie sideways on a sheet, each page's height across the paper's width and
            // its width within half the paper's height. For A4 pages on A4 paper both ratios are
            // about 0.707. The 1 keeps small pages from being enlarged.
            const float factor = std::min({W / pageH, H * 0.5f / pageW, 1.0f});
            printer->ChoosePaper(paper.width, paper.height);
            // These are positions in list, not page indexes; a negative one leaves its half of the
            // sheet white.
            const std::vector<std::pair<int, int>> sides = ImposeBooklet(int(list.size()));
            for (size_t k = 0; k < sides.size() && !stop; k++) {
                White(sheet, int(W * scale), int(H * scale));
                const int halves[2] = {sides[k].first, sides[k].second};
                for (int half = 0; half < 2; half++) {
                    const int position = halves[half];
                    if (position < 0)
                        continue;
                    render::Bitmap& one = half == 0 ? picture : second;
                    if (!pages.Draw(list[size_t(position)], factor * scale, one)) {
                        fail("A page of " + PupilName(who, request.surnameFirst) + "'s report is too large to draw.");
                        return;
                    }
                    render::PlaceHalfSheet(sheet, sheet.height / 2, k % 2 == 1, &one,
                                           half == 0 ? 0 : sheet.height / 2);
                }
                if (!printer->PrintPage(sheet.pixels.data(), sheet.width, sheet.height, false)) {
                    failPrinter();
                    return;
                }
                // In a booklet this counts sheet sides, which is why the closing message changes
                // its noun.
                counted++;
            }
        }

        if (!printing && request.perPupil && !stop) {
            if (!own.Finish()) {
                fail(CouldntWrite(ownFile));
                return;
            }
            // Listed only after Finish has succeeded, so a failed or stopped run reports just the
            // complete files.
            written.push_back(ownFile);
        }
        done++;
    }

    // Checked before either Finish below, so a stopped print job is cancelled and a shared PDF
    // discarded.
    if (stop) {
        fail(printing ? "Printing stopped." : "PDF export stopped.");
        return;
    }
    if (printing) {
        if (!printer->Finish()) {
            failPrinter();
            return;
        }
        std::string text = "Sent " + Plural(counted, request.booklet ? "sheet side" : "page") + " to the printer";
        text += done > 1 ? " as " + std::to_string(done) + " jobs, one for each pupil." : std::string(".");
        Publish(true, text, std::move(written));
        return;
    }
    if (!request.perPupil) {
        if (!single.Finish()) {
            fail(single.TooLarge() ? kTooLarge : "The PDF couldn't be written.");
            return;
        }
        written.push_back(request.path);
    }
    // The note is empty when no page was drawn coarser, so it can be added as it is.
    Publish(true, "Saved " + Plural(counted, "page") + " as PDF." + CoarserPagesNote(coarser, dpi), std::move(written));
}

} // namespace qv
