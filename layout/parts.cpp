/*
 * Reads and writes the fields of layout entries and turns a section list into page parts. An Entry
 * is a row of strings; in the entries NewPart makes, field 0 holds the kind, which decides what
 * the other fields mean. LayoutParts parses an advanced list directly and expands a normal one
 * with the subjects, then converts both the same way. LockedParts relies on the order of those
 * parts, because a Title governs what follows it.
 */
#include "layout/parts.h"

#include <algorithm>
#include <limits>

#include "core/base64.h"
#include "core/text.h"
#include "layout/section_list.h"
#include "server/records.h"
#include "server/subjects.h"

namespace qv::layout {

void Entry::Set(size_t index, std::string_view value)
{
    // Skipped fields come out empty: setting index 3 on an empty entry makes four fields.
    if (fields.size() <= index)
        fields.resize(index + 1);
    std::string& field = fields[index];
    field.assign(value);
    // A comma or colon left in a value would split the entry when the list is read back, so
    // separators become spaces.
    for (char& c : field)
        if (c == ',' || c == ':' || c == '\r' || c == '\n')
            c = ' ';
}

void Entry::SetInt(size_t index, int64_t value)
{
    Set(index, std::to_string(value));
}

void Entry::SetText(size_t index, std::string_view text)
{
    // Encoding lets the text keep the commas, colons and line breaks that Set would replace;
    // Text() decodes it.
    Set(index, text.empty() ? std::string() : Base64Url(text));
}

std::string Entry::Field(size_t index) const
{
    return index < fields.size() ? fields[index] : std::string();
}

// A missing field or one without digits gives 0. Reading stops at the first non-digit, so "12mm"
// gives 12.
int32_t Entry::Int(size_t index) const
{
    std::string text = Trim(Field(index));
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The cap is one above the int32_t maximum so that the minimum can still be reached:
    // "-2147483648" reads exactly, while "99999999999" stops at 2147483648 and is clamped to
    // 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string Entry::Text(size_t index) const
{
    std::string text;
    if (!Base64Decode(Field(index), text))
        return {};
    return text;
}

// The place of a value depends on the kind: the subject is field 2 of a Report but field 3 of a
// PreText. Empty fields are set as well, to hold their place in the row. Kinds without a box or
// subject ignore those arguments, and a kind not listed gets only field 0.
Entry NewPart(int32_t kind, int32_t box, int32_t subject)
{
    Entry entry;
    entry.SetInt(0, kind);
    switch (kind) {
    case page::kTitle:
    case page::kSubTitle:
    case page::kSubjectStart:
    case page::kSubjectEnd:
        entry.SetInt(1, box);
        entry.SetInt(2, subject);
        break;
    case page::kHeader:
        entry.Set(1, "");
        break;
    case page::kReport: // box, subject, min and max height, text, min and max words
        entry.SetInt(1, box);
        entry.SetInt(2, subject);
        entry.SetInt(3, -3);
        entry.SetInt(4, 0);
        entry.Set(5, "");
        entry.SetInt(6, 0);
        entry.SetInt(7, 0);
        break;
    case page::kPreText:
    case page::kPostText: // box, text, subject, min and max height
        entry.SetInt(1, box);
        entry.Set(2, "");
        entry.SetInt(3, subject);
        entry.SetInt(4, 0);
        entry.SetInt(5, 0);
        break;
    case page::kCustomSurface: // box, height, commands
        entry.SetInt(1, box);
        entry.SetInt(2, 2500);
        entry.Set(3, "");
        break;
    case page::kGrid: // box, subject, height, settings, cells
        entry.SetInt(1, box);
        entry.SetInt(2, subject);
        entry.SetInt(3, 0);
        entry.Set(4, "");
        entry.Set(5, "");
        break;
    case page::kColumns: // gap, widths
        entry.SetInt(1, 0);
        entry.Set(2, "");
        break;
    case page::kGrades: // box, subject, scales, laid out
        entry.SetInt(1, box);
        entry.SetInt(2, subject);
        entry.Set(3, "");
        entry.SetInt(4, 0);
        break;
    default: // Footer, Blank line, Page gap, Next column, End of columns
        break;
    }
    return entry;
}

std::vector<page::Part> LayoutParts(std::string_view sectionList, bool advanced,
                                    const std::vector<legacy::Subject>& subjects)
{
    std::vector<Entry> entries = advanced ? ParseEntries(sectionList)
                                          : ExpandNormal(ParseDefinition(sectionList), subjects);
    std::vector<page::Part> parts;
    parts.reserve(entries.size());
    for (const Entry& entry : entries) {
        page::Part part;
        // Entries that give no part are dropped, so an index into the result need not match one
        // into the entries.
        if (!EntryToPart(entry, part))
            continue;
        // The words of a title come from the subjects passed in, not from the entry.
        if (part.kind == page::kTitle || part.kind == page::kSubTitle)
            part.text = legacy::SubjectTitle(subjects, part.subject);
        parts.push_back(std::move(part));
    }
    return parts;
}

std::vector<page::Part> LayoutParts(const legacy::Profile& layout, const std::vector<legacy::Subject>& subjects)
{
    return LayoutParts(layout.sections, layout.advanced != 0, subjects);
}

// Gives one mark per part, in the same order. A Title decides for the parts up to the next Title;
// parts before the first stay unmarked. With subject 5 locked, the list Title 5, Report, SubTitle,
// Grid, Title 6, Report has marks on its first Report and the Grid only.
std::vector<bool> LockedParts(const std::vector<page::Part>& parts, const std::vector<int32_t>& lockedSubjects)
{
    std::vector<bool> marks(parts.size(), false);
    bool locked = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        switch (parts[i].kind) {
        case page::kTitle:
            locked = std::find(lockedSubjects.begin(), lockedSubjects.end(), parts[i].subject) != lockedSubjects.end();
            break;
        case page::kReport:
        case page::kPreText:
        case page::kPostText:
        case page::kGrid:
        case page::kGrades:
            marks[i] = locked;
            break;
        default:
            break;
        }
    }
    return marks;
}

const std::vector<std::string>& FrontPageTemplates()
{
    // These are raw command texts, so an entry has to store them through SetText.
    // NewAdvancedLayout takes the first one, so the order matters and the list must not be empty.
    static const std::vector<std::string> pages = {
        // 1: the school, its logo and a title, the pupil's details in a frame.
        "text c,300,c:[school]\n"
        "logo c,850,,850\n"
        "text c,1450,c,1:End of Year Report\n"
        "frame c,850,1700,1500\n"
        "text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: [teacher]||Date: [report]\n"
        "frame c,2060,1700,640",
        // 2: the same without frames.
        "text c,300,c:[school]\n"
        "logo c,850,,850\n"
        "text c,1450,c,1:End of Year Report\n"
        "text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: [teacher]||Date: [report]",
        // 3: the logo beside the pupil's portrait.
        "text c,300,c:[school]\n"
        "logo 650,850,,700\n"
        "portrait 1450,850,,700\n"
        "text c,1450,c,1:End of Year Report\n"
        "frame c,850,1700,1500\n"
        "text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: [teacher]||Date: [report]\n"
        "frame c,2060,1700,640",
    };
    return pages;
}

} // namespace qv::layout
