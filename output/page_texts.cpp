/*
 * Chooses a page's header or footer by its index, and works out numerals, fields and 0xRRGGBB
 * colours. The chosen texts are references into the style, so they last only as long as it does.
 */
#include "output/page_texts.h"

#include <algorithm>

#include "layout/page_style.h"

namespace qv::page {

const std::string& PageHeaderText(const Style& style, int32_t pageIndex)
{
    return pageIndex <= 0 ? style.fheader : pageIndex % 2 ? style.oheader : style.eheader;
}

const std::string& PageFooterText(const Style& style, int32_t pageIndex)
{
    return pageIndex <= 0 ? style.ffooter : pageIndex % 2 ? style.ofooter : style.efooter;
}

std::string RomanNumeral(int64_t n)
{
    static const char* const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // Negated as unsigned, since the lowest int64_t has no positive counterpart.
    const uint64_t v = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    // Only the last four digits count: 1994 gives MCMXCIV, 4005 just V.
    const uint64_t thousands = v / 1000 % 10;
    std::string text;
    if (thousands <= 3)
        text.assign(size_t(thousands), 'M');
    text += hundreds[v / 100 % 10];
    text += tens[v / 10 % 10];
    text += units[v % 10];
    return text;
}

std::string SplitField(std::string_view text, int n, char separator)
{
    // Cuts off one field per turn. An empty field and a missing one both come out as "".
    for (int i = 1; i < n; i++) {
        size_t at = text.find(separator);
        if (at == std::string_view::npos)
            return {};
        text.remove_prefix(at + 1);
    }
    if (n < 1)
        return {};
    return std::string(text.substr(0, text.find(separator)));
}

uint32_t Rgb(int64_t r, int64_t g, int64_t b)
{
    auto c = [](int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t Grey(uint32_t colour)
{
    const uint32_t v = (((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
    return (v << 16) | (v << 8) | v;
}

uint32_t Darker(uint32_t colour, int amount)
{
    // Signed arithmetic lets a component go below 0 for Rgb to clamp: 0x102030 less 32 gives
    // 0x000010.
    return Rgb(int64_t((colour >> 16) & 0xFF) - amount, int64_t((colour >> 8) & 0xFF) - amount,
               int64_t(colour & 0xFF) - amount);
}

} // namespace qv::page
