#include "core/text.h"

namespace qv {

static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsSpace((unsigned char)text[b])) b++;
    while (e > b && IsSpace((unsigned char)text[e - 1])) e--;
    return std::string(text.substr(b, e - b));
}

std::string ToLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

} // namespace qv
