// Subject titles in the languages of "translate.txt".
#pragma once
#include <string>

#include "editor/title_translations.h"

namespace qv::spelling {

using Translations = TitleTranslations;

// The exact title's text for setting n (> 0): language (n - 1) / 3, in form
// (n - 1) % 3: the translation, "title / translation" or "translation /
// title". found is false, and the title comes back, when the title has no
// translation in that language.
std::string LookUpTranslation(const Translations& translations, const std::string& title, int n, bool& found);

// The title as it prints for setting n: the whole title's translation, else
// a translation of the text before its first ":" with the rest kept, else
// the title.
std::string TranslateTitle(const Translations& translations, const std::string& title, int n);

} // namespace qv::spelling
