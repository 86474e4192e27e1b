#include "core/base64.h"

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

bool Base64Decode(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        unsigned char c = (unsigned char)ch;
        uint32_t v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+' || c == '-') v = 62;
        else if (c == '/' || c == '_') v = 63;
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        else if (c == '=') return true;
        else return false;
        bits = (bits << 6 | v) & 0xFFFFFF; // never more than 14 bits are waiting
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += (char)(unsigned char)(bits >> count);
        }
    }
    return true; // fewer than eight bits left over are padding
}

} // namespace qv
