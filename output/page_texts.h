// Small text rules that every part of page layout must read the same way:
// which header and footer a page gets, Roman numerals, fields, numbers and
// colours.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/layout_text.h" // ParseNumber

namespace qv::page {

struct Style;

// The header (or footer) text of a page: the first page's for index 0 and
// below, the odd pages' for odd indexes, the even pages' from 2 up. An empty
// text stays empty.
const std::string& PageHeaderText(const Style& style, int32_t pageIndex);
const std::string& PageFooterText(const Style& style, int32_t pageIndex);

// Upper-case Roman numeral of |n|; thousands only up to 3 (4000 gives "").
std::string RomanNumeral(int64_t n);

// Field n (from 1) between separators, untrimmed; the last runs to the end;
// "" when there are fewer.
std::string SplitField(std::string_view text, int n, char separator);

// Components clamped to 0..255.
uint32_t Rgb(int64_t r, int64_t g, int64_t b);
// The average of red, green and blue in all three.
uint32_t Grey(uint32_t colour);
// Each component less amount, not below 0.
uint32_t Darker(uint32_t colour, int amount);

} // namespace qv::page
