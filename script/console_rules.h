// The script console's own rules, apart from its drawing: the editor's two
// palettes, its title, the problems count, the editor's height, the Luau
// colouring, and where a changed text is kept before it is replaced or the
// program closes.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "script/checker.h"
#include "texteditor/text_editor.h"

namespace qv::script {

// The editor's 24 colours (0xAABBGGRR, in the widget's palette order).
const std::array<uint32_t, 24>& ConsolePalette(bool dark);

// "Script console - " + "plugin id" or the script's name, " *" when changed.
std::string ConsoleTitle(const std::string& scriptName, const std::string& pluginId, bool changed);

// The file name without its extension, or "untitled" for no file.
std::string ConsoleScriptName(const std::string& filePath);

// "No problems found", "%d problem(s)" counting errors, or "%d warning(s)"
// when there are only warnings; kind: 0 none, 1 errors, 2 warnings only.
struct ProblemsCount {
    std::string text;
    int kind = 0;
};
ProblemsCount CountProblems(const std::vector<Diagnostic>& problems);

// The editor's height: 0.68 of the room below the tool row at first, then
// kept between 80 s and the room less 90 s (never below 80 s).
float EditorHeight(float height, float room, float scale);

// The Lua colouring with Luau's extra keywords and backquoted strings; made
// once, with the names of scripts' globals added each time an editor is made.
texteditor::Language& LuauLanguage();

// The one user-data value that marks a line with a breakpoint.
void* BreakpointMark();
// The lines (from 1) that carry the mark, in order.
std::set<int> MarkedLines(const TextEditor& editor);
// Marks exactly these lines (from 1); lines past the text aren't shown.
void MarkLines(TextEditor& editor, const std::set<int>& lines);

// Keeps a changed text before the console replaces it: written to a new
// file named after the script in the folder. The file's path, or empty
// when it couldn't be written.
std::filesystem::path KeepUnsavedText(const std::filesystem::path& folder, const std::string& scriptName,
    const std::string& text);

// What "The changes to <name> were kept in scripts/unsaved/<file>" says of a
// kept text, with the end given ("." or " when the program closed.").
std::string KeptTextSentence(const std::string& scriptName, const std::filesystem::path& file, const char* ending);

// The sentence a closing program leaves in the folder for the console's next
// opening, and its taking there: read and removed, empty when none was left.
bool LeaveClosingNote(const std::filesystem::path& folder, const std::string& sentence);
std::string TakeClosingNote(const std::filesystem::path& folder);

} // namespace qv::script
