#include "core/png_encoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace qv::png {

namespace {

void Put32(std::string& out, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// Length, type and data are written first; the CRC covers type and data.
void EndChunk(std::string& out, size_t start)
{
    const size_t length = out.size() - start - 8;
    out[start] = char(length >> 24);
    out[start + 1] = char(length >> 16);
    out[start + 2] = char(length >> 8);
    out[start + 3] = char(length);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start + 4), uInt(length + 4));
    Put32(out, uint32_t(crc));
}

size_t BeginChunk(std::string& out, const char* type)
{
    const size_t start = out.size();
    out.append(4, '\0');
    out.append(type, 4);
    return start;
}

uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Row filtered by type into out (n bytes); prior is the row above, or null.
// One loop a type, so that each is a straight pass over the row.
void Filter(int type, const uint8_t* row, const uint8_t* prior, size_t n, size_t bpp, uint8_t* out)
{
    std::vector<uint8_t> zeros;
    if (!prior && type >= 2) {
        zeros.assign(n, 0);
        prior = zeros.data();
    }
    const size_t lead = bpp < n ? bpp : n;
    switch (type) {
    case 0: std::memcpy(out, row, n); break;
    case 1:
        std::memcpy(out, row, lead);
        for (size_t i = lead; i < n; i++) out[i] = uint8_t(row[i] - row[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < n; i++) out[i] = uint8_t(row[i] - prior[i]);
        break;
    case 3:
        for (size_t i = 0; i < lead; i++) out[i] = uint8_t(row[i] - prior[i] / 2);
        for (size_t i = lead; i < n; i++) out[i] = uint8_t(row[i] - (row[i - bpp] + prior[i]) / 2);
        break;
    default:
        for (size_t i = 0; i < lead; i++) out[i] = uint8_t(row[i] - prior[i]);
        for (size_t i = lead; i < n; i++) out[i] = uint8_t(row[i] - Paeth(row[i - bpp], prior[i], prior[i - bpp]));
        break;
    }
}

// The usual guess at what compresses best: the smallest sum of the bytes
// read as signed.
uint64_t Cost(const uint8_t* filtered, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < n; i++) {
        const int v = int8_t(filtered[i]);
        sum += uint64_t(v < 0 ? -v : v);
    }
    return sum;
}

} // namespace

std::string Encode(const uint8_t* pixels, int width, int height, int channels, size_t stride, size_t limit)
{
    static const uint8_t kColourType[5] = {0, 0, 4, 2, 6};
    if (!pixels || width < 1 || height < 1 || channels < 1 || channels > 4 || width > INT_MAX / channels)
        return {};
    const size_t rowBytes = size_t(width) * size_t(channels);
    // zlib counts in uLong, 32 bits on Windows.
    if (stride < rowBytes || (uint64_t(rowBytes) + 1) * uint64_t(height) > (uint64_t(1) << 31)) return {};

    std::string out = "\x89PNG\r\n\x1a\n";
    size_t chunk = BeginChunk(out, "IHDR");
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    const char header[5] = {8, char(kColourType[channels]), 0, 0, 0};
    out.append(header, 5);
    EndChunk(out, chunk);
    // What follows the image data: its CRC and the empty IEND chunk.
    const size_t kTail = 4 + 12;

    z_stream z{};
    // Level 3: zlib's quick matcher. Photographs take a third of the time of
    // level 6 for a few per cent more bytes, and the flat pictures most
    // pictures here are (logos, signatures, pages) pack about as small.
    if (deflateInit(&z, 3) != Z_OK)
        return {};
    chunk = BeginChunk(out, "IDAT");
    const size_t at = out.size();
    // Room for a third of the raw rows at first (no more than the limit
    // allows); a picture that packs worse grows it as it goes.
    out.resize(at + std::min((rowBytes + 1) * size_t(height) / 3, limit) + 1024);

    // Rows are filtered and packed a band at a time, each led by its filter
    // type, so that a picture that can't come in under limit is given up
    // early and the filtered rows are never held whole.
    const int bandRows = int(std::max<size_t>(1, (size_t(1) << 16) / (rowBytes + 1)));
    std::vector<uint8_t> band(size_t(bandRows) * (rowBytes + 1));
    std::vector<uint8_t> trial(rowBytes);
    int status = Z_OK;
    bool tooLong = false;
    for (int y0 = 0; y0 < height && status == Z_OK && !tooLong; y0 += bandRows) {
        const int rows = std::min(bandRows, height - y0);
        for (int y = y0; y < y0 + rows; y++) {
            const uint8_t* row = pixels + size_t(y) * stride;
            const uint8_t* prior = y > 0 ? row - stride : nullptr;
            uint8_t* to = &band[size_t(y - y0) * (rowBytes + 1)];
            int best = 0;
            uint64_t bestCost = UINT64_MAX;
            for (int type = 0; type < 5; type++) {
                Filter(type, row, prior, rowBytes, size_t(channels), trial.data());
                const uint64_t cost = Cost(trial.data(), rowBytes);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = type;
                    std::memcpy(to + 1, trial.data(), rowBytes);
                }
            }
            to[0] = uint8_t(best);
        }
        z.next_in = band.data();
        z.avail_in = uInt(size_t(rows) * (rowBytes + 1));
        const int flush = y0 + rows == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            if (at + z.total_out == out.size())
                out.resize(out.size() + out.size() / 2);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + at + z.total_out);
            z.avail_out = uInt(std::min<size_t>(out.size() - at - z.total_out, UINT_MAX));
            status = deflate(&z, flush);
            if (status == Z_BUF_ERROR)
                status = Z_OK; // no progress possible until there's more room or input
            tooLong = at + z.total_out + kTail > limit;
        } while (status == Z_OK && !tooLong && (z.avail_in > 0 || z.avail_out == 0 || flush == Z_FINISH));
    }
    const size_t packed = z.total_out;
    deflateEnd(&z);
    if (status != Z_STREAM_END || tooLong)
        return {};
    out.resize(at + packed);
    EndChunk(out, chunk);

    chunk = BeginChunk(out, "IEND");
    EndChunk(out, chunk);
    return out;
}

} // namespace qv::png
