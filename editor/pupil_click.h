// The rule by which a click, Ctrl+click or Shift+click on a pupil changes
// the chosen pupils; the application then makes the result current.
#pragma once
#include <vector>

namespace qv::editor {

struct PupilChoice {
    std::vector<int> chosen; // rows; two or more mean several pupils are chosen
    int anchor = -1;         // the pupil last clicked without Shift
    int current = -1;
};

// order is the class's display order, count its number of pupils. Returns
// the row to make current, -1 to leave the current pupil as it is.
int ApplyPupilClick(const std::vector<int>& order, int count, PupilChoice& choice, int row, bool ctrl, bool shift);

} // namespace qv::editor
