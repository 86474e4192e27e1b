/*
 * Matches the wording of a heading to a school subject and breaks text into lines for the layout
 * builder. Make stores subject names in the form Normalize gives, and LookupSubject brings a
 * heading into the same form, so the two can be compared byte for byte. The order of the entries
 * is the order of preference: Find stops at the first equal key, and synonyms are appended last.
 */
#include "word/subject_index.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.h"
#include "server/subjects.h"

namespace qv::wordlayout {

std::string Normalize(std::string_view name)
{
    std::string out;
    bool gap = false; // a separator came since the last kept byte
    for (char ch : name) {
        const unsigned char c = (unsigned char)ch;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) {
            // The space is written only once a kept byte follows, so separators at the start
            // vanish and a run of them gives one space.
            if (gap && !out.empty()) out += ' ';
            out += ch;
            gap = false;
        } else if (c >= 'A' && c <= 'Z') {
            if (gap && !out.empty()) out += ' ';
            out += (char)(c - 'A' + 'a');
            gap = false;
        } else {
            // "D&T" becomes "d", then "d and", and the gap set here puts a space before the "t":
            // "d and t", which is a known synonym.
            if (c == '&') out += out.empty() ? "and" : " and";
            gap = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

namespace {

// Common school names for a subject, alias first, and the name they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kSynonyms{{
    {"maths", "mathematics"},
    {"math", "mathematics"},
    {"numeracy", "mathematics"},
    {"pe", "physical education"},
    {"re", "religious education"},
    {"rs", "religious education"},
    {"dt", "design and technology"},
    {"d and t", "design and technology"},
    {"ict", "information and communication technology"},
    {"computing", "information and communication technology"},
    {"literacy", "english"},
    {"mfl", "languages"},
    {"pshe", "pshe and citizenship"},
    {"science and technology", "science"},
}};

// Each begins with a space, so only a whole last word is cut off. They are in normalised form,
// since they are compared with a normalised key.
constexpr std::array<std::string_view, 4> kSuffixes{" comments", " comment", " report", " progress"};

} // namespace

SubjectIndex SubjectIndex::Make(const std::vector<legacy::Subject>& subjects)
{
    SubjectIndex index;
    // The school's own subjects before the built-in areas of the same name.
    for (const legacy::Subject* subject : legacy::SubjectsByPreference(subjects)) {
        std::string_view name = subject->name;
        // Names marked with "!" get no entry, so no heading can find them.
        if (name.starts_with('!')) continue;
        // "Art > Drawing": an area and its aspect; the aspect is the subject.
        if (size_t arrow = name.rfind('>'); arrow != std::string_view::npos) name = name.substr(arrow + 1);
        if (name.empty() || name.starts_with(';')) continue;
        index.entries.push_back({Normalize(name), subject->id});
    }
    // Appended after the school's own, so a subject the school itself calls
    // "Maths" wins over the synonym.
    for (const auto& [alias, canonical] : kSynonyms) {
        // The count is taken before the loop, as the loop appends to the list it walks. An alias
        // gets one entry for each subject with the full name, in the same order, so the preferred
        // one is still found first.
        const size_t count = index.entries.size();
        for (size_t i = 0; i < count; i++)
            if (index.entries[i].key == canonical) index.entries.push_back({std::string(alias), index.entries[i].id});
    }
    return index;
}

int SubjectIndex::Find(std::string_view key) const
{
    for (const Entry& entry : entries)
        if (entry.key == key) return entry.id;
    return 0;
}

int SubjectIndex::LookupSubject(std::string_view text) const
{
    // "Maths comments" is tried as "maths" first. If the shortened name is no subject, the search
    // goes on to the full key, so a subject whose own name ends in "report" can still be found.
    const std::string key = Normalize(text);
    for (std::string_view suffix : kSuffixes) {
        if (key.size() > suffix.size() && key.ends_with(suffix))
            if (int id = Find(std::string_view(key).substr(0, key.size() - suffix.size()))) return id;
    }
    return Find(key);
}

PageGeometry PageGeometry::From(const WordDocument& document)
{
    PageGeometry g;
    g.pageWidth = document.pageWidth;
    g.leftMargin = document.marginLeft;
    g.textWidth = std::max(400, document.pageWidth - document.marginRight - document.marginLeft);
    return g;
}

// Characters as the page shows them: a markup token is drawn as about six.
static int VisibleLength(std::string_view word)
{
    int length = 0;
    for (size_t i = 0; i < word.size(); i++) {
        if (word[i] == '[') {
            size_t close = word.find(']', i + 1);
            if (close != std::string_view::npos) {
                length += 6;
                // Jumps to the closing bracket, and the loop's step moves past it. A "[" that is
                // never closed counts as a normal character.
                i = close;
                continue;
            }
        }
        // UTF-8 continuation bytes aren't counted, so "é" has length 1.
        if (((unsigned char)word[i] & 0xC0) != 0x80) length++;
    }
    return length;
}

std::vector<std::string> WrapText(std::string_view text, int width)
{
    width = std::max(width, 8);
    std::vector<std::string> lines;
    for (std::string_view source : SplitAt(text, '\n')) {
        std::string line;
        int length = 0;
        for (std::string_view word : SplitAt(source, ' ')) {
            const int w = VisibleLength(word);
            if (line.empty()) {
                line = word;
                length = w;
            } else if (length + 1 + w > width) {
                lines.push_back(std::move(line));
                line = word;
                length = w;
            } else {
                line += ' ';
                line += word;
                length += 1 + w;
            }
        }
        // Also reached with an empty line, so blank lines in the source stay.
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace qv::wordlayout
