// The raster PDF writer: a PDF 1.4 file whose pages are each one RGB
// picture filling the page, written straight to disk as pages arrive, then
// finished with one bookmark per titled page, the page tree, the catalogue,
// the document information, the cross-reference table and the trailer.
//
// The file is written beside its name and moved into place by Finish only
// when whole, so a stopped or failed run never leaves half a PDF under the
// chosen name, nor harms a file that was there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "output/raster_primitives.h"
#include "platform/files.h"

namespace qv::pdf {

// Offsets in the cross-reference table have ten digits, so a file must stay
// below 10^10 bytes (about 9.3 GiB).
inline constexpr int64_t kMaxFileBytes = 9999999999;

class Writer {
public:
    // maxBytes: the size the file may not pass (tests ask for less).
    explicit Writer(int64_t maxBytes = kMaxFileBytes) : maxBytes_(maxBytes) {}
    ~Writer() = default; // an unfinished file is thrown away
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts the file beside path and writes its header; false when that
    // can't be made or written.
    bool Open(const std::string& path, const std::string& title, const std::string& producer);
    // One page of width x height millimetres showing the picture; a title
    // gives the page a bookmark. False when nothing could be added: not
    // open, no pixels, or a write or the compression failed before.
    bool AddPage(const render::Bitmap& picture, float width, float height, const std::string& title, bool jpeg);
    // Writes the rest and moves the file into place; true only when every
    // write succeeded. Afterwards the writer is closed.
    bool Finish();
    // Abandons the file: nothing is left under its name or beside it.
    void Discard() { file_.Abandon(); }

    bool IsOpen() const { return file_.IsOpen(); }
    // The file would have passed maxBytes: nothing more is written.
    bool TooLarge() const { return tooLarge_; }
    int PageCount() const { return int(pageObjects_.size()); }

private:
    struct Bookmark {
        std::string title;
        int32_t page = 0;
    };
    void Put(const std::string& text);
    void BeginObject(int number);
    int NewObject();

    platform::FileBeside file_;
    bool ok_ = true;
    bool tooLarge_ = false;
    int64_t position_ = 0;
    int64_t maxBytes_;
    std::vector<int64_t> offsets_;
    std::vector<int32_t> pageObjects_;
    std::vector<Bookmark> bookmarks_;
    std::string title_;
    std::string producer_;
};

// A PDF hexadecimal text string in UTF-16BE with a byte-order mark: "Ab"
// gives <FEFF00410062>.
std::string TextString(const std::string& utf8);

// One cross-reference entry, 20 bytes: offset in ten digits, " 00000 n \n".
std::string XrefEntry(int64_t offset);

// The pixels as the image object holds them: a baseline JPEG at quality 90
// (stb_image_write's encoder, bands of rows at once: page_jpeg.h), or the
// rows Up-filtered and compressed (raster_deflate.h), as one grey channel
// where the page has no colour (grey tells which). Empty when encoding fails.
std::string EncodePageImage(const render::Bitmap& picture, bool jpeg, bool& grey);

} // namespace qv::pdf
