// Word lists of the spelling dictionary and the teacher's own words: one
// word a line (CR or LF), blanks trimmed, "#" starting a comment line; and
// the packed lists of stems and suffixes that the dictionaries download.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qv::spelling {

// Looks words up by string_view, so testing a word on the page copies nothing.
struct WordHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct WordSet {
    std::unordered_set<std::string, WordHash, std::equal_to<>> words; // exact, case kept
};

// Adds the text's entries to the set; a UTF-8 byte-order mark is skipped.
void LoadWordList(WordSet& set, std::string_view text);
// Adds the words of a packed list (ISO 8859-1 stems, each followed by its
// suffixes) to the dictionary; true when it held at least one word.
bool LoadPackedList(WordSet& dictionary, std::string_view bytes);
// The own-words text: the words in byte order joined by CR.
std::string JoinWords(const WordSet& set);

// Known to the dictionary or to the own words (which may be absent), as
// written or lower-cased.
bool IsKnownWord(std::string_view word, const WordSet& dictionary, const WordSet* ownWords);

// Bytes of the word character at text[at], 0 when there is none: ASCII
// letters, ' - _ ` and U+00C0 to U+017F less the multiplication and
// division signs.
size_t WordCharacter(std::string_view text, size_t at);
// The word the text starts with: word characters, less one trailing
// apostrophe; "" when it starts with none.
std::string LeadingWord(std::string_view text);

} // namespace qv::spelling
