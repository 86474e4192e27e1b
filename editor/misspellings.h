// The words of report text that neither the dictionary nor the teacher's own
// words know. Markup codes are passed over, and a word touching a digit
// ("Year6", "6th") is never tested.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/word_lists.h"

namespace qv::spelling {

// A word's bytes in the text, end exclusive.
struct WordSpan {
    size_t begin = 0;
    size_t end = 0;
    bool operator==(const WordSpan&) const = default;
};

// Bytes of the UTF-8 character starting at text[at] (a stray byte is one),
// cut short at the end of the text.
size_t CharacterLength(std::string_view text, size_t at);
// The text's UTF-8 characters, one string each.
std::vector<std::string> SplitCharacters(std::string_view text);

// The unknown words in text order; nothing while the dictionary is empty.
std::vector<WordSpan> FindMisspellings(std::string_view text, const WordSet& dictionary, const WordSet* ownWords);

} // namespace qv::spelling
