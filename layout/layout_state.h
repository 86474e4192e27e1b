// Layout windows' state held by the application object.
#pragma once
#include <string>
#include <vector>

#include "layout/grades.h"
#include "layout/page_style.h"

namespace qv {

struct LayoutEditorState {
    bool open = false;
    int selectedPart = -1;
    int selectedLayout = -1;
};

struct LayoutsWindowState {
    bool open = false;
    std::string message;
};

// "Fonts, colours and page settings": the style being edited, the same as
// loaded, the school's grade scales, and the window's message.
struct StyleWindowState {
    bool open = false;
    page::Style style;
    page::Style unchanged;
    std::vector<GradeScale> grades;
    std::string message;
};

// Importing a layout file step by step: missing subjects first, then the layout.
struct LayoutImportState {
    bool active = false;
    int step = 0;
    std::string file;
};

// The layout library list and its download.
struct LayoutLibraryState {
    bool open = false;
    bool reload = false; // reload the list at the next frame
    bool busy = false;
    bool asked = false;
    std::string message;
    int selected = -1;
};

} // namespace qv
