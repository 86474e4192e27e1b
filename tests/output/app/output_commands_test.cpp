// The output commands as a teacher runs them, through the command registry
// on the windowless host: pdf.all on the demonstration class checked by
// qpdf, poppler and MuPDF; a file each; the finished file opened through
// xdg-open with its name as one argument; and print.all against a real IPP
// Everywhere printer (ippeveprinter), whose jobs CUPS's own raster reader
// reads back.
#ifndef _WIN32
#include <arpa/inet.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "output/report_output.h"
#include "platform/headless_host.h"
#include "platform/modal_frames.h"
#include "tests/commands/app/command_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/stand_in.h"
#include "tests/support/ui_context.h"

namespace fs = std::filesystem;

namespace {

class OutputCommands : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        standIns.Add("xdg-open", "");
    }

    // Runs the deferred start, then waits (bounded) for the job and takes
    // its result as the progress window does.
    void RunToTheEnd()
    {
        app.PumpBackground();
        for (int i = 0; i < 30000 && app.outputJob.running; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(app.outputJob.running);
        app.DrawOutputProgress();
    }

    // Runs an output command whose print dialog draws over the window: the
    // test presses Enter (Print) there.
    void RunThroughPrintDialog(const char* command)
    {
        qv::test::UiContext ui;
        qv::HeadlessHost host;
        host.InitBackends();
        int frames = 0;
        host.onPresent = [&frames] {
            frames++;
            ImGuiIO& io = ImGui::GetIO();
            if (frames == 3 || frames == 4)
                io.AddKeyEvent(ImGuiKey_Enter, frames == 3);
            if (frames > 300)
                io.AddKeyEvent(ImGuiKey_Escape, frames % 2 == 1);
        };
        qv::platform::SetModalWindow(&host);
        EXPECT_TRUE(Run(command).ok);
        RunToTheEnd();
        qv::platform::SetModalWindow(nullptr);
        host.ShutdownBackends();
    }

    int PagesOf(int pupil)
    {
        qv::OutputRequest r = app.MakeOutputRequest(true);
        qv::render::FontLibrary fonts;
        return int(qv::LayOutForPrint(r, pupil, fonts).pages.size());
    }

    // What xdg-open was given, once it has run (it runs on its own).
    std::vector<std::string> Opened()
    {
        for (int i = 0; i < 500 && !standIns.Ran("xdg-open"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return standIns.ArgsOf("xdg-open");
    }

    qv::test::StandIns standIns;
    qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    qv::test::PdfTools tools;
    qv::test::TempFolder out{"qv_output out"};
};

} // namespace

TEST_F(OutputCommands, PdfAllWritesTheClassWithABookmarkForEachPupil)
{
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    app.settings.pdf_dpi = 127; // any other than the default's 254 would do; this keeps the test quick
    // A name a shell would read as commands; xdg-open must get it whole.
    const fs::path file = out / "4P $(touch pwned) 'Summer'.pdf";
    standIns.Add("zenity", file.string());
    EXPECT_TRUE(Run("pdf.all").ok);
    RunToTheEnd();

    const int pupils = int(app.view.pupils.size());
    int pages = 0;
    for (int p = 0; p < pupils; p++)
        pages += PagesOf(p);
    EXPECT_EQ(app.statusText, "Saved " + std::to_string(pages) + " pages as PDF.");
    std::vector<std::string> asked = standIns.ArgsOf("zenity");
    EXPECT_NE(std::find(asked.begin(), asked.end(), "--title=Save the report as a PDF"), asked.end());

    qv::test::PdfFacts facts = tools.Read(file);
    EXPECT_TRUE(facts.checked) << facts.checkOutput;
    EXPECT_EQ(facts.pages, pages);
    EXPECT_NE(facts.pageSize.find("595.28 x 841.89 pts (A4)"), std::string::npos) << facts.pageSize;
    ASSERT_EQ(int(facts.pictures.size()), pages); // one picture a page
    for (int i = 0; i < pages; i++) {
        EXPECT_EQ(facts.pictures[size_t(i)].page, i + 1);
        EXPECT_EQ(facts.pictures[size_t(i)].width, int(2100 * 127 / 254.0f));
        EXPECT_EQ(facts.pictures[size_t(i)].height, int(2970 * 127 / 254.0f));
    }
    ASSERT_EQ(int(facts.outline.size()), pupils);
    EXPECT_NE(facts.outline[0].find("\"Abbott, Hannah\"\t#page=1&"), std::string::npos) << facts.outline[0];
    EXPECT_NE(facts.outline[1].find("#page=" + std::to_string(PagesOf(0) + 1) + "&"), std::string::npos);

    EXPECT_EQ(Opened(), std::vector<std::string>{file.string()});
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(OutputCommands, OneFileForEachPupilIsNamedAfterThePupilAndTheFolderOpens)
{
    if (!tools.Have())
        GTEST_SKIP() << "qpdf, poppler-utils or mupdf-tools missing";
    app.settings.pdf_per_pupil = true;
    app.settings.pdf_dpi = 127;
    app.view.pupils.resize(3);
    app.view.rows.resize(3);
    app.view.pupils[2] = app.view.pupils[0]; // the same name twice
    app.view.pupils[0].upn = "A123";
    app.view.pupils[2].upn = "A123";
    standIns.Add("zenity", out.Utf8());
    EXPECT_TRUE(Run("pdf.all").ok);
    RunToTheEnd();
    EXPECT_EQ(app.statusText, "Saved " + std::to_string(PagesOf(0) + PagesOf(1) + PagesOf(2)) + " pages as PDF.");
    for (const char* name : {"A123 - Abbott, Hannah - Summer 2027.pdf", "Barlow, Benjamin - Summer 2027.pdf",
                             "A123 - Abbott, Hannah - Summer 2027 (2).pdf"}) {
        SCOPED_TRACE(name);
        qv::test::PdfFacts facts = tools.Read(out / name);
        EXPECT_TRUE(facts.checked) << facts.checkOutput;
        EXPECT_EQ(facts.pages, 2);
        EXPECT_TRUE(facts.outline.empty());
        EXPECT_EQ(facts.pictures.size(), 2u);
    }
    EXPECT_EQ(Opened(), std::vector<std::string>{out.Utf8()});
}

// A computer with no font at all: the file chosen is never written, and the
// status line says why rather than that the PDF was saved.
TEST_F(OutputCommands, WithNoFontAtAllThePdfIsRefusedAndTheStatusLineSaysWhy)
{
    app.settings.pdf_open = false;
    app.outputJob.fontFiles = qv::render::FontFiles{};
    const fs::path file = out / "report.pdf";
    standIns.Add("zenity", file.string());
    EXPECT_TRUE(Run("pdf.pupil").ok);
    RunToTheEnd();
    EXPECT_EQ(app.statusText, qv::kNoFontNoPdf);
    EXPECT_FALSE(fs::exists(file));
}

// With no font at all the refusal comes before any file, folder or printer
// is asked for, and it stays on the status line until the teacher acts.
TEST_F(OutputCommands, WithNoFontAtAllNothingIsAskedForAndTheRefusalStays)
{
    app.outputJob.fontFiles = qv::render::FontFiles{};
    const fs::path file = out / "report.pdf";
    standIns.Add("zenity", file.string());
    app.view.pupils.resize(2);
    app.view.rows.resize(2);
    app.settings.pdf_per_pupil = true; // pdf.all asks for a folder
    const struct {
        const char* command;
        const char* refusal;
    } cases[] = {{"pdf.pupil", qv::kNoFontNoPdf}, {"pdf.all", qv::kNoFontNoPdf}, {"print.pupil", qv::kNoFontNothingPrinted},
                 {"print.booklet_all", qv::kNoFontNothingPrinted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        app.SetStatus("");
        EXPECT_TRUE(Run(c.command).ok);
        app.PumpBackground();
        EXPECT_FALSE(app.outputJob.running);
        EXPECT_EQ(app.statusText, c.refusal);
        EXPECT_TRUE(app.statusKept);
    }
    EXPECT_FALSE(standIns.Ran("zenity")) << "no file or folder was asked for";
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(OutputCommands, ACancelledDialogStartsNothingAndASecondCommandWaits)
{
    standIns.Add("zenity", "", 1);
    EXPECT_TRUE(Run("pdf.pupil").ok);
    app.PumpBackground();
    EXPECT_FALSE(app.outputJob.running);

    app.outputJob.running = true; // as while a job runs
    app.statusText.clear();
    EXPECT_TRUE(Run("print.all").ok);
    EXPECT_EQ(app.statusText, "Wait for the printing or PDF that's going now (or stop it).");
    EXPECT_TRUE(app.deferred.empty());
    app.outputJob.running = false;

    app.view.pupils.clear();
    app.view.rows.clear();
    Run("pdf.all");
    EXPECT_EQ(app.statusText, "There's no one to print.");
}

namespace {

int FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool Answers(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// An IPP Everywhere printer of CUPS's own test tools on a free loopback
// port, with a private message bus standing in for the system's (it wants
// one for its printer announcements, which are off). Each job "prints" by
// running true, at once, and its document is kept. Stopped with the object.
class IppPrinter {
public:
    IppPrinter()
    {
        const std::string ippeveprinter = qv::test::ToolPath("ippeveprinter");
        const std::string dbus = qv::test::ToolPath("dbus-daemon");
        if (ippeveprinter.empty() || dbus.empty())
            return;
        fs::create_directories(spool);
        const std::string bus = "unix:path=" + (folder / "bus").string();
        bus_.Start({dbus, "--session", "--nofork", "--address=" + bus});
        for (int i = 0; i < 200 && !fs::exists(folder / "bus"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        port = FreePort();
        qv::test::ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str());
        printer_.Start({ippeveprinter, "-p", std::to_string(port), "-n", "localhost", "-r", "off", "-k", "-c",
                        "/bin/true", "-d", spool.string(), "Quorvale test printer"});
        for (int i = 0; i < 500 && !Answers(port); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        running = Answers(port);
    }
    std::string Address() const { return "ipp://localhost:" + std::to_string(port) + "/ipp/print"; }
    // The documents it keeps, one a job, oldest first.
    std::vector<fs::path> Documents() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(spool))
            if (entry.path().extension() == ".pwg")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return std::stoi(a.filename().string()) < std::stoi(b.filename().string());
        });
        return files;
    }

    qv::test::TempFolder folder{"qv_ipp"};
    fs::path spool = folder / "spool";
    int port = 0;
    bool running = false;

private:
    qv::test::ChildProcess bus_;
    qv::test::ChildProcess printer_;
};

struct RasterPages {
    int pages = 0;
    int width = 0, height = 0, dpi = 0;
    bool whole = true; // every line of every page read
};

// A PWG raster document read by CUPS's own reader.
RasterPages ReadRaster(const fs::path& file)
{
    RasterPages r;
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return r;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t header;
    while (raster && cupsRasterReadHeader2(raster, &header)) {
        r.pages++;
        r.width = int(header.cupsWidth);
        r.height = int(header.cupsHeight);
        r.dpi = int(header.HWResolution[1]);
        std::vector<unsigned char> line(header.cupsBytesPerLine);
        for (unsigned y = 0; y < header.cupsHeight; y++)
            r.whole = r.whole && cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    if (raster)
        cupsRasterClose(raster);
    close(fd);
    return r;
}

} // namespace

TEST_F(OutputCommands, PrintAllLeavesOneReadableJobForEachPupil)
{
    IppPrinter printer;
    if (!printer.running)
        GTEST_SKIP() << "ippeveprinter (cups-ipp-utils) or dbus-daemon missing, or it didn't start";
    qv::test::ScopedEnv address("QV_PRINTER_URI", printer.Address().c_str());
    app.view.pupils.resize(6);
    app.view.rows.resize(6);

    RunThroughPrintDialog("print.all");

    int pages = 0;
    for (int p = 0; p < 6; p++)
        pages += PagesOf(p);
    EXPECT_EQ(app.statusText, "Sent " + std::to_string(pages) + " pages to the printer as 6 jobs, one for each pupil.");
    std::vector<fs::path> jobs;
    for (int i = 0; i < 500 && (jobs = printer.Documents()).size() < 6; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(jobs.size(), 6u);
    for (int p = 0; p < 6; p++) {
        SCOPED_TRACE(jobs[size_t(p)].filename().string());
        const RasterPages r = ReadRaster(jobs[size_t(p)]);
        EXPECT_EQ(r.pages, PagesOf(p));
        EXPECT_TRUE(r.whole);
        EXPECT_EQ(r.dpi, 300);
        EXPECT_NEAR(r.width, 2100 * 300 / 254.0, 1); // A4 at 300 dots per inch
        EXPECT_NEAR(r.height, 2970 * 300 / 254.0, 1);
    }
    // Each job carries its pupil's name.
    EXPECT_NE(jobs[1].filename().string().find("barlow_benjamin"), std::string::npos);
}

// The best PDF quality from the PDF options, then the selected pupil's PDF:
// its pages are 508 dots per inch, and the front page, drawn by poppler and
// read by tesseract, carries the school, the title and the pupil.
TEST_F(OutputCommands, TheBestQualityPdfHoldsTheFrontPageAtFourTimesTheDetail)
{
    if (!tools.Have() || qv::test::ToolPath("pdftoppm").empty() || qv::test::ToolPath("tesseract").empty())
        GTEST_SKIP() << "qpdf, poppler-utils, mupdf-tools or tesseract-ocr missing";
    app.settings.pdf_dpi = 508;
    app.settings.pdf_open = false;
    const fs::path file = out / "front.pdf";
    standIns.Add("zenity", file.string());
    EXPECT_TRUE(Run("pdf.pupil").ok);
    RunToTheEnd();
    const qv::test::PdfFacts facts = tools.Read(file);
    EXPECT_TRUE(facts.checked) << facts.checkOutput;
    ASSERT_FALSE(facts.pictures.empty());
    EXPECT_EQ(facts.pictures[0].width, 4200);
    EXPECT_EQ(facts.pictures[0].height, 5940);

    const std::string stem = (out / "front").string();
    ASSERT_EQ(std::system((qv::test::ToolPath("pdftoppm") + " -r 150 -f 1 -l 1 -gray -png '" + file.string() + "' '"
                           + stem + "'").c_str()), 0);
    fs::path page;
    for (const auto& entry : fs::directory_iterator(out.Path()))
        if (entry.path().extension() == ".png")
            page = entry.path();
    ASSERT_FALSE(page.empty());
    const std::string text = out.Utf8() + "/front_words";
    // One thread: OpenMP's spinning workers take minutes on a busy machine.
    ASSERT_EQ(std::system(("OMP_THREAD_LIMIT=1 " + qv::test::ToolPath("tesseract") + " '" + page.string() + "' '" + text + "' -l eng 2>/dev/null")
                              .c_str()), 0);
    const std::string read = qv::test::FileText(text + ".txt");
    for (const char* words : {"Oakfield Primary School", "End of Year Report", "Hannah Abbott"})
        EXPECT_NE(read.find(words), std::string::npos) << words << " isn't in what tesseract read:\n" << read;
}

// "Print booklet..." for everyone listed: the printer gets one job a pupil.
TEST_F(OutputCommands, BookletAllListedLeavesOneJobForEachPupil)
{
    IppPrinter printer;
    if (!printer.running)
        GTEST_SKIP() << "ippeveprinter (cups-ipp-utils) or dbus-daemon missing, or it didn't start";
    qv::test::ScopedEnv address("QV_PRINTER_URI", printer.Address().c_str());
    app.view.pupils.resize(3);
    app.view.rows.resize(3);
    app.printMenu.bookletPopup = {false, true}; // as "Booklet all listed" leaves it
    RunThroughPrintDialog(app.printMenu.bookletPopup.all ? "print.booklet_all" : "print.booklet");

    std::vector<fs::path> jobs;
    for (int i = 0; i < 500 && (jobs = printer.Documents()).size() < 3; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(jobs.size(), 3u) << app.statusText;
    for (const fs::path& job : jobs) {
        SCOPED_TRACE(job.filename().string());
        const RasterPages r = ReadRaster(job);
        EXPECT_GE(r.pages, 1);
        EXPECT_TRUE(r.whole);
    }
}
#endif
