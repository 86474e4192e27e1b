/*
 * Holds the toolbar's fixed tables and works out, from a ToolbarState filled in by the caller,
 * which buttons are enabled and what undo and redo say. The button ids link the table to
 * ToolbarEnabled, which compares them as text. While a section of the current pupil is being
 * written in, undo and redo follow that section's own history; otherwise they follow the whole
 * one. The tooltips make the same split, so a change to one side needs the other changed too.
 */
#include "editor/page_toolbar.h"

namespace qv::editor {

const std::vector<ToolbarButton>& ToolbarButtons()
{
    // Separators have null icon and tooltip pointers, so the id must be tested before either is
    // used. A new button also needs a case in ToolbarEnabled, or it stays disabled.
    static const std::vector<ToolbarButton> buttons = {
        {"full", "fullpage", "Fit the page to the panel's width (and keep it fitted)"},
        {"|", nullptr, nullptr},
        {"cut", "cut", "Cut (Ctrl+X)"},
        {"copy", "copy", "Copy (Ctrl+C)"},
        {"pastemarkup", "pastemarkup",
            "Paste with markup (Ctrl+V): our own copies come back with their names and pronouns"},
        {"paste", "paste", "Paste from Word (Ctrl+Shift+V): tidies the text and turns names and pronouns into markup"},
        {"|", nullptr, nullptr},
        {"b", "bold", "Bold (Ctrl+B)"},
        {"i", "italic", "Italic (Ctrl+I)"},
        {"u", "underline", "Underline (Ctrl+U)"},
        {"s", "strike", "Strike through"},
        {"col", "fontscolours", "Text colour"},
        {"smaller", "smaller", "Smaller text in this section (Shift: more, Ctrl: less, Ctrl+Shift: normal)"},
        {"larger", "larger", "Larger text in this section (Shift: more, Ctrl: less, Ctrl+Shift: normal)"},
        {"|", nullptr, nullptr},
        {"undo", "undo", "Undo (Ctrl+Z)"},
        {"redo", "redo", "Redo (Ctrl+Y)"},
        {"|", nullptr, nullptr},
        {"ai", "ai", "AI: rewrite the selection or the section, write new text, AI Copy"},
        {"fav", "favourite1", "Add the selection (or the whole section) to your favourites"},
    };
    return buttons;
}

const std::vector<ToolbarColour>& ToolbarColours()
{
    // These are the six names of ColourNames in a different order, so an index into one list
    // doesn't fit the other.
    static const std::vector<ToolbarColour> colours = {{"red", 0xA80000}, {"green", 0x008040}, {"blue", 0x004080},
        {"purple", 0x400080}, {"pink", 0xF04080}, {"black", 0x000000}};
    return colours;
}

bool ToolbarEnabled(std::string_view id, const ToolbarState& s)
{
    if (id == "full")
        return true;
    if (id == "cut" || id == "copy" || id == "b" || id == "i" || id == "u" || id == "s" || id == "col")
        return s.writing && s.selection;
    if (id == "pastemarkup" || id == "paste")
        return s.writing;
    if (id == "smaller" || id == "larger")
        return !s.sectionLocked;
    // Open typing is enough by itself. Otherwise only one history is asked: a section with nothing
    // of its own to undo disables the button even when canUndo is true.
    if (id == "undo")
        return s.typingOpen || (s.writing && s.editedValid ? s.canUndoIn : s.canUndo);
    // Outside a section, redo needs a closed group as well as a stack that isn't empty.
    if (id == "redo")
        return s.writing && s.editedValid ? s.canRedoIn : !s.groupOpen && !s.redoEmpty;
    if (id == "ai")
        return s.aiAllowed && s.sectionExists && !s.grid;
    if (id == "fav")
        return s.sectionExists && !s.grid;
    return false;
}

std::string UndoTooltip(const ToolbarState& s, const UndoLabels& l)
{
    if (s.writing && s.editedValid) {
        if (!s.typingOpen && !s.canUndoIn)
            return "Nothing more to undo in " + l.title;
        // Open typing is named ahead of the scoped label: with the title "Maths" this reads "Undo
        // Typing in Maths (Ctrl+Z)".
        return "Undo " + (s.typingOpen ? std::string("Typing") : l.undoIn) + " in " + l.title + " (Ctrl+Z)";
    }
    if (!s.groupOpen && !l.newestUndo.empty())
        return "Undo " + l.newestUndo + " (Ctrl+Z)";
    return "Undo (Ctrl+Z)";
}

std::string RedoTooltip(const ToolbarState& s, const UndoLabels& l)
{
    // Unlike undo, a section with nothing to redo gets the plain text, without its title.
    if (s.writing && s.editedValid)
        return s.canRedoIn ? "Redo " + l.redoIn + " in " + l.title + " (Ctrl+Y)" : "Redo (Ctrl+Y)";
    if (!s.groupOpen && !l.newestRedo.empty())
        return "Redo " + l.newestRedo + " (Ctrl+Y)";
    return "Redo (Ctrl+Y)";
}

const char* MultiViewTooltip(bool on)
{
    return on ? "Showing one part of the report for every selected pupil: click for the whole report again.\n"
                "Drag the pupils' tabs to change their order."
              : "One part for all: the section you're on, for every selected pupil, one under another,\n"
                "to read and write them side by side. Drag the pupils' tabs to change their order.";
}

} // namespace qv::editor
