// Suggestions for a word the dictionary doesn't know: the known words one
// edit away, then (when too few) two edits away, cheapest first.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/word_lists.h"

namespace qv::spelling {

// Every string one deletion, swap of neighbours, replacement or insertion
// (from a to z, ' and -) away, in that order; duplicates kept.
std::vector<std::string> EditsOne(std::string_view word);
// What turning the typed word into the candidate costs: a left-out letter
// or two swapped neighbours nothing, one vowel for another 0.5, an extra
// letter 1.5, anything else 1.
float EditCost(std::string_view typed, std::string_view candidate);
// Up to count known words for the word, best first, capitalised when the
// word was. A word without lower-case letters gets none.
std::vector<std::string> Suggest(std::string_view word, const WordSet& dictionary, const WordSet* ownWords,
                                 size_t count);

} // namespace qv::spelling
