/*
 * Turns the pages-to-print text into a list of page indexes. White space is dropped and letters
 * lowered, then the comma-separated tokens are read from left to right. "odd", "even" and "all"
 * set a parity filter that holds for the ranges after them, while single numbers and blanks pass
 * it by: "odd,0-4,2" with last 4 gives 1, 3, 2.
 */
#include "output/page_selection.h"

#include <algorithm>
#include <cctype>

#include "layout/layout_text.h"

namespace qv::page {

namespace {

// A side of a range as a page index: a negative number ("5--3") reads as 0,
// so a range never runs below the first page.
int64_t RangeSide(const std::string& text)
{
    return std::max<int64_t>(0, ParseNumber(text));
}

} // namespace

std::vector<int32_t> ParsePageSelection(const std::string& text, int32_t last)
{
    std::string s;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            s += char(std::tolower(static_cast<unsigned char>(c)));
    // Inside the list these words only change the filter and add no pages, so a text that is just
    // one of them gets a range wide enough for any report; last cuts it short.
    if (s.empty() || s == "all")
        s = "0-1000000";
    else if (s == "odd")
        s = "odd,0-1000000";
    else if (s == "even")
        s = "even,0-1000000";

    std::vector<int32_t> out;
    bool takeEven = true, takeOdd = true;
    auto take = [&](int64_t i) {
        if (i % 2 == 0 ? takeEven : takeOdd)
            out.push_back(int32_t(i));
    };
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            comma = s.size();
        const std::string token = s.substr(start, comma - start);
        start = comma + 1;
        if (token.empty())
            continue;
        // Must come before the range test, which a lone dash would also match.
        if (token == "-" || token == "blank" || token == "spare") {
            out.push_back(-1);
        } else if (token == "odd") {
            takeEven = false;
            takeOdd = true;
        } else if (token == "even") {
            takeEven = true;
            takeOdd = false;
        } else if (token == "all") {
            takeEven = takeOdd = true;
        } else if (size_t dash = token.find('-'); dash != std::string::npos) {
            const int64_t from = RangeSide(token.substr(0, dash));
            const int64_t to = RangeSide(token.substr(dash + 1));
            // Only the higher side is limited to last, and equal sides take the downward loop
            // once. With last 5, "1-9" gives 1 to 5, "9-4" gives 5, 4 and "7-9" gives nothing.
            if (from < to) {
                for (int64_t i = from; i <= std::min<int64_t>(to, last); i++)
                    take(i);
            } else {
                for (int64_t i = std::min<int64_t>(from, last); i >= to; i--)
                    take(i);
            }
        } else if (token[0] >= '0' && token[0] <= '9') {
            const int64_t n = ParseNumber(token);
            if (n <= last)
                out.push_back(int32_t(n));
        }
    }
    return out;
}

} // namespace qv::page
