// Printing on Windows through GDI: the common print dialog picks the printer
// and gives a device context; each page arrives as an RGB picture already
// drawn at the printer's resolution and is stretched over the whole
// physical page.
#include <windows.h>

#include <commdlg.h>

#include <map>
#include <vector>

#include "platform/print_job.h"
#include "platform/text.h"

namespace qv::platform {

namespace {

// One print job on a printer device context. Documents follow each other on the same context, and
// the two flags tell whether StartDoc has succeeded and whether that document has since been ended
// or aborted.
class GdiPrintJob final : public PrintJob {
public:
    // Takes ownership of all three handles; the destructor frees them.
    GdiPrintJob(HDC dc, HGLOBAL devMode, HGLOBAL devNames) : dc_(dc), devMode_(devMode), devNames_(devNames) {}
    ~GdiPrintJob() override
    {
        // A document left open is aborted, so dropping the job without Finish discards it. This
        // must happen while the context still exists.
        if (documentOpen_ && !documentEnded_)
            AbortDoc(dc_);
        if (dc_)
            DeleteDC(dc_);
        if (devMode_)
            GlobalFree(devMode_);
        if (devNames_)
            GlobalFree(devNames_);
    }
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;

    bool StartDocument(const std::string& name)
    {
        std::wstring wide = ToWide(name);
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = wide.c_str();
        // StartDocW gives a job number above zero on success. Only then is documentOpen_ set, so a
        // failed start leaves nothing to abort.
        if (StartDocW(dc_, &info) > 0) {
            documentOpen_ = true;
            return true;
        }
        lastError_ = "The printer didn't start the job.";
        return false;
    }

    float Dpi() override { return ClampPrinterDpi(float(GetDeviceCaps(dc_, LOGPIXELSY))); }

    // Only remembers the paper; PrintPage applies it before the next page.
    void ChoosePaper(int width, int height) override { paper_ = short(PaperCodeForSize(width, height)); }

    // Expects rgb to hold height rows of width * 3 bytes, without padding. The steps keep a fixed
    // order: paper and orientation, StartPage, drawing, EndPage.
    bool PrintPage(const unsigned char* rgb, int width, int height, bool landscape) override
    {
        // ResetDCW is allowed only between pages, so the mode is settled before StartPage. Without
        // a mode block the page prints with the settings the context has.
        if (DEVMODEW* mode = devMode_ ? static_cast<DEVMODEW*>(GlobalLock(devMode_)) : nullptr) {
            const short wanted = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            bool changed = false;
            // The first page always gets its orientation written, even if the value matches
            // already. After that only a change counts: portrait, portrait, landscape resets the
            // context for the first and third pages.
            if (wanted != mode->dmOrientation || !orientationSet_) {
                mode->dmFields |= DM_ORIENTATION;
                mode->dmOrientation = wanted;
                orientationSet_ = true;
                changed = true;
            }
            // 0 leaves the paper as it is, and so does a size the printer doesn't list; the
            // picture is then stretched over the current sheet.
            if (paper_ != 0 && paper_ != mode->dmPaperSize && PaperSupported(paper_)) {
                mode->dmFields |= DM_PAPERSIZE;
                // An explicit length or width would override dmPaperSize, so both flags are
                // cleared.
                mode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
                mode->dmPaperSize = paper_;
                // This one reset also carries any orientation change made above.
                ResetDCW(dc_, mode);
            } else if (changed) {
                ResetDCW(dc_, mode);
            }
            GlobalUnlock(devMode_);
        }
        if (StartPage(dc_) < 1) {
            lastError_ = "The printer didn't take a page.";
            return false;
        }
        // Read after the reset, since new paper or orientation changes these sizes.
        const int pageW = GetDeviceCaps(dc_, PHYSICALWIDTH), pageH = GetDeviceCaps(dc_, PHYSICALHEIGHT);
        const int offX = GetDeviceCaps(dc_, PHYSICALOFFSETX), offY = GetDeviceCaps(dc_, PHYSICALOFFSETY);

        // GDI wants each row padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3)
        // & ~3 gives 16.
        const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
        std::vector<unsigned char> bgr(stride * size_t(height));
        for (int y = 0; y < height; y++) {
            const unsigned char* from = rgb + size_t(y) * size_t(width) * 3;
            unsigned char* to = bgr.data() + size_t(y) * stride;
            for (int x = 0; x < width; x++, from += 3, to += 3) {
                // 24-bit DIBs store blue first, so red and blue change places.
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc_, HALFTONE);
        // HALFTONE mode requires the brush origin to be set again after it is chosen.
        SetBrushOrgEx(dc_, 0, 0, nullptr);
        // The context's origin is the corner of the printable area, not of the sheet. With an
        // offset of 100, starting at -100 puts the picture's edge on the paper's edge.
        const bool drawn = StretchDIBits(dc_, -offX, -offY, pageW, pageH, 0, 0, width, height, bgr.data(), &info,
                                         DIB_RGB_COLORS, SRCCOPY)
            != int(GDI_ERROR);
        // EndPage stands first in the test so that the page is closed even when drawn is false.
        if (EndPage(dc_) < 1 || !drawn) {
            lastError_ = "The printer had a problem with a page.";
            return false;
        }
        return true;
    }

    bool NextDocument(const std::string& name) override
    {
        // An open document is ended first; one already finished or cancelled goes straight to the
        // new start. If EndDoc fails the flags stay as they are, and the destructor still aborts
        // the document.
        if (!documentOpen_ || documentEnded_ || EndDoc(dc_) > 0) {
            documentOpen_ = false;
            documentEnded_ = false;
            return StartDocument(name);
        }
        lastError_ = "The printer had a problem finishing the job.";
        return false;
    }

    bool Finish() override
    {
        if (!documentOpen_)
            return false;
        // Set before EndDoc, so that neither Cancel nor the destructor aborts the document
        // afterwards, even if EndDoc fails.
        documentEnded_ = true;
        if (EndDoc(dc_) > 0)
            return true;
        lastError_ = "The printer had a problem finishing the job.";
        return false;
    }

    void Cancel() override
    {
        if (documentOpen_ && !documentEnded_)
            AbortDoc(dc_);
        documentEnded_ = true;
    }

    std::string LastError() override { return lastError_; }

private:
    // Asks the driver once for each paper code and keeps the answer, yes or no, for the rest of
    // the job.
    bool PaperSupported(short code)
    {
        auto cached = papers_.find(code);
        if (cached != papers_.end())
            return cached->second;
        bool found = false;
        if (DEVNAMES* names = devNames_ ? static_cast<DEVNAMES*>(GlobalLock(devNames_)) : nullptr) {
            // The offsets in DEVNAMES count characters, not bytes, hence the wchar_t base.
            const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
            const wchar_t* device = base + names->wDeviceOffset;
            const wchar_t* port = base + names->wOutputOffset;
            // With no buffer the call only returns the number of papers; the second call fills the
            // list with that many WORDs.
            const int count = DeviceCapabilitiesW(device, port, DC_PAPERS, nullptr, nullptr);
            if (count > 0) {
                std::vector<WORD> list(static_cast<size_t>(count));
                if (DeviceCapabilitiesW(device, port, DC_PAPERS, reinterpret_cast<wchar_t*>(list.data()), nullptr)
                    > 0)
                    for (WORD p : list)
                        found = found || p == WORD(code);
            }
            GlobalUnlock(devNames_);
        }
        papers_[code] = found;
        return found;
    }

    HDC dc_;
    HGLOBAL devMode_;
    HGLOBAL devNames_;
    bool documentOpen_ = false;
    bool documentEnded_ = false;
    bool orientationSet_ = false;
    short paper_ = 0;
    std::map<short, bool> papers_;
    std::string lastError_;
};

} // namespace

// Null with an empty error means the user cancelled; null with a text means a failure. A returned
// job already has its first document open.
std::unique_ptr<PrintJob> ShowPrintDialog(const std::string& name, int count, std::string& error)
{
    error.clear();
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.nMinPage = 1;
    // nMaxPage is a 16-bit WORD, so the count is held to 1 through 65535: 0 becomes 1 and 70000
    // becomes 65535.
    dialog.nMaxPage = WORD(count < 1 ? 1 : count > 65535 ? 65535 : count);
    dialog.nFromPage = 1;
    dialog.nToPage = dialog.nMaxPage;
    // The last flag leaves copies and collation to the driver, so each page needs sending only
    // once.
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    if (PrintDlgW(&dialog)) {
        // The job owns the context and both blocks from here on, and frees them if StartDocument
        // fails.
        auto job = std::make_unique<GdiPrintJob>(dialog.hDC, dialog.hDevMode, dialog.hDevNames);
        if (job->StartDocument(name))
            return job;
        error = job->LastError();
        return nullptr;
    }
    // 0 means the dialog was closed without printing, which isn't an error.
    const DWORD code = CommDlgExtendedError();
    if (code != 0)
        error = "The print dialog couldn't open (error " + std::to_string(code) + "). Is a printer installed?";
    // No job took these blocks over, so they are freed here.
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return nullptr;
}

} // namespace qv::platform
