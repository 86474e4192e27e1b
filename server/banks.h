// The statement banks a school offers: the lines of its banks text, then the
// banks its subjects name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/records.h"

namespace qv::legacy {

struct OfferedBank {
    enum class From { Listed, ListedCombined, Subject };
    std::string name;
    std::string combined; // the text after "|": banks shown together with this one
    From from = From::Listed;

    bool operator==(const OfferedBank&) const = default;
};

// Lines (split at CR or LF, blank ones skipped) give a name up to the first
// "|" and the combined list after it; a subject whose name doesn't begin with
// "!" adds the first item of its bank unless that name, or "!" and it, is
// there already (case ignored). Names beginning with "!" (banks taken away)
// are then dropped, and the list is sorted by name, case ignored.
std::vector<OfferedBank> ParseBanks(std::string_view banksText, const std::vector<Subject>& subjects);

// The banks text with that bank offered: its "!" line dropped, its own line
// added at the end unless one names it (case ignored). Both rewrite the text
// as its non-blank lines, each ended by a single CR.
std::string OfferBank(std::string_view banksText, std::string_view name);
// The banks text with that bank taken away: its lines dropped, and for a bank
// a subject brings a "!" line, so the subject no longer offers it.
std::string TakeAwayBank(std::string_view banksText, const OfferedBank& bank);

} // namespace qv::legacy
