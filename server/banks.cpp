/*
 * Edits and reads a line-based text in which a leading "!" marks a bank as taken away. The two
 * editing functions return a new text and leave their input alone; parsing that text together with
 * the subjects gives the list to show. An entry's origin, set while parsing, later decides whether
 * taking it away needs a "!" line.
 */
#include "server/banks.h"

#include <algorithm>

#include "core/text.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

// The text's lines that aren't blank, whatever ends them.
std::vector<std::string_view> BankLines(std::string_view text)
{
    // These views point into the given text, which must outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!Trim(line).empty()) lines.push_back(line);
        // CR LF yields an empty piece between the two characters, which the blank test drops. When
        // the last line has no ending, this steps past the size and ends the loop.
        start = end + 1;
    }
    return lines;
}

// A line's bank, lower-cased: the part before the first "|".
std::string LineKey(std::string_view line) { return ToLower(std::string(line.substr(0, line.find('|')))); }

} // namespace

std::string OfferBank(std::string_view banksText, std::string_view name)
{
    const std::string key = ToLower(std::string(name));
    std::string out;
    bool listed = false;
    for (std::string_view line : BankLines(banksText)) {
        const std::string lineKey = LineKey(line);
        // Offering "art" on "!Art", "Maths" drops the first line and gives "Maths", "art".
        if (lineKey == "!" + key) continue;
        listed = listed || lineKey == key;
        out.append(line);
        out += '\r';
    }
    if (!listed) {
        out.append(name);
        out += '\r';
    }
    return out;
}

std::string TakeAwayBank(std::string_view banksText, const OfferedBank& bank)
{
    const std::string key = ToLower(bank.name);
    std::string out;
    for (std::string_view line : BankLines(banksText)) {
        if (LineKey(line) == key) continue;
        out.append(line);
        out += '\r';
    }
    // Dropping lines can't remove a bank that comes from a subject, as the next parse would add it
    // again; the "!" line blocks that.
    if (bank.from == OfferedBank::From::Subject) {
        out += '!';
        out += bank.name;
        out += '\r';
    }
    return out;
}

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
        // A bar with nothing after it, as in "Maths|", still counts as Listed.
        bank.from = bank.combined.empty() ? OfferedBank::From::Listed : OfferedBank::From::ListedCombined;
        banks.push_back(std::move(bank));
    }

    // Looks at the list as it grows, so a second subject naming the same bank adds nothing.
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

    // Must wait until the subjects are done, because the "!" entries are what keep their banks
    // out. Empty names come from lines such as "|Maths".
    std::erase_if(banks, [](const OfferedBank& b) { return b.name.empty() || b.name[0] == '!'; });
    // Names differing only in case compare equal and keep the order they were added in.
    std::stable_sort(banks.begin(), banks.end(),
                     [](const OfferedBank& a, const OfferedBank& b) { return ToLower(a.name) < ToLower(b.name); });
    return banks;
}

} // namespace qv::legacy
