// The school's AI credit account on the web service, as the school server
// last told it: what AI the school allows its teachers and what it costs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/json.h"

namespace qv::ai {

struct SchoolCredits {
    bool known = false;  // an answer has been read
    bool asking = false; // a request is in flight
    bool banned = false; // the school has turned AI off
    int64_t included = 0, purchased = 0, gifted = 0, personal = 0;
    std::vector<std::string> allowedTiers; // in the order received
    std::map<std::string, int32_t> costs;  // credits per comment for each tier
    std::string error;                     // of the last refused request
};

// Takes an "aicredits" answer: "ai_banned" (true, or the text "true"), the
// four "balances", "allowed_tiers" and "costs". known is set, asking and
// error are cleared.
// "standard (1 credit a comment)": the tier and its cost, 1 when the costs
// don't name it.
std::string CreditTierLabel(const SchoolCredits& credits, const std::string& tier);

void ReadCredits(const json::Value& reply, SchoolCredits& credits);

} // namespace qv::ai
