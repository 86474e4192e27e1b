/*
 * Turns section-list text into entries and back, expands a normal layout into advanced entries,
 * and reads advanced entries as page parts. Stored text goes through Split and ParseEntries; a
 * normal definition first gives up its box digit in ParseDefinition, and its entries then go
 * through ExpandNormal. The field positions ExpandNormal writes are the ones EntryToPart reads, so
 * changing one side alone misplaces values. Nothing is kept between calls except one constant
 * empty grid template.
 */
#include "layout/section_list.h"

#include <algorithm>

#include "core/base64.h"
#include "core/text.h"
#include "layout/grid.h"
#include "server/records.h"
#include "server/subjects.h"

namespace qv::layout {

namespace {

// Keeps empty pieces, so "a,,b" gives three fields and later fields keep their index; an empty
// text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (;;) {
        size_t at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

std::string Upper(std::string_view code)
{
    std::string text = Trim(code);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// The part kind an advanced entry's code names; -1 for anything but digits.
int32_t KindOf(const Entry& entry)
{
    // "3", " 3" and "03" all name kind 3. The limit of four digits keeps std::stoi in range, so it
    // can't throw; -1 matches no case in EntryToPart and falls to its default.
    std::string code = Trim(entry.Code());
    if (code.empty() || code.size() > 4)
        return -1;
    for (char c : code)
        if (c < '0' || c > '9')
            return -1;
    return int32_t(std::stoi(code));
}

Entry Simple(int32_t kind)
{
    return NewPart(kind, 0, 0);
}

// Closes the current page and opens the next, so a Header must already be open. The new Header
// gets no settings from a P entry.
void PageBreak(std::vector<Entry>& out)
{
    out.push_back(Simple(page::kFooter));
    out.push_back(Simple(page::kPageGap));
    out.push_back(Simple(page::kHeader));
}

// Pre and Post texts carry their text at field 2 and subject at field 3.
Entry Note(int32_t kind, int32_t box, const Entry& source)
{
    // The subject moves from field 1 of the normal entry to field 3 of the advanced one, while the
    // text stays at field 2.
    Entry note = NewPart(kind, box, source.Int(1));
    note.Set(2, source.Field(2)); // already base64url
    return note;
}

} // namespace

std::vector<Entry> ParseEntries(std::string_view text)
{
    std::vector<Entry> entries;
    for (const std::string& piece : Split(text, ':')) {
        std::string trimmed = Trim(piece);
        if (trimmed.empty())
            continue;
        Entry entry;
        // Only the first "*" is the switch. Spaces after it stay in the code field, which is why
        // Upper and KindOf trim.
        if (trimmed[0] == '*') {
            entry.on = false;
            trimmed.erase(0, 1);
        }
        entry.fields = Split(trimmed, ',');
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Nothing is escaped here: the fields must already be free of separators, which Entry's Set sees
// to. An entry that is on but has no fields writes an empty piece, which ParseEntries skips.
std::string JoinEntries(const std::vector<Entry>& entries)
{
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ':';
        if (!entries[i].on)
            text += '*';
        for (size_t f = 0; f < entries[i].fields.size(); ++f) {
            if (f > 0)
                text += ',';
            text += entries[i].fields[f];
        }
    }
    return text;
}

// "2S,5,4:*B" gives box 2, an S entry with fields 5 and 4, and a switched-off B. A first character
// that isn't a digit is still consumed and leaves the box at 0.
NormalLayout ParseDefinition(std::string_view text)
{
    NormalLayout layout;
    if (text.empty())
        return layout;
    // The first character is always the box style, whatever it holds.
    if (text[0] >= '0' && text[0] <= '9')
        layout.box = text[0] - '0';
    layout.entries = ParseEntries(text.substr(1));
    return layout;
}

std::string FormatDefinition(const NormalLayout& layout)
{
    std::string out = JoinEntries(layout.entries);
    // Clamped so the box stays the single character ParseDefinition takes off: 12 is written as
    // "9".
    out.insert(out.begin(), char('0' + std::clamp(layout.box, 0, 9)));
    return out;
}

std::vector<Entry> ExpandNormal(const NormalLayout& layout, const std::vector<legacy::Subject>& subjects)
{
    // Switched-off entries are dropped first, so they can't come between a text and its subject
    // below. The pointers stay valid because layout isn't changed here.
    std::vector<const Entry*> list;
    for (const Entry& entry : layout.entries)
        if (entry.on)
            list.push_back(&entry);
    const size_t n = list.size();
    std::vector<std::string> codes(n);
    for (size_t i = 0; i < n; ++i)
        codes[i] = Upper(list[i]->Code());
    auto isSubjectEntry = [&](size_t i) { return codes[i] == "S" || codes[i] == "G"; };

    // A "<" belongs to the next S or G of its subject, a ">" to the one before,
    // looking past neighbours of the same sort for the same subject.
    std::vector<std::vector<size_t>> pres(n), posts(n);
    std::vector<bool> attached(n, false);
    // With <,5,a then <,5,b then S,5,4, both texts scan forward to index 2 and pres[2] holds 0 and
    // 1, in list order. A text for another subject in between ends the scan and leaves the earlier
    // one unattached.
    for (size_t i = 0; i < n; ++i) {
        int32_t subject = list[i]->Int(1);
        if (codes[i] == "<") {
            size_t j = i + 1;
            while (j < n && codes[j] == "<" && list[j]->Int(1) == subject)
                ++j;
            if (j < n && isSubjectEntry(j) && list[j]->Int(1) == subject) {
                pres[j].push_back(i);
                attached[i] = true;
            }
        } else if (codes[i] == ">") {
            size_t j = i;
            while (j > 0 && codes[j - 1] == ">" && list[j - 1]->Int(1) == subject)
                --j;
            if (j > 0 && isSubjectEntry(j - 1) && list[j - 1]->Int(1) == subject) {
                posts[j - 1].push_back(i);
                attached[i] = true;
            }
        }
    }

    const int32_t box = layout.box;
    std::vector<Entry> out;
    out.push_back(Simple(page::kHeader));
    bool settingsTaken = false;
    for (size_t i = 0; i < n; ++i) {
        const Entry& entry = *list[i];
        const std::string& code = codes[i];
        if (code == "P") {
            // The first P wins, even with an empty field, and goes to the very first Header, so
            // out must start with that Header. The field is copied raw because it's already
            // encoded.
            if (!settingsTaken)
                out.front().Set(1, entry.Field(1));
            settingsTaken = true;
        } else if (code == "F") {
            const auto& pages = FrontPageTemplates();
            int32_t number = std::clamp(entry.Int(1), 1, int32_t(pages.size()));
            Entry surface = NewPart(page::kCustomSurface, 0, 0);
            surface.SetText(3, pages[size_t(number - 1)]);
            out.push_back(std::move(surface));
            PageBreak(out);
        } else if (code == "B") {
            PageBreak(out);
        } else if (code == "S" || code == "G") {
            int32_t subject = entry.Int(1);
            out.push_back(NewPart(page::kSubjectStart, box, subject));
            out.push_back(NewPart(page::kTitle, box, subject));
            for (size_t pre : pres[i])
                out.push_back(Note(page::kPreText, box, *list[pre]));
            if (code == "S") {
                Entry report = NewPart(page::kReport, box, subject);
                int32_t lines = entry.Int(2);
                // Negative means lines: S,5,4 stores -4, which EntryToPart hands on as minHeight.
                // A missing, zero or negative count gives 3 lines.
                report.SetInt(3, -(lines > 0 ? lines : 3));
                out.push_back(std::move(report));
            } else {
                // G,5,2 takes the second template. A missing number, 0 or one past the end falls
                // back to a search by the subject's title, then to the empty grid.
                const GridTemplate* grid = nullptr;
                int32_t number = entry.Int(2);
                if (number >= 1 && size_t(number) <= GridTemplates().size())
                    grid = &GridTemplates()[size_t(number - 1)];
                else
                    grid = FindGridTemplate(legacy::SubjectTitle(subjects, subject));
                static const GridTemplate empty; // 1 x 1, no cells
                if (!grid)
                    grid = &empty;
                Entry part = NewPart(page::kGrid, box, subject);
                part.SetText(4, FormatGridSettings(TemplateGridSettings(*grid)));
                part.SetText(5, grid->cells);
                out.push_back(std::move(part));
            }
            for (size_t post : posts[i])
                out.push_back(Note(page::kPostText, box, *list[post]));
            out.push_back(NewPart(page::kSubjectEnd, box, subject));
        } else if ((code == "<" || code == ">") && !attached[i]) {
            // An unattached text keeps its own place in the order and gets no box.
            out.push_back(Note(code == "<" ? page::kPreText : page::kPostText, 0, entry));
        }
        // Anything else is a code this version doesn't know: left out.
    }
    out.push_back(Simple(page::kFooter));
    return out;
}

// A switched-off entry leaves part as it was, while an unknown kind leaves it cleared. Missing
// fields read as 0 or empty, so a short entry still makes a part.
bool EntryToPart(const Entry& entry, page::Part& part)
{
    if (!entry.on)
        return false;
    int32_t kind = KindOf(entry);
    part = page::Part{};
    part.kind = kind;
    switch (kind) {
    case page::kTitle:
    case page::kSubTitle:
        part.box = entry.Int(1);
        part.subject = entry.Int(2);
        part.maxHeight = entry.Int(3);
        return true;
    case page::kHeader:
        part.text = entry.Text(1);
        return true;
    case page::kFooter:
    case page::kBlankLine:
    case page::kPageGap:
    case page::kNextColumn:
    case page::kEndOfColumns:
        return true;
    case page::kSubjectStart:
    case page::kSubjectEnd:
        part.box = entry.Int(1);
        part.subject = entry.Int(2);
        return true;
    case page::kReport:
        part.box = entry.Int(1);
        part.subject = entry.Int(2);
        part.minHeight = entry.Int(3);
        part.maxHeight = entry.Int(4);
        part.text = entry.Text(5);
        part.minWords = entry.Int(6);
        part.maxWords = entry.Int(7);
        return true;
    case page::kPreText:
    case page::kPostText:
        // Unlike the other kinds that carry a subject, the text comes before it here, matching
        // Note.
        part.box = entry.Int(1);
        part.text = entry.Text(2);
        part.subject = entry.Int(3);
        part.minHeight = entry.Int(4);
        part.maxHeight = entry.Int(5);
        return true;
    case page::kCustomSurface:
        part.box = entry.Int(1);
        part.height = entry.Int(2);
        part.text = entry.Text(3);
        return true;
    case page::kGrid:
        part.box = entry.Int(1);
        part.subject = entry.Int(2);
        part.height = entry.Int(3);
        part.text2 = entry.Text(4);
        part.text = entry.Text(5);
        return true;
    case page::kColumns:
        part.height = entry.Int(1);
        part.text = entry.Text(2);
        return true;
    case page::kGrades:
        part.box = entry.Int(1);
        part.subject = entry.Int(2);
        part.text = entry.Text(3);
        part.laidOut = entry.Int(4);
        return true;
    default:
        part = page::Part{};
        return false; // 13 and unknown kinds make no part
    }
}

} // namespace qv::layout
