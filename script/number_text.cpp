/*
 * Lays numbers out by hand from the shortest digits std::to_chars finds, so that the form follows
 * Luau's rule and not printf's; the settings rule is passed on to the core function.
 */
#include "script/number_text.h"

#include "core/text.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>

namespace qv::script {

std::string NumberText(double x)
{
    return qv::NumberText(x); // the registry's rule, kept in one place
}

std::string LuauNumberText(double x)
{
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x > 0 ? "inf" : "-inf";
    // The whole-number branch below would lose the sign of -0.
    if (x == 0)
        return std::signbit(x) ? "-0" : "0";
    char buf[64];
    if (x == std::floor(x) && std::fabs(x) < 9007199254740992.0) { // exact, and its own shortest digits
        auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x)).ptr;
        return std::string(buf, end);
    }
    // The shortest digits that read back, with their exponent.
    *std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific).ptr = '\0';
    const char* p = buf;
    bool negative = *p == '-';
    if (negative)
        ++p;
    // 1234.5 arrives as "1.2345e+03": digits becomes "12345" and exponent 3, the power of ten of
    // the first digit.
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    int n = int(digits.size());
    // The point belongs after exponent + 1 digits. 1234.5 takes the last branch, "1234" then "."
    // then "5"; 0.05 has exponent -2 and gets one zero after "0."; 1e20 has 20 zeros added; 1e21
    // is written "1e+21".
    if (exponent < -6 || exponent > 20) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent < 0) {
        out += "0.";
        out.append(size_t(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= n) {
        out += digits;
        out.append(size_t(exponent + 1 - n), '0');
    } else {
        out += digits.substr(0, size_t(exponent + 1));
        out += '.';
        out += digits.substr(size_t(exponent + 1));
    }
    return out;
}

} // namespace qv::script
