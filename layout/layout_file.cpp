/*
 * Reads and writes layout files, and works on the subject ids inside a section list. An exported
 * file carries the subjects its section list refers to, gathered by LayoutSubjects, and
 * RemapLayoutSubjects exchanges those ids for others by a map. Both work on the raw text, split at
 * ":" into entries and at "," into fields, and rely on SubjectField to say which field holds the
 * id. DropFrontPage instead parses the list into entries, cuts the leading ones and writes it out
 * again.
 */
#include "layout/layout_file.h"

#include <algorithm>
#include <cstdlib>

#include "core/key_value.h"
#include "core/text.h"
#include "layout/parts.h"
#include "layout/section_list.h"

namespace qv::layout {

namespace {

// Empty text gives one empty piece, so callers can use the first piece without checking.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Which field of an entry holds its subject id; -1 for an entry that names none.
int SubjectField(std::string_view code, bool advanced)
{
    // A normal code is one letter or sign, with the subject in field 1 for the kinds that have
    // one.
    if (!advanced) {
        if (code.size() != 1)
            return -1;
        const char c = code[0];
        return c == 'S' || c == 's' || c == '<' || c == '>' || c == 'G' || c == 'g' ? 1 : -1;
    }
    // The limit of four digits keeps the number well inside what atoi can return.
    if (!AllDigits(code) || code.size() > 4)
        return -1;
    const int kind = std::atoi(std::string(code).c_str());
    switch (kind) {
    case page::kTitle:
    case page::kSubjectStart:
    case page::kSubTitle:
    case page::kReport:
    case page::kSubjectEnd:
    case page::kGrid:
    case page::kGrades:
        return 2;
    default:
        break;
    }
    // In these two the text comes first, in field 2, which moves the subject to field 3.
    if (kind == page::kPreText || kind == page::kPostText)
        return 3;
    return -1;
}

// The entry list of a section list: a normal layout's box digit set aside.
std::string_view EntryList(std::string_view sectionList, bool advanced, std::string_view& boxes)
{
    boxes = {};
    if (advanced || sectionList.empty())
        return sectionList;
    boxes = sectionList.substr(0, 1);
    return sectionList.substr(1);
}

// A leading "*" is set aside only to tell the kind. RemapLayoutSubjects still writes it back, as
// the code field itself isn't changed.
std::string CodeOf(const std::string& field)
{
    return field.empty() || field[0] != '*' ? field : field.substr(1);
}

// Text that doesn't start with a number gives 0, which LayoutSubjects passes over.
int32_t ReadId(const std::string& field)
{
    return int32_t(std::strtol(Trim(field).c_str(), nullptr, 10));
}

} // namespace

// The format is checked before out is touched, so a refused file leaves it as it was and sets only
// error.
bool ReadLayoutFile(const std::string& text, LayoutFile& out, std::string& error)
{
    KeyValueFile file;
    file.Parse(text);
    const std::string format = file.Get("format");
    if (format.empty()) {
        error = "That isn't a layout file.";
        return false;
    }
    if (format != "1") {
        error = "That layout file was made by a newer version of the program.";
        return false;
    }
    out = LayoutFile{};
    out.name = file.Get("name");
    out.advanced = file.GetInt("advanced", 0) != 0;
    out.landscape = file.GetInt("landscape", 0) != 0;
    out.sectionList = file.Get("sectionlist");
    for (const std::string& line : file.GetAll("subject")) {
        const std::vector<std::string> fields = Split(line, '|');
        legacy::Subject subject;
        subject.id = ReadId(fields[0]);
        // Only the id is needed; a line without a name or bank gives them empty.
        subject.name = fields.size() > 1 ? fields[1] : std::string();
        subject.bank = fields.size() > 2 ? fields[2] : std::string();
        out.subjects.push_back(subject);
    }
    return true;
}

std::string WriteLayoutFile(const LayoutFile& layout)
{
    KeyValueFile file;
    file.Set("format", "1");
    file.Set("name", layout.name);
    file.Set("advanced", layout.advanced ? "1" : "0");
    file.Set("landscape", layout.landscape ? "1" : "0");
    std::vector<std::string> subjects;
    for (const legacy::Subject& s : layout.subjects) {
        std::string line = std::to_string(s.id);
        line += '|';
        line += s.name;
        line += '|';
        line += s.bank;
        subjects.push_back(std::move(line));
    }
    file.SetAll("subject", subjects);
    file.Set("sectionlist", layout.sectionList);
    // Layout files travel between schools' Windows computers: CR LF line ends.
    std::string text;
    for (char c : file.Text()) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

// Subjects go in the order the layout first uses them. An id with no matching record is left out
// of the subject list but stays in the section list.
LayoutFile LayoutFileFor(const legacy::Profile& layout, const std::vector<legacy::Subject>& subjects)
{
    LayoutFile file;
    file.name = layout.name;
    file.advanced = layout.advanced != 0;
    file.landscape = layout.orientation != 0;
    file.sectionList = layout.sections;
    for (int32_t id : LayoutSubjects(layout.sections, file.advanced)) {
        // Searched from the back, so where two records share an id the later one is used.
        auto found = std::find_if(subjects.rbegin(), subjects.rend(), [&](const legacy::Subject& s) { return s.id == id; });
        if (found != subjects.rend())
            file.subjects.push_back(*found);
    }
    return file;
}

// Ids come in order of first use, without repeats or 0. Negative ids are kept.
std::vector<int32_t> LayoutSubjects(std::string_view sectionList, bool advanced)
{
    std::string_view boxes;
    std::vector<int32_t> ids;
    for (const std::string& piece : Split(EntryList(sectionList, advanced, boxes), ':')) {
        const std::vector<std::string> fields = Split(Trim(piece), ',');
        const int at = SubjectField(CodeOf(fields[0]), advanced);
        if (at < 0 || size_t(at) >= fields.size())
            continue;
        const int32_t id = ReadId(fields[size_t(at)]);
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// Finds the first entry with subject content, then goes back to the Header or page break that
// starts its page and drops what comes before. With no such entry, or no start before it, the list
// is returned as given.
std::string DropFrontPage(std::string_view sectionList, bool advanced)
{
    if (advanced) {
        std::vector<Entry> entries = ParseEntries(sectionList);
        size_t first = entries.size();
        for (size_t i = 0; i < entries.size() && first == entries.size(); i++) {
            const int32_t kind = entries[i].Int(0);
            if (AllDigits(Trim(entries[i].Code()))
                && (kind == page::kTitle || kind == page::kSubjectStart || kind == page::kReport || kind == page::kGrid))
                first = i;
        }
        // Stops just after the nearest Header before the content. In Header, Pre text, Header,
        // Title, first is 3 and header stops at 3, then drops to 2, so the last two entries are
        // kept.
        size_t header = first;
        while (header > 0 && !(AllDigits(Trim(entries[header - 1].Code())) && entries[header - 1].Int(0) == page::kHeader))
            header--;
        if (header == 0 || first == entries.size())
            return std::string(sectionList);
        header--; // the Header itself stays
        // Only the first Header's text holds the layout's page settings.
        size_t settings = 0;
        while (settings < header && !(AllDigits(Trim(entries[settings].Code())) && entries[settings].Int(0) == page::kHeader))
            settings++;
        // Copied before the erase below, which removes the first Header, and only if the Header
        // that stays has no settings of its own.
        if (settings < header && entries[header].Field(1).empty())
            entries[header].Set(1, entries[settings].Field(1));
        entries.erase(entries.begin(), entries.begin() + ptrdiff_t(header));
        return JoinEntries(entries);
    }
    NormalLayout layout = ParseDefinition(sectionList);
    size_t first = layout.entries.size();
    for (size_t i = 0; i < layout.entries.size() && first == layout.entries.size(); i++)
        if (SubjectField(layout.entries[i].Code(), false) >= 0)
            first = i;
    // Stops just after the page break, so the break goes too and the layout doesn't start with a
    // blank page.
    size_t pageBreak = first;
    while (pageBreak > 0 && ToLower(Trim(layout.entries[pageBreak - 1].Code())) != "b")
        pageBreak--;
    if (pageBreak == 0 || first == layout.entries.size())
        return std::string(sectionList);
    // Page settings entries are kept wherever they stand: F, P, B, S becomes P, S.
    std::vector<Entry> kept;
    for (size_t i = 0; i < layout.entries.size(); i++)
        if (i >= pageBreak || ToLower(Trim(layout.entries[i].Code())) == "p")
            kept.push_back(layout.entries[i]);
    layout.entries = std::move(kept);
    return FormatDefinition(layout);
}

} // namespace qv::layout

namespace qv::legacy {

// With 5 mapped to 12, the normal list "1S,5,3:B" becomes "1S,12,3:B". The leading box digit is
// put back first, and entries that name no subject are copied exactly, spaces included.
std::string RemapLayoutSubjects(std::string_view sectionList, bool advanced,
                                const std::map<int32_t, int32_t>& subjectIds)
{
    std::string_view boxes;
    const std::string_view list = layout::EntryList(sectionList, advanced, boxes);
    std::string out(boxes);
    bool firstEntry = true;
    for (const std::string& piece : layout::Split(list, ':')) {
        if (!firstEntry)
            out += ':';
        firstEntry = false;
        std::vector<std::string> fields = layout::Split(Trim(piece), ',');
        const int at = layout::SubjectField(layout::CodeOf(fields[0]), advanced);
        if (at < 0 || size_t(at) >= fields.size()) {
            out += piece;
            continue;
        }
        const int32_t id = layout::ReadId(fields[size_t(at)]);
        // Negative ids pass through unchanged, even if the map has them. Other ids missing from
        // the map become 0, so that none is left pointing at an unrelated subject.
        int32_t mapped = id < 0 ? id : 0;
        if (auto found = subjectIds.find(id); found != subjectIds.end() && id >= 0)
            mapped = found->second;
        fields[size_t(at)] = std::to_string(mapped);
        for (size_t i = 0; i < fields.size(); i++) {
            if (i > 0)
                out += ',';
            out += fields[i];
        }
    }
    return out;
}

} // namespace qv::legacy
