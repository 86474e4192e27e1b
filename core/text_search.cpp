/*
 * Looks for one string inside another by a plain scan that ignores case.
 */
#include "core/text_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qv {

bool ContainsNoCase(const std::string& text, const char* part)
{
    if (!part || !part[0])
        return true;
    size_t n = std::strlen(part);
    if (n > text.size())
        return false;
    // tolower is undefined for negative values, which bytes above 0x7F would be where char is
    // signed.
    auto fold = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part, part + n, fold) != text.end();
}

} // namespace qv
