#include "core/deflate.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace qv::archive {

namespace {

// zlib counts in unsigned int; larger buffers go through in pieces.
constexpr size_t kStep = size_t(1) << 30;

void FeedInput(z_stream& z, const char*& next, size_t& left)
{
    if (z.avail_in > 0 || left == 0) return;
    const size_t n = std::min(left, kStep);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    z.avail_in = uInt(n);
    next += n;
    left -= n;
}

// Inflates into out, growing it up to limit bytes. out's size on entry is the
// first buffer. True when the stream ended within the limit; out then holds
// exactly what it gave.
bool InflateInto(std::string_view compressed, uint64_t limit, std::string& out)
{
    z_stream z{};
    // Negative window bits: raw DEFLATE, no zlib header or checksum.
    if (inflateInit2(&z, -15) != Z_OK) return false;
    const char* next = compressed.data();
    size_t left = compressed.size();
    size_t done = 0;
    int rc = Z_OK;
    while (true) {
        FeedInput(z, next, left);
        if (done == out.size()) {
            if (out.size() >= limit) break;
            out.resize((size_t)std::min<uint64_t>(limit, std::max<uint64_t>(out.size() * 2, 4096)));
        }
        const size_t room = std::min(out.size() - done, kStep);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        done += room - z.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && left == 0) break; // cut short
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    out.resize(done);
    return true;
}

} // namespace

std::string RawDeflate(std::string_view data)
{
    // The stream of nothing is a lone empty block, which no caller wants.
    if (data.empty()) return {};
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string raw;
    raw.resize(data.size() <= kStep ? deflateBound(&z, uLong(data.size())) : data.size() / 2 + 64);
    const char* next = data.data();
    size_t left = data.size(), done = 0;
    int rc = Z_OK;
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        FeedInput(z, next, left);
        if (done == raw.size()) raw.resize(raw.size() * 2);
        const size_t room = std::min(raw.size() - done, kStep);
        z.next_out = reinterpret_cast<Bytef*>(raw.data() + done);
        z.avail_out = uInt(room);
        rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        done += room - z.avail_out;
        if (rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    raw.resize(done);
    return raw;
}

bool Inflate(std::string_view compressed, uint64_t expectedSize, std::string& out)
{
    // DEFLATE can't expand a byte into more than 1032, so a larger promise is
    // false and would only make us allocate for nothing.
    if (expectedSize > (compressed.size() + 1) * 1032) return false;
    if (expectedSize > 0 && expectedSize < kStep && compressed.size() < kStep) {
        // All in one call: with the whole output in hand zlib skips keeping
        // its window, which makes it markedly quicker.
        out.resize((size_t)expectedSize);
        z_stream z{};
        if (inflateInit2(&z, -15) != Z_OK) {
            out.clear();
            return false;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        z.avail_in = uInt(compressed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(expectedSize);
        // A stream that goes on past the expected size ends without Z_STREAM_END.
        const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == expectedSize;
        inflateEnd(&z);
        if (!ok) out.clear();
        return ok;
    }
    if (expectedSize > 0) {
        out.resize((size_t)expectedSize);
        // One byte of room more than promised, so that a stream that goes on
        // past the expected size shows itself.
        if (!InflateInto(compressed, expectedSize + 1, out) || out.size() != expectedSize) {
            out.clear();
            return false;
        }
        return true;
    }
    uint64_t guess = (uint64_t)compressed.size() * 4 + 64;
    out.resize((size_t)std::min<uint64_t>(guess, INT_MAX));
    return InflateInto(compressed, INT_MAX, out);
}

bool InflateAtMost(std::string_view compressed, uint64_t limit, std::string& out)
{
    out.clear();
    limit = std::min<uint64_t>({limit, (uint64_t(compressed.size()) + 1) * 1032, uint64_t(INT_MAX)});
    if (limit == 0) return false;
    out.resize((size_t)std::min<uint64_t>(limit, (uint64_t)compressed.size() * 4 + 64));
    if (!InflateInto(compressed, limit, out)) return false;
    out.shrink_to_fit();
    return true;
}

} // namespace qv::archive
