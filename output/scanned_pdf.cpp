/*
 * Searches a PDF's bytes for "stream", reads the dictionary text before each one and keeps the
 * largest picture it can use. A candidate passes through checks of its kind and size, then its
 * data's end is found, and then it is either kept as JPEG bytes or inflated, freed of its
 * predictor and expanded to RGBA. A candidate that fails at any step is passed over and leaves the
 * best result so far as it was. An error text is chosen only when the whole file gave no picture.
 * ReadScannedPicture runs all this so that a lack of memory also ends as an error text.
 */
#include "output/scanned_pdf.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/decode_picture.h"
#include "core/deflate.h"
#include "core/out_of_memory.h"

namespace qv::pdf {

namespace {

// Scans are far below the pictures' limit; a hostile file's sizes are
// refused unread.
constexpr int64_t kMaxPixels = render::kMaxDecodedPixels;
// 1 GiB: the most one stream may inflate to, whatever sizes its dictionary claims.
constexpr uint64_t kMaxInflated = uint64_t(1) << 30;

bool Has(std::string_view text, std::string_view key) { return text.find(key) != std::string_view::npos; }

// The number after key, skipping spaces and line ends; 0 when missing.
int64_t Value(std::string_view text, std::string_view key)
{
    size_t at = text.find(key);
    if (at == std::string_view::npos)
        return 0;
    at += key.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t v = 0;
    // Stops taking digits once v reaches 2^40, so a long run of them can't overflow: the last step
    // gives at most about 1.1e13.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && v < (int64_t(1) << 40))
        v = v * 10 + (text[at++] - '0');
    return negative ? -v : v;
}

// "/Length 12 0 R": two numbers and an R.
bool IndirectLength(std::string_view text)
{
    size_t at = text.find("/Length");
    if (at == std::string_view::npos)
        return false;
    at += 7;
    // In "12 0 R" the R is met as the third token, so the length is indirect. In "1234 /Filter"
    // the second token starts with "/", so it is direct. Without this test the object number 12
    // would be taken for the length.
    for (int token = 0; token < 3; ++token) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            return false;
        if (text[at] == 'R')
            return token == 2;
        if (text[at] < '0' || text[at] > '9')
            return false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    return false;
}

// PNG's predictor from the bytes to the left (a), above (b) and above left (c): whichever is
// nearest to a + b - c. With 100, 120 and 110 the target is 110, so c is chosen. Ties go to a,
// then b, as the format requires, or the decoded bytes would differ from the encoder's.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

} // namespace

bool UndoPngPredictor(std::string& data, int columns, int colors, int bitsPerComponent, int rows)
{
    if (columns < 1 || colors < 1 || bitsPerComponent < 1 || rows < 1)
        return false;
    const uint64_t bitsPerPixel = uint64_t(colors) * uint64_t(bitsPerComponent);
    // Rows are padded to whole bytes: 100 columns of 3 colours at 8 bits take 300 bytes, and 10
    // columns of 1 bit take 2.
    const uint64_t rowBytes = (bitsPerPixel * uint64_t(columns) + 7) / 8;
    // The "left" neighbour is the same byte of the pixel before; pixels smaller than a byte use
    // the byte before.
    const size_t bpp = size_t(std::max<uint64_t>(1, bitsPerPixel / 8));
    // Each row comes with a filter byte in front, hence the + 1. Bytes after the last row are
    // ignored.
    if (uint64_t(data.size()) < uint64_t(rows) * (rowBytes + 1))
        return false;
    const size_t row = size_t(rowBytes);
    std::string out(size_t(rows) * row, '\0');
    for (size_t y = 0; y < size_t(rows); ++y) {
        const uint8_t type = uint8_t(data[y * (row + 1)]);
        const char* in = data.data() + y * (row + 1) + 1;
        char* dst = out.data() + y * row;
        const char* above = y > 0 ? dst - row : nullptr;
        for (size_t j = 0; j < row; ++j) {
            // Neighbours are read from the output, already undone, so rows must go top down and
            // bytes left to right. Those outside the picture count as 0.
            const int a = j >= bpp ? uint8_t(dst[j - bpp]) : 0;
            const int b = above ? uint8_t(above[j]) : 0;
            const int c = above && j >= bpp ? uint8_t(above[j - bpp]) : 0;
            int add = 0;
            switch (type) {
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: add = Paeth(a, b, c); break;
            // Type 0, and any number PNG doesn't define, copies the byte as it is.
            default: break;
            }
            // The sum wraps at 256, as the encoder's difference did: 250 + 10 gives 4.
            dst[j] = char(uint8_t(uint8_t(in[j]) + add));
        }
    }
    // data changes only here, so a false return leaves it whole.
    data = std::move(out);
    return true;
}

// How far before "stream" its object's dictionary may begin: an image's is
// a few hundred bytes, and looking further back for every stream of a file
// full of them would take a time that grows with the square of its size.
constexpr size_t kLongestDictionary = 8192;
// Pictures read, each larger than the last; a scan has one a page.
constexpr int kMostPictures = 1000;

static ScannedPicture ReadPicture(const std::string& bytes)
{
    ScannedPicture result;
    if (bytes.size() < 5 || bytes.compare(0, 5, "%PDF-") != 0) {
        result.error = "That isn't a PDF file.";
        return result;
    }
    const std::string_view file(bytes);
    int64_t bestArea = 0;
    int pictures = 0;
    std::string message;
    // The largest image refused for its size: said when no other could be read.
    render::DecodeRefusal tooLarge;
    // The next "endstream" at or after a position, found once for every
    // stream it may end rather than searched for again from each.
    size_t nextEnd = 0, nextEndFrom = 0;
    bool endKnown = false;
    auto endstreamFrom = [&](size_t from) {
        // The kept answer serves any start from nextEndFrom up to nextEnd. When none was found,
        // none can follow a later start either, so that answer is kept too.
        if (!endKnown || from < nextEndFrom || (nextEnd != std::string_view::npos && nextEnd < from)) {
            nextEnd = file.find("endstream", from);
            nextEndFrom = from;
            endKnown = true;
        }
        return nextEnd;
    };
    for (size_t at = file.find("stream"); at != std::string_view::npos; at = file.find("stream", at + 6)) {
        // The "stream" inside "endstream" closes an object and starts no data.
        if (at >= 3 && file.substr(at - 3, 3) == "end")
            continue;
        const size_t back = at > kLongestDictionary ? at - kLongestDictionary : 0;
        // The nearest " obj" before the stream is its own object's start; an earlier one would mix
        // in another object's keys.
        const size_t found = file.substr(back, at - back).rfind(" obj");
        if (found == std::string_view::npos)
            continue;
        const size_t obj = back + found;
        const std::string_view dict = file.substr(obj, at - obj);
        // An image mask is a stencil without colours of its own, so it can't be the scan.
        if (!Has(dict, "/Image") || Has(dict, "/ImageMask true"))
            continue;
        const int64_t width = Value(dict, "/Width"), height = Value(dict, "/Height");
        if (width < 1 || height < 1)
            continue;
        render::DecodeRefusal refused;
        if (render::RefusedAsTooLarge(width, height, &refused)) {
            // Compared as doubles, since sizes read from the text can multiply to more than 64
            // bits hold.
            if (double(width) * double(height) > double(tooLarge.width) * double(tooLarge.height))
                tooLarge = refused;
            continue;
        }
        const int64_t area = width * height;
        // Of two pictures with the same area the first is kept.
        if (area <= bestArea)
            continue;
        // The data begins after the line end that follows the keyword, be it CR LF or LF alone;
        // leaving one in would shift every byte.
        size_t start = at + 6;
        if (start < file.size() && file[start] == '\r')
            ++start;
        if (start < file.size() && file[start] == '\n')
            ++start;
        const int64_t length = Value(dict, "/Length");
        size_t end = 0;
        // A direct length is used only if it ends inside the file; otherwise the data runs to the
        // next "endstream". The min keeps the unsigned subtraction from wrapping.
        if (length > 0 && !IndirectLength(dict) && uint64_t(length) <= uint64_t(file.size()) - std::min(start, file.size()))
            end = start + size_t(length);
        else {
            if (start + 9 > file.size())
                continue;
            end = endstreamFrom(start);
            if (end == std::string_view::npos)
                continue;
            while (end > start && (file[end - 1] == '\r' || file[end - 1] == '\n'))
                --end;
        }
        // Each picture read is larger than the one before, so a file can't
        // make its reading long by holding many.
        if (++pictures > kMostPictures)
            break;
        const std::string_view raw = file.substr(start, end - start);
        if (Has(dict, "/DCTDecode")) {
            // Starts afresh so that an earlier picture's pixels don't stay beside the JPEG. Its
            // width and height remain 0 and IsPicture goes by the bytes.
            result = ScannedPicture();
            result.jpeg = std::string(raw);
            bestArea = area;
            continue;
        }
        if (Has(dict, "/CCITTFax") || Has(dict, "/JBIG2") || Has(dict, "/JPX")) {
            // Only noted: a readable picture elsewhere in the file still wins, and then this text
            // isn't shown.
            message = "The PDF's picture is in a format this program can't read (fax or JPEG 2000): save the scan as "
                      "PNG or JPEG instead.";
            continue;
        }
        int64_t bits = Value(dict, "/BitsPerComponent");
        if (bits == 0)
            bits = 8;
        // 0 means that the dictionary names none of these colour spaces; the count is then worked
        // out from the amount of data.
        int64_t components = Has(dict, "/DeviceRGB") ? 3 : Has(dict, "/DeviceCMYK") ? 4 : Has(dict, "/DeviceGray") ? 1 : 0;
        // Declared out here because data may go on viewing it after the branch below.
        std::string inflated;
        std::string_view data = raw;
        if (Has(dict, "/FlateDecode")) {
            if (data.size() <= 2)
                continue;
            const int64_t predictor = Value(dict, "/Predictor");
            int64_t columns = Value(dict, "/Columns");
            if (columns <= 0)
                columns = width;
            int64_t colors = Value(dict, "/Colors");
            if (colors <= 0)
                colors = std::max<int64_t>(components, 1);
            // No more than the image can use: each row with its filter byte.
            const int64_t usable = std::max<int64_t>({colors, components, 4}) * std::max<int64_t>(bits, 8);
            // For 1000 x 1000 RGB at 8 bits, usable is 4 x 8 = 32 bits, a row 4000 + 1 bytes and
            // the cap 4,001,000.
            const uint64_t cap = std::min(kMaxInflated,
                uint64_t(height) * ((uint64_t(usable) * uint64_t(std::max(columns, width)) + 7) / 8 + 1));
            // The first two bytes are the zlib header, which raw deflate data doesn't have.
            if (!archive::InflateAtMost(data.substr(2), cap, inflated))
                continue;
            // Predictors from 10 up are PNG's, where each row names its own filter. The limits
            // come before the casts, so that the numbers fit an int.
            if (predictor > 9
                && (columns > kMaxPixels || colors > 64 || bits > 64
                    || !UndoPngPredictor(inflated, int(columns), int(colors), int(bits), int(height))))
                continue;
            data = inflated;
        } else if (Has(dict, "/Filter"))
            continue;
        uint64_t rowBytes = 0;
        if (bits == 1) {
            components = 1;
            rowBytes = (uint64_t(width) + 7) / 8;
        } else if (bits == 8) {
            // 300,000 bytes for 100,000 pixels give 3 components; a few bytes left over are
            // rounded away.
            if (components == 0)
                components = int64_t(data.size() / uint64_t(area));
            if (components != 1 && components != 3 && components != 4)
                continue;
            rowBytes = uint64_t(components) * uint64_t(width);
        } else
            continue;
        // Makes sure that the loops below stay inside data; surplus bytes are ignored.
        if (uint64_t(data.size()) < uint64_t(height) * rowBytes)
            continue;
        const bool inverted = Has(dict, "/Decode[1 0]") || Has(dict, "/Decode [1 0]");
        ScannedPicture picture;
        picture.width = int32_t(width);
        picture.height = int32_t(height);
        picture.pixels.resize(size_t(area) * 4);
        const auto* in = reinterpret_cast<const uint8_t*>(data.data());
        uint8_t* out = picture.pixels.data();
        for (size_t y = 0; y < size_t(height); ++y) {
            const uint8_t* row = in + y * size_t(rowBytes);
            for (size_t x = 0; x < size_t(width); ++x, out += 4) {
                if (bits == 1) {
                    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by
                    // 5. A set bit is white unless the picture is inverted.
                    const bool bit = (row[x / 8] >> (7 - x % 8)) & 1;
                    out[0] = out[1] = out[2] = bit != inverted ? 255 : 0;
                } else if (components == 1) {
                    out[0] = out[1] = out[2] = inverted ? uint8_t(255 - row[x]) : row[x];
                } else if (components == 3) {
                    out[0] = row[3 * x];
                    out[1] = row[3 * x + 1];
                    out[2] = row[3 * x + 2];
                } else {
                    // CMYK counts ink, so k is the light that black lets through. Cyan 55 with
                    // black 155 gives red 200 x 100 / 255 = 78.
                    const int k = 255 - row[4 * x + 3];
                    for (int c = 0; c < 3; ++c)
                        out[c] = uint8_t((255 - row[4 * x + size_t(c)]) * k / 255);
                }
                out[3] = 255;
            }
        }
        result = std::move(picture);
        bestArea = area;
    }
    if (result.IsPicture())
        return result;
    // A picture refused for its size is reported before one in an unreadable format.
    if (tooLarge.Any())
        result.error = render::RefusalText(tooLarge);
    else if (!message.empty())
        result.error = message;
    else
        result.error = "No scanned picture was found in that PDF (only scans can be read, not typed text or drawings).";
    return result;
}

ScannedPicture ReadScannedPicture(const std::string& bytes)
{
    ScannedPicture result;
    std::string error;
    if (!ReadWithinMemory([&] { result = ReadPicture(bytes); }, error)) {
        // Cleared so that the error stands alone, with no picture beside it.
        result = ScannedPicture();
        result.error = error;
    }
    return result;
}

} // namespace qv::pdf
