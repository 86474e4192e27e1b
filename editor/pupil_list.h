// The rules of the Pupils pane's list: the orders a teacher can sort by and
// their names, the name shown for a pupil, and the mark of how far a
// pupil's report has got.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv {

// "Forename, Surname", "Reading, then surname, forename", "Class, then ..."
// for a "pupil_sort" value (clamped to 0..13).
std::string PupilSortName(int value);

} // namespace qv

namespace qv::editor {

// The known-as name when there is one, else the forename.
const std::string& FirstName(const ReportPupil& pupil);
// "Surname, First" or "First Surname".
std::string ShownName(const ReportPupil& pupil, bool surnameFirst);

// Rows of the class in display order for a "pupil_sort" value: by class
// place or the class's year (forms gives each class's year), then by the
// record text the value names, then by name, each ascending with ASCII case
// folded; equal keys keep their row order.
std::vector<int> SortPupils(const std::vector<ReportPupil>& pupils, const std::vector<legacy::Form>& forms, int sort);

struct SectionCounts {
    int finished = 0;
    int touched = 0; // started or finished
    int total = 0;
};
SectionCounts CountSections(const std::vector<Section>& sections);
// The state mark's colour, 0xRRGGBB: green when every section is finished
// (also when there are none), orange when any is touched, else red.
uint32_t StateMarkColour(const SectionCounts& counts);
// One section's state as its coloured mark (the same palette) and in words:
// "Not started", "Started", "Finished".
uint32_t StateColour(SectionState state);
const char* StateName(SectionState state);

} // namespace qv::editor
