// The subject-title translations of "translate.txt": one title a line, its
// translations after it, TAB-separated, one column a language.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::spelling {

// A title (exact text) to its translation in each language column.
using TitleTranslations = std::map<std::string, std::vector<std::string>, std::less<>>;

// Adds the text's lines to the table; a later line for a title replaces the
// earlier one. Lines without a title or without a translation are ignored.
void ParseTranslations(TitleTranslations& table, std::string_view text);

} // namespace qv::spelling
