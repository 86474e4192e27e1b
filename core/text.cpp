#include "core/text.h"

namespace qv {

static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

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

} // namespace qv
