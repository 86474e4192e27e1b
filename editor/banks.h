// Statement banks: plain-text files of ready-written statements for one
// subject, in tabs, levels and headings. One line per entry: a kind letter,
// a TAB and the entry ("T" or "t" a curriculum or general tab, "L" a level
// as name "|" description, "H" a heading, "S" a statement in report markup).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::banks {

struct Item {
    bool heading = false; // an "H" line; else a statement
    std::string text;
};

struct Group { // one level of a tab
    std::string name;
    std::string description;
    std::vector<Item> items;
};

struct Tab {
    std::string name;
    bool general = false; // from a "t" line
    std::vector<Group> groups;
};

struct Bank {
    std::string name; // the display name
    int kind = 0;     // 0 plain, 1 levels, 2 full
    std::vector<Tab> tabs;
};

// The bytes as UTF-8: a UTF-8 or UTF-16 little-endian byte-order mark,
// well-formed UTF-8, else Windows-1252. False only for UTF-16 big-endian.
// The text is always valid UTF-8: what no character stands for (a lone
// surrogate, an overlong form) becomes U+FFFD.
bool DecodeText(std::string_view bytes, std::string& text);

// Replaces the bank's tabs with those of the bytes (name and kind stay);
// false, changing nothing, when the bytes can't be decoded.
bool ParseBank(std::string_view bytes, Bank& bank);

// Display name and kind from a file name without its extension
// ("Welsh Maths _Full-" is "Welsh - Maths", kind 2).
void NameFromFile(std::string_view fileName, Bank& bank);

// A statement as it goes into a section: a level code ("M3 ") dropped,
// "[subject]" filled in, "*" made a bulleted line, and the end spaces of a
// sentence added.
std::string PrepareStatement(std::string_view statement, std::string_view subjectTitle, bool twoSpaces);

} // namespace qv::banks
