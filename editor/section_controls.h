// The small controls the report page gives each section (status and
// assessment boxes, the copy, size and AI buttons, grade boxes and grid
// boxes): which one the pointer is over this frame, what their tooltips say,
// and the command a click on each sends. Clicks become commands so that a
// script, a macro or an assistant can take the very same step; section, row,
// column and grade numbers in them count from 1.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "editor/grid_text.h"
#include "layout/grades.h"
#include "school/school_data.h"

namespace qv::editor {

// What the pointer is over, gathered while the pages are drawn; cleared at
// the start of every frame. Sections are report section indexes, -1 none.
struct PageHover {
    int32_t statusSection = -1;
    int32_t statusWords = 0; // the word count of the status box's region
    int32_t assessmentSection = -1;
    int32_t copySection = -1;
    int32_t smallerSection = -1;
    int32_t largerSection = -1;
    int32_t aiSection = -1;
    int32_t hoveredSection = -1;
    int32_t gradeSection = -1;
    int32_t gradeColumn = -1;
    int32_t cellSection = -1;
    int32_t cellRow = -1;
    int32_t cellColumn = -1;
    std::array<float, 4> cellRect{}; // screen pixels: left, top, right, bottom

    // A status or assessment box wins over what lies under it.
    bool BoxHovered() const { return statusSection >= 0 || assessmentSection >= 0; }
};

// A command as a click sends it.
struct ControlCommand {
    std::string name;
    std::map<std::string, std::string> args;
};

inline constexpr const char* kCopyTooltip = "Copy this section's text.";
inline constexpr const char* kGridSectionNote = "This section is a grid: click its boxes on the page to change them.";

// The status box: words is the written region's count (0 for a grid).
std::string StatusTooltip(SectionState state, int words);
ControlCommand StatusClick(int section, SectionState state);
// The Section pane's state buttons: "section.finish", with the chosen state
// named outright unless it is finished.
ControlCommand StateChoice(int section, SectionState chosen);

// The assessment box: a click moves round none, below, at, above.
std::string AssessmentTooltip(Assessment assessment);
ControlCommand AssessmentClick(int section, Assessment assessment);

// A grid as plain text for the clipboard: what each cell shows, "|" as a
// space, cells separated by TAB and every row ended by CR LF.
std::string GridCopyText(std::string_view grid);

// The smaller and larger buttons. Steps of 10; Shift 50, Ctrl 1; Ctrl and
// Shift together go back to the normal size.
std::string SizeTooltip(bool larger);
ControlCommand SizeClick(int section, bool larger, bool shift, bool ctrl);

// The AI button's tooltip. blank: the section holds only spaces and line
// breaks (IsBlankText); noAttainment: nothing is recorded to fit.
std::string AiTooltip(bool selection, bool blank, bool noAttainment);
bool IsBlankText(std::string_view text);
// No assessment, result or grade is recorded for the section: the AI would
// have no attainment to fit.
bool NothingRecorded(Assessment assessment, std::string_view result, std::string_view grade);

// A grade box of the scale for the section's grade text, field column.
std::string GradeTooltip(const GradeScale& scale, std::string_view gradeText, int column);
ControlCommand GradeStep(int section, int column, bool back);
// A choice of the grade choices menu, from 0; -1 is "None" (cleared).
ControlCommand GradeChoice(int section, int column, int choice);

// A grid box: tick boxes and choice lists say what a click does, typed
// boxes invite typing, fixed cells say nothing ("").
std::string GridTooltip(const grid::Cell& cell);
ControlCommand GridClick(int section, int row, int column, bool back);
ControlCommand GridText(int section, int row, int column, const std::string& text);

// Whether the page may click: the setting is on and no tutorial, video or
// presenting assistant would be talked over.
bool ClickSoundWanted(bool setting, bool tutorialPlaying, bool videoMaking, bool presenting);

} // namespace qv::editor
