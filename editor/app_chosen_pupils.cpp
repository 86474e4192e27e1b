// Which pupils an action applies to: the chosen ones, in the order of the
// report windows' tabs and then of the Pupils list, when two or more are
// chosen; otherwise the current pupil alone.
#include "app/app.h"

#include <algorithm>

namespace qv {

std::vector<int> App::ChosenPupils() const
{
    std::vector<int> result;
    auto chosen = [this](int row) {
        return std::find(selectedPupils.begin(), selectedPupils.end(), row) != selectedPupils.end();
    };
    auto add = [&](int row) {
        if (chosen(row) && std::find(result.begin(), result.end(), row) == result.end())
            result.push_back(row);
    };
    if (selectedPupils.size() >= 2) {
        for (int32_t row : reportWindow.tabOrder)
            if (row >= 0 && row < static_cast<int>(view.pupils.size()))
                add(row);
        for (int row : PupilOrder())
            add(row);
    }
    if (result.size() < 2) {
        result.clear();
        if (pupil >= 0 && pupil < static_cast<int>(view.pupils.size()))
            result.push_back(pupil);
    }
    return result;
}

} // namespace qv
