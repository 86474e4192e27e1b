// The layout designer's rules, free of the user-interface library: opening a
// layout, the text it is saved as, moving entries, the fields each kind of
// entry shows, and moving a surface element by dragging it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/grid.h"
#include "layout/layout_state.h"
#include "layout/parts.h"
#include "server/records.h"

namespace qv::layout {

// The designer on a school layout, or on a new one (null) of either kind.
LayoutEditorState OpenLayoutEditor(const legacy::Profile* layout, bool advanced);

// The section list the designer holds now.
std::string EditorSectionList(const LayoutEditorState& editor);
// Everything Save sends, as one text: the name as the server keeps it, the
// kind, the orientation and the section list.
std::string EditorSavedForm(const LayoutEditorState& editor);
// Whether any of that differs from what it was opened or last saved with.
bool EditorUnsaved(const LayoutEditorState& editor);
std::vector<Entry>& EditorEntries(LayoutEditorState& editor);
// A normal layout turned into the advanced entries it stands for.
void MakeAdvanced(LayoutEditorState& editor, const std::vector<legacy::Subject>& subjects);

// Moves entry from to place to; false when either is out of range.
bool MoveEntry(std::vector<Entry>& entries, int from, int to);

// The designer's choice of what to add: code, and the words for it.
struct EntryKind {
    std::string code;
    std::string label;
};
const std::vector<EntryKind>& EntryKinds(bool advanced);
std::string EntryLabel(const Entry& entry, bool advanced);
// A new entry of that code with its fields' starting values.
Entry NewEntry(const std::string& code, bool advanced, int32_t box);

// One field the designer shows for an entry.
enum class FieldType { Number, Subject, Box, Text, Lines, Template, Grid, Cells, Commands, Settings };
struct FieldSpec {
    size_t index = 0;
    FieldType type = FieldType::Number;
    std::string label;
};
std::vector<FieldSpec> EntryFields(const Entry& entry, bool advanced);

// A grid's settings field read back; style kept within 0 to 4.
GridSettings ParseGridSettings(std::string_view text);
std::vector<std::string> GridStyleNames(); // "Plain" ... "No lines"

// The help shown above a custom surface's commands.
const std::vector<std::string>& SurfaceHelpLines();

// The x and y a command at line (0-based, blank and comment lines counted)
// gives, as numbers; false when that line holds no command with them.
bool SurfaceCommandXY(std::string_view commands, int line, int32_t& x, int32_t& y);
// The commands with that line's x and y set to these numbers.
std::string MoveSurfaceCommand(std::string_view commands, int line, int32_t x, int32_t y);

// The Layouts window's message line shows in red unless it tells of success
// or of work under way.
bool IsGoodLayoutMessage(std::string_view message);

} // namespace qv::layout

namespace qv::layout {

// The entry each page part of an advanced layout came from.
std::vector<int> PartEntries(const std::vector<Entry>& entries);

} // namespace qv::layout
