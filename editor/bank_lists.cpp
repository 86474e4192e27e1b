/*
 * Works out what the bank panes list, without drawing anything or keeping any state. The tab
 * functions return indexes into the bank rather than copies, so their results hold only for the
 * bank they were made from.
 */
#include "editor/bank_lists.h"

#include <algorithm>

#include "core/text_search.h"

namespace qv::editor {

const char* BankKindSuffix(int kind)
{
    return kind == 1 ? " (Levels)" : kind == 2 ? " (Full)" : "";
}

// The kind is part of the key because banks can share a display name: "Maths|0" and "Maths|2" are
// different banks.
std::string BankKey(const banks::Bank* bank)
{
    return bank ? bank->name + "|" + std::to_string(bank->kind) : "";
}

std::vector<int> ShownTabs(const banks::Bank& bank, bool general)
{
    std::vector<int> shown;
    for (size_t i = 0; i < bank.tabs.size(); i++)
        if (bank.tabs[i].general == general)
            shown.push_back(static_cast<int>(i));
    if (shown.empty())
        for (size_t i = 0; i < bank.tabs.size(); i++)
            shown.push_back(static_cast<int>(i));
    return shown;
}

bool ShowsLevels(const banks::Tab& tab)
{
    return tab.groups.size() >= 2 || (tab.groups.size() == 1 && !tab.groups[0].name.empty());
}

int ClampIndex(int index, size_t count)
{
    if (count == 0 || index < 0)
        return 0;
    return std::min(index, static_cast<int>(count) - 1);
}

std::vector<std::string> SearchBanks(const std::vector<banks::Bank>& list, const std::string& text,
    const std::function<bool(const std::string& name)>& allowed)
{
    constexpr size_t kMostResults = 10000;
    std::vector<std::string> found;
    if (text.empty())
        return found;
    for (const banks::Bank& bank : list) {
        // An empty function accepts every bank.
        if (allowed && !allowed(bank.name))
            continue;
        for (const banks::Tab& tab : bank.tabs)
            for (const banks::Group& group : tab.groups)
                for (const banks::Item& item : group.items)
                    if (!item.heading && ContainsNoCase(item.text, text.c_str()))
                        found.push_back(item.text);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Cut only after sorting and dropping repeats, so the ones kept are the first by bytes,
    // whatever the order of the banks.
    if (found.size() > kMostResults)
        found.resize(kMostResults);
    return found;
}

} // namespace qv::editor
