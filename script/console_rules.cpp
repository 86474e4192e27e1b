/*
 * Works out what the script console shows around its editor and keeps changed text in files for
 * it. The palettes, the language and the breakpoint mark are made once and then shared by their
 * callers; the other functions work from their arguments, the editor, the clock or the disk.
 * Breakpoint lines live in the editor's own per-line data, counted from 0 there and from 1 here.
 * The closing note is left by one call and read, then removed, by another.
 */
#include "script/console_rules.h"

#include <algorithm>
#include <ctime>

#include "core/file_names.h"
#include "platform/files.h"

namespace qv::script {

const std::array<uint32_t, 24>& ConsolePalette(bool dark)
{
    // A list with fewer than 24 values would still compile and leave the rest 0, which is fully
    // transparent.
    static const std::array<uint32_t, 24> darkColours = {0xFFE0E0E0, 0xFFC086C5, 0xFF9BB35A, 0xFFA8CEB5, 0xFF7891CE,
        0xFF99FFFF, 0xFF80C040, 0xFFFEDC9C, 0xFFFFC14F, 0xFF55996A, 0xFF1E1E1E, 0xFFE0E0E0, 0xFFA06020, 0xFF505050,
        0xFF464646, 0xFF8C8C8C, 0xFF24DEF6, 0xFFC67842, 0xFFD560D5, 0xFF2008C6, 0xFF908080, 0xFFF0E0E0, 0x08FFFFFF,
        0x10FFFFFF};
    static const std::array<uint32_t, 24> lightColours = {0xFF404040, 0xFFDC00AA, 0xFFFF0041, 0xFF5A8C28, 0xFF2020A0,
        0xFF000000, 0xFF406060, 0xFF404040, 0xFF606010, 0xFF058723, 0xFFFFFFFF, 0xFF000000, 0x40600000, 0x90909090,
        0x90B4B4B4, 0xFF484848, 0xFFFA0046, 0xFF46A050, 0xFF193C78, 0xFF2008C6, 0xFF505000, 0xFF000000, 0x08000000,
        0x10000000};
    return dark ? darkColours : lightColours;
}

std::string ConsoleTitle(const std::string& scriptName, const std::string& pluginId, bool changed)
{
    return "Script console - " + (pluginId.empty() ? scriptName : "plugin " + pluginId) + (changed ? " *" : "")
        + "###scriptconsole";
}

std::string ConsoleScriptName(const std::string& filePath)
{
    return filePath.empty() ? "untitled" : Utf8FromPath(PathFromUtf8(filePath).stem());
}

ProblemsCount CountProblems(const std::vector<Diagnostic>& problems)
{
    if (problems.empty())
        return {"No problems found", 0};
    // Kind 1 is an error and any other a warning. With 2 errors and 3 warnings the text is "2
    // problems", and the warnings go uncounted.
    size_t errors = size_t(std::count_if(problems.begin(), problems.end(),
        [](const Diagnostic& d) { return d.kind == 1; }));
    size_t n = errors ? errors : problems.size();
    return {std::to_string(n) + (errors ? " problem" : " warning") + (n == 1 ? "" : "s"), errors ? 1 : 2};
}

float EditorHeight(float height, float room, float scale)
{
    if (height <= 0)
        height = 0.68f * room;
    // std::clamp needs an upper bound that isn't below the lower, hence the inner max: with room
    // 120 and scale 1, 120 - 90 is 30, so both bounds become 80.
    return std::clamp(height, 80 * scale, std::max(room - 90 * scale, 80 * scale));
}

texteditor::Language& LuauLanguage()
{
    static texteditor::Language luau = [] {
        texteditor::Language l = texteditor::Language::Lua();
        l.name = "Luau";
        for (const char* word : {"continue", "type", "export", "typeof"})
            l.keywords.insert(word);
        l.stringOpenAlt.assign(1, '`'); // interpolated strings colour as strings
        l.stringCloseAlt.assign(1, '`'); // (a one-character literal trips GCC 12's -Wrestrict at -O3)
        return l;
    }();
    return luau;
}

void* BreakpointMark()
{
    // Only the address counts: it is never null, and no other object has it.
    static char mark;
    return &mark;
}

std::set<int> MarkedLines(const TextEditor& editor)
{
    std::set<int> lines;
    editor.iterateLineData([&](size_t line, void* data) {
        if (data == BreakpointMark())
            lines.insert(int(line) + 1);
    });
    return lines;
}

void MarkLines(TextEditor& editor, const std::set<int>& lines)
{
    // MarkedLines has finished its own set before the first mark is cleared, so the editor isn't
    // changed while it is being walked.
    for (int line : MarkedLines(editor))
        editor.setLineUserData(size_t(line - 1), nullptr);
    size_t count = editor.document.lines.size();
    for (int line : lines)
        if (line >= 1 && size_t(line) <= count)
            editor.setLineUserData(size_t(line - 1), BreakpointMark());
}

std::filesystem::path KeepUnsavedText(const std::filesystem::path& folder, const std::string& scriptName,
    const std::string& text)
{
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", std::localtime(&now));
    std::filesystem::path base = folder / PathFromUtf8(scriptName + " " + stamp);
    std::filesystem::path path = base;
    path += ".luau";
    std::error_code ignored;
    // The stamp goes down to seconds, so a second text kept within one gets " (2)" and a third "
    // (3)", built from base each time so the numbers don't pile up. When the check itself fails,
    // exists gives false and the write is tried.
    for (int n = 2; std::filesystem::exists(path, ignored); n++) {
        path = base;
        path += " (" + std::to_string(n) + ").luau";
    }
    return platform::WriteFileSafely(path, text) ? path : std::filesystem::path();
}

std::string KeptTextSentence(const std::string& scriptName, const std::filesystem::path& file, const char* ending)
{
    return "The changes to " + scriptName + " were kept in scripts/unsaved/" + Utf8FromPath(file.filename()) + ending;
}

namespace {

// Beside the kept scripts, as a sentence a teacher who finds it can read.
std::filesystem::path ClosingNote(const std::filesystem::path& folder) { return folder / "kept at close.txt"; }

} // namespace

bool LeaveClosingNote(const std::filesystem::path& folder, const std::string& sentence)
{
    return platform::WriteFileSafely(ClosingNote(folder), sentence + "\n");
}

std::string TakeClosingNote(const std::filesystem::path& folder)
{
    std::string text;
    if (!platform::ReadFile(ClosingNote(folder), text))
        return "";
    std::error_code ignored;
    // Removed only after a successful read, so the sentence is told once; if removing fails, the
    // next call returns it again.
    std::filesystem::remove(ClosingNote(folder), ignored);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace qv::script
