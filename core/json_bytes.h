// What the JSON reader and the outline reader share, so that both take the
// same texts: the nesting limit, the bytes of a number, hex digits and the
// search for the end of a run of plain string bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::json::detail {

inline constexpr int MaxLevel = 200;

// Bytes that may follow the first one of a number.
struct NumberBytes {
    bool in[256] = {};
    constexpr NumberBytes()
    {
        for (int c = '0'; c <= '9'; c++) in[c] = true;
        for (unsigned char c : std::string_view("+-.eE")) in[c] = true;
    }
};
inline constexpr NumberBytes numberBytes;

// Value::AsInt's reading of a scalar's text: leading spaces, an optional
// sign and decimal digits; fallback when no digit comes. Too many digits
// saturate rather than overflow.
inline int64_t LeadingInt(std::string_view s, int64_t fallback)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') i++;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || (unsigned char)(s[i] - '0') > 9) return fallback;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t n = 0;
    for (; i < s.size() && (unsigned char)(s[i] - '0') <= 9; i++) {
        unsigned digit = (unsigned)(s[i] - '0');
        n = n > (limit - digit) / 10 ? limit : n * 10 + digit;
    }
    if (negative) return n == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -(int64_t)n;
    return (int64_t)n;
}

inline bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline int HexDigit(unsigned char c)
{
    if ((unsigned)(c - '0') < 10u) return c - '0';
    c = (unsigned char)(c | 0x20);
    if ((unsigned)(c - 'a') < 6u) return c - 'a' + 10;
    return -1;
}

// The first '"' or '\\' from here on; end when there is none. Sixteen bytes
// at a time where the processor has SSE2 (every x86-64 does).
inline const char* FindQuoteOrBackslash(const char* from, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    while (end - from >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (found) return from + __builtin_ctz((unsigned)found);
        from += 16;
    }
#endif
    while (from < end && *from != '"' && *from != '\\') from++;
    return from;
}

// The same, stopping at a byte below 0x20 too (which a string may hold but
// the writer escapes).
inline const char* FindQuoteBackslashOrControl(const char* from, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), top = _mm_set1_epi8(0x1F);
    while (end - from >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, top), bytes);
        int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control));
        if (found) return from + __builtin_ctz((unsigned)found);
        from += 16;
    }
#endif
    while (from < end && *from != '"' && *from != '\\' && (unsigned char)*from >= 0x20) from++;
    return from;
}

} // namespace qv::json::detail
