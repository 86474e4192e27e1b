// The page toolbar's buttons as data, and when each is enabled and what its
// tooltip says, from what the editor and the undo history report.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::editor {

// One button, or a separator when id is "|".
struct ToolbarButton {
    const char* id;
    const char* icon;
    const char* tooltip;
};
const std::vector<ToolbarButton>& ToolbarButtons();

// The markup colours of the toolbar's "colours" menu, in its order.
struct ToolbarColour {
    const char* name;
    unsigned rgb; // 0xRRGGBB
};
const std::vector<ToolbarColour>& ToolbarColours();

// What the buttons depend on, read from the application each frame.
struct ToolbarState {
    bool writing = false;        // a section is being written in on the page
    bool editedValid = false;    // ... and it is a section of the current pupil
    bool selection = false;      // caret and anchor apart in it
    bool typingOpen = false;
    bool canUndoIn = false;      // in the edited section's scope
    bool canRedoIn = false;
    bool canUndo = false;        // the whole history
    bool groupOpen = false;
    bool redoEmpty = true;
    bool sectionLocked = true;   // the current section may not change (or there is none)
    bool aiAllowed = false;      // AI at level 1
    bool sectionExists = false;  // the current pupil has the current section
    bool grid = false;           // ... and it is a grid
};
bool ToolbarEnabled(std::string_view id, const ToolbarState& state);

// The labels that name what Undo and Redo would take back and where.
struct UndoLabels {
    std::string title;        // the edited section's title
    std::string undoIn;       // the scoped labels
    std::string redoIn;
    std::string newestUndo;   // the stacks' newest labels; "" an empty stack
    std::string newestRedo;
};
std::string UndoTooltip(const ToolbarState& state, const UndoLabels& labels);
std::string RedoTooltip(const ToolbarState& state, const UndoLabels& labels);

// The "one part for all" switch's tooltip, on or off.
const char* MultiViewTooltip(bool on);

} // namespace qv::editor
