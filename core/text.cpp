/*
 * Trims, folds, splits and checks text byte by byte, and turns doubles into text and back, without
 * consulting the process locale or keeping state between calls. Trimming and folding touch ASCII
 * bytes only, so the bytes of a longer UTF-8 sequence pass through unchanged. The splitters return
 * views into the caller's text, while the other text results are strings of their own. Reading a
 * number strips blanks, sign and hexadecimal prefix by hand, leaves the digits to from_chars, and
 * falls back on a helper when the result doesn't fit a double.
 */
#include "core/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

// The range '\t' to '\r' takes in tab, LF, vertical tab, form feed and CR. The parameter is
// unsigned so that bytes from 0x80 up compare as large values, not negative ones.
static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

std::string TrimBlanks(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // The range kept is b up to but not including e. The second loop stops at b, so text of
    // nothing but blanks gives an empty string.
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) b++;
    while (e > b && blank(text[e - 1])) e--;
    return std::string(text.substr(b, e - b));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsSpace((unsigned char)text[b])) b++;
    while (e > b && IsSpace((unsigned char)text[e - 1])) e--;
    return std::string(text.substr(b, e - b));
}

std::string ToLower(std::string text)
{
    for (char& c : text) c = LowerAscii(c);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        // The lead byte holds the top bits and each following byte six more: 0xE9 gives 0xC0 | 3
        // and 0x80 | 0x29, the bytes C3 A9.
        out += (char)(0xC0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += (char)(0xE0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    } else {
        out += (char)(0xF0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3F));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    }
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            out += (char)c;
            i++;
            continue;
        }
        // C0 and C1 could only start overlong forms, and F5 and above only codes past U+10FFFF, so
        // they get length 0 like a stray continuation byte.
        size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        uint32_t code = length == 2 ? c & 0x1Fu : length == 3 ? c & 0x0Fu : c & 0x07u;
        size_t k = 1;
        // k ends as the number of bytes that fitted the sequence, lead byte included. It stays 1
        // when length is 0, or when the next byte is missing or no continuation.
        for (; length && k < length && i + k < text.size(); k++) {
            unsigned char next = (unsigned char)text[i + k];
            if ((next & 0xC0) != 0x80)
                break;
            code = code << 6 | (next & 0x3Fu);
        }
        bool whole = length && k == length;
        // The smallest code that needs this many bytes. E0 80 80 decodes to 0, below 0x800, and so
        // is refused as overlong.
        uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (whole && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // One replacement for the bytes that looked like one sequence.
            out += "\xEF\xBF\xBD";
            // The byte that broke the sequence isn't skipped: in E2 82 41, k is 2, so one
            // replacement stands for E2 82 and 41 is then read as "A". The step is at least 1, so
            // the loop ends.
            i += length ? k : 1;
        }
    }
    return out;
}

// The views point into text and are good only as long as its bytes are. "a\n" gives "a" and an
// empty last line, and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        // The last field runs to the end of the text. When the separator is the last byte, start
        // equals the size, which substr accepts and answers with an empty field.
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// from_chars reports a number it can't hold without saying which way it
// went: one whose digits start before the point (or that has no point)
// and whose exponent isn't negative is too large, any other too small.
static double OutOfRange(std::string_view digits)
{
    size_t e = digits.find_first_of("eEpP");
    bool negativeExponent = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    std::string_view mantissa = digits.substr(0, e);
    bool wholePart = false;
    for (char c : mantissa) {
        if (c == '.') break;
        if (c != '0') wholePart = true;
    }
    return wholePart && !negativeExponent ? std::numeric_limits<double>::infinity() : 0.0;
}

size_t ReadNumberC(std::string_view text, double& value)
{
    value = 0;
    size_t i = 0;
    while (i < text.size() && IsSpace((unsigned char)text[i])) i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        i++;
    }
    // from_chars takes a minus sign of its own, so without this test "+-5" would be read as a
    // number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0;

    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    std::chars_format format = std::chars_format::general;
    bool hex = end - begin >= 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X');
    if (hex) {
        format = std::chars_format::hex;
        // from_chars doesn't accept the "0x" prefix, so it is stepped over and the format says the
        // digits are hexadecimal.
        begin += 2;
    }
    double read = 0;
    std::from_chars_result r = std::from_chars(begin, end, read, format);
    if (r.ec == std::errc::invalid_argument) {
        if (!hex)
            return 0;
        // "0x" without hexadecimal digits is the number 0 followed by "x".
        value = negative ? -0.0 : 0.0;
        // begin is just past the "x", so one less counts the blanks, the sign and the "0" but not
        // the "x": "0xg" gives 1.
        return (size_t)(begin - 1 - text.data());
    }
    if (r.ec == std::errc::result_out_of_range)
        read = OutOfRange(std::string_view(begin, (size_t)(r.ptr - begin)));
    value = negative ? -read : read;
    return (size_t)(r.ptr - text.data());
}

std::string NumberText(double value)
{
    char buffer[64];
    // Below 1e15 a whole number has at most 15 digits, so it prints exactly and without an
    // exponent. 3.0 gives "3", while 0.1 takes the other form and gives "0.10000000000000001".
    bool integral = std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15;
    std::to_chars_result r = integral
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, r.ptr);
}

} // namespace qv
