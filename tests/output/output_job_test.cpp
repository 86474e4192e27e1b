// The output job on its own thread: what reaches a printer (a recording one
// at the printer seam), PDFs read back by the tools, stopping, failing, and
// a thread that can't start.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/file_names.h"
#include "core/text.h"
#include "output/output_job.h"
#include "output/report_output.h"
#include "school/demo_school.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/support.h"

using namespace qv;
using qv::test::TempFolder;

namespace {

// The printer seam, recording every call in order.
struct Recorder {
    // Holds "page", "paper WxH", "document NAME", "finish" or "cancel" for each call. CountOf
    // compares the start of these, so the first word has to tell them apart.
    std::vector<std::string> calls;
    // One page as the printer got it: its size in pixels, whether it was flagged as landscape, and
    // the first byte of its picture, which is 255 on a white page.
    struct Sheet {
        int width, height;
        bool landscape;
        uint8_t firstPixel;
    };
    std::vector<Sheet> pages;
    // Only "page" and "document" can be refused; the other calls pay no heed to it.
    std::string refuse; // the call to refuse, by its name
};

// The printer moves into the job with its request, so the recorder is shared and the test can
// still read it once the job is over. It has no lock of its own: read it after the job has ended.
class RecordingPrinter final : public platform::PrintJob {
public:
    explicit RecordingPrinter(std::shared_ptr<Recorder> r) : r_(std::move(r)) {}
    // At 20 dots per inch an A4 page is just 165 by 233 pixels, which keeps the runs quick.
    float Dpi() override { return 20; }
    // The page is recorded before the answer is given, so a refused page counts as well. Just the
    // first byte is copied, so the picture isn't needed after the call.
    bool PrintPage(const unsigned char* rgb, int w, int h, bool landscape) override
    {
        r_->calls.push_back("page");
        r_->pages.push_back({w, h, landscape, rgb[0]});
        return r_->refuse != "page";
    }
    // The sizes are in tenths of a millimetre, so A4 reads "paper 2100x2970".
    void ChoosePaper(int w, int h) override { r_->calls.push_back("paper " + std::to_string(w) + "x" + std::to_string(h)); }
    bool NextDocument(const std::string& name) override
    {
        r_->calls.push_back("document " + name);
        return r_->refuse != "document";
    }
    bool Finish() override
    {
        r_->calls.push_back("finish");
        return true;
    }
    void Cancel() override { r_->calls.push_back("cancel"); }
    // These words must turn up unchanged as the job's status in the refusal test.
    std::string LastError() override { return "The printer didn't take a page."; }

private:
    std::shared_ptr<Recorder> r_;
};

// A copy of the job's results, taken under its lock, so tests can read it without holding the
// lock.
struct Outcome {
    bool ok = false;
    std::string status;
    std::vector<std::string> files;
};

// Runs the request to its end (bounded), and takes the result as the
// progress window does.
Outcome RunJob(OutputJob& job, OutputRequest request)
{
    EXPECT_TRUE(job.Start(nullptr, std::move(request)));
    // Waits at most 6000 times 10 milliseconds, about a minute, so a job that hangs fails the test
    // and doesn't block it here.
    for (int i = 0; i < 6000 && job.running; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(job.running) << "the job never ended";
    // The status and files are read under the job's lock, while running is polled without it.
    std::lock_guard hold(job.lock);
    EXPECT_TRUE(job.finished);
    return {job.ok, job.status, job.files};
}

// A request that saves a PDF unless the caller changes its kind; the caller sets the path. Pupils
// are indexes into the demo class and may repeat, which the tests use to make long runs and equal
// names.
OutputRequest DemoRequest(std::vector<int32_t> pupils)
{
    OutputRequest r;
    r.view = MakeDemoReportSetView();
    r.school = MakeDemoSchoolInfo();
    r.pupils = std::move(pupils);
    r.producer = "Quorvale";
    r.dpi = 20;
    return r;
}

// Kind 1 prints. The request owns its printer through a unique_ptr, so it can be moved but not
// copied, which is why the tests hand it over with std::move.
OutputRequest PrintRequest(std::vector<int32_t> pupils, std::shared_ptr<Recorder> recorder)
{
    OutputRequest r = DemoRequest(std::move(pupils));
    r.kind = 1;
    r.jobName = "4P - Summer 2027";
    r.printJob = std::make_unique<RecordingPrinter>(std::move(recorder));
    return r;
}

// Lays the pupil's report out and counts its pages, so the expected numbers follow the demo data
// and aren't fixed in the tests.
int PagesOf(int pupil)
{
    OutputRequest r = DemoRequest({});
    render::FontLibrary fonts;
    return int(LayOutForPrint(r, pupil, fonts).pages.size());
}

// Counts the calls that start with the given text: "document" finds each "document NAME", while
// "page" doesn't match "paper 2100x2970".
size_t CountOf(const std::vector<std::string>& calls, const std::string& what)
{
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(what, 0) == 0; }));
}

} // namespace

TEST(OutputJob, PrintsEachPupilAsAJobOfItsOwn)
{
    auto recorder = std::make_shared<Recorder>();
    OutputJob job;
    // Pupil 0 is in the request twice, and its pages count twice.
    const int pages = PagesOf(0) + PagesOf(1) + PagesOf(0);
    Outcome out = RunJob(job, PrintRequest({0, 1, 0}, recorder));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.status, "Sent " + std::to_string(pages) + " pages to the printer as 3 jobs, one for each pupil.");
    EXPECT_TRUE(out.files.empty());
    // The dialog started the first document; each later pupil gets one.
    ASSERT_EQ(CountOf(recorder->calls, "document"), 2u);
    // A later document's name is the job name, " - " and the pupil's surname and forename.
    EXPECT_NE(std::find(recorder->calls.begin(), recorder->calls.end(), "document 4P - Summer 2027 - Barlow, Benjamin"),
              recorder->calls.end());
    // The paper is chosen anew for each pupil, the first included.
    EXPECT_EQ(CountOf(recorder->calls, "paper 2100x2970"), 3u);
    EXPECT_EQ(recorder->calls.back(), "finish");
    // Counts pupils, not pages.
    EXPECT_EQ(job.done, 3);
    // 2100 tenths of a millimetre at 20 dots per inch: 2100 * 20 / 254 is 165.35, cut to 165.
    EXPECT_EQ(recorder->pages[0].width, int(2100 * 20 / 254.0f));
}

TEST(OutputJob, SpareBlankPagesBookletsAndTurnedLandscapePages)
{
    {
        // Three pages chosen, spare blank on: a fourth, white page.
        auto recorder = std::make_shared<Recorder>();
        OutputRequest r = PrintRequest({0}, recorder);
        // Pages are counted from 0 and may repeat, so this short list gives three pages whatever
        // the length of the report.
        r.pages = "0,1,0";
        r.spareBlank = true;
        OutputJob job;
        EXPECT_EQ(RunJob(job, std::move(r)).status, "Sent 4 pages to the printer.");
        ASSERT_EQ(recorder->pages.size(), 4u);
        EXPECT_EQ(recorder->pages[3].firstPixel, 255);
    }
    {
        // A five-page booklet is four sheet sides on A4, never a spare page.
        auto recorder = std::make_shared<Recorder>();
        OutputRequest r = PrintRequest({0}, recorder);
        // Five pages are rounded up to eight, as a folded sheet holds four. With two to a side
        // that makes four sides, an even number already.
        r.pages = "0,1,0,1,0";
        r.spareBlank = true;
        r.booklet = true;
        OutputJob job;
        EXPECT_EQ(RunJob(job, std::move(r)).status, "Sent 4 sheet sides to the printer.");
        ASSERT_EQ(recorder->pages.size(), 4u);
        // Each side has the size of an upright A4 sheet, 165 by 233 pixels, with its two pages
        // drawn on it.
        EXPECT_EQ(recorder->pages[0].width, int(2100 * 20 / 254.0f));
        EXPECT_EQ(recorder->pages[0].height, int(2970 * 20 / 254.0f));
        EXPECT_FALSE(recorder->pages[0].landscape);
        EXPECT_EQ(CountOf(recorder->calls, "paper 2100x2970"), 1u);
    }
    // Runs the same landscape report with turning on and off. The shape of the picture and the
    // landscape flag have to change together, or the printer would be told the wrong way round.
    for (bool rotate : {true, false}) {
        auto recorder = std::make_shared<Recorder>();
        OutputRequest r = PrintRequest({0}, recorder);
        r.view.layout.landscape = true;
        r.pages = "0,1";
        r.rotateLandscape = rotate;
        OutputJob job;
        EXPECT_TRUE(RunJob(job, std::move(r)).ok);
        ASSERT_EQ(recorder->pages.size(), 2u);
        for (const Recorder::Sheet& s : recorder->pages) {
            EXPECT_EQ(s.width < s.height, rotate); // turned onto portrait paper, or sent as it is
            EXPECT_EQ(s.landscape, !rotate);
        }
    }
}

TEST(OutputJob, APupilWithNoPagesChosenStillGetsItsOwnPrintDocument)
{
    auto recorder = std::make_shared<Recorder>();
    OutputRequest r = PrintRequest({0, 1}, recorder);
    // Counted from 0, this is far past the end of either report, so no page is chosen for either
    // pupil.
    r.pages = "500";
    OutputJob job;
    EXPECT_EQ(RunJob(job, std::move(r)).status, "Sent 0 pages to the printer as 2 jobs, one for each pupil.");
    // The first pupil uses the document the dialog started, so this one is the second pupil's.
    // Leaving it out would make the "2 jobs" in the status untrue.
    EXPECT_EQ(CountOf(recorder->calls, "document"), 1u);
    EXPECT_EQ(CountOf(recorder->calls, "page"), 0u);
}

TEST(OutputJob, APrinterRefusalCancelsTheJobWithThePrintersWords)
{
    auto recorder = std::make_shared<Recorder>();
    recorder->refuse = "page";
    OutputJob job;
    Outcome out = RunJob(job, PrintRequest({0, 1}, recorder));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.status, "The printer didn't take a page.");
    // The refused job ends with cancel, not finish.
    EXPECT_EQ(recorder->calls.back(), "cancel");
    // Just the refused page was tried: neither the rest of the report nor the second pupil
    // followed.
    EXPECT_EQ(CountOf(recorder->calls, "page"), 1u);
}

TEST(OutputJob, OnePdfWithABookmarkOnEachPupilsFirstPageOut)
{
    TempFolder folder("qv_job");
    OutputRequest r = DemoRequest({0, 1, 2});
    r.path = (folder / "class.pdf").string();
    // The range starts at the second page, as pages count from 0, and may run past the end of a
    // report.
    r.pages = "1-100"; // each report's first page left out
    // One page fewer for each of the three pupils.
    const int pages = PagesOf(0) + PagesOf(1) + PagesOf(2) - 3;
    OutputJob job;
    Outcome out = RunJob(job, std::move(r));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.status, "Saved " + std::to_string(pages) + " pages as PDF.");
    ASSERT_EQ(out.files, std::vector<std::string>{(folder / "class.pdf").string()});

    // The checks above need no outside tools, so they still count where the tools are missing and
    // the rest is skipped.
    qv::test::PdfTools tools;
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    qv::test::PdfFacts facts = tools.Read(out.files[0]);
    EXPECT_TRUE(facts.checked) << facts.checkOutput;
    EXPECT_EQ(facts.pages, pages);
    ASSERT_EQ(facts.outline.size(), 3u);
    EXPECT_NE(facts.outline[0].find("Abbott, Hannah"), std::string::npos) << facts.outline[0];
    // The first pupil puts PagesOf(0) - 1 pages in the file, so the second starts on page
    // PagesOf(0), counted from 1. The "&" stops page 3 from matching page 30.
    EXPECT_NE(facts.outline[1].find("#page=" + std::to_string(PagesOf(0)) + "&"), std::string::npos) << facts.outline[1];
}

TEST(OutputJob, APageTooLargeForTheResolutionIsDrawnCoarserAndSaidSo)
{
    // Hannah's first section, 2,600 words long, in a group of two columns,
    // which is never split: its page runs on far beyond its paper.
    OutputRequest r = DemoRequest({0, 1});
    // A pupil's row can name a layout of its own; a negative index means the one of the whole set.
    // The reference has to point at the parts that are really laid out, since the new parts are
    // inserted through it.
    const int32_t own = r.view.rows[0].layout;
    std::vector<page::Part>& parts = own >= 0 ? r.view.layouts[size_t(own)].parts : r.view.layout.parts;
    // Finds which of the pupil's sections belongs to that first report part, as report and grid
    // parts take one each, in order.
    int section = 0;
    auto first = std::find_if(parts.begin(), parts.end(), [](const page::Part& p) { return p.kind == page::kReport; });
    ASSERT_NE(first, parts.end());
    for (auto p = parts.begin(); p != first; ++p)
        section += p->kind == page::kReport || p->kind == page::kGrid;
    page::Part columns, next, end;
    columns.kind = page::kColumns;
    columns.height = 60;
    columns.text = "1000,0";
    next.kind = page::kNextColumn;
    end.kind = page::kEndOfColumns;
    // Kept as an index because the insertions make the iterators invalid.
    const ptrdiff_t at = first - parts.begin();
    // The parts after the report go in first, so that the index still points at the report for the
    // next insertion. The order is then columns, report, next column, end of columns.
    parts.insert(parts.begin() + at + 1, {next, end});
    parts.insert(parts.begin() + at, columns);
    std::string words;
    for (int i = 0; i < 260; i++)
        words += "Hannah reads every day and talks about the books she has read with real care. ";
    r.view.rows[0].sections[size_t(section)].text = words;
    // Worked out before the request moves into the job, and stopping the test if no page runs on,
    // since the expectations below would then mean nothing. A4 is 2970 high, so a height above
    // 10000 is well past any normal page.
    int tall = 0; // the page that runs on, from 1
    {
        render::FontLibrary fonts;
        page::Document laidOut = LayOutForPrint(r, 0, fonts);
        for (size_t i = 0; i < laidOut.pages.size(); i++)
            if (laidOut.pages[i].height > 10000)
                tall = int(i) + 1;
        ASSERT_NE(tall, 0) << "no page runs on";
    }

    TempFolder folder("qv_job");
    r.path = (folder / "class.pdf").string();
    // Twice 254, so each tenth of a millimetre takes two pixels: a page 10000 high would need
    // 20000 rows.
    r.dpi = 508;
    OutputJob job;
    Outcome out = RunJob(job, std::move(r));
    ASSERT_TRUE(out.ok) << out.status;
    // Every page comes out; the tall one says at what resolution.
    EXPECT_TRUE(out.status.starts_with("Saved ")) << out.status;
    // The number in between isn't checked, just that the right page and pupil are named and that
    // the wanted 508 is given at the end.
    EXPECT_NE(out.status.find(" pages as PDF. Page " + std::to_string(tall) + " of Abbott, Hannah's report was drawn at "),
              std::string::npos) << out.status;
    EXPECT_TRUE(out.status.ends_with(" dots per inch: at 508 it would be too large to draw.")) << out.status;

    qv::test::PdfTools tools;
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    qv::test::PdfFacts facts = tools.Read(out.files[0]);
    EXPECT_TRUE(facts.checked) << facts.checkOutput;
    ASSERT_EQ(facts.outline.size(), 2u); // both pupils are in it
}

// Each entry is a pupil, a page counted from 1 and the resolution used. One entry gets a sentence
// of its own, and up to three are listed. From there on three are named and the rest counted: of
// five, "and 2 more". The note starts with a space because it follows the status sentence, and
// with no entries it is empty.
TEST(OutputJob, TheNoteOnPagesDrawnCoarserNamesThemAndCountsTheRest)
{
    EXPECT_EQ(CoarserPagesNote({}, 508), "");
    EXPECT_EQ(CoarserPagesNote({{"Lee, Ann", 3, 383}}, 508),
              " Page 3 of Lee, Ann's report was drawn at 383 dots per inch: at 508 it would be too large to draw.");
    EXPECT_EQ(CoarserPagesNote({{"Lee, Ann", 3, 383}, {"Ng, Zoë", 1, 401}}, 508),
              " 2 pages were drawn at a lower resolution, as at 508 dots per inch they would be too large to draw: "
              "page 3 of Lee, Ann's report (383), page 1 of Ng, Zoë's report (401).");
    EXPECT_EQ(CoarserPagesNote({{"A", 1, 300}, {"B", 1, 301}, {"C", 2, 302}, {"D", 1, 303}, {"E", 1, 304}}, 508),
              " 5 pages were drawn at a lower resolution, as at 508 dots per inch they would be too large to draw: "
              "page 1 of A's report (300), page 1 of B's report (301), page 2 of C's report (302) and 2 more.");
}

TEST(OutputJob, OnePdfForEachPupilAndTwoPupilsOfTheSameName)
{
    TempFolder folder("qv_job");
    // The same pupil twice stands in for two pupils of one name. Without the " (2)" the third file
    // would replace the first.
    OutputRequest r = DemoRequest({0, 3, 0});
    r.perPupil = true;
    // With a file for each pupil, the path is a folder and the job makes up the names.
    r.path = folder.Utf8();
    r.jpeg = true;
    OutputJob job;
    Outcome out = RunJob(job, std::move(r));
    EXPECT_TRUE(out.ok) << out.status;
    const std::vector<std::string> names = {"Abbott, Hannah - Summer 2027.pdf", "Dunmore, Jacob - Summer 2027.pdf",
                                            "Abbott, Hannah - Summer 2027 (2).pdf"};
    ASSERT_EQ(out.files.size(), 3u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(std::filesystem::path(out.files[i]).filename().string(), names[i]);
    qv::test::PdfTools tools;
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    for (const std::string& file : out.files) {
        qv::test::PdfFacts facts = tools.Read(file);
        EXPECT_TRUE(facts.checked) << file;
        // Bookmarks tell pupils apart in a shared file; a file for one pupil has none.
        EXPECT_TRUE(facts.outline.empty());
        ASSERT_FALSE(facts.pictures.empty());
        EXPECT_EQ(facts.pictures[0].encoding, "jpeg");
    }
}

// Names past what a file system takes, or holding control characters and
// broken UTF-8, still give every pupil a file, each of its own.
TEST(OutputJob, OnePdfForEachPupilWhateverTheirNames)
{
    TempFolder folder("qv_job");
    OutputRequest r = DemoRequest({0, 1, 2});
    // 300 letters are more than the 255 bytes that common file systems allow a name.
    r.view.pupils[0].surname = std::string(300, 'A');
    r.view.pupils[1].surname = std::string(300, 'A'); // the same once cut
    // With the same forename too, the first two names are equal before and after cutting, so they
    // have to be told apart some other way.
    r.view.pupils[1].forename = r.view.pupils[0].forename;
    r.view.pupils[2].surname = "Tab\there\nand \xFF";
    r.pages = "1";
    r.perPupil = true;
    r.path = folder.Utf8();
    OutputJob job;
    Outcome out = RunJob(job, std::move(r));
    EXPECT_TRUE(out.ok) << out.status;
    ASSERT_EQ(out.files.size(), 3u);
    std::set<std::string> names;
    for (const std::string& file : out.files) {
        // The paths are UTF-8 text. Utf8Path turns them into a path without going through the
        // system's own character set, which may differ.
        EXPECT_TRUE(std::filesystem::exists(qv::test::Utf8Path(file))) << file;
        const std::string name = qv::Utf8FromPath(qv::test::Utf8Path(file).filename());
        EXPECT_LE(name.size(), 255u);
        // ValidUtf8 has nothing to mend here, so the cut didn't split a character and the stray
        // byte is gone.
        EXPECT_EQ(qv::ValidUtf8(name), name);
        EXPECT_EQ(name.find_first_of("\t\n"), std::string::npos) << name;
        names.insert(name);
    }
    // A set drops equal names, so three entries mean three different files.
    EXPECT_EQ(names.size(), 3u);
}

TEST(OutputJob, AStoppedRunLeavesNoHalfWrittenPdfAndKeepsTheOldOne)
{
    TempFolder folder("qv_job");
    const auto file = folder / "class.pdf";
    ASSERT_TRUE(qv::test::WriteWholeFile(file, "last term's"));
    // The same pupil 200 times, so that the run is still going when the stop arrives.
    OutputRequest r = DemoRequest(std::vector<int32_t>(200, 0));
    r.path = file.string();
    OutputJob job;
    ASSERT_TRUE(job.Start(nullptr, std::move(r)));
    // Waits until one pupil is done, so the stop falls in the middle of the work. Checking running
    // as well ends the wait if the job fails early.
    while (job.done < 1 && job.running)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    job.stop = true;
    // Joining makes sure the thread has finished its clearing up before the folder is looked at.
    job.thread.join();
    std::lock_guard hold(job.lock);
    EXPECT_FALSE(job.ok);
    EXPECT_EQ(job.status, "PDF export stopped.");
    EXPECT_TRUE(job.files.empty());
    EXPECT_EQ(qv::test::FileText(file), "last term's");
    // The old file is the one entry in the folder, so no partly written file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(OutputJob, AFileThatCantBeMadeEndsTheRunWithItsName)
{
    TempFolder folder("qv_job");
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "blocker", "x"));
    // A file where the folder should be, and a folder that isn't there: no
    // folder is made for the file.
    for (const char* in : {"blocker", "missing"}) {
        for (bool perPupil : {false, true}) {
            OutputRequest r = DemoRequest({0, 1});
            r.perPupil = perPupil;
            // The path is a folder for a file each and a file otherwise. In both cases its parent
            // is "blocker" or "missing", so nothing can be written there.
            const std::filesystem::path path = perPupil ? folder / in / "class" : folder / in / "class.pdf";
            r.path = path.string();
            OutputJob job;
            Outcome out = RunJob(job, std::move(r));
            EXPECT_FALSE(out.ok) << in << " " << perPupil;
            // The message names the path that was asked for; what follows it may differ by system,
            // so just the start is compared.
            EXPECT_TRUE(out.status.starts_with("The PDF couldn't be written to " + path.string())) << out.status;
            EXPECT_TRUE(out.files.empty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// Not the face, not Arial, not the interface's font: pages without their
// words are neither printed nor saved, and the run says why.
TEST(OutputJob, WithNoFontAtAllNothingIsPrintedAndNoPdfSaved)
{
    auto recorder = std::make_shared<Recorder>();
    OutputJob printing;
    // An empty set of font files, put in place before the start, leaves the job without a font to
    // fall back on.
    printing.fontFiles = render::FontFiles{};
    const Outcome printed = RunJob(printing, PrintRequest({0, 1}, recorder));
    EXPECT_FALSE(printed.ok);
    EXPECT_EQ(printed.status, kNoFontNothingPrinted);
    EXPECT_EQ(CountOf(recorder->calls, "page"), 0u);
    // The document the dialog started is cancelled, so no empty print job goes out.
    EXPECT_EQ(recorder->calls.back(), "cancel");
    EXPECT_EQ(printing.done, 0);

    TempFolder folder("qv_job");
    for (bool perPupil : {false, true}) {
        OutputRequest r = DemoRequest({0, 1});
        r.perPupil = perPupil;
        r.path = (perPupil ? folder.Path() : folder / "class.pdf").string();
        OutputJob job;
        job.fontFiles = render::FontFiles{};
        const Outcome out = RunJob(job, std::move(r));
        EXPECT_FALSE(out.ok) << perPupil;
        EXPECT_EQ(out.status, kNoFontNoPdf);
        EXPECT_TRUE(out.files.empty());
    }
    // Neither run left anything behind, not even an unfinished file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
}

TEST(OutputJob, AThreadThatCantStartEndsTheRunWithAMessage)
{
    OutputJob job;
    // Throws what std::thread throws when the system has no thread to give.
    job.makeThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    // Start still returns true: the failure is reported through finished, ok and status, like that
    // of any other run.
    ASSERT_TRUE(job.Start(nullptr, DemoRequest({0})));
    EXPECT_FALSE(job.running); // never left "running" for ever
    {
        // The guard has its own block because RunJob takes the same lock further down.
        std::lock_guard hold(job.lock);
        EXPECT_TRUE(job.finished);
        EXPECT_FALSE(job.ok);
        EXPECT_EQ(job.status, kOutputCouldntStart);
    }
    // The next run starts as usual.
    job.makeThread = nullptr;
    TempFolder folder("qv_job");
    OutputRequest r = DemoRequest({0});
    r.path = (folder / "a.pdf").string();
    EXPECT_TRUE(RunJob(job, std::move(r)).ok);
}

TEST(OutputJob, ASecondStartWhileRunningIsRefused)
{
    TempFolder folder("qv_job");
    // Fifty reports keep the first run busy while the second start is tried.
    OutputRequest r = DemoRequest(std::vector<int32_t>(50, 0));
    r.path = (folder / "a.pdf").string();
    // Declared after the folder, so the job is destroyed first and the folder is still there until
    // then.
    OutputJob job;
    ASSERT_TRUE(job.Start(nullptr, std::move(r)));
    EXPECT_FALSE(job.Start(nullptr, DemoRequest({0})));
    // Asks the first run to stop, so the end of the test needn't wait for all fifty reports.
    job.stop = true;
}
