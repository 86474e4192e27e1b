/*
 * Holds the layout designer's working rules, from opening a layout to telling whether it has
 * unsaved edits. An editor state keeps its content in one of two places, a plain entry list for an
 * advanced layout or a NormalLayout for a normal one, and the advanced flag says which is in use.
 * Unsaved edits are found by writing the state out as text and comparing it with the text taken on
 * opening. The rest describes entries and their fields, reads grid settings back, and reads or
 * rewrites the position in one line of a custom surface's commands.
 */
#include "layout/layout_editor.h"

#include <algorithm>
#include <cstdlib>

#include "core/text.h"
#include "layout/layout_text.h"
#include "layout/new_layout.h"
#include "layout/section_list.h"

namespace qv::layout {

namespace {

// Takes CR LF, a lone CR or a lone LF as one break. Blank lines are kept so that line numbers
// hold: "a", CR LF, CR LF, "b" gives "a", "" and "b". The result has at least one line, and text
// ending in a break gives an empty last one.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Step over the LF of a CR LF pair, or it would count as a second, blank line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// A surface command line cut into its word, arguments and words (after ":").
struct CommandLine {
    std::string lead;  // white space before the command
    std::string word;
    std::vector<std::string> args;
    bool hasWords = false;
    std::string words;
};

// Cuts "  text 10,20,1:Hi, all" into lead of two spaces, word "text", args "10", "20" and "1", and
// words "Hi, all". Blank lines and those starting with ";" give false and leave out as it was.
bool ParseCommand(const std::string& line, CommandLine& out)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == ';')
        return false;
    out = CommandLine{};
    out.lead = line.substr(0, start);
    const std::string body = line.substr(start);
    const size_t blank = body.find_first_of(" \t");
    out.word = body.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : body.substr(blank + 1);
    // The words are cut off at the first colon before the commas are looked at, so commas and
    // further colons in them stay as typed.
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        out.hasWords = true;
        out.words = rest.substr(colon + 1);
        rest.resize(colon);
    }
    // At least one argument is added, even if empty: "logo" alone gives one empty argument.
    // Callers therefore check for two before using x and y.
    size_t from = 0;
    for (;;) {
        const size_t comma = rest.find(',', from);
        out.args.push_back(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return true;
}

// Whole numbers only, with an optional sign: " -12 " passes, while "1.5", "-" and empty text
// don't.
bool IsNumber(const std::string& text)
{
    const std::string t = Trim(text);
    size_t i = t.size() > 0 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i >= t.size())
        return false;
    for (; i < t.size(); i++)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// The commands whose first two arguments are x and y, in any letter case. A command left out of
// this list can be neither read by SurfaceCommandXY nor changed by MoveSurfaceCommand.
bool Positioned(const std::string& word)
{
    static const char* kWords[] = {"text", "textbox", "logo", "portrait", "classphoto", "formphoto",
                                   "image", "box", "circle", "frame"};
    const std::string lower = ToLower(word);
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return lower == w; });
}

} // namespace

// Fills either entries or normal to suit the layout's kind. For an existing layout its own flag
// decides and the advanced argument is ignored. The saved form is taken last, once the name, flags
// and content it is made from are in place.
LayoutEditorState OpenLayoutEditor(const legacy::Profile* layout, bool advanced)
{
    LayoutEditorState editor;
    editor.open = true;
    if (layout) {
        editor.number = layout->id;
        editor.name = layout->name;
        editor.hidden = layout->hidden;
        editor.advanced = layout->advanced != 0;
        editor.landscape = layout->orientation != 0;
        if (editor.advanced)
            editor.entries = ParseEntries(layout->sections);
        else
            editor.normal = ParseDefinition(layout->sections);
        editor.current = layout->id;
    } else {
        editor.name = "New layout"; // something that saves as it stands
        editor.advanced = advanced;
        if (advanced)
            editor.entries = NewAdvancedLayout();
        else
            editor.normal = NewNormalLayout();
    }
    // What it was opened with as the designer writes it, so that only real
    // edits count as unsaved.
    editor.openedText = EditorSavedForm(editor);
    return editor;
}

// Goes by the advanced flag, since the list for the other kind isn't in use.
std::string EditorSectionList(const LayoutEditorState& editor)
{
    return editor.advanced ? JoinEntries(editor.entries) : FormatDefinition(editor.normal);
}

// A hidden layout's name gets a leading "!". The second line is two digits, advanced then
// landscape, so an advanced portrait layout has "10". Anything else that should count as an edit
// must be written here too, or EditorUnsaved won't notice it.
std::string EditorSavedForm(const LayoutEditorState& editor)
{
    std::string form = editor.hidden ? "!" : "";
    form += CleanName(editor.name);
    form += '\n';
    form += editor.advanced ? '1' : '0';
    form += editor.landscape ? '1' : '0';
    form += '\n';
    form += EditorSectionList(editor);
    return form;
}

// Compares text rather than keeping a changed flag, so an edit that is put back no longer counts.
bool EditorUnsaved(const LayoutEditorState& editor)
{
    return EditorSavedForm(editor) != editor.openedText;
}

// The reference points into the editor and is for the kind it has now. Fetch it again after
// MakeAdvanced, which switches to the other list.
std::vector<Entry>& EditorEntries(LayoutEditorState& editor)
{
    return editor.advanced ? editor.entries : editor.normal.entries;
}

// Does nothing to a layout that is already advanced. openedText is left alone, so the change of
// kind itself counts as an unsaved edit.
void MakeAdvanced(LayoutEditorState& editor, const std::vector<legacy::Subject>& subjects)
{
    if (editor.advanced)
        return;
    // Expand first: the next line empties the normal layout this reads from.
    editor.entries = ExpandNormal(editor.normal, subjects);
    editor.normal = NormalLayout{};
    editor.advanced = true;
    // The old selection was an index into the normal entries and means nothing in the expanded
    // list.
    editor.selected = -1;
    editor.selectionChanged = true;
}

// to is the index the entry ends up at, not a gap between entries. Moving 0 to 2 in A, B, C, D
// takes A out, leaving B, C, D, then puts it in at 2, giving B, C, A, D.
bool MoveEntry(std::vector<Entry>& entries, int from, int to)
{
    const int n = int(entries.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    Entry moved = entries[size_t(from)];
    entries.erase(entries.begin() + from);
    // The list is one shorter by now, so the highest to allowed is its end, which insert accepts.
    entries.insert(entries.begin() + to, std::move(moved));
    return true;
}

// The codes are what an entry holds in its field 0. Advanced codes have no 13, so EntryLabel shows
// such an entry as "Unknown (13)".
const std::vector<EntryKind>& EntryKinds(bool advanced)
{
    static const std::vector<EntryKind> kNormal = {
        {"S", "Subject"}, {"G", "Grid"}, {"<", "Text before a subject"}, {">", "Text after a subject"},
        {"B", "Page break"}, {"F", "Front page"}, {"P", "Page settings"},
    };
    static const std::vector<EntryKind> kAdvanced = {
        {"0", "Title"}, {"1", "Header"}, {"2", "Footer"}, {"3", "Subject start"}, {"4", "Blank line"},
        {"5", "Sub title"}, {"6", "Report"}, {"7", "Subject end"}, {"8", "Page gap"}, {"9", "Pre text"},
        {"10", "Post text"}, {"11", "Custom surface"}, {"12", "Grid"}, {"14", "Columns"},
        {"15", "Next column"}, {"16", "End of columns"}, {"17", "Grades"},
    };
    return advanced ? kAdvanced : kNormal;
}

// Spaces around the code and its letter case don't matter, so "s" is labelled as "S" is.
std::string EntryLabel(const Entry& entry, bool advanced)
{
    const std::string code = Trim(entry.Code());
    for (const EntryKind& kind : EntryKinds(advanced))
        if (EqualsNoCase(kind.code, code))
            return kind.label;
    return "Unknown (" + code + ")";
}

// An advanced entry is made by NewPart from the code's number and the box. Normal entries don't
// use the box, and start with subject 0. The codes are matched exactly here, so pass them as
// EntryKinds spells them.
Entry NewEntry(const std::string& code, bool advanced, int32_t box)
{
    if (advanced)
        return NewPart(int32_t(std::atoi(code.c_str())), box, 0);
    Entry entry;
    entry.Set(0, code);
    if (code == "S") {
        entry.SetInt(1, 0);
        entry.SetInt(2, 3);
    } else if (code == "G") {
        entry.SetInt(1, 0);
        entry.Set(2, "");
    } else if (code == "<" || code == ">") {
        entry.SetInt(1, 0);
        entry.Set(2, "");
    } else if (code == "F") {
        entry.SetInt(1, 1);
    } else if (code == "P") {
        entry.Set(1, "");
    }
    return entry;
}

// Each index is the field's place in the entry, counting the code as 0. The Subject indexes must
// agree with SubjectField in layout_file.cpp, which finds the same ids in the raw text.
std::vector<FieldSpec> EntryFields(const Entry& entry, bool advanced)
{
    const std::string code = ToLower(Trim(entry.Code()));
    if (!advanced) {
        if (code == "s")
            return {{1, FieldType::Subject, "Subject"}, {2, FieldType::Number, "Lines"}};
        if (code == "g")
            return {{1, FieldType::Subject, "Subject"}, {2, FieldType::Template, "Grid"}};
        if (code == "<" || code == ">")
            return {{1, FieldType::Subject, "Subject"}, {2, FieldType::Text, "Text"}};
        if (code == "f")
            return {{1, FieldType::Number, "Front page (1 to 3)"}};
        if (code == "p")
            return {{1, FieldType::Settings, "Page settings"}};
        // A page break, or a code not known here, has nothing to edit.
        return {};
    }
    switch (entry.Int(0)) {
    case page::kTitle:
    case page::kSubTitle:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Subject, "Subject"}, {3, FieldType::Number, "Most height"}};
    case page::kHeader:
        return {{1, FieldType::Settings, "Page settings"}};
    case page::kSubjectStart:
    case page::kSubjectEnd:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Subject, "Subject"}};
    case page::kReport:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Subject, "Subject"},
                {3, FieldType::Lines, "Least height"}, {4, FieldType::Lines, "Most height"},
                {5, FieldType::Text, "Starting text"}, {6, FieldType::Number, "Least words"},
                {7, FieldType::Number, "Most words"}};
    case page::kPreText:
    case page::kPostText:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Text, "Text"}, {3, FieldType::Subject, "Subject"},
                {4, FieldType::Lines, "Least height"}, {5, FieldType::Lines, "Most height"}};
    case page::kCustomSurface:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Number, "Height"}, {3, FieldType::Commands, "Commands"}};
    case page::kGrid:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Subject, "Subject"}, {3, FieldType::Number, "Height"},
                {4, FieldType::Grid, "Grid"}, {5, FieldType::Cells, "Cells"}};
    case page::kColumns:
        return {{1, FieldType::Number, "Gap"}, {2, FieldType::Text, "Widths"}};
    case page::kGrades:
        return {{1, FieldType::Box, "Box"}, {2, FieldType::Subject, "Subject"}, {3, FieldType::Text, "Scales"},
                {4, FieldType::Number, "Laid out across (1) or a row each (0)"}};
    default:
        return {};
    }
}

// Reads what FormatGridSettings writes, by position. A missing or empty value takes its
// GridSettings default, so empty text gives a default grid and a shorter list is accepted.
GridSettings ParseGridSettings(std::string_view text)
{
    GridSettings s;
    std::vector<std::string> f;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        f.emplace_back(Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    auto number = [&](size_t i, int32_t fallback) {
        return i < f.size() && !f[i].empty() ? int32_t(page::ParseNumber(f[i])) : fallback;
    };
    // Undoes the swap made on writing: "0000FF" is red in the stored order and comes back as
    // 0xFF0000. Text with no hexadecimal digits reads as 0, black.
    auto colour = [&](size_t i, uint32_t fallback) {
        if (i >= f.size() || f[i].empty())
            return fallback;
        const uint32_t bgr = uint32_t(std::strtoul(f[i].c_str(), nullptr, 16));
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    };
    const GridSettings d;
    // Kept within 0 to 4 so that it can index the five names from GridStyleNames.
    s.style = std::clamp(number(0, d.style), 0, 4);
    s.columns = number(1, d.columns);
    s.rows = number(2, d.rows);
    s.outerGap = number(3, d.outerGap);
    s.innerGap = number(4, d.innerGap);
    s.lineWidth = number(5, d.lineWidth);
    s.lineColour = colour(6, d.lineColour);
    s.headingsColour = colour(7, d.headingsColour);
    s.cellsColour = colour(8, d.cellsColour);
    s.fitPictures = number(9, 0) != 0;
    return s;
}

// The position in the list is the style number, so the order matters, and a new style also needs
// the limit in ParseGridSettings raised.
std::vector<std::string> GridStyleNames()
{
    return {"Plain", "Heading row", "Heading column", "Heading row and column", "No lines"};
}

const std::vector<std::string>& SurfaceHelpLines()
{
    static const std::vector<std::string> kLines = {
        "One command per line, drawn from the last line up:",
        "text x,y,justify,font,size,attributes,colour:words",
        "textbox x,y,width,height,justify,font:words",
        "logo x,y,width,height",
        "portrait x,y,width,height",
        "classphoto x,y,width,height",
        "image x,y,width,height:picture name",
        "box x,y,width,height,red,green,blue,alpha,line width,line red,line green,line blue,line alpha",
        "circle x,y,radius,red,green,blue,alpha,line width,line red,line green,line blue,line alpha",
        "frame x,y,width,height,thickness,red,green,blue",
    };
    return kLines;
}

// When this returns false, x and y are left as they were.
bool SurfaceCommandXY(std::string_view commands, int line, int32_t& x, int32_t& y)
{
    const std::vector<std::string> lines = SplitLines(commands);
    CommandLine command;
    // The order of these tests matters: the line must exist before it is parsed, and two arguments
    // must be there before either is looked at.
    if (line < 0 || size_t(line) >= lines.size() || !ParseCommand(lines[size_t(line)], command)
        || !Positioned(command.word) || command.args.size() < 2 || !IsNumber(command.args[0])
        || !IsNumber(command.args[1]))
        return false;
    x = int32_t(page::ParseNumber(command.args[0]));
    y = int32_t(page::ParseNumber(command.args[1]));
    return true;
}

// Moving "logo 10,20,50,50" to 15, 25 gives "logo 15,25,50,50"; later arguments, words and indent
// are kept. If the line has no positioned command, the text comes back untouched. Otherwise the
// line breaks throughout become CR LF.
std::string MoveSurfaceCommand(std::string_view commands, int line, int32_t x, int32_t y)
{
    std::vector<std::string> lines = SplitLines(commands);
    CommandLine command;
    if (line < 0 || size_t(line) >= lines.size() || !ParseCommand(lines[size_t(line)], command)
        || !Positioned(command.word))
        return std::string(commands);
    // A command still being typed may lack a position, so "logo" alone becomes "logo 15,25".
    // Unlike SurfaceCommandXY, this doesn't need the old values to be numbers.
    if (command.args.size() < 2)
        command.args.resize(2);
    command.args[0] = std::to_string(x);
    command.args[1] = std::to_string(y);
    std::string rebuilt = command.lead;
    rebuilt += command.word;
    rebuilt += ' ';
    for (size_t i = 0; i < command.args.size(); i++) {
        if (i > 0)
            rebuilt += ',';
        rebuilt += command.args[i];
    }
    // The colon goes back even when nothing followed it, as hasWords is kept apart from the words.
    if (command.hasWords) {
        rebuilt += ':';
        rebuilt += command.words;
    }
    lines[size_t(line)] = std::move(rebuilt);
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}

// Goes by how the message begins, letter case included, so rewording a success message means
// changing this list too. The blank after "Hid " keeps words such as "Hidden" from matching.
bool IsGoodLayoutMessage(std::string_view message)
{
    // What went as asked, and work under way: not failures.
    static constexpr std::string_view kGood[] = {"Imported", "Replaced", "Exported", "Hid ", "Showed ", "Adding ",
                                                 "Saved "};
    for (std::string_view prefix : kGood)
        if (message.starts_with(prefix))
            return true;
    return false;
}

} // namespace qv::layout

namespace qv::layout {

// The position in the result is the part's number and the value is the entry's index. If entries
// 0, 2 and 3 make parts, the result is 0, 2, 3, and part 1 leads back to entry 2.
std::vector<int> PartEntries(const std::vector<Entry>& entries)
{
    std::vector<int> out;
    for (size_t i = 0; i < entries.size(); i++) {
        page::Part part;
        if (EntryToPart(entries[i], part))
            out.push_back(int(i));
    }
    return out;
}

} // namespace qv::layout
