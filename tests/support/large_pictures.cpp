#include "tests/support/large_pictures.h"

#include <zlib.h>

#include <cstdint>

namespace qv::test {

namespace {

// Rows of white grey pixels, each led by filterByte when it is 0 or more (a
// PNG's), deflated with a zlib header.
std::string WhiteRows(int width, int height, int filterByte)
{
    std::string row(size_t(width) + (filterByte >= 0 ? 1 : 0), char(0xFF));
    if (filterByte >= 0)
        row[0] = char(filterByte);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::string out;
    char buffer[1 << 16];
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

void Put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data)
{
    const std::string body = std::string(type, 4) + data;
    Put32(png, uint32_t(data.size()));
    png += body;
    Put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Bits written from the lowest of each byte up, as WebP's lossless stream reads them.
struct Bits {
    std::string bytes;
    int used = 8;
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++used) {
            if (used == 8)
                bytes += '\0', used = 0;
            bytes.back() = char(uint8_t(bytes.back()) | (((value >> i) & 1) << used));
        }
    }
};

void Put32Le(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((v >> shift) & 0xFF);
}

} // namespace

std::string WhitePng(int width, int height)
{
    std::string header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no filter choice, not interlaced
    std::string png("\x89PNG\r\n\x1A\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", WhiteRows(width, height, 0));
    Chunk(png, "IEND", "");
    return png;
}

std::string WhiteWebp(int width, int height)
{
    Bits bits;
    bits.Put(0x2F, 8); // the lossless stream's signature
    bits.Put(uint32_t(width - 1), 14);
    bits.Put(uint32_t(height - 1), 14);
    bits.Put(0, 4); // no alpha, version 0
    bits.Put(0, 3); // no transform, no colour cache, one set of codes
    // Green, red, blue and alpha each a code of the one symbol 255, the
    // distance one of 0: every pixel then takes no bits at all.
    for (int code = 0; code < 4; ++code) {
        bits.Put(0b101, 3);
        bits.Put(255, 8);
    }
    bits.Put(0b0001, 4);
    std::string chunk = "VP8L";
    Put32Le(chunk, uint32_t(bits.bytes.size()));
    chunk += bits.bytes;
    if (bits.bytes.size() % 2)
        chunk += '\0';
    std::string webp = "RIFF";
    Put32Le(webp, uint32_t(4 + chunk.size()));
    return webp + "WEBP" + chunk;
}

std::string WhiteScanPdf(int width, int height)
{
    const std::string data = WhiteRows(width, height, -1);
    return "%PDF-1.4\n1 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height "
        + std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length "
        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n%%EOF\n";
}

} // namespace qv::test
