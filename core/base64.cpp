#include "core/base64.h"

#include <array>
#include <cstdint>

namespace qv {

std::string Base64Encode(std::string_view bytes, std::string_view alphabet, bool pad)
{
    const size_t n = bytes.size(), whole = n / 3 * 3, rest = n - whole;
    std::string out(whole / 3 * 4 + (rest == 0 ? 0 : pad ? 4 : rest + 1), '\0');
    const unsigned char* s = (const unsigned char*)bytes.data();
    char* to = out.data();
    for (size_t i = 0; i < whole; i += 3, to += 4) {
        uint32_t v = (uint32_t)s[i] << 16 | (uint32_t)s[i + 1] << 8 | s[i + 2];
        to[0] = alphabet[v >> 18];
        to[1] = alphabet[(v >> 12) & 63];
        to[2] = alphabet[(v >> 6) & 63];
        to[3] = alphabet[v & 63];
    }
    if (rest == 1) {
        to[0] = alphabet[s[whole] >> 2];
        to[1] = alphabet[(s[whole] & 3) << 4];
        if (pad) to[2] = to[3] = '=';
    } else if (rest == 2) {
        uint32_t v = (uint32_t)s[whole] << 8 | s[whole + 1];
        to[0] = alphabet[v >> 10];
        to[1] = alphabet[(v >> 4) & 63];
        to[2] = alphabet[(v & 15) << 2];
        if (pad) to[3] = '=';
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
    const unsigned char* from = (const unsigned char*)text.data();
    const unsigned char* end = from + text.size();
    // Four plain characters at a time while nothing is waiting; a blank, an
    // "=" or a stray byte leaves the rest to the loop below.
    while (end - from >= 4) {
        uint32_t a = kBase64Values[from[0]], b = kBase64Values[from[1]], c = kBase64Values[from[2]],
                 d = kBase64Values[from[3]];
        if ((a | b | c | d) >= 64) break;
        uint32_t v = a << 18 | b << 12 | c << 6 | d;
        to[0] = (char)(unsigned char)(v >> 16);
        to[1] = (char)(unsigned char)(v >> 8);
        to[2] = (char)(unsigned char)v;
        to += 3;
        from += 4;
    }
    for (; from < end; from++) {
        uint32_t v = kBase64Values[*from];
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
