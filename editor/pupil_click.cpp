/*
 * Changes the chosen rows and the anchor in place and returns the row to make current;
 * choice.current is only read, so the caller must store the result. Rows are pupil numbers, while
 * a Shift range runs over their places in the display order.
 */
#include "editor/pupil_click.h"

#include <algorithm>

namespace qv::editor {

int ApplyPupilClick(const std::vector<int>& order, int count, PupilChoice& choice, int row, bool ctrl, bool shift)
{
    if (row < 0 || row >= count)
        return -1;
    std::vector<int>& chosen = choice.chosen;
    auto isChosen = [&](int r) { return std::find(chosen.begin(), chosen.end(), r) != chosen.end(); };
    auto position = [&](int r) { return std::find(order.begin(), order.end(), r) - order.begin(); };

    // Fewer than two chosen means only the current pupil counts.
    if (chosen.size() < 2) {
        chosen.clear();
        if (choice.current >= 0 && choice.current < count)
            chosen.push_back(choice.current);
    }

    if (shift) {
        const auto end = static_cast<std::ptrdiff_t>(order.size());
        // Shift leaves the anchor alone, so repeated Shift+clicks measure from the same pupil.
        // With order {2, 0, 1, 3}, anchor 0 and row 3, places 1 to 3 are taken: rows 0, 1 and 3.
        const auto a = position(choice.anchor >= 0 ? choice.anchor : choice.current);
        const auto b = position(row);
        if (a < end && b < end) {
            if (!ctrl)
                chosen.clear();
            for (auto k = std::min(a, b); k <= std::max(a, b); k++)
                if (!isChosen(order[static_cast<size_t>(k)]))
                    chosen.push_back(order[static_cast<size_t>(k)]);
        }
        return row;
    }

    if (ctrl) {
        choice.anchor = row;
        if (!isChosen(row)) {
            chosen.push_back(row);
            return row;
        }
        if (chosen.size() < 2)
            return -1; // the last chosen pupil stays
        chosen.erase(std::find(chosen.begin(), chosen.end(), row));
        if (row != choice.current)
            return -1;
        // The current pupil was just taken out, so the first one still chosen in display order
        // replaces it.
        for (int r : order)
            if (isChosen(r))
                return r;
        return -1;
    }

    chosen = {row};
    choice.anchor = row;
    return row;
}

} // namespace qv::editor
