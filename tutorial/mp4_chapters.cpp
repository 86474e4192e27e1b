/*
 * Writes a chapter list into the movie box of an MP4, held in a string or edited in place on disk.
 * Both ways list the top-level boxes, insist that the movie box follows the media, and hand it to
 * GrowMovieBox, which edits the user data and then corrects the sizes of the boxes around it. Box
 * offsets are positions in the string that was read, so an insert or erase makes those after it
 * stale. The disk version loads only the part from the movie box to the end and keeps a copy of it
 * to restore if writing fails.
 */
#include "tutorial/mp4_chapters.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace qv::tutorial {

namespace {

// There is no bounds check here, so callers first make sure that at + count lies inside bytes. The
// cast to unsigned char matters: a byte of 0x80 or more could otherwise sign-extend and set all
// the higher bits of v.
uint64_t BigEndian(std::string_view bytes, uint64_t at, int count)
{
    uint64_t v = 0;
    for (int i = 0; i < count; i++)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

void PutBigEndian32(std::string& bytes, uint64_t position, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[position + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Gives the low count bytes of value, highest first, and drops anything above them: 300 in 4 bytes
// is 00 00 01 2C.
std::string BigEndianBytes(uint64_t value, int count)
{
    std::string out(count, '\0');
    for (int i = 0; i < count; i++)
        out[i] = static_cast<char>(value >> (8 * (count - 1 - i)));
    return out;
}

// The result points into boxes, so it is valid only while that vector lives unchanged. With
// several boxes of one type the last wins; with none it is null.
const Mp4Box* Last(const std::vector<Mp4Box>& boxes, std::string_view type)
{
    const Mp4Box* found = nullptr;
    for (const Mp4Box& b : boxes)
        if (b.type == type)
            found = &b;
    return found;
}

// The chapter count and each title length are single bytes, hence both limits of 255. One chapter
// called "Intro" gives a body of 9 + 8 + 1 + 5 = 23 bytes and a box of 31, because the size field
// counts its own 8-byte header.
std::string ChapterBox(const std::vector<Caption>& chapters)
{
    size_t n = std::min<size_t>(chapters.size(), 255);
    std::string body;
    body += '\x01';                  // version
    body += std::string(3, '\0');    // flags
    body += std::string(4, '\0');    // reserved
    body += static_cast<char>(n);
    for (size_t i = 0; i < n; i++) {
        const Caption& c = chapters[i];
        // Times are stored in units of 100 ns, so 1.5 s becomes 15000000. A negative start is
        // raised to 0, since the cast to unsigned would turn it into a huge time.
        body += BigEndianBytes(static_cast<uint64_t>(std::llround(std::max(c.start, 0.0) * 10000000)), 8);
        size_t length = c.text.size();
        if (length > 255) {
            // Cut before the character that byte 255 belongs to.
            length = 255;
            // Bytes of the form 10xxxxxx continue a character. If a three-byte character fills
            // bytes 254 to 256, byte 255 is a continuation, length drops to 254 where the lead
            // byte sits, and the 254 bytes before it are kept.
            while (length > 0 && (static_cast<unsigned char>(c.text[length]) & 0xC0) == 0x80)
                length--;
        }
        body += static_cast<char>(length);
        body.append(c.text, 0, length);
    }
    std::string box = BigEndianBytes(8 + body.size(), 4);
    box += "chpl";
    box += body;
    return box;
}

// Grows the movie box at moov (inside bytes) by a chapter box.
bool GrowMovieBox(std::string& bytes, const Mp4Box& moov, const std::vector<Caption>& chapters, std::string& error)
{
    std::string chpl = ChapterBox(chapters);
    std::optional<std::vector<Mp4Box>> inner = ReadMp4Boxes(bytes, moov.offset + moov.headerSize, moov.offset + moov.size);
    if (!inner) {
        error = "the movie box couldn't be read";
        return false;
    }
    int64_t growth = 0;
    if (const Mp4Box* udta = Last(*inner, "udta")) {
        std::optional<std::vector<Mp4Box>> boxes = ReadMp4Boxes(bytes, udta->offset + udta->headerSize, udta->offset + udta->size);
        if (!boxes) {
            error = "the user data couldn't be read";
            return false;
        }
        uint64_t size = udta->size;
        // Going from the last box to the first keeps the offsets of those still to be visited
        // right, as an erase moves only what lies behind it.
        for (auto b = boxes->rbegin(); b != boxes->rend(); ++b)
            if (b->type == "chpl") {
                bytes.erase(b->offset, b->size);
                size -= b->size;
                growth -= static_cast<int64_t>(b->size);
            }
        // size no longer counts the erased boxes, so this is the end of the user data as it now
        // stands. With udta at 100, 60 bytes long and an old chapter box of 20, a new one of 31
        // goes in at 140; size becomes 71 and growth 11.
        bytes.insert(udta->offset + size, chpl);
        size += chpl.size();
        growth += static_cast<int64_t>(chpl.size());
        // The 64-bit size sits after the 4-byte size word and the 4-byte type, hence the 8. The
        // header itself hasn't moved, because the edits were all behind it.
        if (udta->headerSize == 16)
            PutBigEndian64(bytes, udta->offset + 8, size);
        else
            PutBigEndian32(bytes, udta->offset, static_cast<uint32_t>(size));
    } else {
        std::string box = BigEndianBytes(8 + chpl.size(), 4);
        box += "udta";
        box += chpl;
        bytes.insert(moov.offset + moov.size, box);
        growth = static_cast<int64_t>(box.size());
    }
    // growth can be negative when the new chapter box is shorter than the old ones. The sum is
    // unsigned and wraps, so 1000 and -20 still give 980.
    uint64_t size = moov.size + growth;
    if (moov.headerSize == 16) {
        PutBigEndian64(bytes, moov.offset + 8, size);
    } else {
        if (size > 0xFFFFFFFFull) {
            error = "the movie box is too big";
            return false;
        }
        PutBigEndian32(bytes, moov.offset, static_cast<uint32_t>(size));
    }
    return true;
}

// The last movie box of the top-level boxes, which must follow the last media box.
const Mp4Box* MovieBoxAfterMedia(const std::vector<Mp4Box>& top, std::string& error)
{
    const Mp4Box* moov = Last(top, "moov");
    const Mp4Box* mdat = Last(top, "mdat");
    if (!moov) {
        error = "the file has no movie box";
        return nullptr;
    }
    // The movie box's tables hold absolute file positions of the media. Growing a movie box in
    // front of the media would shift it and leave those positions pointing at the wrong bytes.
    if (mdat && moov->offset < mdat->offset) {
        error = "the movie box comes before the media, so it can't grow";
        return nullptr;
    }
    return moov;
}

} // namespace

std::optional<std::vector<Mp4Box>> ReadMp4Boxes(std::string_view bytes, uint64_t begin, uint64_t end)
{
    std::vector<Mp4Box> boxes;
    if (end > bytes.size())
        return std::nullopt;
    uint64_t at = begin;
    while (at < end) {
        uint64_t left = end - at;
        if (left < 8)
            return std::nullopt;
        Mp4Box b;
        b.offset = at;
        b.size = BigEndian(bytes, at, 4);
        b.type = std::string(bytes.substr(at + 4, 4));
        // A size of 1 means that the real size is the 64-bit number after the type; 0 means that
        // the box runs to the end of the range.
        if (b.size == 1) {
            if (left < 16)
                return std::nullopt;
            b.size = BigEndian(bytes, at + 8, 8);
            b.headerSize = 16;
        } else if (b.size == 0) {
            b.size = left;
        }
        // A box is at least as long as its header, so at moves forward each round and the loop
        // ends. Comparing with left, not with at + b.size, keeps a huge 64-bit size from
        // overflowing the sum.
        if (b.size < b.headerSize || b.size > left)
            return std::nullopt;
        boxes.push_back(b);
        at += b.size;
    }
    return boxes;
}

// Overwrites 8 bytes that must already exist, so no offset changes.
void PutBigEndian64(std::string& bytes, uint64_t position, uint64_t value)
{
    for (int i = 0; i < 8; i++)
        bytes[position + i] = static_cast<char>(value >> (56 - 8 * i));
}

bool AddMp4Chapters(std::string& bytes, const std::vector<Caption>& chapters, std::string& error)
{
    // An empty list is a success that changes nothing; chapters already in the file stay.
    if (chapters.empty())
        return true;
    std::optional<std::vector<Mp4Box>> top = ReadMp4Boxes(bytes, 0, bytes.size());
    if (!top) {
        error = "it isn't an MP4 file this program can read";
        return false;
    }
    const Mp4Box* moov = MovieBoxAfterMedia(*top, error);
    return moov && GrowMovieBox(bytes, *moov, chapters, error);
}

bool AddMp4ChaptersToFile(const std::filesystem::path& path, const std::vector<Caption>& chapters, std::string& error)
{
    if (chapters.empty())
        return true;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::error_code ec;
    uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (!file || ec) {
        error = "it isn't an MP4 file this program can read";
        return false;
    }
    // The top-level boxes from their headers alone.
    std::vector<Mp4Box> top;
    for (uint64_t at = 0; at < fileSize;) {
        char header[16];
        uint64_t left = fileSize - at;
        file.seekg(static_cast<std::streamoff>(at));
        // A header may need 16 bytes, but a short box at the end of the file may have fewer left,
        // so then only 8 are read and the rest of header isn't used.
        if (left < 8 || !file.read(header, left < 16 ? 8 : 16)) {
            error = "it isn't an MP4 file this program can read";
            return false;
        }
        std::string_view h(header, 16);
        Mp4Box b;
        b.offset = at;
        b.size = BigEndian(h, 0, 4);
        b.type = std::string(h.substr(4, 4));
        if (b.size == 1) {
            b.size = left < 16 ? 0 : BigEndian(h, 8, 8);
            b.headerSize = 16;
            if (left < 16)
                b.size = 1; // too short for its own header
        } else if (b.size == 0) {
            b.size = left;
        }
        if (b.size < b.headerSize || b.size > left) {
            error = "it isn't an MP4 file this program can read";
            return false;
        }
        top.push_back(b);
        at += b.size;
    }
    const Mp4Box* moov = MovieBoxAfterMedia(top, error);
    if (!moov)
        return false;
    // Everything from the movie box on: the box and whatever follows it.
    std::string tail(fileSize - moov->offset, '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(moov->offset));
    if (!file.read(tail.data(), static_cast<std::streamsize>(tail.size()))) {
        error = "the movie box couldn't be read";
        return false;
    }
    const std::string original = tail;
    // tail begins at the movie box, so its offset there is 0, while its sizes carry over. A
    // failure in GrowMovieBox spoils only tail, not the file.
    Mp4Box local = *moov;
    local.offset = 0;
    if (!GrowMovieBox(tail, local, chapters, error))
        return false;
    file.clear();
    file.seekp(static_cast<std::streamoff>(moov->offset));
    // flush is tested too, because write may only fill the stream's buffer and a full disk may not
    // show until then.
    if (file.write(tail.data(), static_cast<std::streamsize>(tail.size())) && file.flush())
        return true;
    // Put the movie box back as it was, so the video still plays.
    file.clear();
    file.seekp(static_cast<std::streamoff>(moov->offset));
    file.write(original.data(), static_cast<std::streamsize>(original.size()));
    // Closing comes before the resize so that buffered bytes are written out first; the resize
    // then cuts off what the longer movie box added past the old end.
    file.close();
    std::filesystem::resize_file(path, fileSize, ec);
    error = "the chapters couldn't be written";
    return false;
}

} // namespace qv::tutorial
