// The quick-replace word groups: words a teacher often swaps for one of
// their alternatives ("often" for "usually", "Spring" for "Summer").
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/word_lists.h"

namespace qv::spelling {

struct QuickReplace {
    std::vector<std::vector<std::string>> groups;
    // A word in two groups belongs to the first.
    std::unordered_map<std::string, size_t, WordHash, std::equal_to<>> index;

    // The built-in groups.
    QuickReplace();
    // The group holding the word (exact, case kept), or null.
    const std::vector<std::string>* Find(std::string_view word) const;
};

} // namespace qv::spelling
