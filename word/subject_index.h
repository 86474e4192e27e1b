// What the layout builder needs to tell which school subject a heading
// names: a normalised form of names, the index of the school's subjects with
// common school synonyms, the builder's starting page geometry, and the
// wrapping of text into lines of a custom surface.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/records.h"
#include "word/word_document.h"

namespace qv::wordlayout {

// ASCII letters and digits lower-cased and bytes from 0x80 kept, runs
// between other bytes joined by one space, "&" read as "and":
// "Design & Technology" gives "design and technology", "R.E." gives "r e".
std::string Normalize(std::string_view name);

struct SubjectIndex {
    struct Entry {
        std::string key; // a normalised name
        int id = 0;      // the school subject's number
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries; // the first with an equal key wins

    // The school's subjects, then the synonyms of those found.
    static SubjectIndex Make(const std::vector<legacy::Subject>& subjects);
    // The subject a heading or label names ("Maths comments", "Science:"), 0 for none.
    int LookupSubject(std::string_view text) const;
    // The id of the first entry with exactly this key, 0 for none.
    int Find(std::string_view key) const;
};

// The page as the layout builder starts on it.
struct PageGeometry {
    int pageWidth = 0;
    int leftMargin = 0;
    int textWidth = 0; // between the margins, at least 400

    static PageGeometry From(const WordDocument& document);
    bool operator==(const PageGeometry&) const = default;
};

// The text cut into lines of at most width visible characters (at least 8),
// at spaces; a markup token such as "[forename]" counts as 6, a longer word
// stands alone, every "\n" starts a line.
std::vector<std::string> WrapText(std::string_view text, int width);

} // namespace qv::wordlayout
