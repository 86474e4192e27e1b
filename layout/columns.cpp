/*
 * Turns the widths text into numbers, gives the fixed columns their room first, shrinking them
 * together if they are too wide, and splits the rest equally among the others.
 */
#include "layout/columns.h"

#include <algorithm>
#include <cstdint>

#include "core/text.h"
#include "layout/layout_text.h"

namespace qv::layout {

std::vector<std::pair<float, float>> ColumnSpans(std::string_view widths, float left, float right, float gap)
{
    constexpr size_t kMaxColumns = 8;
    constexpr float kMinWidth = 100;

    std::vector<float> wanted;
    if (Trim(widths).empty()) {
        wanted = {0, 0};
    } else {
        while (wanted.size() < kMaxColumns) {
            size_t comma = widths.find(',');
            wanted.push_back(float(page::ParseNumber(widths.substr(0, comma))));
            if (comma == std::string_view::npos)
                break;
            widths.remove_prefix(comma + 1);
        }
    }

    const size_t n = wanted.size();
    const float room = std::max(0.0f, right - left - gap * float(n - 1));
    float fixed = 0;
    size_t shares = 0;
    for (float w : wanted) {
        if (w > 0)
            fixed += w;
        else
            shares++;
    }
    const float scale = fixed > room ? room / fixed : 1.0f;
    // For "600,0,0" from 0 to 1700 with a gap of 50, the room is 1600 and each share (1600 - 600)
    // / 2 = 500, giving 0 to 600, 650 to 1150 and 1200 to 1700.
    const float share = shares ? std::max(0.0f, room - fixed * scale) / float(shares) : 0.0f;

    std::vector<std::pair<float, float>> spans;
    spans.reserve(n);
    float x = left;
    for (float w : wanted) {
        float width = std::max(kMinWidth, w > 0 ? w * scale : share);
        spans.emplace_back(x, x + width);
        x += width + gap;
    }
    return spans;
}

} // namespace qv::layout
