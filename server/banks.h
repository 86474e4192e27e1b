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

} // namespace qv::legacy
