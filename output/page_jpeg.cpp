#include "output/page_jpeg.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "stb_image_write.h"

namespace qv::pdf {

namespace {

constexpr int kQuality = 90;
constexpr int kMcuRows = 16; // at quality 90 the colour is halved both ways: 16 x 16 pixel blocks

std::string EncodeJpeg(const unsigned char* rgb, int width, int height)
{
    std::string out;
    out.reserve(size_t(width) * size_t(height) / 4); // the encoder hands over a byte at a time
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_jpg_to_func(append, &out, width, height, 3, rgb, kQuality))
        return {};
    return out;
}

// Where a marker's segment starts (at its 0xFF); npos when it isn't among
// the header's segments before the coded data.
size_t FindSegment(const std::string& jpeg, unsigned char marker)
{
    size_t at = 2; // after SOI
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned char m = static_cast<unsigned char>(jpeg[at + 1]);
        if (m == marker)
            return at;
        if (m == 0xDA) // the coded data follows: no more segments
            return std::string::npos;
        at += 2 + (size_t(static_cast<unsigned char>(jpeg[at + 2])) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return std::string::npos;
}

// The coded data of a whole file: after the scan header, before EOI.
bool CodedData(const std::string& jpeg, size_t& begin, size_t& end)
{
    const size_t scan = FindSegment(jpeg, 0xDA);
    if (scan == std::string::npos || jpeg.size() < 4 || static_cast<unsigned char>(jpeg[jpeg.size() - 1]) != 0xD9)
        return false;
    begin = scan + 2 + (size_t(static_cast<unsigned char>(jpeg[scan + 2])) << 8 | static_cast<unsigned char>(jpeg[scan + 3]));
    end = jpeg.size() - 2;
    return begin <= end;
}

} // namespace

std::string EncodeJpegInBands(const unsigned char* rgb, int width, int height, int bands)
{
    if (width <= 0 || height <= 0)
        return {};
    if (bands <= 0)
        bands = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    // Bands of whole block rows, all the same height but the last.
    const int blockRows = (height + kMcuRows - 1) / kMcuRows;
    bands = std::clamp(bands, 1, blockRows);
    const int bandRows = (blockRows + bands - 1) / bands * kMcuRows;
    bands = (height + bandRows - 1) / bandRows;
    if (bands == 1)
        return EncodeJpeg(rgb, width, height);

    std::vector<std::string> parts(static_cast<size_t>(bands));
    {
        std::vector<std::thread> workers;
        for (int b = 1; b < bands; b++)
            workers.emplace_back([&, b] {
                const int top = b * bandRows;
                parts[size_t(b)] = EncodeJpeg(rgb + size_t(top) * size_t(width) * 3, width, std::min(bandRows, height - top));
            });
        parts[0] = EncodeJpeg(rgb, width, bandRows);
        for (std::thread& w : workers)
            w.join();
    }

    // The first band's header with the whole height, and a restart every
    // band's worth of blocks; then each band's coded data, RST0..RST7 between.
    std::string& first = parts[0];
    const size_t frame = FindSegment(first, 0xC0), scan = FindSegment(first, 0xDA);
    if (frame == std::string::npos || scan == std::string::npos)
        return {};
    std::string out = first.substr(0, scan);
    out[frame + 5] = char(height >> 8);
    out[frame + 6] = char(height & 0xFF);
    const int interval = (width + kMcuRows - 1) / kMcuRows * (bandRows / kMcuRows);
    if (interval > 0xFFFF) // the marker holds 16 bits: one pass instead
        return EncodeJpeg(rgb, width, height);
    const char restart[] = {char(0xFF), char(0xDD), 0, 4, char(interval >> 8), char(interval & 0xFF)};
    out.append(restart, sizeof restart);
    size_t total = out.size();
    for (const std::string& part : parts)
        total += part.size();
    out.reserve(total + 2 * size_t(bands));
    for (int b = 0; b < bands; b++) {
        size_t begin = 0, end = 0;
        if (!CodedData(parts[size_t(b)], begin, end))
            return {};
        if (b == 0) {
            out.append(first, scan, end - scan); // the scan header, then the data
        } else {
            const char marker[] = {char(0xFF), char(0xD0 + (b - 1) % 8)};
            out.append(marker, 2);
            out.append(parts[size_t(b)], begin, end - begin);
        }
    }
    out += char(0xFF);
    out += char(0xD9);
    return out;
}

} // namespace qv::pdf
