#include "server/banks.h"

#include <algorithm>

#include "core/text.h"
#include "server/text_helpers.h"

namespace qv::legacy {

std::vector<OfferedBank> ParseBanks(std::string_view banksText, const std::vector<Subject>& subjects)
{
    std::vector<OfferedBank> banks;
    size_t start = 0;
    while (start < banksText.size()) {
        size_t end = banksText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = banksText.size();
        std::string_view line = banksText.substr(start, end - start);
        start = end + 1;
        if (Trim(line).empty()) continue;
        size_t bar = line.find('|');
        OfferedBank bank;
        bank.name = Trim(line.substr(0, bar));
        if (bar != std::string_view::npos) bank.combined = Trim(line.substr(bar + 1));
        bank.from = bank.combined.empty() ? OfferedBank::From::Listed : OfferedBank::From::ListedCombined;
        banks.push_back(std::move(bank));
    }

    auto known = [&](const std::string& name) {
        std::string key = ToLower(name);
        for (const OfferedBank& b : banks) {
            std::string other = ToLower(b.name);
            if (other == key || other == "!" + key) return true;
        }
        return false;
    };
    for (const Subject& s : subjects) {
        if (s.name.starts_with('!')) continue;
        std::vector<std::string> items = SplitList(s.bank);
        if (items.empty() || known(items[0])) continue;
        banks.push_back({items[0], "", OfferedBank::From::Subject});
    }

    std::erase_if(banks, [](const OfferedBank& b) { return b.name.empty() || b.name[0] == '!'; });
    std::stable_sort(banks.begin(), banks.end(),
                     [](const OfferedBank& a, const OfferedBank& b) { return ToLower(a.name) < ToLower(b.name); });
    return banks;
}

} // namespace qv::legacy
