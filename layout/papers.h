// The papers a layout can name, in tenths of a millimetre.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::page {

struct Paper {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Paper&) const = default;
};

// A4, A5, A3, Letter, Legal, in that order.
const std::vector<Paper>& PaperSizes();

// The paper of that name (trimmed, case ignored); A4 for any other name.
const Paper& FindPaper(std::string_view name);

// The paper whose sides are within 30 of width and height, either way round;
// "" when none is.
std::string PaperNameForSize(int32_t width, int32_t height);

// The sheet a booklet of that paper is printed on: Letter for Letter and
// Legal, A4 for the rest.
const Paper& PrintPaper(const Paper& paper);

} // namespace qv::page
