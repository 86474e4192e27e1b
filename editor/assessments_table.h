// The Assessments view's table: every pupil's judgement and result in every
// report section of the open class, the judgements counted per section, and
// what a click on a cell asks for.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv::editor {

// The level words of "section.assess", by the result editor's entries:
// 0 "none", 1 "below", 2 "at", 3 "above"; an entry out of range is the
// nearest of them.
const char* LevelWord(int entry);
// The judgement a left click gives: none, below, at, above, then none again.
const char* NextLevelWord(Assessment now);

struct AssessCell {
    int box = -1; // the pupil's section for the report section; -1 when the layout lacks it
    Assessment assessment = Assessment::None;
    std::string result;
};
struct AssessRow {
    int row = 0;
    std::string name;
    std::vector<AssessCell> cells; // one per report section
};
struct AssessTable {
    std::vector<std::string> titles;
    std::vector<AssessRow> rows;             // in the given order
    std::vector<std::array<int, 3>> counts; // per report section: below, at, above
};
AssessTable MakeAssessTable(const ReportSetView& view, const std::vector<int>& order, bool surnameFirst);

// A click on a cell: left to take the next judgement, right to edit the
// result; row -1 when nothing was clicked.
struct AssessClick {
    int row = -1;
    int box = -1;
    bool right = false;
};
// Draws the table "##assess" at the cursor, with its last row of counts.
AssessClick DrawAssessTable(const AssessTable& table, float scale);

} // namespace qv::editor
