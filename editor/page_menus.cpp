/*
 * Supplies the menus' tables and the small text rules behind them, with no state that changes
 * between calls. The symbol, bullet and colour tables are built on first use and handed out by
 * reference, while the face, tick and cross lists are made anew on each call by one numbering
 * helper. FormatTag spells the tags that WithoutFormatting looks for, and GradeMenuScales uses
 * GradeField to pair a scale with its part of the section's grade text.
 */
#include "editor/page_menus.h"

#include "core/text.h"

namespace qv::editor {

const std::vector<SymbolGroup>& SymbolGroups()
{
    static const std::vector<SymbolGroup> groups = {
        {"Grave", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},
        {"Acute", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},
        {"Circumflex", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},
        {"Tilde", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},
        {"Umlaut", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},
        {"Foreign", {0xA1, 0xBF, 0xC7, 0xE7, 0xDF, 0xBA, 0xAA, 0xD8, 0xF8, 0xC5, 0xE5, 0xC6, 0xE6, 0xDE, 0xFE, 0xD0,
                        0xF0, 0xAB, 0xBB}},
        {"Currency", {0xA2, 0xA3, 0xA5, 0xA4, 0x20AC}},
        {"Maths", {0xF7, 0xB0, 0xAC, 0xB1, 0xB5, 0xBC, 0xBD, 0xBE, 0xD7}},
        {"Symbols and marks", {0xA9, 0xAE, 0xA7, 0xB6, 0x2022, 0x2013, 0x2014}},
    };
    return groups;
}

// The lead byte's high bits tell how many bytes follow, and each later byte carries six bits under
// 0x80. The euro sign 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C,
// giving E2 82 AC. The value isn't checked, so the caller must pass a real code point.
std::string Utf8Of(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

const std::vector<const char*>& BulletNames()
{
    // A name's place decides the number in its code, so a name added anywhere but at the end
    // renumbers those after it.
    static const std::vector<const char*> names = {"Black, large", "Black, medium", "Black, small", "Blue, large",
        "Blue, medium", "Blue, small", "Red, large", "Red, medium", "Red, small", "Green, large", "Green, medium",
        "Green, small", "Black star", "Blue star", "Red star", "Green star"};
    return names;
}

namespace {

// Numbers count from 1 in the order of names: the third face gets the label "Smile - ok" and the
// code "[smile,3]". Reordering a list therefore changes what its items insert.
std::vector<InsertItem> Numbered(const char* label, const char* code, std::initializer_list<const char*> names)
{
    std::vector<InsertItem> items;
    int n = 1;
    for (const char* name : names) {
        // Built piece by piece: GCC 12 at -O3 takes the concatenations for overlapping copies.
        InsertItem item;
        item.label.reserve(64);
        item.label += label;
        item.label += " - ";
        item.label += name;
        item.code.reserve(32);
        item.code += '[';
        item.code += code;
        item.code += ',';
        item.code += std::to_string(n++);
        item.code += ']';
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

std::vector<InsertItem> FaceItems() { return Numbered("Smile", "smile", {"happy", "pleased", "ok", "unhappy", "upset"}); }
std::vector<InsertItem> TickItems() { return Numbered("Tick", "tick", {"black", "green", "blue", "red"}); }
std::vector<InsertItem> CrossItems() { return Numbered("Cross", "cross", {"black", "green", "blue", "red"}); }

const std::vector<const char*>& ColourNames()
{
    static const std::vector<const char*> names = {"black", "red", "green", "blue", "purple", "pink"};
    return names;
}

std::string Capitalised(std::string_view word)
{
    std::string out(word);
    // Only an ASCII small letter is raised; a word starting with anything else, such as an
    // accented letter, comes back unchanged.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = char(out[0] - 'a' + 'A');
    return out;
}

std::string FormatTag(std::string_view name, bool closing)
{
    // Built piece by piece: GCC 12 at -O3 takes "[" + a temporary for an overlapping copy.
    std::string tag;
    tag.reserve(name.size() + 3);
    tag += '[';
    if (closing)
        tag += '/';
    tag += name;
    tag += ']';
    return tag;
}

std::string WithoutFormatting(std::string_view text)
{
    std::string out(text);
    static const char* const names[] = {"b", "i", "u", "s", "black", "red", "green", "blue", "purple", "pink"};
    for (const char* name : names)
        for (bool closing : {false, true}) {
            const std::string code = FormatTag(name, closing);
            // The search goes on from the place just cleared, because the text after the tag has
            // moved there; stepping past it would miss the second of two adjoining tags.
            for (size_t at = out.find(code); at != std::string::npos; at = out.find(code, at))
                out.erase(at, code.size());
        }
    return out;
}

std::vector<std::string> FavouriteLines(std::string_view text)
{
    std::vector<std::string> lines;
    // Start may equal the size, which gives one last empty line after a final newline or for an
    // empty text; the blank test drops it. The next step puts start past the size and ends the
    // loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Skips k commas, then reads up to the next one. In "A,,B" field 2 starts at byte 3 and is "B",
// while field 1 is empty, so the result doesn't tell an empty field from one past the end.
std::string GradeField(std::string_view grade, int k)
{
    size_t start = 0;
    for (int i = 0; i < k; i++) {
        const size_t comma = grade.find(',', start);
        if (comma == std::string_view::npos)
            return "";
        start = comma + 1;
    }
    const size_t comma = grade.find(',', start);
    return std::string(grade.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
}

std::vector<GradeMenuScale> GradeMenuScales(const std::vector<GradeScale>& scales, std::string_view grade)
{
    std::vector<GradeMenuScale> out;
    // Scales left out still count in k, so the stored index, the "Grade N" name and the grade
    // field all refer to the place in the full list and not in the menu.
    for (size_t k = 0; k < scales.size(); k++) {
        const GradeScale& s = scales[k];
        if (!s.on || Trim(s.values).empty())
            continue;
        GradeMenuScale m;
        m.scale = int(k);
        m.name = !s.name.empty() && s.name[0] == ';' ? s.name.substr(1) : s.name;
        // Tested after the ";" is taken off, so a name of just ";" is numbered as well.
        if (m.name.empty())
            m.name = "Grade " + std::to_string(k + 1);
        m.typed = s.values.find('$') != std::string::npos;
        // A typed scale keeps choices empty. For a list, neither blanks nor empty items are
        // dropped: "A,B," gives "A", "B" and "".
        if (!m.typed)
            for (size_t start = 0;;) {
                const size_t comma = s.values.find(',', start);
                m.choices.push_back(s.values.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        m.value = GradeField(grade, int(k));
        out.push_back(std::move(m));
    }
    return out;
}

// The mode is read from the second character, so the code must come with its opening bracket:
// "[=he/she]" gives 1 and "[*he/she]" gives 2.
int PronounMode(std::string_view code)
{
    if (code.size() < 2)
        return 0;
    return code[1] == '=' ? 1 : code[1] == '*' ? 2 : 0;
}

// The label names the form to switch to, not the present one: a code holding "hers" is offered
// "His/Her". The test would match "herself" too, so only his/her and his/hers codes may be passed.
std::string PossessiveSwitchLabel(std::string_view code)
{
    const bool hers = code.find("ers") != std::string_view::npos || code.find("ERS") != std::string_view::npos;
    return hers ? "His/Her (before a noun: \"her book\")" : "His/Hers (on its own: \"it is hers\")";
}

} // namespace qv::editor
