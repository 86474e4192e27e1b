// GroupWriter's rules: which pupils a quick choice names, the choice kept
// with its pupils when the class is opened again, the section it writes,
// and the arguments and labels it shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv::editor {

enum class GroupChoice { All, None, NotStarted, Boys, Girls, Below, At, Above };

// Exactly the pupils the choice names, by row (1 chosen, 0 not), so that it
// replaces the choice: "Not started" the pupils that have the section with
// an empty text, "Below", "At" and "Above" those that have it with that
// assessment, "Boys" and "Girls" by gender (0 and 1).
std::vector<char> ChoosePupils(const ReportSetView& view, int column, GroupChoice choice);

// The choice follows the pupils it was made for, by student id, when the
// class's pupils are not the ones it was made for; pupils new to the class,
// and those not yet on the school server, come unchosen. students holds the
// ids the choice belongs to and is brought up to date.
void FollowPupils(std::vector<char>& chosen, std::vector<int32_t>& students, const std::vector<ReportPupil>& pupils);

// The report section to write: column clamped to the sections (0 when there
// are none), then moved on past grids, from the last back to the first, at
// most once round (a layout of grids only keeps the clamped one).
int WritableSection(const ReportSetView& view, int column);

// The chosen pupils' numbers (row + 1) in class order, joined by ",".
std::string PupilNumbers(const std::vector<char>& chosen);
// The chosen rows in class order.
std::vector<int> ChosenRows(const std::vector<char>& chosen);
// The first chosen pupil in display order, or -1.
int PreviewPupil(const std::vector<char>& chosen, const std::vector<int>& order);
// "Write for 3 pupils###gwwrite", "Write for 1 pupil###gwwrite".
std::string WriteLabel(int pupils);

} // namespace qv::editor
