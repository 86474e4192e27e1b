// The Manager's progress table: every pupil of the open class against every
// report section, each cell the pupil's section there with its state, word
// count and assessment, and what is finished, row by row and in all.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "school/school_data.h"

namespace qv::editor {

// A section title as a column heading: whole up to 10 bytes, else its first
// 9 bytes (fewer when a character would be cut) and "…".
std::string ColumnHeading(const std::string& title);

// Row's section for report section column of the class's layout, and its
// box index in the pupil's layout; null (box -1) when the layout lacks it.
const Section* SectionFor(const ReportSetView& view, int row, int column, int& box);

// Sets up a table's "Pupil" column and one column per report section,
// headed by ColumnHeading, at fixed widths (scale: the user-interface scale).
void SetupSectionColumns(const std::vector<std::string>& titles, float scale);

// The words a section's text reads as for its pupil, names and fields
// counted as the words they become; 0 for an empty text or a grid.
int SectionWords(const ReportSetView& view, const SchoolInfo& school, int row, int box, bool surnameFirst);

// Word counts kept by the hash of the text and of what it is read against,
// so that a frame reads only the sections that changed since the last one.
class WordCounts {
public:
    // As SectionWords.
    int Count(const ReportSetView& view, const SchoolInfo& school, int row, int box, bool surnameFirst);
    // Forgets the counts that weren't asked for since the last call.
    void EndFrame();

private:
    struct Key {
        uint64_t text = 0;
        uint64_t context = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return size_t(k.text ^ (k.context * 0x9E3779B97F4A7C15ull)); }
    };
    std::unordered_map<Key, int, KeyHash> kept_, used_;
};

struct ManagerCell {
    int box = -1; // the pupil's section for the report section; -1 when the layout lacks it
    int words = 0;
    SectionState state = SectionState::Empty;
    Assessment assessment = Assessment::None;
};
struct ManagerRow {
    int row = 0;      // the pupil's row in the class
    std::string name; // as the table shows it
    int finished = 0;
    std::vector<ManagerCell> cells; // one per report section
};
struct ManagerTable {
    std::vector<std::string> titles; // the report sections' full titles
    std::vector<ManagerRow> rows;    // in the given order
    int sections = 0;                // the sections the pupils have
    int finished = 0;                // of those, finished
};

// The table of the class in the given order; words(row, box) counts a cell.
ManagerTable MakeManagerTable(const ReportSetView& view, const std::vector<int>& order, bool surnameFirst,
    const std::function<int(int row, int box)>& words);

// "Owls  -  30 pupils  -  12 of 360 sections finished (3%)".
std::string ManagerSummary(const std::string& className, int pupils, const ManagerTable& table);
// A cell's hover text: the pupil, the section's title, its state, words and
// assessment.
std::string ManagerCellTip(const std::string& name, const std::string& title, const ManagerCell& cell);

// The small refresh button of the Manager and the Assessments view, with its
// tooltip; true when clicked.
bool RefreshButton(const char* label);
// "updated 10:42" on the same line, once a refresh has completed.
void RefreshedLabel(const std::string& refreshedAt);

// What a click on the table asked for: a pupil (box -1 for the name) or one
// of the pupil's sections; row -1 when nothing was clicked.
struct ManagerClick {
    int row = -1;
    int box = -1;
};
// Draws the table "##manager" at the cursor; the current pupil's name and
// current section show selected. scale: the host's user-interface scale.
ManagerClick DrawManagerTable(const ManagerTable& table, int currentPupil, int currentSection, float scale);

} // namespace qv::editor
