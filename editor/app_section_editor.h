// Writing in a section of the current pupil's report on the laid-out page:
// the mouse and keys, the caret and selection, the clipboard, and the edits
// that the menus and the toolbar make. Every edit changes the section's text
// at once and opens a typing run, which App::CommitTyping stores as one
// "Typing" undo step.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/section_editor.h"
#include "imgui.h"
#include "output/page_document.h"

namespace qv {
class App;
struct Section;
}

namespace qv::editor {

// The section of that row and index in the open class, or null.
Section* SectionAt(App& app, int row, int section);
const Section* SectionAt(const App& app, int row, int section);

// A region's laid-out text as the editor reads it; the pieces view the
// lines' texts, so the lines must outlive them.
std::vector<LaidPiece> PiecesOf(const std::vector<page::TextLine>& lines);
TextBox BoxOf(const page::Region& region);

// Once a frame for every written section box drawn: the mouse over it and,
// while it is the one written in, the keys, the input method, the idle
// commit and the selection and caret. origin: the page's top-left corner on
// the screen; scale: pixels per page unit; hoverMin, hoverMax: the section's
// rectangle on the screen; interactive: the panel is hovered and uncovered.
void EditSectionOnPage(App& app, int section, const std::vector<page::TextLine>& lines, TextBox box, ImVec2 origin,
                       float scale, ImVec2 hoverMin, ImVec2 hoverMax, bool interactive);

// Starts writing in a section of the current pupil with the caret at
// position; a locked section refuses (its reason shown), a grid only
// becomes the current section.
void StartEditing(App& app, int section, uint64_t position);
bool HasSelection(const App& app);
std::string SelectedText(const App& app);
// The one way the editor changes the text (a locked section refuses).
void ReplaceRange(App& app, uint64_t from, uint64_t to, std::string_view text);
void DeleteSelection(App& app);
void InsertText(App& app, std::string_view text);
// Typing, names and pronouns turning into markup as they are finished.
void TypeText(App& app, std::string_view text);
void WrapSelection(App& app, std::string_view open, std::string_view close);
void CopySelection(App& app, bool cut);
void Paste(App& app, bool convert);
// What the clipboard holds, as every paste takes it: valid UTF-8, no CR.
std::string ClipboardText();

// One frame's keys, as EditSectionOnPage reads them from the interface.
enum class EditKey : uint8_t {
    Enter, Backspace, Delete, Left, Right, Up, Down, Home, End,
    SelectAll, Copy, Cut, Paste, Bold, Italic, Underline, Escape,
};
struct KeyInput {
    std::vector<uint32_t> characters; // as the system queued them
    std::vector<EditKey> keys;        // pressed or repeated, in this order
    bool ctrl = false, shift = false, alt = false;
};
// places: the section's caret places as laid out this frame.
void HandleKeys(App& app, const KeyInput& input, const std::vector<CaretPlace>& places);

// One frame's mouse over a section (the pointer inside it for clicks).
struct MouseInput {
    Point point;
    bool leftClick = false, doubleClick = false, leftDown = false, rightClick = false;
    bool shift = false;
    bool dragDrop = false; // a drag and drop is under way
};
void HandleMouse(App& app, int section, const MouseInput& mouse, const std::vector<LaidPiece>& pieces,
                 const std::vector<CaretPlace>& places, Point origin, float scale);

} // namespace qv::editor
