// What the report page's edit, pronoun and grade menus offer, as data and
// pure rules: the symbols, bullets, faces and colours to insert, clearing
// formatting codes, the lines that become favourites, the grade scales as
// the menu lists them and the pronoun menu's modes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/grades.h"

namespace qv::editor {

// A submenu of characters to insert, each shown as itself.
struct SymbolGroup {
    const char* name;
    std::vector<uint32_t> codePoints;
};
const std::vector<SymbolGroup>& SymbolGroups();
// The code point as UTF-8.
std::string Utf8Of(uint32_t codePoint);

// The "Bullet" submenu's labels; item i inserts "[bullet,i]".
const std::vector<const char*>& BulletNames();
// A label and the code it inserts.
struct InsertItem {
    std::string label;
    std::string code;
};
// The five faces, then the four ticks, then the four crosses.
std::vector<InsertItem> FaceItems();
std::vector<InsertItem> TickItems();
std::vector<InsertItem> CrossItems();

// The markup colours the edit menu wraps a selection in, in menu order.
const std::vector<const char*>& ColourNames();
// "red" -> "Red".
std::string Capitalised(std::string_view word);
// A formatting code's opening or closing tag: "[red]", "[/red]".
std::string FormatTag(std::string_view name, bool closing);
// The text without the bold, italic, underline, strike-through and colour
// codes, opening or closing, written in lower case (capitals stay).
std::string WithoutFormatting(std::string_view text);

// A selection as favourites: one for each line that isn't blank, trimmed.
std::vector<std::string> FavouriteLines(std::string_view text);

// A grade scale as the Grades submenu lists it.
struct GradeMenuScale {
    int scale = 0;              // the scale's index, from 0
    std::string name;           // shown: without a leading ";", else "Grade N"
    bool typed = false;         // a "$" pattern: the grade is typed
    std::vector<std::string> choices; // a list scale's values, as written
    std::string value;          // the section's field for the scale
};
// The scales that are on and have values, with the section's grade text.
std::vector<GradeMenuScale> GradeMenuScales(const std::vector<GradeScale>& scales, std::string_view grade);
// The k-th comma field of a grade text, "" past its end.
std::string GradeField(std::string_view grade, int k);

// A pronoun code's mode: 1 forced pronoun ("="), 2 forced name ("*"), else 0.
int PronounMode(std::string_view code);
// The possessive switch's label for a his/her or his/hers code.
std::string PossessiveSwitchLabel(std::string_view code);

} // namespace qv::editor
