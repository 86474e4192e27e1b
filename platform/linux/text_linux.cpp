// Linux has no UTF-16 system calls: a wide string here holds one code point
// per wchar_t (UTF-32), and the conversions keep the same rules as Windows'
// (anything that isn't a code point becomes U+FFFD).
#include "platform/text.h"

namespace qv::platform {

static void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) out += (char)c;
    else if (c < 0x800) { out += (char)(0xC0 | (c >> 6)); out += (char)(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) { out += (char)(0xE0 | (c >> 12)); out += (char)(0x80 | ((c >> 6) & 0x3F)); out += (char)(0x80 | (c & 0x3F)); }
    else { out += (char)(0xF0 | (c >> 18)); out += (char)(0x80 | ((c >> 12) & 0x3F)); out += (char)(0x80 | ((c >> 6) & 0x3F)); out += (char)(0x80 | (c & 0x3F)); }
}

std::string ToUtf8(const std::wstring& wide)
{
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        char32_t c = (char32_t)w;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring ToWide(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    const unsigned char* s = (const unsigned char*)utf8.data();
    size_t n = utf8.size(), i = 0;
    while (i < n) {
        unsigned char b = s[i];
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        int k = 1;
        for (; k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; k++)
            c = (c << 6) | (s[i + k] & 0x3F);
        static const char32_t min_for_len[5] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (len == 0 || k < len || c < min_for_len[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += (wchar_t)0xFFFD;
            i += k > 1 ? k : 1; // a broken sequence counts as one replacement
            continue;
        }
        out += (wchar_t)c;
        i += len;
    }
    return out;
}

} // namespace qv::platform
