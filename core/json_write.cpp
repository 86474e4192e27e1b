// The compact and the indented writer, and string quoting.
#include <algorithm>
#include <cstring>

#include "core/json.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::json {

namespace {

// For each byte: 0 to copy it, else the letter after the backslash, or 'u'
// for the \u00XX form.
struct QuoteTable {
    char escape[256] = {};
    constexpr QuoteTable()
    {
        for (int c = 0; c < 0x20; c++) escape[c] = 'u';
        const char* const pairs[] = {"\tt", "\nn", "\rr", "\"\"", "\\\\"};
        for (const char* pair : pairs) escape[(unsigned char)pair[0]] = pair[1];
    }
};
constexpr QuoteTable quoteTable;

// Whether any of eight bytes is below 0x20, '"' or a backslash, a word at
// a time: text is mostly plain letters.
bool NeedsEscape8(const char* p)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t w;
    std::memcpy(&w, p, 8);
    auto hasZero = [&](uint64_t x) { return (x - ones) & ~x & highs; };
    return (((w - ones * 0x20) & ~w & highs) | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) != 0;
}

// The first byte from p on that needs an escape, or end: sixteen bytes a
// step where the processor allows, else eight.
const char* PlainRunEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1F), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(x, below), below); // x <= 0x1F
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
        if (mask) return p + __builtin_ctz((unsigned)mask);
        p += 16;
    }
#endif
    while (end - p >= 8 && !NeedsEscape8(p)) p += 8;
    while (p < end && !quoteTable.escape[(unsigned char)*p]) p++;
    return p;
}

// Whether the reader would take text back as one number: a '-' or a digit,
// then only digits and + - . e E. Anything else has to be written as null.
bool ReadsAsNumber(const std::string& text)
{
    if (text.empty()) return false;
    unsigned char c = (unsigned char)text[0];
    if (c != '-' && (unsigned)(c - '0') > 9u) return false;
    for (size_t i = 1; i < text.size(); i++) {
        c = (unsigned char)text[i];
        if ((unsigned)(c - '0') > 9u && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return false;
    }
    return true;
}

void AppendScalar(std::string& out, const Value& v)
{
    switch (v.type) {
    case TypeBool:
        if (v.text == "true") out.append("true", 4);
        else out.append("false", 5);
        break;
    case TypeNumber:
        if (v.text.empty()) out += '0';
        else if (ReadsAsNumber(v.text)) out += v.text;
        else out.append("null", 4);
        break;
    case TypeString: AppendQuoted(out, v.text); break;
    default: out.append("null", 4); break;
    }
}

// About the length of the compact JSON, from the sizes alone (escapes aren't
// counted): reserved first, so the text isn't copied and faulted in again at
// every doubling of a large reply.
size_t SizeGuess(const Value& value)
{
    if (value.type == TypeArray) {
        size_t size = 2 + value.items.size();
        for (const Value& item : value.items) size += SizeGuess(item);
        return size;
    }
    if (value.type == TypeObject) {
        size_t size = 2;
        const size_t n = std::min(value.keys.size(), value.values.size());
        for (size_t i = 0; i < n; i++) size += value.keys[i].size() + 4 + SizeGuess(value.values[i]);
        return size;
    }
    return value.text.size() + 2;
}

void WriteValue(std::string& out, const Value& value)
{
    if (value.type == TypeArray) {
        out += '[';
        for (size_t i = 0; i < value.items.size(); i++) {
            if (i) out += ',';
            WriteValue(out, value.items[i]);
        }
        out += ']';
    } else if (value.type == TypeObject) {
        out += '{';
        const size_t n = std::min(value.keys.size(), value.values.size()); // both, even if hand-made badly
        for (size_t i = 0; i < n; i++) {
            if (i) out += ',';
            AppendQuoted(out, value.keys[i]);
            out += ':';
            WriteValue(out, value.values[i]);
        }
        out += '}';
    } else {
        AppendScalar(out, value);
    }
}

void AppendIndent(std::string& out, int depth)
{
    out.append((size_t)(depth > 0 ? depth : 0) * 2, ' ');
}

} // namespace

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        p = PlainRunEnd(p, end);
        out.append(run, (size_t)(p - run));
        if (p == end) break;
        char e = quoteTable.escape[(unsigned char)*p];
        if (e == 'u') {
            static const char hex[] = "0123456789abcdef";
            char u[6] = {'\\', 'u', '0', '0', hex[(unsigned char)*p >> 4], hex[*p & 15]};
            out.append(u, 6);
        } else {
            char pair[2] = {'\\', e};
            out.append(pair, 2);
        }
        p++;
    }
    out += '"';
}

void Write(std::string& out, const Value& value)
{
    if (value.type == TypeArray || value.type == TypeObject) {
        const size_t guess = SizeGuess(value);
        out.reserve(out.size() + guess + guess / 16);
    }
    WriteValue(out, value);
}

std::string ToText(const Value& value)
{
    std::string out;
    Write(out, value);
    return out;
}

void WritePretty(std::string& out, const Value& value, int depth)
{
    if (value.type == TypeArray && !value.items.empty()) {
        out += "[\n";
        for (size_t i = 0; i < value.items.size(); i++) {
            AppendIndent(out, depth + 1);
            WritePretty(out, value.items[i], depth + 1);
            out += i + 1 < value.items.size() ? ",\n" : "\n";
        }
        AppendIndent(out, depth);
        out += ']';
    } else if (value.type == TypeObject && !value.keys.empty()) {
        out += "{\n";
        const size_t n = std::min(value.keys.size(), value.values.size());
        for (size_t i = 0; i < n; i++) {
            AppendIndent(out, depth + 1);
            AppendQuoted(out, value.keys[i]);
            out += ": ";
            WritePretty(out, value.values[i], depth + 1);
            out += i + 1 < n ? ",\n" : "\n";
        }
        AppendIndent(out, depth);
        out += '}';
    } else {
        Write(out, value);
    }
}

std::string Quote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

} // namespace qv::json
