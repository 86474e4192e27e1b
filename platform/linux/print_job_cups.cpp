// Printing on Linux through CUPS: the printers of the print server (and one
// reached by its address), and a job that sends each pupil's pages as a
// PWG raster document of its own, the page format every IPP Everywhere
// printer takes. Pages stream to the printer as they come, one at a time.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/linux/cups_printers.h"
#include "platform/process.h"

namespace qv::platform {

namespace {

constexpr const char* kDidntStart = "The printer didn't start the job.";
constexpr const char* kNoPage = "The printer didn't take a page.";
constexpr const char* kPageProblem = "The printer had a problem with a page.";
constexpr const char* kFinishProblem = "The printer had a problem finishing the job.";
constexpr const char* kFormat = "image/pwg-raster";
constexpr int kConnectMs = 30000;
constexpr int kBusyWaitMs = 120000;
constexpr int kBusyStepMs = 100;
constexpr const char* kBusy = "The printer is busy with another job: try again when it has finished.";

cups_dest_t* DestFor(const PrinterEntry& printer)
{
    if (!printer.address.empty())
        return cupsGetDestWithURI(printer.name.c_str(), printer.address.c_str());
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.queue.c_str(),
                            printer.instance.empty() ? nullptr : printer.instance.c_str());
}

// A printer's connection and what it says it takes, released together.
struct Connection {
    cups_dest_t* dest = nullptr;
    http_t* http = nullptr;
    cups_dinfo_t* info = nullptr;

    explicit Connection(const PrinterEntry& printer) : dest(DestFor(printer))
    {
        if (!dest)
            return;
        // A printer reached by its address is spoken to directly, not through a print server.
        const unsigned flags = printer.address.empty() ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
        char resource[1024];
        http = cupsConnectDest(dest, flags, kConnectMs, nullptr, resource, sizeof resource, nullptr, nullptr);
        if (http)
            info = cupsCopyDestInfo(http, dest);
    }
    ~Connection()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (http)
            httpClose(http);
        if (dest)
            cupsFreeDests(1, dest);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Ready() const { return info != nullptr; }
    bool Supports(const char* option, const char* value) const
    {
        return cupsCheckDestSupported(http, dest, info, option, value) != 0;
    }
    ipp_attribute_t* Supported(const char* option) const { return cupsFindDestSupported(http, dest, info, option); }
};

void PutBigEndian(std::string& header, size_t at, uint32_t value)
{
    header[at] = char(value >> 24);
    header[at + 1] = char(value >> 16);
    header[at + 2] = char(value >> 8);
    header[at + 3] = char(value);
}

// The page header of PWG raster (1796 bytes): the fields the format asks for,
// the rest zero.
std::string PwgHeader(int width, int height, int dpi, bool colour, bool twoSided, bool tumble, uint32_t copies)
{
    std::string h(1796, '\0');
    std::memcpy(h.data(), "PwgRaster", 9);
    PutBigEndian(h, 272, twoSided ? 1 : 0);                 // Duplex
    PutBigEndian(h, 276, uint32_t(dpi));                    // HWResolution
    PutBigEndian(h, 280, uint32_t(dpi));
    PutBigEndian(h, 340, copies);                           // NumCopies
    PutBigEndian(h, 352, uint32_t(int64_t(width) * 72 / dpi)); // PageSize, points
    PutBigEndian(h, 356, uint32_t(int64_t(height) * 72 / dpi));
    PutBigEndian(h, 368, tumble ? 1 : 0);                   // Tumble
    PutBigEndian(h, 372, uint32_t(width));                  // cupsWidth
    PutBigEndian(h, 376, uint32_t(height));                 // cupsHeight
    PutBigEndian(h, 384, 8);                                // cupsBitsPerColor
    PutBigEndian(h, 388, colour ? 24 : 8);                  // cupsBitsPerPixel
    PutBigEndian(h, 392, uint32_t(width * (colour ? 3 : 1))); // cupsBytesPerLine
    PutBigEndian(h, 400, colour ? 19 : 18);                 // cupsColorSpace: sRGB or sGray
    PutBigEndian(h, 420, colour ? 3 : 1);                   // cupsNumColors
    PutBigEndian(h, 452, 0);                                // TotalPageCount: not known ahead
    PutBigEndian(h, 456, 1);                                // CrossFeedTransform
    PutBigEndian(h, 460, 1);                                // FeedTransform
    return h;
}

// One line in PWG raster's run-length form: a byte below 128 repeats the
// next pixel that many times plus one; a byte from 129 up is followed by
// 257 minus it different pixels.
void EncodeLine(const uint8_t* line, int pixels, int bpp, std::string& out)
{
    int i = 0;
    while (i < pixels) {
        int run = 1;
        while (i + run < pixels && run < 128 && std::memcmp(line + i * bpp, line + (i + run) * bpp, size_t(bpp)) == 0)
            run++;
        if (run > 1 || i + 1 == pixels) {
            out += char(run - 1);
            out.append(reinterpret_cast<const char*>(line + i * bpp), size_t(bpp));
            i += run;
            continue;
        }
        // Different pixels up to where two equal ones start a repeat.
        int literal = 1;
        while (i + literal < pixels && literal < 128
               && !(i + literal + 1 < pixels
                    && std::memcmp(line + (i + literal) * bpp, line + (i + literal + 1) * bpp, size_t(bpp)) == 0))
            literal++;
        out += char(literal == 1 ? 0 : 257 - literal);
        out.append(reinterpret_cast<const char*>(line + i * bpp), size_t(literal) * size_t(bpp));
        i += literal;
    }
}

class CupsPrintJob final : public PrintJob {
public:
    CupsPrintJob(const PrinterEntry& printer, const PrintChoices& choices) : printer_(printer), choices_(choices) {}
    ~CupsPrintJob() override { Cancel(); }

    // Connects and reads what the printer takes; false with lastError_ set.
    bool Start(const std::string& name);

    float Dpi() override { return float(dpi_); }
    bool PrintPage(const unsigned char* rgb, int width, int height, bool landscape) override;
    void ChoosePaper(int width, int height) override;
    bool NextDocument(const std::string& name) override;
    bool Finish() override;
    void Cancel() override;
    std::string LastError() override { return lastError_; }

private:
    bool BeginJob();
    bool Send(const std::string& bytes);
    bool EndDocument();

    PrinterEntry printer_;
    PrintChoices choices_;
    std::unique_ptr<Connection> connection_;
    int dpi_ = 300;
    bool colour_ = false;
    std::string documentName_;
    bool documentOpen_ = false; // a document was named and not yet ended
    bool jobSent_ = false;      // its job exists on the printer and its stream is open
    int jobId_ = 0;
    std::string media_;
    bool busy_ = false;
    std::string lastError_;
};

bool CupsPrintJob::Start(const std::string& name)
{
    connection_ = std::make_unique<Connection>(printer_);
    if (!connection_->Ready()) {
        lastError_ = kDidntStart;
        return false;
    }
    if (!connection_->Supports("document-format", kFormat)) {
        lastError_ = "That printer doesn't take the raster pages the program sends (PWG raster).";
        return false;
    }
    colour_ = connection_->Supports("pwg-raster-document-type", "srgb_8");
    if (!colour_ && !connection_->Supports("pwg-raster-document-type", "sgray_8")) {
        lastError_ = "That printer only takes black-and-white dots, which the program can't send.";
        return false;
    }
    // The finest resolution up to 300 dots per inch, else the coarsest.
    int best = 0, coarsest = 0;
    if (ipp_attribute_t* resolutions = connection_->Supported("pwg-raster-document-resolution")) {
        for (int i = 0; i < ippGetCount(resolutions); i++) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            int x = ippGetResolution(resolutions, i, &y, &units);
            if (units != IPP_RES_PER_INCH || x != y)
                continue;
            if (x <= 300)
                best = std::max(best, x);
            coarsest = coarsest == 0 ? x : std::min(coarsest, x);
        }
    }
    dpi_ = int(ClampPrinterDpi(float(best ? best : coarsest ? coarsest : 300)));
    documentName_ = name;
    documentOpen_ = true;
    return true;
}

void CupsPrintJob::ChoosePaper(int width, int height)
{
    const char* kMedia[] = {"", "na_letter_8.5x11in", "", "", "", "na_legal_8.5x14in", "", "", "iso_a3_297x420mm",
                            "iso_a4_210x297mm", "", "iso_a5_148x210mm"};
    const int code = PaperCodeForSize(width, height);
    media_ = code > 0 && connection_ && connection_->Supports("media", kMedia[code]) ? kMedia[code] : "";
}

// The document's job is made when its first page comes (or when it ends
// empty), so that it carries the paper chosen for it.
bool CupsPrintJob::BeginJob()
{
    cups_option_t* options = nullptr;
    int count = 0;
    if (choices_.copies > 1) {
        count = cupsAddOption("copies", std::to_string(choices_.copies).c_str(), count, &options);
        count = cupsAddOption("multiple-document-handling",
                              choices_.collate ? "separate-documents-collated-copies"
                                               : "separate-documents-uncollated-copies",
                              count, &options);
    }
    if (choices_.sides > 0)
        count = cupsAddOption("sides", choices_.sides == 1 ? "two-sided-long-edge" : "two-sided-short-edge", count,
                              &options);
    if (!media_.empty())
        count = cupsAddOption("media", media_.c_str(), count, &options);
    Connection& c = *connection_;
    // A printer reached directly takes one job at a time: while it prints
    // the last pupil's, it says it is busy, and the next waits its turn.
    ipp_status_t status = IPP_STATUS_ERROR_BUSY;
    for (int waited = 0; waited <= kBusyWaitMs; waited += kBusyStepMs) {
        status = cupsCreateDestJob(c.http, c.dest, c.info, &jobId_, documentName_.c_str(), count, options);
        if (status != IPP_STATUS_ERROR_BUSY)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
    }
    if (status == IPP_STATUS_ERROR_BUSY)
        busy_ = true;
    bool ok = status <= IPP_STATUS_OK_CONFLICTING && jobId_ > 0
        && cupsStartDestDocument(c.http, c.dest, c.info, jobId_, documentName_.c_str(), kFormat, 0, nullptr, 1)
            == HTTP_STATUS_CONTINUE;
    cupsFreeOptions(count, options);
    jobSent_ = ok;
    return ok && Send("RaS2");
}

bool CupsPrintJob::Send(const std::string& bytes)
{
    return cupsWriteRequestData(connection_->http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
}

bool CupsPrintJob::PrintPage(const unsigned char* rgb, int width, int height, bool)
{
    if (!documentOpen_ || width <= 0 || height <= 0) {
        lastError_ = kNoPage;
        return false;
    }
    if (!jobSent_ && !BeginJob()) {
        lastError_ = busy_ ? kBusy : kNoPage;
        return false;
    }
    const int bpp = colour_ ? 3 : 1;
    const uint32_t copies = uint32_t(std::max(1, choices_.copies));
    std::string out = PwgHeader(width, height, dpi_, colour_, choices_.sides > 0, choices_.sides == 2, copies);
    std::vector<uint8_t> line(size_t(width) * size_t(bpp)), next(line.size());
    auto convert = [&](int row, std::vector<uint8_t>& to) {
        const unsigned char* p = rgb + size_t(row) * size_t(width) * 3;
        if (colour_) {
            std::memcpy(to.data(), p, to.size());
            return;
        }
        for (int x = 0; x < width; x++, p += 3)
            to[size_t(x)] = uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
    };
    convert(0, line);
    for (int y = 0; y < height;) {
        // Up to 256 identical lines share one record.
        int repeat = 1;
        bool haveNext = false;
        while (y + repeat < height && repeat < 256) {
            convert(y + repeat, next);
            haveNext = next != line;
            if (haveNext)
                break;
            repeat++;
        }
        out += char(repeat - 1);
        EncodeLine(line.data(), width, bpp, out);
        y += repeat;
        if (haveNext)
            line.swap(next);
        if (out.size() >= 1 << 16) {
            if (!Send(out)) {
                lastError_ = kPageProblem;
                return false;
            }
            out.clear();
        }
    }
    if (!Send(out)) {
        lastError_ = kPageProblem;
        return false;
    }
    return true;
}

bool CupsPrintJob::EndDocument()
{
    if (!documentOpen_)
        return true;
    documentOpen_ = false;
    // A document that got no page still reaches the printer as a job.
    if (!jobSent_ && !BeginJob())
        return false;
    jobSent_ = false;
    Connection& c = *connection_;
    return cupsFinishDestDocument(c.http, c.dest, c.info) <= IPP_STATUS_OK_CONFLICTING;
}

bool CupsPrintJob::NextDocument(const std::string& name)
{
    if (!EndDocument()) {
        lastError_ = kFinishProblem;
        return false;
    }
    documentName_ = name;
    documentOpen_ = true;
    return true;
}

bool CupsPrintJob::Finish()
{
    if (!documentOpen_ && !jobSent_)
        return false;
    if (!EndDocument()) {
        lastError_ = kFinishProblem;
        return false;
    }
    return true;
}

void CupsPrintJob::Cancel()
{
    if (!connection_ || !jobSent_) {
        documentOpen_ = false;
        return;
    }
    // The open stream can't carry another request: drop it, which ends the
    // document half sent, then ask for the job to be cancelled.
    jobSent_ = false;
    documentOpen_ = false;
    const int id = jobId_;
    connection_ = std::make_unique<Connection>(printer_);
    if (connection_->Ready())
        cupsCancelDestJob(connection_->http, connection_->dest, id);
}

} // namespace

std::vector<PrinterEntry> ListPrinters()
{
    std::vector<PrinterEntry> printers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; i++) {
        PrinterEntry e;
        e.queue = dests[i].name;
        e.instance = dests[i].instance ? dests[i].instance : "";
        e.name = e.instance.empty() ? e.queue : e.queue + "/" + e.instance;
        if (const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options); info && *info)
            e.name = info + std::string(" (") + e.name + ")";
        e.isDefault = dests[i].is_default != 0;
        printers.push_back(std::move(e));
    }
    cupsFreeDests(count, dests);
    const std::string address = EnvironmentVariable("QV_PRINTER_URI");
    if (!address.empty()) {
        PrinterEntry e;
        e.name = "Printer at " + address;
        e.address = address;
        e.isDefault = printers.empty();
        printers.push_back(std::move(e));
    }
    return printers;
}

void PrinterAbilities(const PrinterEntry& printer, int& maxCopies, bool& twoSided)
{
    maxCopies = 1;
    twoSided = false;
    Connection c(printer);
    if (!c.Ready())
        return;
    if (ipp_attribute_t* copies = c.Supported("copies")) {
        int upper = 1;
        ippGetRange(copies, 0, &upper);
        maxCopies = std::clamp(upper, 1, 99);
    }
    twoSided = c.Supports("sides", "two-sided-long-edge");
}

std::unique_ptr<PrintJob> OpenCupsJob(const PrinterEntry& printer, const PrintChoices& choices,
                                      const std::string& name, std::string& error)
{
    auto job = std::make_unique<CupsPrintJob>(printer, choices);
    if (!job->Start(name)) {
        error = job->LastError();
        return nullptr;
    }
    return job;
}

} // namespace qv::platform
