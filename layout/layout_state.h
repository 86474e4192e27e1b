// Layout windows' state held by the application object.
#pragma once
#include <string>

namespace qv {

struct LayoutEditorState {
    bool open = false;
    int selectedPart = -1;
    int selectedLayout = -1;
};

struct LayoutsWindowState {
    bool open = false;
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
