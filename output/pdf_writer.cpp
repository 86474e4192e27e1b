/*
 * Writes a PDF from front to back without seeking: a page's image, drawing and page object go out
 * as the page arrives, and whatever depends on the whole set of pages waits for Finish. Open
 * resets the state, AddPage may then run many times, and Finish or Discard ends the run. Every
 * byte passes through Put, which keeps position_ in step with the file, so BeginObject can note
 * where an object starts and Finish can build the cross-reference table from offsets_. A failed
 * write, encoding or size check clears ok_, after which AddPage refuses and Finish abandons the
 * file.
 */
#include "output/pdf_writer.h"

#include <cstdio>
#include <chrono>

#include "core/file_names.h"
#include "output/page_jpeg.h"
#include "output/raster_deflate.h"


namespace qv::pdf {

namespace {

// The fixed objects of every document.
constexpr int kCatalog = 1, kPages = 2, kOutlines = 3, kInfo = 4;

// PDF measures in points, 72 to the inch of 25.4 mm: 210 mm gives "595.28".
std::string Points(double millimetres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", millimetres / 25.4 * 72.0);
    return text;
}

std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

// "D:" and the time now in UTC as YYYYMMDDHHMMSS.
std::string CreationDate()
{
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    // Whole days give the date; the remainder, under 24 hours, gives the time of day.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02u%02u%02d%02d%02d", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text;
}

} // namespace

std::string TextString(const std::string& utf8)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "<FEFF";
    auto unit = [&out](uint32_t u) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(u >> shift) & 0xF];
    };
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const uint8_t lead = uint8_t(utf8[i]);
        // The lead byte tells how many bytes follow: E2 asks for two. A byte that can't lead, or a
        // sequence cut off by the end of the text, is taken alone with its own value, so the loop
        // still moves on by one byte.
        int extra = lead >= 0xC0 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF7 ? 3 : 0;
        uint32_t cp = lead;
        if (extra > 0 && i + size_t(extra) < n) {
            cp = lead & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
            for (int k = 1; k <= extra; k++)
                cp = (cp << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
        } else {
            extra = 0;
        }
        i += size_t(extra) + 1;
        if (cp < 0x10000) {
            unit(cp);
        } else {
            // UTF-16 splits a code point past FFFF into two units of ten bits each: 1F600 less
            // 10000 is F600, which gives D83D and DE00. The low ten bits are the same before and
            // after the subtraction.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        }
    }
    return out + ">";
}

std::string XrefEntry(int64_t offset)
{
    char entry[32];
    // Readers find an entry by multiplying its number by 20, so the blank before the newline has
    // to stay.
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
    return entry;
}

std::string EncodePageImage(const render::Bitmap& picture, bool jpeg, bool& grey)
{
    grey = false;
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.pixels.size() != size_t(w) * size_t(h) * 3)
        return {};
    if (jpeg)
        return EncodeJpegInBands(picture.pixels.data(), w, h);
    // A page with no colour on it needs one channel, not three.
    std::string rows = DeflateRows(picture, true);
    // The size was checked above, so an empty result here means that a row had colour; the picture
    // is then coded again with three channels.
    grey = !rows.empty();
    return grey ? rows : DeflateRows(picture);
}

void Writer::Put(const std::string& text)
{
    // A failure is remembered, not returned, so callers can write several parts and test ok_ once
    // at the end.
    if (!file_.Write(text))
        ok_ = false;
    position_ += int64_t(text.size());
}

void Writer::BeginObject(int number)
{
    // Noted before anything is written, because the table must point at the object's number
    // itself.
    offsets_[size_t(number)] = position_;
    Put(std::to_string(number) + " 0 obj\n");
}

int Writer::NewObject()
{
    // An object's number is its index in offsets_. Reserving it apart from BeginObject lets
    // objects refer to ones written later, but each reserved number must be begun before Finish
    // writes the table, or its entry stays 0.
    offsets_.push_back(0);
    return int(offsets_.size() - 1);
}

bool Writer::Open(const std::string& path, const std::string& title, const std::string& producer)
{
    file_.Abandon();
    ok_ = true;
    tooLarge_ = false;
    position_ = 0;
    // Slot 0 is the table's free entry and 1 to 4 are the fixed objects, so the first NewObject
    // returns 5.
    offsets_.assign(5, 0);
    pageObjects_.clear();
    bookmarks_.clear();
    if (!file_.Open(PathFromUtf8(path)))
        return false;
    title_ = title;
    producer_ = producer;
    Put(std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15));
    if (!ok_)
        file_.Abandon();
    return ok_;
}

bool Writer::AddPage(const render::Bitmap& picture, float width, float height, const std::string& title, bool jpeg)
{
    if (!IsOpen() || picture.width <= 0 || picture.height <= 0)
        return false;
    if (!ok_)
        return false;
    bool grey = false;
    const std::string encoded = EncodePageImage(picture, jpeg, grey);
    // A page that can't be encoded spoils the whole document: with ok_ cleared, Finish won't
    // deliver a file that lacks it.
    if (encoded.empty()) {
        ok_ = false;
        return false;
    }
    // The page's objects and what Finish adds stay far below this margin.
    constexpr int64_t kRoom = 64 * 1024;
    // Tested before any number is reserved or byte written for this page.
    if (position_ + int64_t(encoded.size()) + kRoom > maxBytes_) {
        tooLarge_ = true;
        ok_ = false;
        return false;
    }

    const std::string w = Points(width), h = Points(height);
    const int image = NewObject(), content = NewObject(), page = NewObject();
    BeginObject(image);
    // Predictor 12 announces PNG's Up filter. Colors and Columns give the reader its row length,
    // one filter byte plus Colors x Columns, so they must match what DeflateRows made: 1 + 100
    // bytes for a grey row of 100 pixels, 1 + 300 in colour.
    const std::string filter = jpeg ? std::string("DCTDecode")
                                    : "FlateDecode /DecodeParms << /Predictor 12 /Colors " + std::string(grey ? "1" : "3")
                                        + " /Columns " + std::to_string(picture.width) + " >>";
    Put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(picture.width) + " /Height "
        + std::to_string(picture.height) + " /ColorSpace /" + (grey ? "DeviceGray" : "DeviceRGB")
        + " /BitsPerComponent 8 /Filter /" + filter
        + " /Length " + std::to_string(encoded.size()) + " >>\nstream\n");
    Put(encoded);
    Put("\nendstream\nendobj\n");

    // An image is drawn into a unit square, which the matrix stretches to the page's width and
    // height in points.
    const std::string drawing = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
    BeginObject(content);
    Put("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream\nendobj\n");

    BeginObject(page);
    // The page tree isn't written yet, but its number is fixed, so the page can name it as parent
    // already.
    Put("<< /Type /Page /Parent " + Ref(kPages) + " /MediaBox [0 0 " + w + " " + h + "] /Resources << /XObject << /Im0 "
        + Ref(image) + " >> >> /Contents " + Ref(content) + " >>\nendobj\n");
    if (!title.empty())
        bookmarks_.push_back({title, page});
    pageObjects_.push_back(page);
    return ok_;
}

bool Writer::Finish()
{
    if (!IsOpen())
        return false;
    if (!ok_) {
        file_.Abandon();
        return false;
    }
    std::vector<int> marks;
    // All the numbers are reserved first, since a bookmark's Next names one that is written after
    // it.
    for (size_t j = 0; j < bookmarks_.size(); j++)
        marks.push_back(NewObject());
    for (size_t j = 0; j < bookmarks_.size(); j++) {
        BeginObject(marks[j]);
        std::string text = "<< /Title " + TextString(bookmarks_[j].title) + " /Parent " + Ref(kOutlines) + " /Dest ["
            + Ref(bookmarks_[j].page) + " /Fit]";
        if (j > 0)
            text += " /Prev " + Ref(marks[j - 1]);
        if (j + 1 < marks.size())
            text += " /Next " + Ref(marks[j + 1]);
        Put(text + " >>\nendobj\n");
    }

    BeginObject(kOutlines);
    if (marks.empty())
        Put("<< /Type /Outlines /Count 0 >>\nendobj\n");
    else
        Put("<< /Type /Outlines /First " + Ref(marks.front()) + " /Last " + Ref(marks.back()) + " /Count "
            + std::to_string(marks.size()) + " >>\nendobj\n");

    std::string kids;
    for (int32_t p : pageObjects_)
        kids += Ref(p) + " ";
    BeginObject(kPages);
    Put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects_.size()) + " >>\nendobj\n");

    BeginObject(kCatalog);
    Put("<< /Type /Catalog /Pages " + Ref(kPages) + " /Outlines " + Ref(kOutlines)
        + (marks.empty() ? "" : " /PageMode /UseOutlines") + " >>\nendobj\n");

    BeginObject(kInfo);
    Put("<< /Title " + TextString(title_) + " /Producer " + TextString(producer_) + " /CreationDate ("
        + CreationDate() + "Z) >>\nendobj\n");

    // Taken before the table is written, as startxref must give the offset of the word xref.
    const int64_t xref = position_;
    // The count includes entry 0, which heads the list of free objects. One untitled page uses
    // objects 5 to 7, so the size is 8 and seven entries follow.
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); i++)
        table += XrefEntry(offsets_[i]);
    Put(table);
    Put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + Ref(kCatalog) + " /Info " + Ref(kInfo)
        + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    if (!ok_) {
        file_.Abandon();
        return false;
    }
    return file_.Commit();
}

} // namespace qv::pdf
