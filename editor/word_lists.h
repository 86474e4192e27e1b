// Word lists of the spelling dictionary and the teacher's own words: one
// word a line (CR or LF), blanks trimmed, "#" starting a comment line.
#pragma once
#include <set>
#include <string>
#include <string_view>

namespace qv::spelling {

struct WordSet {
    std::set<std::string> words; // exact, case kept
};

// Adds the text's entries to the set; a UTF-8 byte-order mark is skipped.
void LoadWordList(WordSet& set, std::string_view text);
// The own-words text: the words in byte order joined by CR.
std::string JoinWords(const WordSet& set);

// Known to the dictionary or to the own words (which may be absent), as
// written or lower-cased.
bool IsKnownWord(std::string_view word, const WordSet& dictionary, const WordSet* ownWords);
// The word the text starts with: letters, ' - _ ` and the two-byte Latin
// letters, less one trailing apostrophe; "" when it starts with none.
std::string LeadingWord(std::string_view text);

} // namespace qv::spelling
