#include "core/base64.h"

#include <array>
#include <cstdint>

namespace qv {

std::string Base64Encode(std::string_view bytes, std::string_view alphabet, bool pad)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const unsigned char* s = (const unsigned char*)bytes.data();
    size_t n = bytes.size(), i = 0;
    for (; i + 3 <= n; i += 3) {
        uint32_t v = (uint32_t)s[i] << 16 | (uint32_t)s[i + 1] << 8 | s[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (n - i == 1) {
        out += alphabet[s[i] >> 2];
        out += alphabet[(s[i] & 3) << 4];
        if (pad) out += "==";
    } else if (n - i == 2) {
        uint32_t v = (uint32_t)s[i] << 8 | s[i + 1];
        out += alphabet[v >> 10];
        out += alphabet[(v >> 4) & 63];
        out += alphabet[(v & 15) << 2];
        if (pad) out += '=';
    }
    return out;
}

std::string Base64(std::string_view bytes) { return Base64Encode(bytes, kBase64Standard, true); }
std::string Base64Url(std::string_view bytes) { return Base64Encode(bytes, kBase64UrlSafe, false); }

// The value of each base64 character of either alphabet; 64 for a blank,
// which is skipped, 65 for "=", which ends the text, 66 for anything else.
static const std::array<uint8_t, 256> kBase64Values = [] {
    std::array<uint8_t, 256> v{};
    v.fill(66);
    for (int i = 0; i < 64; i++) {
        v[(unsigned char)kBase64Standard[size_t(i)]] = uint8_t(i);
        v[(unsigned char)kBase64UrlSafe[size_t(i)]] = uint8_t(i);
    }
    for (char blank : {' ', '\t', '\r', '\n'}) v[(unsigned char)blank] = 64;
    v['='] = 65;
    return v;
}();

bool Base64Decode(std::string_view text, std::string& out)
{
    out.resize(text.size() / 4 * 3 + 3);
    char* to = out.data();
    uint32_t bits = 0;
    int count = 0;
    bool ok = true;
    for (char ch : text) {
        uint32_t v = kBase64Values[(unsigned char)ch];
        if (v >= 64) {
            if (v == 64) continue;
            ok = v == 65;
            break;
        }
        bits = (bits << 6 | v) & 0xFFFFFF; // never more than 14 bits are waiting
        count += 6;
        if (count >= 8) {
            count -= 8;
            *to++ = (char)(unsigned char)(bits >> count);
        }
    }
    out.resize(size_t(to - out.data())); // fewer than eight bits left over are padding
    return ok;
}

} // namespace qv
