/*
 * Fills a SchoolCredits from the server's JSON answer and words the price of a tier; ReadCredits
 * replaces the whole record, and CreditTierLabel looks up the costs it left there.
 */
#include "ai/school_credits.h"

#include "server/text_helpers.h"

namespace qv::ai {

namespace {

// A number member as a whole number; 0 when missing or not a number.
int64_t Whole(const json::Value& object, const char* key)
{
    // The type is checked first, so a balance sent as text counts as 0.
    return object.Get(key).type == json::TypeNumber ? object.GetInt(key, 0) : 0;
}

} // namespace

void ReadCredits(const json::Value& reply, SchoolCredits& credits)
{
    credits.banned = reply.Get("ai_banned").AsString() == "true";
    const json::Value& balances = reply.Get("balances");
    credits.included = Whole(balances, "included");
    credits.purchased = Whole(balances, "purchased");
    credits.gifted = Whole(balances, "gifted");
    credits.personal = Whole(balances, "personal");
    // Emptied first, or tiers of an earlier answer would stay allowed.
    credits.allowedTiers.clear();
    for (const json::Value& tier : reply.Get("allowed_tiers").items)
        credits.allowedTiers.push_back(tier.AsString());
    credits.costs.clear();
    const json::Value& costs = reply.Get("costs");
    // Names and values share an index. Of a repeated name the last cost stands.
    for (size_t i = 0; i < costs.keys.size(); i++)
        credits.costs[costs.keys[i]] = int32_t(legacy::ToInt(costs.values[i].AsString()));
    credits.known = true;
    credits.asking = false;
    credits.error.clear();
}

std::string CreditTierLabel(const SchoolCredits& credits, const std::string& tier)
{
    auto it = credits.costs.find(tier);
    // A cost of 3 gives "standard (3 credits a comment)".
    const int32_t cost = it == credits.costs.end() ? 1 : it->second;
    std::string label = tier;
    label += " (";
    label += std::to_string(cost);
    label += cost == 1 ? " credit" : " credits";
    label += " a comment)";
    return label;
}

} // namespace qv::ai
