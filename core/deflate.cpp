#include "core/deflate.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stb_image.h>

// Debian's libstb and our Windows build both export it, but the header only
// declares it next to the implementation.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLen, int* outLen, int quality);

namespace qv::archive {

std::string RawDeflate(std::string_view data)
{
    if (data.size() > INT_MAX) return {};
    int len = 0;
    // The compressor only reads its input; the cast is for its C signature.
    unsigned char* z = stbi_zlib_compress(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(data.data())),
                                          (int)data.size(), &len, 6);
    if (!z) return {};
    std::string raw;
    // Cut the 2-byte zlib header and the 4-byte Adler-32 trailer.
    if (len >= 7) raw.assign(reinterpret_cast<const char*>(z) + 2, (size_t)len - 6);
    free(z);
    return raw;
}

bool Inflate(std::string_view compressed, uint64_t expectedSize, std::string& out)
{
    // DEFLATE can't expand a byte into more than 1032, so a larger promise is
    // false and would only make us allocate for nothing.
    if (expectedSize > INT_MAX || expectedSize > (compressed.size() + 1) * 1032) return false;
    // stb's inflater fails when fewer than 16 bits are left at the last code,
    // which raw streams without a trailer often are; a few zero bytes after
    // the final block are never read as data.
    const size_t pad = 8;
    if (compressed.size() > (size_t)INT_MAX - pad) return false;
    std::string in;
    in.reserve(compressed.size() + pad);
    in.append(compressed).append(pad, '\0');
    if (expectedSize > 0) {
        out.resize((size_t)expectedSize);
        int n = stbi_zlib_decode_noheader_buffer(out.data(), (int)expectedSize, in.data(), (int)in.size());
        if (n != (int)expectedSize) {
            out.clear();
            return false;
        }
        return true;
    }
    int n = 0;
    uint64_t guess = (uint64_t)compressed.size() * 4 + 64;
    if (guess > INT_MAX) guess = INT_MAX;
    char* p = stbi_zlib_decode_malloc_guesssize_headerflag(in.data(), (int)in.size(), (int)guess, &n, 0);
    if (!p) {
        out.clear();
        return false;
    }
    out.assign(p, (size_t)n);
    stbi_image_free(p);
    return true;
}

bool InflateAtMost(std::string_view compressed, uint64_t limit, std::string& out)
{
    out.clear();
    limit = std::min<uint64_t>({limit, (uint64_t(compressed.size()) + 1) * 1032, uint64_t(INT_MAX)});
    const size_t pad = 8;
    if (limit == 0 || compressed.size() > (size_t)INT_MAX - pad) return false;
    std::string in;
    in.reserve(compressed.size() + pad);
    in.append(compressed).append(pad, '\0');
    out.resize((size_t)limit);
    // A fixed output buffer: stb fails rather than grows past it.
    const int n = stbi_zlib_decode_noheader_buffer(out.data(), (int)limit, in.data(), (int)in.size());
    if (n < 0) {
        out.clear();
        return false;
    }
    out.resize((size_t)n);
    out.shrink_to_fit();
    return true;
}

} // namespace qv::archive
