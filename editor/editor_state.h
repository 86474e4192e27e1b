// The report editor's state held by the application object: its panes and
// windows, the typing run, spelling words and statement banks.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/banks.h"
#include "editor/history.h"
#include "editor/manager_table.h"
#include "editor/quick_replace.h"
#include "editor/title_translations.h"
#include "editor/word_lists.h"

namespace qv {

// The bank library: replaced whole by LoadBanks, never changed in place.
struct StatementBanks {
    std::vector<banks::Bank> list; // sorted by display name
    int ownCount = 0;              // banks read from the teacher's own folder
    bool demonstration = false;    // no bank file was found: the built-in ones
};

// The Assessments window and its result editor, which a right click on a
// cell opens for that pupil's section.
struct AssessmentsView {
    bool open = false;
    int selected = -1;
    int editPupil = -1;   // the pupil's row in the class
    int editSection = -1; // the pupil's section (box index)
    std::string editResult;
    int editLevel = 0;     // 0 none, 1 below, 2 at, 3 above: the assessment plus one
    bool editOpen = false; // asked for; cleared when the editor opens
};
struct ManagerView {
    bool open = false;
    editor::WordCounts words; // what the table read in the last frame
};
struct ReportWindowState {
    int32_t pageWidth = 2100;  // tenths of a millimetre
    int32_t pageHeight = 2970;
    std::vector<int32_t> tabOrder;   // pupil rows of the report windows' tabs, in tab order
    uint32_t reportDock = 0;         // the dock node report windows go into; 0 none yet
    std::vector<int32_t> shownLastFrame; // rows whose windows were visible last frame
    bool bringToFront = false;       // the current pupil changed: select its tab
    bool startWriting = false;       // a band was clicked: write there once its pupil is current
};
// A region of the report page fading in: it waits delay seconds, then its
// progress runs from 0 to 1.
struct SectionReveal {
    float progress = 1;
    float delay = 0;
};
struct PageViewState {
    int layoutPupil = -1; // -1 lays the page out afresh
    int hoverSection = -1;
};
// The spelling menu of a right click on a misspelt or quick-replace word:
// the word's place in the section's text and what the menu offers.
struct SpellMenuState {
    uint64_t begin = 0;
    uint64_t end = 0;
    std::string word;
    std::vector<std::string> choices;
    bool alternatives = false; // the word's quick-replace group, else suggestions
    bool open = false;         // open the popup at its next drawing
};
// The Spellchecker window. The word found is remembered with where it was
// (pupil by student id, section, range), so that "Change" writes only there.
struct SpellcheckerState {
    bool open = false;
    int scope = 1; // 0 this section, 1 this pupil, 2 all listed pupils
    std::string word;
    std::vector<std::string> suggestions;
    int chosen = -1;
    std::array<char, 128> changeTo{};
    std::set<std::string> skipped; // kept for the whole run
    std::string ownSelected;
    int32_t foundStudent = 0;
    int foundSection = -1;
    uint64_t foundBegin = 0, foundEnd = 0;
};
// The Banks and Statements panes.
struct BanksPaneState {
    int tab = 1;        // 0 Favourites, 1 Curriculum, 2 General
    int chosenTab = 0;  // the Statements pane's tab, among those it lists
    int chosenItem = 0; // the chosen level of that tab
    std::string bankKey; // the section's bank when last drawn, "name|kind"
    std::array<char, 96> search{};
    std::string lastSearch; // the text of the last search run
    std::vector<std::string> results; // statements as the banks write them
};
// The Pupils pane: its filter, and the demonstration school's two lists.
struct PupilsPaneState {
    std::array<char, 64> filter{};
    int demoReport = 0;
    int demoClass = 0;
};
// The Section pane's text box. While the box has the keyboard an edit is
// open on one section: what is typed goes into it at once, so the page shows
// it, and becomes one undo step when the edit ends.
struct SectionPaneState {
    int pupil = -1; // the pair whose text the markup field holds
    int section = -1;
    std::string buffer;
    bool active = false; // the box had the keyboard in the last frame
    int editPupil = -1;  // the open edit's section; -1 none
    int editSection = -1;
    std::string textAtStart; // its text when the edit began
    std::string shown;       // the text the edit last put into it
};
// Writing in a section on the page: pupil and section are the current
// pupil's section being written in (-1 none) while writing is set.
struct PageEditorState {
    int pupil = -1;
    int section = -1;
    bool writing = false;
    bool dragging = false;    // the caret follows the pointer
    std::string copiedMarkup; // what the editor last copied or cut
    std::string copiedText;   // the same as it went to the clipboard
    // What the pronoun menu works on: a pronoun code, or "convert:" and markup.
    std::string menuCode;
    uint64_t menuBegin = 0, menuEnd = 0;
    bool pronounMenuWanted = false;
    bool editMenuWanted = false;
};
// The copies the open "Restore" submenu lists, read again only when their
// file (or the teacher) changes: the menu is drawn every frame.
struct RestoreMenuCopies {
    std::string file;    // the path and the teacher's entropy it was read with
    uintmax_t size = 0;
    int64_t stamp = 0;   // the file's last write time
    bool read = false;
    std::vector<history::Copy> copies;
};
// What keeping a section's copy last found in each history file: the file's
// stamp, its newest copy and how many it holds. Rebuilding the unsaved list
// keeps a copy of every section still waiting, so a file unchanged since,
// whose newest copy is the section as it stands, needs no unsealing again.
struct KeptCopyFile {
    uintmax_t size = 0;
    int64_t stamp = 0; // the file's last write time
    size_t count = 0;
    history::Copy newest;
};
// Keyed as RestoreMenuCopies::file.
using KeptCopyFiles = std::map<std::string, KeptCopyFile>;
// The "History on this computer" window: the sections found in the history
// folder, the one chosen and its copies.
struct HistoryWindowState {
    bool open = false;
    bool rescan = false;        // list the folder again at the next frame
    bool confirmDelete = false; // open "Delete the history?" at the next frame
    history::SectionRef selected;
    int selectedCopy = 0;
    std::vector<history::Copy> copies; // newest first
    std::vector<history::SectionRef> found;
    std::string status;
};
// The open typing step and the in-page editor's caret and selection.
// A run is stored as one "Typing" step when it ends; it remembers whose
// section it is by student and subject too, so that it never lands on
// another pupil's section after the class has been built again.
struct TypingState {
    bool open = false;
    int caret = -1;
    int anchor = -1;
    float caretX = -1.0f; // the page x that Up and Down keep; -1 none
    double caretTime = 0; // steady seconds of the last caret move or edit
    std::string before;   // the section's text when the run began
    std::string shown;    // the text the run last wrote into it
    int pupil = -1;
    int section = -1;
    int32_t student = 0;
    int32_t subject = 0;
};
// The "Grid text" prompt for a typed box of a grid section: open is the
// request to open it; the edit buffer bounds the words to 1023 bytes.
struct GridTextPrompt {
    bool open = false;
    int32_t row = -1;
    int32_t section = -1;
    int32_t cellRow = -1;
    int32_t cellColumn = -1;
    std::string text;
    std::array<char, 1024> buffer{};
};
namespace editor {
// A typed grade asked for by a click on its box (no choices to step through):
// open is the request to open the "Grade" prompt, whose field holds 63 bytes.
struct GradePrompt {
    bool open = false;
    int32_t row = -1;
    int32_t section = -1;
    int32_t scale = -1;
    std::string value;
    std::string name;
    std::array<char, 64> buffer{};
};
} // namespace editor
// GroupWriter: the chosen pupils (by row, with the student ids they were
// chosen for, editor/group_writer.h), the report section, the text and how
// it is written.
struct GroupWriterState {
    bool open = false;
    int column = 0;
    std::vector<char> chosen;
    std::vector<int32_t> students;
    std::string text;
    std::string search;
    int mode = 0;            // 0 add to the end, 1 replace
    bool aiWording = false;  // a different wording for each pupil, from the AI
};

// A change of pupils' layout chosen from the pupil menu, waiting for the
// administrator to confirm it.
struct LayoutChange {
    bool requested = false;  // open the confirmation at the next frame
    int32_t layout = 0;      // the layout's id; 0 the class's layout
    bool past = false;       // the layout kept with the reports of the open past set
    std::string description; // "their class's", or the layout's name in double quotes
    std::vector<int> pupils; // rows of the class, as chosen when the item was picked
};

} // namespace qv
