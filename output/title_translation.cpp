/*
 * Chooses how a subject title prints when one setting number carries both the language and the
 * form. The whole title is looked up first and the part before a colon only after that fails.
 */
#include "output/title_translation.h"

namespace qv::spelling {

std::string LookUpTranslation(const Translations& translations, const std::string& title, int n, bool& found)
{
    found = false;
    auto it = translations.find(title);
    if (n <= 0 || it == translations.end())
        return title;
    // With n = 5, k is 4: the second language (index 1) in form 1, "title / translation".
    const size_t k = size_t(n - 1);
    // A language past the end of the title's list prints the title rather
    // than nothing.
    if (k / 3 >= it->second.size() || it->second[k / 3].empty())
        return title;
    found = true;
    const std::string& t = it->second[k / 3];
    switch (k % 3) {
    case 0: return t;
    case 1: return title + " / " + t;
    default: return t + " / " + title;
    }
}

std::string TranslateTitle(const Translations& translations, const std::string& title, int n)
{
    if (n <= 0 || translations.empty())
        return title;
    bool found = false;
    std::string whole = LookUpTranslation(translations, title, n, found);
    if (found)
        return whole;
    const size_t colon = title.find(':');
    if (colon != std::string::npos && colon > 0) {
        std::string head = LookUpTranslation(translations, title.substr(0, colon), n, found);
        // The colon stays with the rest, so only the head changes; a title starting with a colon
        // has no head to look up.
        if (found)
            return head + title.substr(colon);
    }
    return title;
}

} // namespace qv::spelling
