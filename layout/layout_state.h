// Layout windows' state held by the application object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout/grades.h"
#include "layout/page_style.h"
#include "layout/layout_library.h"
#include "layout/section_list.h"

namespace qv {

// The layout designer: the layout being edited and how it was opened.
struct LayoutEditorState {
    bool open = false;
    bool advanced = false;
    bool landscape = false;
    int32_t number = 0; // the layout's id; 0 until it is saved
    std::string name;
    bool hidden = false;
    std::string openedText; // what Save sends, as opened or last saved (layout::EditorSavedForm)
    layout::NormalLayout normal;
    std::vector<layout::Entry> entries; // an advanced layout's
    int selected = -1; // the chosen entry
    bool selectionChanged = false;
    int32_t current = 0; // the layouts window's chosen layout (id)
    bool busy = false;
    std::string message;
    // Dragging an element of the preview: its part and command line, and
    // where the pointer took hold, in page units.
    int dragPart = -1;
    int dragLine = -1;
    float dragStartX = 0, dragStartY = 0;
    int32_t dragCommandX = 0, dragCommandY = 0;
};

struct LayoutsWindowState {
    bool open = false;
    std::string message;
};

// "Fonts, colours and page settings": the style being edited, the same as
// loaded, the school's grade scales, and the window's message.
struct StyleWindowState {
    bool open = false;
    bool layoutMode = false; // the layout's own settings, not the school's
    std::string note;        // shown above the fields
    bool busy = false;
    page::Style style;
    page::Style unchanged;
    std::vector<GradeScale> grades;
    std::string message;
    // What the fields held when opened or last saved, to tell unsaved edits.
    page::Style opened;
    std::vector<GradeScale> openedGrades;
    // Asked to open in the other mode over unsaved edits: 1 the school's
    // settings, 2 the layout's; 0 nothing asked.
    int replaceWith = 0;
};

// Importing a layout file step by step: missing subjects first, then the layout.
struct LayoutImportState {
    bool active = false;
    int step = 0;
    std::string file;
    std::string name; // the cleaned name it goes in under
};

// The layout library list and its download.
struct LayoutLibraryState {
    bool open = false;
    bool reload = false; // reload the list at the next frame
    bool busy = false;
    bool asked = false;
    std::string message;
    int selected = -1;
    bool listed = false;
    bool keepFrontPage = false;
    std::vector<layout::LibraryItem> items;
};

} // namespace qv
