// Printing through one small interface, so the output job never calls the
// printing system itself. A job holds one open print document at a time;
// the output job asks for a new one for every pupil, so each pupil's report
// reaches the printer as a job of its own.
#pragma once
#include <memory>
#include <string>

namespace qv::platform {

class PrintJob {
public:
    // Releases the printer; a document still open is abandoned.
    virtual ~PrintJob() = default;
    // The resolution to rasterise at, in dots per inch (72 to 300).
    virtual float Dpi() = 0;
    // One page picture: 3 bytes a pixel (red, green, blue), rows top down,
    // no padding, stretched over the whole physical page.
    virtual bool PrintPage(const unsigned char* rgb, int width, int height, bool landscape) = 0;
    // The paper for pages of that size in tenths of a millimetre, short side
    // first; a size that matches no paper leaves the printer's own.
    virtual void ChoosePaper(int width, int height) = 0;
    // Ends the open document and starts another with that name.
    virtual bool NextDocument(const std::string& name) = 0;
    // Ends the open document.
    virtual bool Finish() = 0;
    // Abandons the open document.
    virtual void Cancel() = 0;
    // The last error, for the user.
    virtual std::string LastError() = 0;
};

// Shows the print dialog and, when the user confirms, returns the job with
// its first document (named name) started. count is the number of print
// documents that will follow. Null when there is none; error is cleared
// first and set only when something failed that the user should hear of
// (a cancel says nothing). User-interface thread only.
std::unique_ptr<PrintJob> ShowPrintDialog(const std::string& name, int count, std::string& error);

// The paper code of the device-mode paper table for a size given short
// side first (9 A4, 11 A5, 8 A3, 1 Letter, 5 Legal), within 3 mm each way;
// 0 when none matches.
int PaperCodeForSize(int width, int height);

// A printer's resolution as pages are rasterised for it: below 73 becomes
// 72, above 300 becomes 300.
float ClampPrinterDpi(float dpi);

} // namespace qv::platform
