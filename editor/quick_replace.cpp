/*
 * Splits the built-in word lists into groups once, at construction, and indexes each word by its
 * group's number so that a lookup needs no search through the lists.
 */
#include "editor/quick_replace.h"

#include "core/text.h"

namespace qv::spelling {

namespace {

// The first entry is one string in two literals; the bar after "average" keeps it apart from
// "appalling".
const char* const kGroups[] = {
    ("extraordinary|amazing|excellent|exceptional|exemplary|outstanding|satisfactory|okay|reasonable|good|average|"
     "appalling|awful|disappointing|poor|unexceptional|unremarkable|ordinary|unsual"),
    "fast|slow|quick",
    "sometimes|often|usually|always|regularly|never|occasionally",
    "analysis|design|annotation|explanation|test",
    "confident|conscientious|quiet|thoughtful|helpful|unhelpful|delightful",
    "add|subtract|multiply|divide",
    "addition|subtraction|multiplication|division",
    "can|cannot",
    "Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday",
    "January|February|March|April|May|June|July|August|September|October|November|December",
    "Winter|Spring|Summer|Autumn|Fall|Easter|Christmas",
    "holiday|break",
    "quarter|half",
    "infrequent|common|uncommon|rare|seldom|unfamiliar",
    "aberrant|abnormal|irregular|unnatural|intermittent|occasional|sporadic",
    "above|below",
    "true|false",
    "Bible|Quran|Torah|Vedas|Tipitaka|Agamas",
};

} // namespace

QuickReplace::QuickReplace()
{
    for (std::string_view text : kGroups) {
        std::vector<std::string>& group = groups.emplace_back();
        for (std::string_view word : SplitAt(text, '|'))
            group.emplace_back(word);
        // The index holds a number, not a pointer, because groups may move its elements as it
        // grows. emplace leaves an existing word alone, so the earlier group wins.
        for (const std::string& word : group)
            index.emplace(word, groups.size() - 1);
    }
}

// The group includes the word itself, and the pointer holds only while groups is unchanged.
const std::vector<std::string>* QuickReplace::Find(std::string_view word) const
{
    auto it = index.find(word);
    return it == index.end() ? nullptr : &groups[it->second];
}

} // namespace qv::spelling
