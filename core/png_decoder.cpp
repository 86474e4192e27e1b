/*
 * Turns a PNG held in memory into 8-bit RGBA. DecodeRgba has ReadHeader check the header, walks
 * the chunks for the palette, the transparent colour and the joined IDAT data, computes from the
 * header how many bytes the rows must inflate to, and asks InflateImage for just that many. Rows
 * are then unfiltered in place in that buffer, because the next row's filter reads the one above,
 * and their samples are spread into the output. The later steps rely on ReadHeader having limited
 * sizes, depths and channels. Results reach the caller's variables only at the end, after the last
 * step that can fail.
 */
#include "core/png_decoder.h"

#include <cstring>
#include <string>
#include <zlib.h>

namespace qv::png {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

// Big-endian. The casts come before the shifts because a byte promotes to int, and 0x80 shifted by
// 24 wouldn't fit one.
uint32_t Read32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    int channels = 0; // samples a pixel
};

bool ReadHeader(std::string_view bytes, Header& h)
{
    // 29 bytes are needed: the signature, the chunk's length and type, and the 13 bytes of IHDR's
    // body. The reads below stay within them.
    if (!IsPng(bytes) || bytes.size() < 8 + 8 + 13) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 8;
    if (Read32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0) return false;
    p += 8;
    h.width = Read32(p);
    h.height = Read32(p + 4);
    h.depth = p[8];
    h.colour = p[9];
    h.interlace = p[12];
    // The upper bound lets both sizes convert to int later and keeps their product within int64_t.
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF) return false;
    if (p[10] != 0 || p[11] != 0 || h.interlace > 1) return false;
    const int d = h.depth;
    // Depths under 8 are accepted only with one channel, so bpp can be 1 for them and a sample
    // never straddles two bytes.
    switch (h.colour) {
    case 0: h.channels = 1; return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 2: h.channels = 3; return d == 8 || d == 16;
    case 3: h.channels = 1; return d == 1 || d == 2 || d == 4 || d == 8;
    case 4: h.channels = 2; return d == 8 || d == 16;
    case 6: h.channels = 4; return d == 8 || d == 16;
    default: return false;
    }
}

// Picks the neighbour nearest to a + b - c: for left 10, above 20 and above-left 12 the estimate
// is 18, the distances 8, 2 and 6, and the result 20. Ties go to a, then b; another order would
// decode wrong pixels.
uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place; prior is the row above, already undone
// (zeros for the first row of a pass).
bool Unfilter(int type, uint8_t* row, const uint8_t* prior, size_t n, size_t bpp)
{
    switch (type) {
    case 0: return true;
    case 1:
        // The first pixel has no left neighbour and stands as it is. The loop must run forwards,
        // as it adds bytes that are already undone.
        for (size_t i = bpp; i < n; i++) row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < n; i++) row[i] = uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        // The sum is formed as int and doesn't wrap: 200 and 101 give 150.
        for (size_t i = 0; i < n; i++) row[i] = uint8_t(row[i] + ((i >= bpp ? row[i - bpp] : 0) + prior[i]) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < n; i++)
            row[i] = uint8_t(row[i] + Paeth(i >= bpp ? row[i - bpp] : 0, prior[i], i >= bpp ? prior[i - bpp] : 0));
        return true;
    default: return false;
    }
}

// Sample s of a row at the header's depth.
unsigned Sample(const uint8_t* row, size_t s, int depth)
{
    switch (depth) {
    case 16: return unsigned(row[2 * s]) << 8 | row[2 * s + 1];
    case 8: return row[s];
    default: {
        const size_t bit = s * size_t(depth);
        // The first sample sits in the highest bits. At depth 2, sample 5 starts at bit 10, so
        // byte 1 is shifted right by 4 and masked with 3: 0xB4 gives 3.
        return (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
    }
    }
}

struct Palette {
    uint8_t rgba[256][4] = {};
    int size = 0;
};

// Inflates the joined IDAT data (a zlib stream) into exactly n bytes; more
// after them is ignored, as other readers do. The checksum isn't held
// against the file either: raw inflate after the two header bytes.
bool InflateImage(const std::string& z, std::vector<uint8_t>& out, size_t n)
{
    // The zlib header must name deflate (8), ask for no preset dictionary and be a multiple of 31
    // as a big-endian number: 0x78 0x9C is 30876, or 31 * 996.
    if (z.size() < 2 || (uint8_t(z[0]) & 0x0F) != 8 || (uint8_t(z[1]) & 0x20) != 0
        || ((uint8_t(z[0]) << 8) | uint8_t(z[1])) % 31 != 0)
        return false;
    out.assign(n, 0);
    z_stream s{};
    // Negative window bits mean raw deflate, here with a 32 KB window, which is why the input
    // starts after the two bytes checked above.
    if (inflateInit2(&s, -15) != Z_OK) return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + 2));
    size_t inLeft = z.size() - 2, outDone = 0;
    int rc = Z_OK;
    while (outDone < n) {
        if (s.avail_in == 0 && inLeft > 0) {
            // zlib's counters are uInt, so input and output are handed over in pieces of at most 1
            // GiB. next_in needs no resetting: inflate moves it on, and the pieces are contiguous.
            const size_t step = inLeft < (size_t(1) << 30) ? inLeft : size_t(1) << 30;
            s.avail_in = uInt(step);
            inLeft -= step;
        }
        const size_t room = n - outDone < (size_t(1) << 30) ? n - outDone : size_t(1) << 30;
        s.next_out = out.data() + outDone;
        s.avail_out = uInt(room);
        rc = inflate(&s, Z_NO_FLUSH);
        outDone += room - s.avail_out;
        // Z_BUF_ERROR only ends the loop when no input remains; otherwise the next turn supplies
        // more.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && s.avail_in == 0 && inLeft == 0))
            break;
    }
    inflateEnd(&s);
    return outDone == n;
}

} // namespace

bool IsPng(std::string_view bytes) { return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0; }

bool Measure(std::string_view bytes, int& width, int& height)
{
    Header h;
    if (!ReadHeader(bytes, h)) return false;
    width = int(h.width);
    height = int(h.height);
    return true;
}

bool DecodeRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, int64_t maxPixels)
{
    Header h;
    // The pixel limit is tested before the image data is gathered or the pixel buffers are
    // allocated.
    if (!ReadHeader(bytes, h) || int64_t(h.width) * int64_t(h.height) > maxPixels) return false;

    // The chunks after the header: the palette, transparency and the image data.
    Palette palette;
    bool haveKey = false;
    unsigned key[3] = {};
    std::string z;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The first chunk after IHDR, past its CRC, at byte 33.
    size_t at = 8 + 8 + 13 + 4;
    bool ended = false;
    while (!ended && at + 8 <= bytes.size()) {
        const uint32_t length = Read32(data + at);
        const unsigned char* type = data + at + 4;
        // The loop's condition keeps this subtraction from wrapping below zero. The length counts
        // the body only.
        if (length > bytes.size() - at - 8) return false;
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length / 3 > 256) return false;
            palette.size = int(length / 3);
            for (int i = 0; i < palette.size; i++) {
                std::memcpy(palette.rgba[i], body + 3 * i, 3);
                // Entries start opaque and tRNS lowers them afterwards, so this relies on PLTE
                // coming first.
                palette.rgba[i][3] = 255;
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (h.colour == 3) {
                // A tRNS shorter than the palette leaves the remaining entries opaque.
                for (uint32_t i = 0; i < length && i < 256; i++) palette.rgba[i][3] = body[i];
            } else if (h.colour == 0 && length >= 2) {
                // The key is stored as 16 bits at every depth and is compared with samples before
                // they are scaled.
                key[0] = unsigned(body[0]) << 8 | body[1];
                haveKey = true;
            } else if (h.colour == 2 && length >= 6) {
                for (int c = 0; c < 3; c++) key[c] = unsigned(body[2 * c]) << 8 | body[2 * c + 1];
                haveKey = true;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // One zlib stream may be cut anywhere between IDAT chunks, so the parts are joined
            // before inflating.
            z.append(reinterpret_cast<const char*>(body), length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return false; // a critical chunk this reader doesn't know
        }
        // Length, type and CRC make the 12. A file that stops without IEND still goes on to
        // decoding with what was gathered.
        at += 12 + size_t(length);
    }
    if (z.empty() || (h.colour == 3 && palette.size == 0)) return false;

    // The passes: one for a plain file, Adam7's seven for an interlaced one.
    struct Pass { int x0, y0, dx, dy; };
    static const Pass kPlain[1] = {{0, 0, 1, 1}};
    // First column, first row and the steps between columns and rows. Together the seven passes
    // visit each pixel once.
    static const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const Pass* passes = h.interlace ? kAdam7 : kPlain;
    const int passCount = h.interlace ? 7 : 1;
    const size_t bitsPerPixel = size_t(h.channels) * size_t(h.depth);
    const size_t bpp = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    // Rounds (width - x0) / dx up, adding dx first so that the unsigned value can't go below zero:
    // a picture 1 wide has (1 + 8 - 4 - 1) / 8 = 0 columns in the second pass.
    auto passWidth = [&](const Pass& p) { return (uint64_t(h.width) + uint64_t(p.dx - p.x0) - 1) / uint64_t(p.dx); };
    auto passHeight = [&](const Pass& p) { return (uint64_t(h.height) + uint64_t(p.dy - p.y0) - 1) / uint64_t(p.dy); };
    uint64_t total = 0;
    for (int i = 0; i < passCount; i++) {
        const uint64_t w = passWidth(passes[i]), rows = passHeight(passes[i]);
        // Each row has a filter byte before its pixels, padded to whole bytes. An empty pass takes
        // up nothing, not even filter bytes.
        if (w > 0 && rows > 0) total += rows * (1 + (w * bitsPerPixel + 7) / 8);
    }
    if (total > (uint64_t(1) << 40)) return false;
    std::vector<uint8_t> raw;
    if (!InflateImage(z, raw, size_t(total))) return false;
    z.clear();

    std::vector<uint8_t> out(size_t(h.width) * size_t(h.height) * 4);
    // Low bit depths of grey scale up to the full byte; a palette's index doesn't.
    static const unsigned kScale[17] = {0, 0xFF, 0x55, 0, 0x11, 0, 0, 0, 1};
    // The factor is 255 / (2^depth - 1): 0x55 at depth 2 turns 0 to 3 into 0, 85, 170 and 255.
    const unsigned scale = h.colour == 3 || h.depth >= 8 ? 1 : kScale[h.depth];
    size_t offset = 0;
    std::vector<uint8_t> zeros;
    for (int i = 0; i < passCount; i++) {
        const Pass& p = passes[i];
        const uint64_t w = passWidth(p), rows = passHeight(p);
        if (w == 0 || rows == 0) continue;
        const size_t rowBytes = size_t((w * bitsPerPixel + 7) / 8);
        zeros.assign(rowBytes, 0);
        // Each pass is filtered as a picture of its own, so its first row mustn't see the last row
        // of the pass before.
        const uint8_t* prior = zeros.data();
        for (uint64_t y = 0; y < rows; y++) {
            uint8_t* row = raw.data() + offset + 1;
            if (!Unfilter(raw[offset], row, prior, rowBytes, bpp)) return false;
            offset += 1 + rowBytes;
            // Points into raw, which isn't resized during the loop.
            prior = row;
            const size_t outY = size_t(y) * size_t(p.dy) + size_t(p.y0);
            // The usual files, 8-bit RGB and RGBA without interlacing, a row at a time.
            if (h.depth == 8 && !h.interlace && (h.colour == 6 || (h.colour == 2 && !haveKey))) {
                uint8_t* to = &out[outY * h.width * 4];
                if (h.colour == 6) {
                    std::memcpy(to, row, rowBytes);
                } else {
                    for (size_t x = 0; x < size_t(w); x++, to += 4) {
                        std::memcpy(to, row + 3 * x, 3);
                        to[3] = 255;
                    }
                }
                continue;
            }
            for (uint64_t x = 0; x < w; x++) {
                // Spreads a pass's pixel to its place in the full picture: in the second pass, x =
                // 1 lands in column 1 * 8 + 4 = 12.
                uint8_t* px = &out[(outY * h.width + size_t(x) * size_t(p.dx) + size_t(p.x0)) * 4];
                const size_t s = size_t(x) * size_t(h.channels);
                auto byte = [&](unsigned v) { return uint8_t(h.depth == 16 ? v >> 8 : v * scale); };
                switch (h.colour) {
                case 0: {
                    const unsigned v = Sample(row, s, h.depth);
                    px[0] = px[1] = px[2] = byte(v);
                    // Compared at full depth, so two 16-bit greys with the same high byte aren't
                    // confused.
                    px[3] = haveKey && v == key[0] ? 0 : 255;
                    break;
                }
                case 2: {
                    const unsigned r = Sample(row, s, h.depth), g = Sample(row, s + 1, h.depth), b = Sample(row, s + 2, h.depth);
                    px[0] = byte(r);
                    px[1] = byte(g);
                    px[2] = byte(b);
                    px[3] = haveKey && r == key[0] && g == key[1] && b == key[2] ? 0 : 255;
                    break;
                }
                case 3: {
                    const unsigned index = Sample(row, s, h.depth);
                    // An index past the palette gives transparent black.
                    if (index < unsigned(palette.size))
                        std::memcpy(px, palette.rgba[index], 4);
                    else
                        std::memset(px, 0, 4);
                    break;
                }
                case 4:
                    px[0] = px[1] = px[2] = byte(Sample(row, s, h.depth));
                    px[3] = byte(Sample(row, s + 1, h.depth));
                    break;
                default:
                    for (int c = 0; c < 4; c++) px[c] = byte(Sample(row, s + size_t(c), h.depth));
                    break;
                }
            }
        }
    }
    width = int(h.width);
    height = int(h.height);
    rgba = std::move(out);
    return true;
}

} // namespace qv::png
